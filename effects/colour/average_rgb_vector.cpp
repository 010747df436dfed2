// The weighted average's vector loops, compiled once for each x86 target of Highway's: a pixel a
// float lane, each channel's quotient correctly rounded and truncated as in the typed blocks,
// packed back into pixels.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/colour/average_rgb_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "effects/colour/average_rgb_vector.h"
#include "effects/pictures/vector_kernel.h"
#include "effects/colour/channel_pairs-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if VIMO_PAIR_TARGET
template <int kBytes>
int32_t Average(const float* base, const float* divisor, const uint8_t* HWY_RESTRICT in, uint8_t* HWY_RESTRICT out,
                int32_t count) {
    const pairs::D32 d32;
    const hn::Rebind<float, pairs::D32> df;
    const auto zero = hn::Zero(d32);
    // By byte: 0 blue, 1 green, 2 red. C × 256 + base is an integer below 2^24, so forming it in
    // 32-bit lanes and converting it once gives the blocks' float numerator.
    pairs::V32 bases[3];
    hn::Vec<decltype(df)> divisors[3];
    for (int c = 0; c < 3; ++c) {
        bases[c] = hn::Set(d32, int32_t(base[c]));
        divisors[c] = hn::Set(df, divisor[c]);
    }
    const auto mix = [&](int channel, pairs::V32 value) {
        const auto numerator = hn::ConvertTo(df, hn::Add(hn::ShiftLeft<8>(value), bases[channel]));
        return pairs::Truncate(hn::Div(numerator, divisors[channel]));
    };
    int32_t x = 0;
    for (; count - x >= pairs::kReach<kBytes>; x += int32_t(pairs::kLanes)) {
        pairs::V32 channels[3];
        pairs::UnpackChannels<kBytes>(in + ptrdiff_t(x) * kBytes, channels);
        const auto red = mix(2, channels[0]), green = mix(1, channels[1]), blue = mix(0, channels[2]);
        pairs::Store<kBytes>(pairs::PackBytes(pairs::PackSigned(blue, green), pairs::PackSigned(red, zero)),
                             out + ptrdiff_t(x) * kBytes);
    }
    return x;
}
#endif

int32_t AverageColumns(int32_t bits, const float* base, const float* divisor, const uint8_t* in, uint8_t* out,
                       int32_t count) {
#if VIMO_PAIR_TARGET
    VIMO_NOTE_VECTOR_LOOP();
    switch (bits) {
        case 16: return Average<2>(base, divisor, in, out, count);
        case 24: return Average<3>(base, divisor, in, out, count);
        default: return Average<4>(base, divisor, in, out, count);
    }
#else
    (void)bits, (void)base, (void)divisor, (void)in, (void)out, (void)count;
    return 0;
#endif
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
