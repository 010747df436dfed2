// The direct rotation's walk inside its rows, compiled once for each of Highway's targets. Lane k
// of a vector takes the box of the k-th pixel ahead: each box edge is floor((e0 − k·step) / 65536)
// of the block's first edge e0, split into whole 65536ths and a remainder so that the lanes stay within
// 32 bits; for a box with every edge at or above 0 the floor is C++'s truncating division, and
// other boxes go back to the caller. The box's cells form a fixed 3 × 3 window, the cells past
// the box's last repeating it with weight 0, read by gathers along a row, or at AVX-512 by lane
// lookups in a table of 8 × 8 pixels for blocks of 4 × 4 pixels of four rows. Each channel's sum
// n ≤ 255 × 2304 divides by the weight d ≤ 2304 as a float quotient truncated, which is exact: n
// and d are exact floats, a true n / d that is no integer lies at least 1 / d ≥ 2^-12 below the
// next integer, and a float below 256 is rounded by at most 2^-17, so truncation finds the
// integer quotient.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/geometry/rotate_direct_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>

#include "effects/geometry/rotate_direct_vector.h"
#include "effects/pictures/vector_kernel.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using Lanes = hn::ScalableTag<int32_t>;
using V = hn::Vec<Lanes>;
using M = hn::Mask<Lanes>;

// Lane k: floor((value − steps[k]) / 65536), steps[k] being k × the step; the whole part is
// clamped far outside any picture the walk takes, so that it stays a 32-bit lane.
HWY_INLINE V EdgeLanes(int64_t value, V steps) {
    const Lanes d;
    constexpr int64_t kFar = int64_t(1) << 30;
    const int64_t whole = std::clamp<int64_t>(value >> 16, -kFar, kFar);
    const V rest = hn::Set(d, int32_t(value & 0xFFFF));
    return hn::Add(hn::ShiftRight<16>(hn::Sub(rest, steps)), hn::Set(d, int32_t(whole)));
}

// One side of the boxes, from their first and last sixteenth: the three cells of the window (the
// first, the next one up to the last, the last) and their weights, unused cells 0.
struct Cells {
    V cell[3];
    V weight[3];
    V span;  // last cell − first cell
};

HWY_INLINE Cells CellsOf(V start, V end) {
    const Lanes d;
    const V sixteen = hn::Set(d, 16), fifteen = hn::Set(d, 15);
    Cells c;
    c.cell[0] = hn::ShiftRight<4>(start);
    c.cell[2] = hn::ShiftRight<4>(end);
    c.cell[1] = hn::Min(hn::Add(c.cell[0], hn::Set(d, 1)), c.cell[2]);
    c.span = hn::Sub(c.cell[2], c.cell[0]);
    const M two = hn::Gt(c.span, hn::Set(d, 1));
    const V lastWeight = hn::And(end, fifteen);
    // The first cell takes what lies inside it even when the box ends there too.
    c.weight[0] = hn::Sub(sixteen, hn::And(start, fifteen));
    c.weight[1] = hn::IfThenElse(two, sixteen, hn::IfThenElseZero(hn::Gt(c.span, hn::Zero(d)), lastWeight));
    c.weight[2] = hn::IfThenElseZero(two, lastWeight);
    return c;
}

// Lanes whose box starts at or above 0, ends before `limit` sixteenths and spans at most 3 cells.
HWY_INLINE M Fits(V start, V end, const Cells& c, V limit) {
    const Lanes d;
    const hn::RebindToUnsigned<Lanes> du;
    const M spanFits = hn::RebindMask(d, hn::Lt(hn::BitCast(du, c.span), hn::Set(du, 3)));
    return hn::And(hn::And(hn::Gt(start, hn::Set(d, -1)), hn::Lt(end, limit)), spanFits);
}

