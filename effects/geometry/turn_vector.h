// Quarter turns by vector loops (x86-64 builds with Highway): 24-bit pictures in 4 × 4 blocks, each
// block's four runs of source pixels widened to words, transposed, and packed back; 32-bit
// pictures in 16 × 16 blocks of whole cache lines where the processor has AVX-512.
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

// Every 16 × 16 block of 32-bit pixels of the destination's [left, left + width) × [top, top +
// height) (both multiples of 16), addressed as TurnBlocks24Vector's (stepY ± 4); `streamed` stores
// past the caches (every block row must then start a cache line) and fences at the end. False,
// with nothing drawn, below AVX-512.
bool TurnWideBlocks32Vector(const uint8_t* origin, ptrdiff_t stepX, ptrdiff_t stepY, uint8_t* row0, ptrdiff_t outStep,
                            int32_t left, int32_t top, int32_t width, int32_t height, bool streamed);

// Whether the last quarter turn went in TurnWideBlocks32Vector's blocks, for the tests that compare
// it with the reference.
namespace turn {
inline bool lastTurnInWideBlocks = false;
}  // namespace turn

}  // namespace vimo
