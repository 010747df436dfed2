// The colour matrix's rectangle form by vector loops (x86-64 builds with Highway), for a narrow
// matrix (every sum fits 32 bits): each channel (r·m0j + g·m1j + b·m2j) / 1024, truncated toward
// zero and clamped to 0..255, the fourth byte of 32-bit pixels 0.
#pragma once

#include <cstdint>

namespace vimo {

// Mixes whole vectors of pixels [0, count) of a 24- or 32-bit row (`bits`) from `in` into `out`;
// returns the pixels done, the rest left to the caller. Runs at VectorLevelInUse().
int32_t MatrixColumnsVector(int32_t bits, const int32_t (&m)[3][3], const uint8_t* in, uint8_t* out, int32_t count);

}  // namespace vimo
