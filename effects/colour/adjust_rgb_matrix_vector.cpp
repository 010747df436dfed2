// The colour matrix's vector loops, compiled once for each of Highway's targets: pixels as byte
// planes as wide as the 32-bit lanes, widened for the sums, clamped to 0..255 in 32-bit lanes
// (Highway's narrowing saturates through 16 bits on some targets, so it is not the clamp).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/colour/adjust_rgb_matrix_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "effects/colour/adjust_rgb_matrix_vector.h"
#include "effects/pictures/vector_kernel.h"
#include "effects/pictures/vector_planes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <int kBytes>
int32_t MixColumns(const int32_t (&m)[3][3], const uint8_t* HWY_RESTRICT in, uint8_t* HWY_RESTRICT out,
                   int32_t count) {
    const hn::ScalableTag<int32_t> d32;
    const hn::Rebind<uint8_t, decltype(d32)> d8;  // as many bytes as 32-bit lanes
    const int32_t n = int32_t(hn::Lanes(d32));
    hn::Vec<decltype(d32)> e[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            e[i][j] = hn::Set(d32, m[i][j]);
        }
    }
    const auto round = hn::Set(d32, 1023);
    const auto zero = hn::Zero(d32), top = hn::Set(d32, 255);
    // (r·m0j + g·m1j + b·m2j) / 1024 toward zero: negative sums get 1023 added before the shift.
    const auto mix = [&](int j, auto r, auto g, auto b) {
        const auto sum = hn::Add(hn::Add(hn::Mul(r, e[0][j]), hn::Mul(g, e[1][j])), hn::Mul(b, e[2][j]));
        const auto quotient = hn::ShiftRight<10>(hn::Add(sum, hn::And(hn::ShiftRight<31>(sum), round)));
        return hn::DemoteTo(d8, hn::Min(hn::Max(quotient, zero), top));
    };
    int32_t x = 0;
    for (; count - x >= n; x += n) {
        hn::Vec<decltype(d8)> b8, g8, r8;
        LoadPlanes<kBytes>(d8, in + ptrdiff_t(x) * kBytes, b8, g8, r8);
        const auto r = hn::BitCast(d32, hn::PromoteTo(hn::RebindToUnsigned<decltype(d32)>(), r8));
        const auto g = hn::BitCast(d32, hn::PromoteTo(hn::RebindToUnsigned<decltype(d32)>(), g8));
        const auto b = hn::BitCast(d32, hn::PromoteTo(hn::RebindToUnsigned<decltype(d32)>(), b8));
        const auto red = mix(0, r, g, b), green = mix(1, r, g, b), blue = mix(2, r, g, b);
        if constexpr (kBytes == 3) {
            hn::StoreInterleaved3(blue, green, red, d8, out + ptrdiff_t(x) * 3);
        } else {
            hn::StoreInterleaved4(blue, green, red, hn::Zero(d8), d8, out + ptrdiff_t(x) * 4);
        }
    }
    return x;
}

int32_t MatrixColumns(int32_t bits, const int32_t (&m)[3][3], const uint8_t* in, uint8_t* out, int32_t count) {
    VIMO_NOTE_VECTOR_LOOP();
    return bits == 24 ? MixColumns<3>(m, in, out, count) : MixColumns<4>(m, in, out, count);
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(MatrixColumns);

int32_t MatrixColumnsVector(int32_t bits, const int32_t (&m)[3][3], const uint8_t* in, uint8_t* out, int32_t count) {
    return HWY_DYNAMIC_DISPATCH(MatrixColumns)(bits, m, in, out, count);
}

}  // namespace vimo
#endif
