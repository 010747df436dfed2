// The shears' vector loops, compiled once for each of Highway's targets: bytes widened to 32-bit
// lanes and blended as the scalar Blend65535 does, n = cur × 65535 + (prev − cur) × f wrapping in
// 32 bits, then (n + 1 + (n >> 16)) >> 16, so that every byte is the scalar one. A column's bytes
// come from a few source rows: each row is loaded once a vector and its lanes chosen by drop;
// 32-bit pixels go a pixel a lane, their channels blended apart.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/geometry/shear_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>

#include "effects/geometry/shear_vector.h"
#include "effects/pictures/vector_kernel.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using Words = hn::ScalableTag<uint32_t>;
using Bytes = hn::Rebind<uint8_t, Words>;

HWY_INLINE hn::Vec<Words> Blend(hn::Vec<Words> cur, hn::Vec<Words> prev, hn::Vec<Words> f) {
    const Words d;
    const auto n = hn::Add(hn::Sub(hn::ShiftLeft<16>(cur), cur), hn::Mul(hn::Sub(prev, cur), f));
    return hn::ShiftRight<16>(hn::Add(hn::Add(n, hn::Set(d, 1)), hn::ShiftRight<16>(n)));
}

HWY_INLINE void StoreBytes(hn::Vec<Words> v, uint8_t* out) {
    const Bytes d8;
    const hn::RebindToSigned<Words> di;
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di, v)), d8, out);
}

int32_t ShearRow(int32_t bytes, const uint8_t* HWY_RESTRICT cur, uint8_t* HWY_RESTRICT out, int32_t count,
                 uint32_t f) {
    VIMO_NOTE_VECTOR_LOOP();
    const Words d;
    const Bytes d8;
    const int32_t n = int32_t(hn::Lanes(d));
    // The lanes' bytes within their pixels: a 32-bit pixel's fourth byte is written 0. Lanes come
    // in fours (a vector holds whole pixels of four bytes), and runs start at a pixel.
    alignas(16) static constexpr uint32_t kFourth[4] = {0xFF, 0xFF, 0xFF, 0};
    const auto keep = bytes == 4 ? hn::LoadDup128(d, kFourth) : hn::Set(d, 0xFF);
    const auto fraction = hn::Set(d, f);
    // Whole vectors that end on a whole pixel.
    const int32_t step = bytes == 4 ? n : n * 3;
    int32_t b = 0;
    for (; count - b >= step; ) {
        for (int32_t part = 0; part < step; part += n, b += n) {
            const auto c = hn::PromoteTo(d, hn::LoadU(d8, cur + b));
            const auto p = hn::PromoteTo(d, hn::LoadU(d8, cur + b - bytes));
            StoreBytes(hn::And(Blend(c, p, fraction), keep), out + b);
        }
    }
    return b;
}

int32_t VerticalShearRow(const uint8_t* HWY_RESTRICT base, ptrdiff_t stride, const int32_t* HWY_RESTRICT drop,
                         const uint32_t* HWY_RESTRICT f, const uint32_t* HWY_RESTRICT keep, uint8_t* HWY_RESTRICT out,
                         int32_t count) {
    VIMO_NOTE_VECTOR_LOOP();
    const Words d;
    const Bytes d8;
    const hn::RebindToSigned<Words> di;
    const int32_t n = int32_t(hn::Lanes(d));
    int32_t b = 0;
    for (; count - b >= n; b += n) {
        const int32_t low = std::min(drop[b], drop[b + n - 1]);
        const int32_t high = std::max(drop[b], drop[b + n - 1]);
        const auto lanes = hn::LoadU(di, drop + b);
        const uint8_t* at = base + b;
        auto above = hn::PromoteTo(d, hn::LoadU(d8, at + ptrdiff_t(low) * stride));
        auto cur = above;
        auto prev = above;
        for (int32_t row = low; row <= high; ++row) {
            const auto here = above;
            above = hn::PromoteTo(d, hn::LoadU(d8, at + ptrdiff_t(row + 1) * stride));
            const auto chosen = hn::RebindMask(d, hn::Eq(lanes, hn::Set(di, row)));
            cur = hn::IfThenElse(chosen, here, cur);
            prev = hn::IfThenElse(chosen, above, prev);
        }
        StoreBytes(hn::And(Blend(cur, prev, hn::LoadU(d, f + b)), hn::LoadU(d, keep + b)), out + b);
    }
    return b;
}

int32_t VerticalShearRow32(const uint8_t* HWY_RESTRICT base, ptrdiff_t stride, const int32_t* HWY_RESTRICT drop,
                           const uint32_t* HWY_RESTRICT f, uint8_t* HWY_RESTRICT out, int32_t count) {
    VIMO_NOTE_VECTOR_LOOP();
    const Words d;
    const hn::RebindToSigned<Words> di;
    const int32_t n = int32_t(hn::Lanes(d));
    const auto low = hn::Set(d, 255);
    int32_t x = 0;
    for (; count - x >= n; x += n) {
        const int32_t first = std::min(drop[x], drop[x + n - 1]);
        const int32_t last = std::max(drop[x], drop[x + n - 1]);
        const auto lanes = hn::LoadU(di, drop + x);
        const uint8_t* at = base + ptrdiff_t(x) * 4;
        auto above = hn::LoadU(d, reinterpret_cast<const uint32_t*>(at + ptrdiff_t(first) * stride));
        auto cur = above;
        auto prev = above;
        for (int32_t row = first; row <= last; ++row) {
            const auto here = above;
            above = hn::LoadU(d, reinterpret_cast<const uint32_t*>(at + ptrdiff_t(row + 1) * stride));
            const auto chosen = hn::RebindMask(d, hn::Eq(lanes, hn::Set(di, row)));
            cur = hn::IfThenElse(chosen, here, cur);
            prev = hn::IfThenElse(chosen, above, prev);
        }
        const auto fraction = hn::LoadU(d, f + x);
        const auto blue = Blend(hn::And(cur, low), hn::And(prev, low), fraction);
        const auto green = Blend(hn::And(hn::ShiftRight<8>(cur), low), hn::And(hn::ShiftRight<8>(prev), low), fraction);
        const auto red = Blend(hn::And(hn::ShiftRight<16>(cur), low), hn::And(hn::ShiftRight<16>(prev), low), fraction);
        hn::StoreU(hn::Or(hn::Or(blue, hn::ShiftLeft<8>(green)), hn::ShiftLeft<16>(red)), d,
                   reinterpret_cast<uint32_t*>(out + ptrdiff_t(x) * 4));
    }
    return x;
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(ShearRow);
HWY_EXPORT(VerticalShearRow);

int32_t ShearRowVector(int32_t bytes, const uint8_t* cur, uint8_t* out, int32_t count, uint32_t f) {
    return HWY_DYNAMIC_DISPATCH(ShearRow)(bytes, cur, out, count, f);
}

HWY_EXPORT(VerticalShearRow32);

int32_t VerticalShearRow32Vector(const uint8_t* base, ptrdiff_t stride, const int32_t* drop, const uint32_t* f,
                                 uint8_t* out, int32_t count) {
    return HWY_DYNAMIC_DISPATCH(VerticalShearRow32)(base, stride, drop, f, out, count);
}

int32_t VerticalShearRowVector(const uint8_t* base, ptrdiff_t stride, const int32_t* drop, const uint32_t* f,
                               const uint32_t* keep, uint8_t* out, int32_t count) {
    return HWY_DYNAMIC_DISPATCH(VerticalShearRow)(base, stride, drop, f, keep, out, count);
}

}  // namespace vimo
#endif