// Lane k: the 32 bits at base + offsets[k] bytes where `fits`, else 0; the offsets of lanes that
// do not fit are 0. The x86 gathers read the fitting lanes alone into a zeroed register: a gather
// merges into its destination, and with every lane enabled the compiler reuses the previous
// gather's register, which chains every gather of a box to the one before it.
HWY_INLINE V GatherBytes(const int32_t* HWY_RESTRICT base, V offsets, M fits) {
#if HWY_TARGET == HWY_AVX3
    return V{_mm512_mask_i32gather_epi32(_mm512_setzero_si512(), fits.raw, offsets.raw, base, 1)};
#elif HWY_TARGET == HWY_AVX2
    return V{_mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, offsets.raw, fits.raw, 1)};
#else
    return hn::IfThenElseZero(fits, hn::GatherOffset(Lanes(), base, offsets));
#endif
}

// The boxes of the vector of pixels after the one traced at (x, y): lane k's box is that of the
// k-th pixel ahead but one, and the lanes whose box the vectors take.
struct Boxes {
    Cells cols, rows;
    M fits;
};

struct Lines {
    V stepsX, stepsY;  // lane k: k × the steps
    V across, down;    // the picture's sides in sixteenths
    bool guardCorner;  // 24-bit rows without padding, whose last pixel of the top row is not read
    int32_t width;
};

HWY_INLINE Lines LinesOf(const DirectWalk& walk) {
    const Lanes d;
    const V lane = hn::Iota(d, 0);
    // A 24-bit pixel is read as the word at its first byte: the last pixel of the top row would
    // read a byte past the picture when its rows have no padding, so boxes on it go back.
    return {hn::Mul(lane, hn::Set(d, int32_t(walk.leftStepX))),
            hn::Mul(lane, hn::Set(d, int32_t(walk.leftStepY))),
            hn::Set(d, 16 * walk.width),
            hn::Set(d, 16 * walk.height),
            walk.bytes == 3 && walk.stride == 3 * ptrdiff_t(walk.width),
            walk.width};
}

HWY_INLINE M FitsBoth(const Cells& cols, V left, V right, const Cells& rows, V top, V bottom, V across, V down) {
    return hn::And(Fits(left, right, cols, across), Fits(top, bottom, rows, down));
}

HWY_INLINE Boxes BoxesAfter(const DirectWalk& walk, const Lines& lines, int64_t x, int64_t y) {
    const Lanes d;
    const V left = EdgeLanes(x + walk.upStepX, lines.stepsX);
    const V right = EdgeLanes(x - walk.leftStepX + 65535, lines.stepsX);
    const V top = EdgeLanes(y - walk.leftStepY + walk.upStepY, lines.stepsY);
    const V bottom = EdgeLanes(y + 65535, lines.stepsY);
    Boxes boxes{CellsOf(left, right), CellsOf(top, bottom), M()};
    boxes.fits = FitsBoth(boxes.cols, left, right, boxes.rows, top, bottom, lines.across, lines.down);
    if (lines.guardCorner) {
        const M corner = hn::And(hn::Eq(boxes.rows.cell[0], hn::Zero(d)),
                                 hn::Eq(boxes.cols.cell[2], hn::Set(d, lines.width - 1)));
        boxes.fits = hn::AndNot(corner, boxes.fits);
    }
    return boxes;
}

struct Colours {
    V blue, green, red;
};

