// The shears' vector loops, compiled once for each of Highway's targets: bytes widened to 16-bit
// lanes and blended to the scalar Blend65535's quotient from a 16 x 16-bit product split in halves.
// A column's bytes come from a few source rows: each row is loaded once a vector and its lanes
// chosen by drop; 32-bit pixels are chosen a pixel a lane, then blended byte by byte.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/geometry/shear_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <hwy/cache_control.h>

#include <algorithm>

#include "effects/geometry/shear_vector.h"
#include "effects/pictures/vector_kernel.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Highway's scalar target has no vectors of two lane sizes at once; it is never dispatched to (the
// shears' vector loops run from SSE4 up), and there every kernel leaves all the work to its caller.
#if HWY_TARGET == HWY_SCALAR
int32_t ShearRow(int32_t, const uint8_t*, uint8_t*, int32_t, uint32_t) { return 0; }
int32_t VerticalShearRows(const uint8_t*, ptrdiff_t, const int16_t*, const uint16_t*, const uint16_t*,
                          uint8_t* const*, int32_t, int32_t) {
    return 0;
}
int32_t VerticalShearRows32(const uint8_t*, ptrdiff_t, const int32_t*, const uint16_t*, uint8_t* const*, int32_t,
                            int32_t) {
    return 0;
}
#else
using Words = hn::ScalableTag<uint32_t>;
using Halves = hn::Repartition<uint16_t, Words>;
using HalfBytes = hn::Rebind<uint8_t, Halves>;  // a byte for each 16-bit lane

// How many rows beyond the next block's the vertical kernels ask the caches for. Their callers
// draw rows bottom up, so each block of rows reads the source further up, above the highest row
// read now; those rows lie a stored row apart, each in its own page, where the processor's own
// prefetching does not reach.
constexpr ptrdiff_t kRowsAhead = 8;

// Asks for the cache lines of `bytes` bytes at `offset` from `at`. The address is formed as a
// number: near a picture's edge it may lie outside it, which a prefetch never faults on.
HWY_INLINE void PrefetchRow(const uint8_t* at, ptrdiff_t offset, int32_t bytes) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(at) + uintptr_t(offset);
    hwy::Prefetch(reinterpret_cast<const uint8_t*>(address));
    hwy::Prefetch(reinterpret_cast<const uint8_t*>(address + uintptr_t(bytes - 1)));
}

// The rows a block of kRows rows reads past those this block reads, [low, high + kRows]: the next
// block's new rows, kRowsAhead rows further on.
template <int kRows>
HWY_INLINE void PrefetchRows(const uint8_t* at, int32_t high, ptrdiff_t stride, int32_t bytes) {
    for (int32_t j = 1; j <= kRows; ++j) {
        PrefetchRow(at, (high + kRows + j + kRowsAhead) * stride, bytes);
    }
}

// (cur × g + prev × f) / 65535 in 16-bit lanes, cur, prev ≤ 255 and g = 65535 − f: from the smaller
// of the two, up by floor(d × w / 65535) with d their difference and w the larger one's weight.
// With d × w = 65536h + l that floor is h, plus one when h + l reaches 65535.
HWY_INLINE hn::Vec<Halves> Blend(hn::Vec<Halves> cur, hn::Vec<Halves> prev, hn::Vec<Halves> f) {
    const Halves d;
    const auto low = hn::Min(cur, prev);
    const auto high = hn::Max(cur, prev);
    const auto weight = hn::IfThenElse(hn::Eq(high, prev), f, hn::Not(f));
    const auto difference = hn::Sub(high, low);
    const auto h = hn::MulHigh(difference, weight);
    const auto carry = hn::Eq(hn::SaturatedAdd(hn::Mul(difference, weight), h), hn::Set(d, 0xFFFF));
    return hn::Add(low, hn::Sub(h, hn::VecFromMask(d, carry)));
}

HWY_INLINE hn::Vec<Halves> LoadBytes(const uint8_t* from) {
    const Halves d;
    const HalfBytes d8;
    return hn::PromoteTo(d, hn::LoadU(d8, from));
}

HWY_INLINE void StoreBytes(hn::Vec<Halves> v, uint8_t* out) {
    const HalfBytes d8;
    const hn::RebindToSigned<Halves> di;
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di, v)), d8, out);
}

