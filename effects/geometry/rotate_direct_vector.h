// The direct rotation's walk inside its rows by vector loops (x86-64 builds with Highway): once a
// row is inside the turned picture its traced point steps by whole pixels, so a vector of result
// pixels of a row, or a block of 4 × 4 of four rows, takes its boxes from one starting point a
// row, and each box of at most 3 × 3 source pixels wholly inside the picture is averaged in its lane.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vimo {

// The turned picture as the walk reads it, and the plan's steps (sixteenths × 65536).
struct DirectWalk {
    const uint8_t* bottomRow;  // the lowest address of the picture: its last row
    ptrdiff_t stride;          // bytes from a row to the one above it in memory
    int32_t width, height;     // W, H
    int32_t bytes;             // 3 or 4, the same for the result
    int64_t leftStepX, leftStepY;
    int64_t upStepX, upStepY;
};

// The largest sides and byte size of a turned picture the vector walk takes: positions and byte
// offsets then stay within its 32-bit lanes.
constexpr int64_t kDirectWalkMaxSide = int64_t(1) << 25;
constexpr int64_t kDirectWalkMaxBytes = (int64_t(1) << 31) - 1;

// The pixels the vectors take: boxes of at most 3 × 3 pixels wholly inside the picture (and, at 24
// bits without row padding, not on the top row's last pixel). Each function runs at
// VectorLevelInUse(); (px, py) is the traced point of the pixel before the first.

// Result pixels from `out` on, at most `count`, while whole vectors of them are such pixels.
// Returns the pixels done, the rest left to the caller.
int32_t DirectWalkRowVector(const DirectWalk& walk, int64_t px, int64_t py, int32_t count, uint8_t* out);

// How many of the next `count` pixels, from the first on, the vectors take.
int32_t DirectWalkFittingVector(const DirectWalk& walk, int64_t px, int64_t py, int32_t count);

// Four rows' next `count` pixels, all of them pixels the vectors take, in blocks of 4 × 4 (AVX-512
// alone, else none): row i from (px[i], py[i]) into out[i]. Returns the columns done, a multiple
// of 4, stopping at a block whose boxes spread over more than 8 × 8 pixels.
int32_t DirectWalkBlocksVector(const DirectWalk& walk, const int64_t (&px)[4], const int64_t (&py)[4], int32_t count,
                               uint8_t* const (&out)[4]);

namespace loops {
// The blocks of 4 × 4 drawn so far, for tests that must see the block walk run.
inline int64_t directBlocks = 0;
}  // namespace loops

}  // namespace vimo
