// The weighted average's rectangle form by vector loops (x86-64 builds with Highway): each
// channel (C × 256 + base) / divisor in floats, truncated, as the typed blocks compute it, the
// fourth byte of 32-bit pixels 0.
#pragma once

#include <cstdint>

namespace vimo {

// Averages whole vectors of pixels [0, count) of a 16-, 24- or 32-bit row (`bits`) from `in` into
// `out`, with base and divisor by channel (blue, green, red); returns the pixels done, the rest
// left to the caller. Runs at VectorLevelInUse().
int32_t AverageColumnsVector(int32_t bits, const float* base, const float* divisor, const uint8_t* in, uint8_t* out,
                             int32_t count);

}  // namespace vimo