// Each lane's weighted sums over its window, pixel(m, k) giving the lanes' pixels of window row m
// and column k, divided by the box's weight; lanes that do not fit divide by 1. A window row is
// summed first, red and blue side by side in one lane's halves: each half stays below
// 255 × 47 < 2^16, the column weights adding to at most 47.
template <typename Pixel>
HWY_INLINE Colours AverageOf(const Cells& rows, const Cells& cols, M fits, const Pixel& pixel) {
    const Lanes d;
    const hn::Rebind<float, Lanes> df;
    const V low = hn::Set(d, 255), redBlue = hn::Set(d, 0x00FF00FF), half = hn::Set(d, 0xFFFF);
    V blue = hn::Zero(d), green = hn::Zero(d), red = hn::Zero(d);
    for (int m = 0; m < 3; ++m) {
        V rowRedBlue = hn::Zero(d), rowGreen = hn::Zero(d);
        for (int k = 0; k < 3; ++k) {
            const V c = pixel(m, k);
            rowRedBlue = hn::Add(rowRedBlue, hn::Mul(hn::And(c, redBlue), cols.weight[k]));
            rowGreen = hn::Add(rowGreen, hn::Mul(hn::And(hn::ShiftRight<8>(c), low), cols.weight[k]));
        }
        blue = hn::Add(blue, hn::Mul(hn::And(rowRedBlue, half), rows.weight[m]));
        green = hn::Add(green, hn::Mul(rowGreen, rows.weight[m]));
        red = hn::Add(red, hn::Mul(hn::ShiftRight<16>(rowRedBlue), rows.weight[m]));
    }
    const V total = hn::Mul(hn::Add(hn::Add(rows.weight[0], rows.weight[1]), rows.weight[2]),
                            hn::Add(hn::Add(cols.weight[0], cols.weight[1]), cols.weight[2]));
    const auto divisor = hn::ConvertTo(df, hn::IfThenElse(fits, total, hn::Set(d, 1)));
    const auto quotient = [&](V sum) { return hn::ConvertTo(d, hn::Div(hn::ConvertTo(df, sum), divisor)); };
    return {quotient(blue), quotient(green), quotient(red)};
}

HWY_INLINE V WordsOf(const Colours& c) {
    return hn::Or(hn::Or(c.blue, hn::ShiftLeft<8>(c.green)), hn::ShiftLeft<16>(c.red));
}

template <int kBytes>
int32_t Walk(const DirectWalk& walk, int64_t px, int64_t py, int32_t count, uint8_t* HWY_RESTRICT out) {
    const Lanes d;
    const hn::Rebind<uint8_t, Lanes> d8;
    const int32_t n = int32_t(hn::Lanes(d));
    const Lines lines = LinesOf(walk);
    const V lastRow = hn::Set(d, walk.height - 1), stride = hn::Set(d, int32_t(walk.stride));
    const int32_t* const base = reinterpret_cast<const int32_t*>(walk.bottomRow);
    int32_t done = 0;
    for (; count - done >= n; done += n) {
        const Boxes boxes =
            BoxesAfter(walk, lines, px - int64_t(done) * walk.leftStepX, py - int64_t(done) * walk.leftStepY);
        const intptr_t firstMisfit = hn::FindFirstTrue(d, hn::Not(boxes.fits));
        if (firstMisfit == 0) {
            break;
        }
        // Byte offsets from the bottom row.
        V rowAt[3], colAt[3];
        for (int k = 0; k < 3; ++k) {
            const V cell = boxes.cols.cell[k];
            rowAt[k] = hn::IfThenElseZero(boxes.fits, hn::Mul(hn::Sub(lastRow, boxes.rows.cell[k]), stride));
            colAt[k] = hn::IfThenElseZero(boxes.fits,
                                          kBytes == 4 ? hn::ShiftLeft<2>(cell) : hn::Add(hn::Add(cell, cell), cell));
        }
        const Colours c = AverageOf(boxes.rows, boxes.cols, boxes.fits, [&](int m, int k) {
            return GatherBytes(base, hn::Add(rowAt[m], colAt[k]), boxes.fits);
        });
        uint8_t* const at = out + ptrdiff_t(done) * kBytes;
        if constexpr (kBytes == 4) {
            const hn::RebindToUnsigned<Lanes> du;
            hn::StoreU(hn::BitCast(du, WordsOf(c)), du, reinterpret_cast<uint32_t*>(at));
        } else {
            hn::StoreInterleaved3(hn::DemoteTo(d8, c.blue), hn::DemoteTo(d8, c.green), hn::DemoteTo(d8, c.red), d8,
                                  at);
        }
        if (firstMisfit > 0) {
            return done + int32_t(firstMisfit);
        }
    }
    return done;
}

