// The pixelation's column sums by vector loops (x86-64 builds with Highway): each column's blue,
// green and red summed down the rows of one row of blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vimo {

// Column sums fit in 32 bits for at most this many rows of 8-bit channels: 255 × rows < 2^32.
constexpr int32_t kMostColumnSumRows = 16843009;

// For each pixel x in [0, count) of `rows` rows (1 ≤ rows ≤ kMostColumnSumRows) of `bits` (16,
// 24 or 32) starting at `first`, each next row `stride` bytes on: blue[x], green[x] and red[x]
// become the sums of its channels as the codec reads them (16-bit channels as their five bits
// shifted left by 3). Returns `count` when it holds at least one vector of pixels (the last vector
// may overlap the one before), else 0 and nothing written. Runs at VectorLevelInUse().
int32_t PixelateColumnSumsVector(int32_t bits, const uint8_t* first, ptrdiff_t stride, int32_t rows, int32_t count,
                                 uint32_t* blue, uint32_t* green, uint32_t* red);

}  // namespace vimo
