// The pixelation's column sums, compiled once for each of Highway's targets. Channels are summed
// down the rows in 16-bit lanes, as many rows at a time as cannot overflow them (257 of 8-bit
// channels, 2114 of 5-bit ones), and each such group is added into the 32-bit sums in memory.
// 24-bit pixels are split into byte planes; 32-bit ones are summed as 16-bit lanes holding blue
// and red, green and the fourth byte, whose sums are picked apart afterwards.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/compose/pixelate_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include "effects/compose/pixelate_vector.h"
#include "effects/pictures/vector_kernel.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Runs step(x) for steps of `step` pixels covering [0, count), the last one moved back to end at
// `count`; returns count, or 0 when not even one step fits.
template <class Step>
HWY_INLINE int32_t ForEachStep(int32_t count, int32_t step, const Step& f) {
    if (count < step) {
        return 0;
    }
    for (int32_t x = 0;; x += step) {
        x = x > count - step ? count - step : x;
        f(x);
        if (x == count - step) {
            return count;
        }
    }
}

#if HWY_TARGET != HWY_SCALAR
// One-lane vectors have no halves; that target never runs (the loops above SSE2 do).

// Adds the group sum `v` into the sums at `out`, or stores it for the first group.
template <class D>
HWY_INLINE void AddGroup(D d, hn::Vec<D> v, uint32_t* HWY_RESTRICT out, bool firstGroup) {
    hn::StoreU(firstGroup ? v : hn::Add(hn::LoadU(d, out), v), d, out);
}

// The 32-bit sums of a vector of 16-bit lane sums, lanes in pixel order, into out[0..lanes).
template <class D16>
HWY_INLINE void AddWidened(D16 /* tag */, hn::Vec<D16> sums, int shift, uint32_t* HWY_RESTRICT out, bool firstGroup) {
    const hn::Half<D16> dh16;
    const hn::Repartition<uint32_t, D16> d32;
    const auto low = hn::PromoteTo(d32, hn::LowerHalf(dh16, sums));
    const auto high = hn::PromoteTo(d32, hn::UpperHalf(dh16, sums));
    const size_t half = hn::Lanes(d32);
    AddGroup(d32, hn::ShiftLeftSame(low, shift), out, firstGroup);
    AddGroup(d32, hn::ShiftLeftSame(high, shift), out + half, firstGroup);
}

// Rows [0, rows) in groups of at most `most` rows: body(first, end, firstGroup).
template <class Body>
HWY_INLINE void ForEachRowGroup(int32_t rows, int32_t most, const Body& body) {
    for (int32_t first = 0; first < rows; first += most) {
        body(first, rows - first < most ? rows : first + most, first == 0);
    }
}

// Reads are asked for this far ahead in each row: the rows of a block are read side by side, and
// the processor's prefetch alone keeps too few of their lines in flight.
constexpr ptrdiff_t kPrefetchAhead = 2048;

HWY_INLINE void PrefetchRow(const uint8_t* at) { hwy::Prefetch(at + kPrefetchAhead); }

int32_t Sums24(const uint8_t* HWY_RESTRICT first, ptrdiff_t stride, int32_t rows, int32_t count,
               uint32_t* HWY_RESTRICT blue, uint32_t* HWY_RESTRICT green, uint32_t* HWY_RESTRICT red) {
    const hn::ScalableTag<uint8_t> d8;
    const hn::Half<decltype(d8)> dh8;
    const hn::Repartition<uint16_t, decltype(d8)> d16;
    const int32_t step = int32_t(hn::Lanes(d8));
    const size_t half = hn::Lanes(d16);
    return ForEachStep(count, step, [&](int32_t x) {
        ForEachRowGroup(rows, 257, [&](int32_t from, int32_t to, bool firstGroup) {
            auto b0 = hn::Zero(d16), b1 = b0, g0 = b0, g1 = b0, r0 = b0, r1 = b0;
            for (int32_t y = from; y < to; ++y) {
                const uint8_t* pixels = first + ptrdiff_t(y) * stride + ptrdiff_t(x) * 3;
                PrefetchRow(pixels);
                PrefetchRow(pixels + 64);
                PrefetchRow(pixels + 128);
                hn::Vec<decltype(d8)> b, g, r;
                hn::LoadInterleaved3(d8, pixels, b, g, r);
                b0 = hn::Add(b0, hn::PromoteTo(d16, hn::LowerHalf(dh8, b)));
                b1 = hn::Add(b1, hn::PromoteTo(d16, hn::UpperHalf(dh8, b)));
                g0 = hn::Add(g0, hn::PromoteTo(d16, hn::LowerHalf(dh8, g)));
                g1 = hn::Add(g1, hn::PromoteTo(d16, hn::UpperHalf(dh8, g)));
                r0 = hn::Add(r0, hn::PromoteTo(d16, hn::LowerHalf(dh8, r)));
                r1 = hn::Add(r1, hn::PromoteTo(d16, hn::UpperHalf(dh8, r)));
            }
            AddWidened(d16, b0, 0, blue + x, firstGroup);
            AddWidened(d16, b1, 0, blue + x + half, firstGroup);
            AddWidened(d16, g0, 0, green + x, firstGroup);
            AddWidened(d16, g1, 0, green + x + half, firstGroup);
            AddWidened(d16, r0, 0, red + x, firstGroup);
            AddWidened(d16, r1, 0, red + x + half, firstGroup);
        });
    });
}

