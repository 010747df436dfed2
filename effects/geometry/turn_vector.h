// Quarter turns of 24-bit pictures in 4 × 4 blocks by vector loops (x86-64 builds with Highway):
// each block's four runs of source pixels widened to words, transposed, and packed back.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vimo {

// Every whole 4 × 4 block of the destination's [0, width) × [0, height) (both multiples of 4) in
// tiles of `tile`: destination pixel (x, y) is the source pixel at origin + x × stepX + y × stepY
// (stepX ± a source row, stepY ± 3), destination row y at row0 + y × outStep. Runs at
// VectorLevelInUse().
void TurnBlocks24Vector(const uint8_t* origin, ptrdiff_t stepX, ptrdiff_t stepY, uint8_t* row0, ptrdiff_t outStep,
                        int32_t width, int32_t height, int32_t tile);

}  // namespace vimo
