// The HSV adjustment's vector loops, both forms, compiled once for each of Highway's targets, in
// 32-bit lanes.
// The model's two divisions, n / d truncated toward zero with |n / d| ≤ 1024 and 1 ≤ d ≤ 255, are
// float quotients truncated: n and d are exact in floats, and a quotient that is not an integer
// lies at least 1 / 255 from one, far beyond half a float's step below 1024, so the correctly
// rounded quotient truncates to the same integer.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/colour/hsv_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "effects/colour/hsv_vector.h"
#include "effects/pictures/vector_kernel.h"
#include "effects/pictures/vector_planes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The adjustment of each lane's pixel, in 32-bit lanes: red, green and blue 0..255 in and out.
class HsvLanes {
public:
    using D32 = hn::ScalableTag<int32_t>;
    using V = hn::Vec<D32>;

    explicit HsvLanes(const HsvShift& shift)
        : hueShift_(hn::Set(d32_, shift.hue)),
          saturationFactor_(hn::Set(d32_, shift.saturation)),
          brightnessFactor_(hn::Set(d32_, shift.brightness)) {}

    HWY_INLINE void Adjust(V red, V green, V blue, V& outRed, V& outGreen, V& outBlue) const {
        const D32 d32;
        const hn::Rebind<float, D32> df;
        const auto zero = hn::Zero(d32), one = hn::Set(d32, 1);
        const auto k1023 = hn::Set(d32, 1023), k1024 = hn::Set(d32, 1024), k255 = hn::Set(d32, 255);
        const auto turn = hn::Set(d32, 6144);
        const auto divide = [&](V numerator, V divisor) {
            return hn::ConvertTo(d32, hn::Div(hn::ConvertTo(df, numerator), hn::ConvertTo(df, divisor)));
        };
        // x / 1024 toward zero, as C's division of a possibly negative product.
        const auto per1024 = [&](V x) { return hn::ShiftRight<10>(hn::Add(x, hn::And(hn::ShiftRight<31>(x), k1023))); };
        // RgbToHsv: the largest channel's difference (ties to red, then green) over d.
        const V largest = hn::Max(red, hn::Max(green, blue));
        const V d = hn::Sub(largest, hn::Min(red, hn::Min(green, blue)));
        const auto redLargest = hn::Eq(red, largest);
        const auto greenLargest = hn::AndNot(redLargest, hn::Eq(green, largest));
        const V difference = hn::IfThenElse(
            redLargest, hn::Sub(green, blue), hn::IfThenElse(greenLargest, hn::Sub(blue, red), hn::Sub(red, green)));
        const V base = hn::IfThenElse(redLargest, zero, hn::IfThenElse(greenLargest, hn::Set(d32, 2048), hn::Set(d32, 4096)));
        const V safeD = hn::Max(d, one);  // d of 0 is a grey, whose saturation is 0 below
        V hue = hn::Add(base, divide(hn::Mul(difference, k1024), safeD));
        hue = hn::IfThenElse(hn::Lt(hue, zero), hn::Add(hue, turn), hue);
        const V saturation = divide(hn::Mul(d, k1024), hn::Max(largest, one));
        // The adjustment: hue shifted and wrapped once, saturation and value scaled and clamped.
        hue = hn::Add(hue, hueShift_);
        hue = hn::IfThenElse(hn::Lt(hue, zero), hn::Add(hue, turn), hue);
        hue = hn::IfThenElse(hn::Gt(hue, hn::Set(d32, 6143)), hn::Sub(hue, turn), hue);
        const V s = hn::IfThenElseZero(hn::Gt(d, zero),
                                       hn::Min(hn::Max(per1024(hn::Mul(saturation, saturationFactor_)), zero), k1023));
        const V v = hn::Min(hn::Max(per1024(hn::Mul(largest, brightnessFactor_)), zero), k255);
        // HsvToRgb: v, p, and q (odd sectors) or t (even ones) placed by the sector.
        const V sector = hn::ShiftRight<10>(hue);
        const V f = hn::And(hue, k1023);
        const V p = hn::ShiftRight<10>(hn::Mul(hn::Sub(k1024, s), v));
        const V q = hn::ShiftRight<20>(hn::Mul(hn::Sub(hn::Set(d32, 1048576), hn::Mul(s, f)), v));
        const V t = hn::ShiftRight<20>(hn::Mul(hn::Sub(hn::Set(d32, 1048576), hn::Mul(hn::Sub(k1024, f), s)), v));
        const V third = hn::IfThenElse(hn::Eq(hn::And(sector, one), one), q, t);
        const auto in01 = hn::Lt(sector, hn::Set(d32, 2));
        const auto in23 = hn::And(hn::Not(in01), hn::Lt(sector, hn::Set(d32, 4)));
        const auto is0 = hn::Eq(sector, zero), is3 = hn::Eq(sector, hn::Set(d32, 3));
        const auto is1 = hn::Eq(sector, one), is4 = hn::Eq(sector, hn::Set(d32, 4));
        const auto is2 = hn::Eq(sector, hn::Set(d32, 2));
        // R: v in 0 and 5, the third in 1 and 4, p in 2 and 3.
        outRed = hn::IfThenElse(hn::Or(is1, is4), third, hn::IfThenElse(in23, p, v));
        // G: the third in 0 and 3, v in 1 and 2, p in 4 and 5.
        outGreen = hn::IfThenElse(hn::Or(is0, is3), third, hn::IfThenElse(hn::Or(is1, is2), v, p));
        // B: p in 0 and 1, the third in 2 and 5, v in 3 and 4.
        outBlue = hn::IfThenElse(in01, p, hn::IfThenElse(hn::Or(is3, is4), v, third));
        const auto grey = hn::Eq(s, zero);
        outRed = hn::IfThenElse(grey, v, outRed);
        outGreen = hn::IfThenElse(grey, v, outGreen);
        outBlue = hn::IfThenElse(grey, v, outBlue);
    }

private:
    D32 d32_;
    V hueShift_;
    V saturationFactor_;
    V brightnessFactor_;
};