// 0xFF for the three colour bytes of a pixel, 0 for a 32-bit pixel's fourth.
HWY_INLINE hn::Vec<Halves> ColourBytes(int32_t bytes) {
    const Halves d;
    alignas(16) static constexpr uint16_t kFourth[8] = {0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0};
    return bytes == 4 ? hn::LoadDup128(d, kFourth) : hn::Set(d, 0xFF);
}

int32_t ShearRow(int32_t bytes, const uint8_t* HWY_RESTRICT cur, uint8_t* HWY_RESTRICT out, int32_t count,
                 uint32_t f) {
    VIMO_NOTE_VECTOR_LOOP();
    const Halves d;
    // Lanes come in eights, so a vector holds whole 32-bit pixels and the pattern of fourth bytes
    // holds from one vector to the next.
    const int32_t n = int32_t(hn::Lanes(d));
    const auto keep = ColourBytes(bytes);
    const auto fraction = hn::Set(d, uint16_t(f));
    int32_t b = 0;
    for (; count - b >= n; b += n) {
        StoreBytes(hn::And(Blend(LoadBytes(cur + b), LoadBytes(cur + b - bytes), fraction), keep), out + b);
    }
    return b;
}

// Each lane's pick of the source rows [low, high + kRows] for kRows destination rows at once:
// picked[j] holds each lane's value from its own row + j. Destination row k (k rows up) blends
// picked[k] with picked[k + 1], so the rows of a block share their picks: kRows + 1 of them
// instead of two a row. `load(r)` gives stored row r from the vector's first byte.
template <int kRows, class D, class Lanes, class Load>
HWY_INLINE void PickRows(D d, Lanes lanes, int32_t low, int32_t high, const Load& load, hn::Vec<D>* picked) {
    const hn::RebindToSigned<D> di;
    using M = decltype(hn::Eq(lanes, lanes));
    M chosen[HWY_LANES(uint16_t)];
    const int32_t span = high - low;
    for (int32_t t = 0; t <= span; ++t) {
        chosen[t] = hn::Eq(lanes, hn::Set(di, hn::TFromD<decltype(di)>(low + t)));
    }
#pragma GCC unroll 8
    for (int j = 0; j <= kRows; ++j) {
        picked[j] = hn::Zero(d);
    }
    for (int32_t r = 0; r <= span + kRows; ++r) {
        const auto v = load(low + r);
#pragma GCC unroll 8
        for (int j = 0; j <= kRows; ++j) {
            const int32_t t = r - j;
            if (t >= 0 && t <= span) {
                picked[j] = hn::IfThenElse(hn::RebindMask(d, chosen[t]), v, picked[j]);
            }
        }
    }
}

template <int kRows>
int32_t VerticalShearRowsOf(const uint8_t* HWY_RESTRICT base, ptrdiff_t stride, const int16_t* HWY_RESTRICT drop,
                            const uint16_t* HWY_RESTRICT f, const uint16_t* HWY_RESTRICT keep, uint8_t* const* outs,
                            int32_t count) {
    const Halves d;
    const hn::RebindToSigned<Halves> di;
    const int32_t n = int32_t(hn::Lanes(d));
    int32_t b = 0;
    for (; count - b >= n; b += n) {
        const int32_t low = std::min(drop[b], drop[b + n - 1]);
        const int32_t high = std::max(drop[b], drop[b + n - 1]);
        const uint8_t* at = base + b;
        PrefetchRows<kRows>(at, high, stride, n);
        hn::Vec<Halves> picked[kRows + 1];
        PickRows<kRows>(
            d, hn::LoadU(di, drop + b), low, high, [&](int32_t r) { return LoadBytes(at + ptrdiff_t(r) * stride); },
            picked);
        const auto fraction = hn::LoadU(d, f + b);
        const auto kept = hn::LoadU(d, keep + b);
#pragma GCC unroll 8
        for (int k = 0; k < kRows; ++k) {
            StoreBytes(hn::And(Blend(picked[k], picked[k + 1], fraction), kept), outs[k] + b);
        }
    }
    return b;
}

int32_t VerticalShearRows(const uint8_t* HWY_RESTRICT base, ptrdiff_t stride, const int16_t* HWY_RESTRICT drop,
                          const uint16_t* HWY_RESTRICT f, const uint16_t* HWY_RESTRICT keep, uint8_t* const* outs,
                          int32_t rows, int32_t count) {
    VIMO_NOTE_VECTOR_LOOP();
    return rows == kShearBlockRows ? VerticalShearRowsOf<kShearBlockRows>(base, stride, drop, f, keep, outs, count)
                                   : VerticalShearRowsOf<1>(base, stride, drop, f, keep, outs, count);
}

