// The difference map's shared columns by vector loops (x86-64 builds with Highway): pale white
// where two pixels of one format have the same colour, red where they differ.
#pragma once

#include <cstdint>

namespace vimo {

// Maps whole vectors of pixels [0, count) of two rows of `bits` (16, 24 or 32) into the 32-bit
// row `out`; returns the pixels done, the rest left to the caller. `streamed` stores past the
// caches and needs FinishRows before the map is read or written again. Runs at VectorLevelInUse().
int32_t DifferenceColumnsVector(int32_t bits, const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count,
                                bool streamed);

}  // namespace vimo