template <int kBytes>
int32_t Adjust(const HsvShift& shift, const uint8_t* HWY_RESTRICT in, uint8_t* HWY_RESTRICT out, int32_t count) {
    const HsvLanes lanes(shift);
    const HsvLanes::D32 d32;
    const hn::Rebind<uint8_t, decltype(d32)> d8;
    const int32_t n = int32_t(hn::Lanes(d32));
    int32_t x = 0;
    for (; count - x >= n; x += n) {
        hn::Vec<decltype(d8)> b8, g8, r8;
        LoadPlanes<kBytes>(d8, in + ptrdiff_t(x) * kBytes, b8, g8, r8);
        HsvLanes::V red, green, blue;
        lanes.Adjust(hn::PromoteTo(d32, r8), hn::PromoteTo(d32, g8), hn::PromoteTo(d32, b8), red, green, blue);
        StorePlanes<kBytes>(d8, hn::DemoteTo(d8, blue), hn::DemoteTo(d8, green), hn::DemoteTo(d8, red),
                            out + ptrdiff_t(x) * kBytes);
    }
    return x;
}

// The mask form: each adjusted channel a mixed with the source channel c by Blend255,
// (a × w + c × (255 − w)) / 255, as (v × 0x8081) >> 23, which is v / 255 for every v up to
// 255 × 255 and stays within 31 bits there.
template <int kBytes>
int32_t AdjustMasked(const HsvShift& shift, const uint8_t* HWY_RESTRICT in, const uint8_t* HWY_RESTRICT mask,
                     const uint8_t* HWY_RESTRICT weights, uint8_t* HWY_RESTRICT out, int32_t count) {
    const HsvLanes lanes(shift);
    const HsvLanes::D32 d32;
    const hn::Rebind<uint8_t, decltype(d32)> d8;
    const int32_t n = int32_t(hn::Lanes(d32));
    HWY_ALIGN int32_t weightTable[256];
    for (int i = 0; i < 256; ++i) {
        weightTable[i] = weights[i];
    }
    const auto k255 = hn::Set(d32, 255), reciprocal = hn::Set(d32, 0x8081);
    int32_t x = 0;
    for (; count - x >= n; x += n) {
        hn::Vec<decltype(d8)> b8, g8, r8;
        LoadPlanes<kBytes>(d8, in + ptrdiff_t(x) * kBytes, b8, g8, r8);
        const HsvLanes::V red = hn::PromoteTo(d32, r8), green = hn::PromoteTo(d32, g8), blue = hn::PromoteTo(d32, b8);
        HsvLanes::V adjustedRed, adjustedGreen, adjustedBlue;
        lanes.Adjust(red, green, blue, adjustedRed, adjustedGreen, adjustedBlue);
        const auto w = hn::GatherIndex(d32, weightTable, hn::PromoteTo(d32, hn::LoadU(d8, mask + x)));
        const auto rest = hn::Sub(k255, w);
        const auto blend = [&](HsvLanes::V adjusted, HsvLanes::V source) {
            const auto v = hn::Add(hn::Mul(adjusted, w), hn::Mul(source, rest));
            return hn::DemoteTo(d8, hn::ShiftRight<23>(hn::Mul(v, reciprocal)));
        };
        StorePlanes<kBytes>(d8, blend(adjustedBlue, blue), blend(adjustedGreen, green), blend(adjustedRed, red),
                            out + ptrdiff_t(x) * kBytes);
    }
    return x;
}

int32_t HsvColumns(int32_t bits, const HsvShift& shift, const uint8_t* in, uint8_t* out, int32_t count) {
    VIMO_NOTE_VECTOR_LOOP();
    return bits == 24 ? Adjust<3>(shift, in, out, count) : Adjust<4>(shift, in, out, count);
}

int32_t HsvColumnsMasked(int32_t bits, const HsvShift& shift, const uint8_t* in, const uint8_t* mask,
                         const uint8_t* weights, uint8_t* out, int32_t count) {
    VIMO_NOTE_VECTOR_LOOP();
    switch (bits) {
        case 16: return AdjustMasked<2>(shift, in, mask, weights, out, count);
        case 24: return AdjustMasked<3>(shift, in, mask, weights, out, count);
        default: return AdjustMasked<4>(shift, in, mask, weights, out, count);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(HsvColumns);
HWY_EXPORT(HsvColumnsMasked);

int32_t HsvColumnsVector(int32_t bits, const HsvShift& shift, const uint8_t* in, uint8_t* out, int32_t count) {
    return HWY_DYNAMIC_DISPATCH(HsvColumns)(bits, shift, in, out, count);
}

int32_t HsvColumnsMaskedVector(int32_t bits, const HsvShift& shift, const uint8_t* in, const uint8_t* mask,
                               const uint8_t* weights, uint8_t* out, int32_t count) {
    return HWY_DYNAMIC_DISPATCH(HsvColumnsMasked)(bits, shift, in, mask, weights, out, count);
}

}  // namespace vimo
#endif
