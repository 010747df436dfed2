// Mirrored rows of 24- and 32-bit pixels by vector loops (x86-64 builds with Highway): the flips
// whose rows run backwards.
#pragma once

#include <cstdint>

namespace vimo {

// Destination pixels [0, count) of a row of `bytes` (3 or 4) a pixel from the source pixels at
// last, last − bytes, ..., in whole vectors; returns the pixels done, the rest left to the caller.
// Runs at VectorLevelInUse().
int32_t MirrorRowVector(int32_t bytes, const uint8_t* last, uint8_t* out, int32_t count);

}  // namespace vimo
