// The direct rotation's row walk, compiled once for each of Highway's targets. Lane k of a vector
// takes the box of the k-th pixel ahead: each box edge is floor((e0 − k·step) / 65536) of the
// block's first edge e0, split into whole 65536ths and a remainder so that the lanes stay within
// 32 bits; for a box with every edge at or above 0 the floor is C++'s truncating division, and
// other boxes go back to the caller. The box's cells form a fixed 3 × 3 window, read by gathers,
// the cells past the box's last repeating it with weight 0. Each channel's sum n ≤ 255 × 2304
// divides by the weight d ≤ 2304 as a float quotient truncated, which is exact: n and d are exact
// floats, a true n / d that is no integer lies at least 1 / d ≥ 2^-12 below the next integer,
// and a float below 256 is rounded by at most 2^-17, so truncation finds the integer quotient.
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

template <int kBytes>
int32_t Walk(const DirectWalk& walk, int64_t px, int64_t py, int32_t count, uint8_t* HWY_RESTRICT out) {
    const Lanes d;
    const hn::Rebind<float, Lanes> df;
    const hn::Rebind<uint8_t, Lanes> d8;
    const int32_t n = int32_t(hn::Lanes(d));
    const V lane = hn::Iota(d, 0);
    const V stepsX = hn::Mul(lane, hn::Set(d, int32_t(walk.leftStepX)));
    const V stepsY = hn::Mul(lane, hn::Set(d, int32_t(walk.leftStepY)));
    const V across = hn::Set(d, 16 * walk.width), down = hn::Set(d, 16 * walk.height);
    const V lastRow = hn::Set(d, walk.height - 1), stride = hn::Set(d, int32_t(walk.stride));
    const V low = hn::Set(d, 255);
    const int32_t* const base = reinterpret_cast<const int32_t*>(walk.bottomRow);
    // A 24-bit pixel is read as the word at its first byte: the last pixel of the top row would
    // read a byte past the picture when its rows have no padding, so boxes on it go back.
    const bool guardCorner = kBytes == 3 && walk.stride == 3 * ptrdiff_t(walk.width);
    int32_t done = 0;
    for (; count - done >= n; done += n) {
        // The traced point of the pixel before this vector's first, and its edges.
        const int64_t x = px - int64_t(done) * walk.leftStepX, y = py - int64_t(done) * walk.leftStepY;
        const V left = EdgeLanes(x + walk.upStepX, stepsX);
        const V right = EdgeLanes(x - walk.leftStepX + 65535, stepsX);
        const V top = EdgeLanes(y - walk.leftStepY + walk.upStepY, stepsY);
        const V bottom = EdgeLanes(y + 65535, stepsY);
        const Cells cols = CellsOf(left, right), rows = CellsOf(top, bottom);
        M fits = hn::And(Fits(left, right, cols, across), Fits(top, bottom, rows, down));
        if (guardCorner) {
            const M corner = hn::And(hn::Eq(rows.cell[0], hn::Zero(d)), hn::Eq(cols.cell[2], hn::Set(d, walk.width - 1)));
            fits = hn::AndNot(corner, fits);
        }
        const intptr_t firstMisfit = hn::FindFirstTrue(d, hn::Not(fits));
        if (firstMisfit == 0) {
            break;
        }
        // Byte offsets from the bottom row, 0 in lanes that do not fit.
        V rowAt[3], colAt[3];
        for (int k = 0; k < 3; ++k) {
            rowAt[k] = hn::IfThenElseZero(fits, hn::Mul(hn::Sub(lastRow, rows.cell[k]), stride));
            colAt[k] = hn::IfThenElseZero(fits, kBytes == 4 ? hn::ShiftLeft<2>(cols.cell[k])
                                                            : hn::Add(hn::Add(cols.cell[k], cols.cell[k]), cols.cell[k]));
        }
        V blue = hn::Zero(d), green = hn::Zero(d), red = hn::Zero(d);
        for (int m = 0; m < 3; ++m) {
            for (int k = 0; k < 3; ++k) {
                const V pixel = GatherBytes(base, hn::Add(rowAt[m], colAt[k]), fits);
                const V weight = hn::Mul(rows.weight[m], cols.weight[k]);
                blue = hn::Add(blue, hn::Mul(hn::And(pixel, low), weight));
                green = hn::Add(green, hn::Mul(hn::And(hn::ShiftRight<8>(pixel), low), weight));
                red = hn::Add(red, hn::Mul(hn::And(hn::ShiftRight<16>(pixel), low), weight));
            }
        }
        const V total =
            hn::Mul(hn::Add(hn::Add(rows.weight[0], rows.weight[1]), rows.weight[2]),
                    hn::Add(hn::Add(cols.weight[0], cols.weight[1]), cols.weight[2]));
        // Lanes that do not fit divide by 1: their pixels are the caller's to draw.
        const auto divisor = hn::ConvertTo(df, hn::IfThenElse(fits, total, hn::Set(d, 1)));
        const auto quotient = [&](V sum) { return hn::ConvertTo(d, hn::Div(hn::ConvertTo(df, sum), divisor)); };
        const V b = quotient(blue), g = quotient(green), r = quotient(red);
        uint8_t* const at = out + ptrdiff_t(done) * kBytes;
        if constexpr (kBytes == 4) {
            const hn::RebindToUnsigned<Lanes> du;
            const V word = hn::Or(hn::Or(b, hn::ShiftLeft<8>(g)), hn::ShiftLeft<16>(r));
            hn::StoreU(hn::BitCast(du, word), du, reinterpret_cast<uint32_t*>(at));
        } else {
            hn::StoreInterleaved3(hn::DemoteTo(d8, b), hn::DemoteTo(d8, g), hn::DemoteTo(d8, r), d8, at);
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

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(DirectWalkRow);

int32_t DirectWalkRowVector(const DirectWalk& walk, int64_t px, int64_t py, int32_t count, uint8_t* out) {
    return HWY_DYNAMIC_DISPATCH(DirectWalkRow)(walk, px, py, count, out);
}

}  // namespace vimo
#endif