int32_t Sums32(const uint8_t* HWY_RESTRICT first, ptrdiff_t stride, int32_t rows, int32_t count,
               uint32_t* HWY_RESTRICT blue, uint32_t* HWY_RESTRICT green, uint32_t* HWY_RESTRICT red) {
    const hn::ScalableTag<uint32_t> d32;
    const hn::Repartition<uint16_t, decltype(d32)> d16;
    const int32_t step = int32_t(hn::Lanes(d32));
    const auto lowBytes = hn::Set(d16, 0x00FF);
    const auto lowWords = hn::Set(d32, 0xFFFF);
    return ForEachStep(count, step, [&](int32_t x) {
        ForEachRowGroup(rows, 257, [&](int32_t from, int32_t to, bool firstGroup) {
            // Per pixel: lanes (blue, red) and (green, fourth byte).
            auto blueRed = hn::Zero(d16), greenFourth = hn::Zero(d16);
            for (int32_t y = from; y < to; ++y) {
                const uint8_t* row = first + ptrdiff_t(y) * stride + ptrdiff_t(x) * 4;
                PrefetchRow(row);
                const auto pixels = hn::BitCast(d16, hn::LoadU(d32, reinterpret_cast<const uint32_t*>(row)));
                blueRed = hn::Add(blueRed, hn::And(pixels, lowBytes));
                greenFourth = hn::Add(greenFourth, hn::ShiftRight<8>(pixels));
            }
            const auto br = hn::BitCast(d32, blueRed);
            AddGroup(d32, hn::And(br, lowWords), blue + x, firstGroup);
            AddGroup(d32, hn::And(hn::BitCast(d32, greenFourth), lowWords), green + x, firstGroup);
            AddGroup(d32, hn::ShiftRight<16>(br), red + x, firstGroup);
        });
    });
}

int32_t Sums16(const uint8_t* HWY_RESTRICT first, ptrdiff_t stride, int32_t rows, int32_t count,
               uint32_t* HWY_RESTRICT blue, uint32_t* HWY_RESTRICT green, uint32_t* HWY_RESTRICT red) {
    const hn::ScalableTag<uint16_t> d16;
    const int32_t step = int32_t(hn::Lanes(d16));
    const auto five = hn::Set(d16, 31);
    return ForEachStep(count, step, [&](int32_t x) {
        ForEachRowGroup(rows, 2114, [&](int32_t from, int32_t to, bool firstGroup) {
            auto b = hn::Zero(d16), g = b, r = b;
            for (int32_t y = from; y < to; ++y) {
                const uint8_t* row = first + ptrdiff_t(y) * stride + ptrdiff_t(x) * 2;
                PrefetchRow(row);
                const auto words = hn::LoadU(d16, reinterpret_cast<const uint16_t*>(row));
                b = hn::Add(b, hn::And(words, five));
                g = hn::Add(g, hn::And(hn::ShiftRight<5>(words), five));
                r = hn::Add(r, hn::And(hn::ShiftRight<10>(words), five));
            }
            AddWidened(d16, b, 3, blue + x, firstGroup);
            AddWidened(d16, g, 3, green + x, firstGroup);
            AddWidened(d16, r, 3, red + x, firstGroup);
        });
    });
}

#endif

int32_t PixelateColumnSums(int32_t bits, const uint8_t* first, ptrdiff_t stride, int32_t rows, int32_t count,
                           uint32_t* blue, uint32_t* green, uint32_t* red) {
#if HWY_TARGET == HWY_SCALAR
    (void)bits, (void)first, (void)stride, (void)rows, (void)count, (void)blue, (void)green, (void)red;
    return 0;
#else
    VIMO_NOTE_VECTOR_LOOP();
    switch (bits) {
        case 24: return Sums24(first, stride, rows, count, blue, green, red);
        case 32: return Sums32(first, stride, rows, count, blue, green, red);
        default: return Sums16(first, stride, rows, count, blue, green, red);
    }
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(PixelateColumnSums);

int32_t PixelateColumnSumsVector(int32_t bits, const uint8_t* first, ptrdiff_t stride, int32_t rows, int32_t count,
                                 uint32_t* blue, uint32_t* green, uint32_t* red) {
    return HWY_DYNAMIC_DISPATCH(PixelateColumnSums)(bits, first, stride, rows, count, blue, green, red);
}

}  // namespace vimo
#endif
