// The weighted average's vector loops, compiled once for each of Highway's targets: pixels as
// byte planes as wide as the float lanes, each channel's quotient correctly rounded and
// truncated as in the typed blocks, narrowed back to bytes.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/colour/average_rgb_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "effects/colour/average_rgb_vector.h"
#include "effects/pictures/vector_kernel.h"
#include "effects/pictures/vector_planes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <int kBytes>
int32_t Average(const float* base, const float* divisor, const uint8_t* HWY_RESTRICT in, uint8_t* HWY_RESTRICT out,
                int32_t count) {
    const hn::ScalableTag<float> df;
    const hn::Rebind<int32_t, decltype(df)> d32;
    const hn::Rebind<uint8_t, decltype(df)> d8;
    const int32_t n = int32_t(hn::Lanes(df));
    const auto scale = hn::Set(df, 256.0f);
    const auto mix = [&](int channel, hn::Vec<decltype(d8)> value) {
        const auto numerator = hn::Add(hn::Mul(hn::ConvertTo(df, hn::PromoteTo(d32, value)), scale),
                                       hn::Set(df, base[channel]));
        return hn::DemoteTo(d8, hn::ConvertTo(d32, hn::Div(numerator, hn::Set(df, divisor[channel]))));
    };
    int32_t x = 0;
    for (; count - x >= n; x += n) {
        hn::Vec<decltype(d8)> b, g, r;
        LoadPlanes<kBytes>(d8, in + ptrdiff_t(x) * kBytes, b, g, r);
        if constexpr (kBytes == 3) {
            hn::StoreInterleaved3(mix(0, b), mix(1, g), mix(2, r), d8, out + ptrdiff_t(x) * 3);
        } else {
            hn::StoreInterleaved4(mix(0, b), mix(1, g), mix(2, r), hn::Zero(d8), d8, out + ptrdiff_t(x) * 4);
        }
    }
    return x;
}

int32_t AverageColumns(int32_t bits, const float* base, const float* divisor, const uint8_t* in, uint8_t* out,
                       int32_t count) {
    VIMO_NOTE_VECTOR_LOOP();
    return bits == 24 ? Average<3>(base, divisor, in, out, count) : Average<4>(base, divisor, in, out, count);
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(AverageColumns);

int32_t AverageColumnsVector(int32_t bits, const float* base, const float* divisor, const uint8_t* in, uint8_t* out,
                             int32_t count) {
    return HWY_DYNAMIC_DISPATCH(AverageColumns)(bits, base, divisor, in, out, count);
}

}  // namespace vimo
#endif