int32_t DirectWalkRow(const DirectWalk& walk, int64_t px, int64_t py, int32_t count, uint8_t* out) {
    const int32_t done = walk.bytes == 4 ? Walk<4>(walk, px, py, count, out) : Walk<3>(walk, px, py, count, out);
    if (done > 0) {
        VIMO_NOTE_VECTOR_LOOP();
    }
    return done;
}

int32_t DirectWalkFitting(const DirectWalk& walk, int64_t px, int64_t py, int32_t count) {
    const Lanes d;
    const int32_t n = int32_t(hn::Lanes(d));
    const Lines lines = LinesOf(walk);
    for (int32_t done = 0; done < count; done += n) {
        const Boxes boxes =
            BoxesAfter(walk, lines, px - int64_t(done) * walk.leftStepX, py - int64_t(done) * walk.leftStepY);
        const intptr_t firstMisfit = hn::FindFirstTrue(d, hn::Not(boxes.fits));
        if (firstMisfit >= 0) {
            return std::min(count, done + int32_t(firstMisfit));
        }
    }
    return count;
}

#if HWY_TARGET == HWY_AVX3
// Four rows at once, a block of 4 × 4 pixels a vector, lane 4i + j the pixel j of row i. The
// block's boxes lie within 8 × 8 pixels of the picture, loaded as a table of 64 words in four
// registers, from which each window cell is looked up: no gathers.
struct BlockEdge {
    V whole, rest;  // lane (i, j): floor(e / 65536) and e mod 65536 of its row's edge e − j × step

    // Lane (i, j) from first[i] − j × step.
    BlockEdge(const int64_t (&first)[4], int64_t step) {
        alignas(64) int32_t wholes[16], rests[16];
        for (int i = 0; i < 16; ++i) {
            const int64_t e = first[i / 4] - int64_t(i % 4) * step;
            wholes[i] = int32_t(std::clamp<int64_t>(e >> 16, -(int64_t(1) << 30), int64_t(1) << 30));
            rests[i] = int32_t(e & 0xFFFF);
        }
        whole = hn::Load(Lanes(), wholes);
        rest = hn::Load(Lanes(), rests);
    }
    // On by `advance` (four steps, at most 2^22).
    void Step(V advance) {
        rest = hn::Sub(rest, advance);
        whole = hn::Add(whole, hn::ShiftRight<16>(rest));
        rest = hn::And(rest, hn::Set(Lanes(), 0xFFFF));
    }
};

// Row `row`'s eight pixels from `column` as words.
template <int kBytes>
HWY_INLINE __m256i TableRow(const DirectWalk& walk, int32_t row, int32_t column) {
    const uint8_t* const p =
        walk.bottomRow + ptrdiff_t(walk.height - 1 - row) * walk.stride + ptrdiff_t(column) * kBytes;
    if constexpr (kBytes == 4) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    } else {
        // Exactly the 24 bytes, spread to a word a pixel: pixels 4 to 7 to the upper half first.
        const __m256i bytes = _mm256_maskz_loadu_epi8(__mmask32(0x00FFFFFF), p);
        const __m256i halves = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6));
        const __m256i spread = _mm256_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128, 0, 1,
                                                2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
        return _mm256_shuffle_epi8(halves, spread);
    }
}

