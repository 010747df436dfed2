// The constant composite's mix by vector loops (x86-64 builds with Highway): each channel
// (overlay × overlayWeight + source × sourceWeight) >> 8, the fourth byte of 32-bit pixels 0 and
// bit 15 of 16-bit ones 0, as the typed blocks give them.
#pragma once

#include <cstdint>

namespace vimo {

// Mixes whole vectors of pixels [0, count) of rows of `bits` (16, 24 or 32), the weights summing
// to at most 256; returns the pixels done, the rest left to the caller. `streamed` stores past the
// caches and needs FinishRows before the rows are read or written again. Runs at VectorLevelInUse().
int32_t CompositeMixVector(int32_t bits, const uint8_t* in, const uint8_t* over, uint8_t* out, int32_t count,
                           uint32_t overlayWeight, uint32_t sourceWeight, bool streamed);

}  // namespace vimo
