// Quarter turns by vector loops (x86-64 builds with Highway): 24-bit pictures in 4 × 4 blocks, each
// block's four runs of source pixels widened to words, transposed, and packed back; with AVX2 and
// AVX-512, 24- and 32-bit pictures in 16 × 16 blocks written as whole cache lines (24-bit ones at
// AVX-512 widened and packed by VBMI's byte permutes where the processor has them).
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

// Every 16 × 16 block of the destination's [left, left + width) × [top, top + height) for pixels
// of `bytes`, addressed as TurnBlocks24Vector's (stepY ± bytes): 32-bit ones straight from the
// source (width and height multiples of 16), 24-bit ones through scratch copies of the source runs
// and of the destination rows (width a multiple of 64, height of 16). `streamed` stores past the
// caches (every block row's part must then start a cache line) and fences at the end. False, with
// nothing drawn, below AVX2.
bool TurnWideBlocksVector(int32_t bytes, const uint8_t* origin, ptrdiff_t stepX, ptrdiff_t stepY, uint8_t* row0,
                          ptrdiff_t outStep, int32_t left, int32_t top, int32_t width, int32_t height, bool streamed);

// Whether the last quarter turn went in TurnWideBlocksVector's blocks, for the tests that compare
// it with the reference.
namespace turn {
inline bool lastTurnInWideBlocks = false;
// Whether it was a 24-bit one at AVX-512 whose runs were widened and rows packed by VBMI's byte
// permutes (where the processor has them).
inline bool lastTurnByBytePermutes = false;
// Cleared by the tests, to run the AVX-512 24-bit blocks without VBMI on a processor that has it.
inline bool bytePermutesAllowed = true;
}  // namespace turn

}  // namespace vimo