template <int kBytes>
int32_t Blocks(const DirectWalk& walk, const int64_t (&px)[4], const int64_t (&py)[4], int32_t count,
               uint8_t* const (&out)[4]) {
    if (walk.width < 8 || walk.height < 8) {
        return 0;
    }
    const Lanes d;
    const V across = hn::Set(d, 16 * walk.width), down = hn::Set(d, 16 * walk.height);
    int64_t leftAt[4], rightAt[4], topAt[4], bottomAt[4];
    for (int i = 0; i < 4; ++i) {
        leftAt[i] = px[i] + walk.upStepX;
        rightAt[i] = px[i] - walk.leftStepX + 65535;
        topAt[i] = py[i] - walk.leftStepY + walk.upStepY;
        bottomAt[i] = py[i] + 65535;
    }
    BlockEdge left(leftAt, walk.leftStepX), right(rightAt, walk.leftStepX);
    BlockEdge top(topAt, walk.leftStepY), bottom(bottomAt, walk.leftStepY);
    const V advanceX = hn::Set(d, int32_t(4 * walk.leftStepX)), advanceY = hn::Set(d, int32_t(4 * walk.leftStepY));
    const V eight = hn::Set(d, 8);
    // Two blocks' move across the picture, in pixels.
    const int32_t blocksAheadX = int32_t((-8 * walk.leftStepX) >> 20);
    const int32_t blocksAheadY = int32_t((-8 * walk.leftStepY) >> 20);
    int32_t done = 0;
    for (; count - done >= 4; done += 4) {
        if (done > 0) {
            left.Step(advanceX);
            right.Step(advanceX);
            top.Step(advanceY);
            bottom.Step(advanceY);
        }
        const Cells cols = CellsOf(left.whole, right.whole), rows = CellsOf(top.whole, bottom.whole);
        const M fits = FitsBoth(cols, left.whole, right.whole, rows, top.whole, bottom.whole, across, down);
        if (!hn::AllTrue(d, fits)) {
            break;
        }
        // The table's corner: the least cell of the boxes, moved in so that the table lies in the
        // picture. Three steps each way and a box reach less than 3√2 + √2 + 1 < 8 pixels, so the
        // table holds every box; checked all the same, as a cell past it would read another pixel.
        const int32_t x0 = std::min(_mm512_reduce_min_epi32(cols.cell[0].raw), walk.width - 8);
        const int32_t y0 = std::min(_mm512_reduce_min_epi32(rows.cell[0].raw), walk.height - 8);
        const V colFrom = hn::Set(d, x0), rowFrom = hn::Set(d, y0);
        const M inTable =
            hn::And(hn::Lt(hn::Sub(cols.cell[2], colFrom), eight), hn::Lt(hn::Sub(rows.cell[2], rowFrom), eight));
        if (!hn::AllTrue(d, inTable)) {
            break;
        }
        // The table two blocks on, asked for now: the block walk crosses rows of the picture
        // faster than the caches' own prefetch follows.
        const int32_t aheadX = std::clamp(x0 + blocksAheadX, 0, walk.width - 8);
        const int32_t aheadY = std::clamp(y0 + blocksAheadY, 0, walk.height - 8);
        for (int32_t t = 0; t < 8; ++t) {
            const uint8_t* const p = walk.bottomRow + ptrdiff_t(walk.height - 1 - aheadY - t) * walk.stride +
                                     ptrdiff_t(aheadX) * kBytes;
            _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(p + 8 * kBytes - 1), _MM_HINT_T0);
        }
        const __m512i rows01 = _mm512_inserti64x4(_mm512_castsi256_si512(TableRow<kBytes>(walk, y0, x0)),
                                                  TableRow<kBytes>(walk, y0 + 1, x0), 1);
        const __m512i rows23 = _mm512_inserti64x4(_mm512_castsi256_si512(TableRow<kBytes>(walk, y0 + 2, x0)),
                                                  TableRow<kBytes>(walk, y0 + 3, x0), 1);
        const __m512i rows45 = _mm512_inserti64x4(_mm512_castsi256_si512(TableRow<kBytes>(walk, y0 + 4, x0)),
                                                  TableRow<kBytes>(walk, y0 + 5, x0), 1);
        const __m512i rows67 = _mm512_inserti64x4(_mm512_castsi256_si512(TableRow<kBytes>(walk, y0 + 6, x0)),
                                                  TableRow<kBytes>(walk, y0 + 7, x0), 1);
        V rowAt[3], colAt[3];
        for (int k = 0; k < 3; ++k) {
            rowAt[k] = hn::ShiftLeft<3>(hn::Sub(rows.cell[k], rowFrom));
            colAt[k] = hn::Sub(cols.cell[k], colFrom);
        }
        const Colours c = AverageOf(rows, cols, fits, [&](int m, int k) {
            const __m512i at = hn::Add(rowAt[m], colAt[k]).raw;
            const __m512i upper = _mm512_permutex2var_epi32(rows01, at, rows23);
            const __m512i lower = _mm512_permutex2var_epi32(rows45, at, rows67);
            return V{_mm512_mask_blend_epi32(_mm512_test_epi32_mask(at, _mm512_set1_epi32(32)), upper, lower)};
        });
        const __m512i words = WordsOf(c).raw;
        if constexpr (kBytes == 4) {
            const auto rowOf = [&](int i) { return reinterpret_cast<__m128i*>(out[i] + ptrdiff_t(done) * 4); };
            _mm_storeu_si128(rowOf(0), _mm512_extracti32x4_epi32(words, 0));
            _mm_storeu_si128(rowOf(1), _mm512_extracti32x4_epi32(words, 1));
            _mm_storeu_si128(rowOf(2), _mm512_extracti32x4_epi32(words, 2));
            _mm_storeu_si128(rowOf(3), _mm512_extracti32x4_epi32(words, 3));
        } else {
            // Each row's four pixels as 12 bytes, stored alone.
            const __m512i pack = _mm512_broadcast_i32x4(
                _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128));
            const __m512i packed = _mm512_shuffle_epi8(words, pack);
            constexpr __mmask16 kTwelve = 0x0FFF;
            _mm_mask_storeu_epi8(out[0] + ptrdiff_t(done) * 3, kTwelve, _mm512_extracti32x4_epi32(packed, 0));
            _mm_mask_storeu_epi8(out[1] + ptrdiff_t(done) * 3, kTwelve, _mm512_extracti32x4_epi32(packed, 1));
            _mm_mask_storeu_epi8(out[2] + ptrdiff_t(done) * 3, kTwelve, _mm512_extracti32x4_epi32(packed, 2));
            _mm_mask_storeu_epi8(out[3] + ptrdiff_t(done) * 3, kTwelve, _mm512_extracti32x4_epi32(packed, 3));
        }
    }
    return done;
}

