// Vimo_Pixelate: a copy of the receiver whose selection is covered by square blocks, each the
// average colour of the pixels it covers, on a grid anchored at the selection's top-left corner.
#pragma once

#include <cstdint>
#include <span>

#include "effects/pictures/locked_picture.h"
#include "effects/pictures/pixel_loops.h"
#include "host/plugin_abi.h"

namespace vimo {

// The two entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> PixelateMethods();

// The result of pixelating `source` into `result` (same size) with blocks of edge `n` (≥ 1)
// whose starts lie in the selection. The reference copies the source through the codecs and then
// averages each block of the copy in place. When both pictures share a format, the loop copies
// only what no block covers and averages each block straight from the source, whose colours are
// the copy's: on SSE2 block by block, above it one row of blocks at a time, each column's channels
// summed down the block's rows by vectors, then each block's columns. Block edges and block sums
// are 64-bit, so any edge and any block size sum exactly.
void PixelateLoop(const LockedPicture& source, const LockedPicture& result, const Selection& selection, int32_t n);
void PixelateLoopReference(const LockedPicture& source, const LockedPicture& result, const Selection& selection,
                           int32_t n);

// The pixelation's averages: n / d truncated by one multiplication for any 32-bit n and d ≥ 2
// (d 1 leaves n, and so does d 0, which only stands for "no divisor yet"). With m = ceil(2^64 / d),
// floor(n · m / 2^64) = floor(n / d) (Lemire, Kaser and Kurz, "Faster remainder by direct
// computation", 2019). The 96-bit product is taken in 32-bit halves, without a 128-bit type.
class ExactDivisor {
public:
    explicit ExactDivisor(uint32_t d) : d_(d), m_(d < 2 ? 0 : ~uint64_t(0) / d + 1) {}
    uint32_t divisor() const { return d_; }
    uint32_t Divide(uint32_t n) const {
        if (d_ < 2) {
            return n;
        }
        const uint64_t low = uint64_t(uint32_t(m_)) * n;
        return uint32_t(((m_ >> 32) * n + (low >> 32)) >> 32);
    }

private:
    uint32_t d_;
    uint64_t m_;
};

REALpicture Pixelate(REALpicture source, REALobject rectangle, int32_t pixelation);

}  // namespace vimo