template <int kRows>
int32_t VerticalShearRows32Of(const uint8_t* HWY_RESTRICT base, ptrdiff_t stride, const int32_t* HWY_RESTRICT drop,
                              const uint16_t* HWY_RESTRICT f, uint8_t* const* outs, int32_t count) {
    const Words d;
    const hn::RebindToSigned<Words> di;
    const hn::Repartition<uint8_t, Words> d8;
    const hn::Half<decltype(d8)> dh;
    const Halves d16;
    const int32_t n = int32_t(hn::Lanes(d));
    const int32_t half = int32_t(hn::Lanes(d16));
    const auto keep = ColourBytes(4);
    int32_t x = 0;
    for (; count - x >= n; x += n) {
        const int32_t first = std::min(drop[x], drop[x + n - 1]);
        const int32_t last = std::max(drop[x], drop[x + n - 1]);
        const uint8_t* at = base + ptrdiff_t(x) * 4;
        PrefetchRows<kRows>(at, last, stride, 4 * n);
        hn::Vec<Words> picked[kRows + 1];
        PickRows<kRows>(
            d, hn::LoadU(di, drop + x), first, last,
            [&](int32_t r) { return hn::LoadU(d, reinterpret_cast<const uint32_t*>(at + ptrdiff_t(r) * stride)); },
            picked);
        // The pixels' bytes in 16-bit lanes, half a vector of pixels at a time.
        const uint16_t* fraction = f + ptrdiff_t(x) * 4;
        const auto lowerFraction = hn::LoadU(d16, fraction);
        const auto upperFraction = hn::LoadU(d16, fraction + half);
#pragma GCC unroll 8
        for (int k = 0; k < kRows; ++k) {
            const auto curBytes = hn::BitCast(d8, picked[k]);
            const auto prevBytes = hn::BitCast(d8, picked[k + 1]);
            uint8_t* o = outs[k] + ptrdiff_t(x) * 4;
            StoreBytes(hn::And(Blend(hn::PromoteTo(d16, hn::LowerHalf(dh, curBytes)),
                                     hn::PromoteTo(d16, hn::LowerHalf(dh, prevBytes)), lowerFraction),
                               keep),
                       o);
            StoreBytes(hn::And(Blend(hn::PromoteTo(d16, hn::UpperHalf(dh, curBytes)),
                                     hn::PromoteTo(d16, hn::UpperHalf(dh, prevBytes)), upperFraction),
                               keep),
                       o + half);
        }
    }
    return x;
}

int32_t VerticalShearRows32(const uint8_t* HWY_RESTRICT base, ptrdiff_t stride, const int32_t* HWY_RESTRICT drop,
                            const uint16_t* HWY_RESTRICT f, uint8_t* const* outs, int32_t rows, int32_t count) {
    VIMO_NOTE_VECTOR_LOOP();
    return rows == kShearBlockRows ? VerticalShearRows32Of<kShearBlockRows>(base, stride, drop, f, outs, count)
                                   : VerticalShearRows32Of<1>(base, stride, drop, f, outs, count);
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(ShearRow);
HWY_EXPORT(VerticalShearRows);
HWY_EXPORT(VerticalShearRows32);

int32_t ShearRowVector(int32_t bytes, const uint8_t* cur, uint8_t* out, int32_t count, uint32_t f) {
    return HWY_DYNAMIC_DISPATCH(ShearRow)(bytes, cur, out, count, f);
}

int32_t VerticalShearRowsVector(const uint8_t* base, ptrdiff_t stride, const int16_t* drop, const uint16_t* f,
                                const uint16_t* keep, uint8_t* const* outs, int32_t rows, int32_t count) {
    return HWY_DYNAMIC_DISPATCH(VerticalShearRows)(base, stride, drop, f, keep, outs, rows, count);
}

int32_t VerticalShearRows32Vector(const uint8_t* base, ptrdiff_t stride, const int32_t* drop, const uint16_t* f,
                                  uint8_t* const* outs, int32_t rows, int32_t count) {
    return HWY_DYNAMIC_DISPATCH(VerticalShearRows32)(base, stride, drop, f, outs, rows, count);
}

}  // namespace vimo
#endif