int32_t DirectWalkBlocks(const DirectWalk& walk, const int64_t (&px)[4], const int64_t (&py)[4], int32_t count,
                         uint8_t* const (&out)[4]) {
    const int32_t done = walk.bytes == 4 ? Blocks<4>(walk, px, py, count, out) : Blocks<3>(walk, px, py, count, out);
    if (done > 0) {
        VIMO_NOTE_VECTOR_LOOP();
        loops::directBlocks += done / 4;
    }
    return done;
}
#else
// Below AVX-512 no blocks: the rows go a vector a row.
int32_t DirectWalkBlocks(const DirectWalk&, const int64_t (&)[4], const int64_t (&)[4], int32_t,
                         uint8_t* const (&)[4]) {
    return 0;
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(DirectWalkRow);
HWY_EXPORT(DirectWalkFitting);
HWY_EXPORT(DirectWalkBlocks);

int32_t DirectWalkRowVector(const DirectWalk& walk, int64_t px, int64_t py, int32_t count, uint8_t* out) {
    return HWY_DYNAMIC_DISPATCH(DirectWalkRow)(walk, px, py, count, out);
}

int32_t DirectWalkFittingVector(const DirectWalk& walk, int64_t px, int64_t py, int32_t count) {
    return HWY_DYNAMIC_DISPATCH(DirectWalkFitting)(walk, px, py, count);
}

int32_t DirectWalkBlocksVector(const DirectWalk& walk, const int64_t (&px)[4], const int64_t (&py)[4], int32_t count,
                               uint8_t* const (&out)[4]) {
    return HWY_DYNAMIC_DISPATCH(DirectWalkBlocks)(walk, px, py, count, out);
}

}  // namespace vimo
#endif
