// The colour matrix's vector loops, compiled once for each of Highway's targets. Narrow matrices:
// pixels as byte planes as wide as the 32-bit lanes, widened for the sums, clamped in 32-bit
// lanes. Short matrices: channel pairs multiplied and added pairwise, one pixel a 32-bit lane.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/colour/adjust_rgb_matrix_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "effects/colour/adjust_rgb_matrix_vector.h"
#include "effects/pictures/vector_kernel.h"
#include "effects/pictures/vector_planes-inl.h"
#include "effects/colour/channel_pairs-inl.h"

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

#if VIMO_PAIR_TARGET
using pairs::V32;

// Column j of a short matrix as lane pairs: (M2j, M1j) against (blue, green), (M0j, 0) against
// (red, 0), so that two multiply-adds give the column's sum, below 2^25 in magnitude.
struct ColumnPairs {
    V32 blueGreen[3];
    V32 red0[3];
    explicit ColumnPairs(const int16_t (&m)[3][3]) {
        const pairs::D32 d32;
        for (int j = 0; j < 3; ++j) {
            blueGreen[j] = hn::Set(d32, int32_t(uint32_t(uint16_t(m[1][j])) << 16 | uint16_t(m[2][j])));
            red0[j] = hn::Set(d32, int32_t(uint16_t(m[0][j])));
        }
    }
    V32 Sum(int j, V32 blueGreenLanes, V32 red0Lanes) const {
        return hn::Add(pairs::MulAddPairs(blueGreenLanes, blueGreen[j]), pairs::MulAddPairs(red0Lanes, red0[j]));
    }
};

template <int kBytes>
int32_t MixPairs(const int16_t (&m)[3][3], const uint8_t* HWY_RESTRICT in, uint8_t* HWY_RESTRICT out, int32_t count) {
    const ColumnPairs columns(m);
    const V32 zero = hn::Zero(pairs::D32());
    int32_t x = 0;
    for (; count - x >= pairs::kReach<kBytes>; x += int32_t(pairs::kLanes)) {
        V32 blueGreen, red0;
        pairs::Unpack<kBytes>(in + ptrdiff_t(x) * kBytes, blueGreen, red0);
        // The sum shifted right by 10 rounds down, not toward zero; the two differ only below 0,
        // which clamps to 0 either way. Saturating to 16 bits and then to 0..255 is the clamp.
        const V32 red = hn::ShiftRight<10>(columns.Sum(0, blueGreen, red0));
        const V32 green = hn::ShiftRight<10>(columns.Sum(1, blueGreen, red0));
        const V32 blue = hn::ShiftRight<10>(columns.Sum(2, blueGreen, red0));
        pairs::Store<kBytes>(pairs::PackBytes(pairs::PackSigned(blue, green), pairs::PackSigned(red, zero)),
                             out + ptrdiff_t(x) * kBytes);
    }
    return x;
}

// Blend255 of the unclamped mix with the source: (mixed × w + source × (255 − w)) / 255 toward
// zero, clamped. A short matrix's mix stays within ±24 480, so it and the source make one pair
// against (w, 255 − w). The blend below 0 clamps to 0, and from 65 280 up to 255, so clamping it
// to 0..65535 first changes nothing; there (v × 0x8081) >> 23 is v / 255 exactly.
template <int kBytes>
int32_t MixPairsMasked(const int16_t (&m)[3][3], const uint8_t* HWY_RESTRICT in, const uint8_t* HWY_RESTRICT mask,
                       const uint8_t* HWY_RESTRICT weights, uint8_t* HWY_RESTRICT out, int32_t count) {
    const pairs::D32 d32;
    HWY_ALIGN int32_t weightPairs[256];
    for (int i = 0; i < 256; ++i) {
        weightPairs[i] = int32_t(weights[i]) | (255 - int32_t(weights[i])) << 16;
    }
    const ColumnPairs columns(m);
    const V32 zero = hn::Zero(d32), k1023 = hn::Set(d32, 1023), lowHalf = hn::Set(d32, 0xFFFF);
    const auto reciprocal = hn::Set(pairs::DU16(), uint16_t(0x8081));
    const auto quotients = [&](V32 a, V32 b) {
        return hn::BitCast(pairs::D16(), hn::ShiftRight<7>(hn::MulHigh(pairs::PackUnsigned(a, b), reciprocal)));
    };
    const hn::Rebind<uint8_t, pairs::D32> dm;
    int32_t x = 0;
    for (; count - x >= pairs::kReach<kBytes>; x += int32_t(pairs::kLanes)) {
        V32 blueGreen, red0, sources[3];
        pairs::Unpack<kBytes>(in + ptrdiff_t(x) * kBytes, blueGreen, red0, sources);
        const V32 w = hn::GatherIndex(d32, weightPairs, hn::PromoteTo(d32, hn::LoadU(dm, mask + x)));
        const auto blend = [&](int j) {
            const V32 sum = columns.Sum(j, blueGreen, red0);
            const V32 mixed = hn::ShiftRight<10>(hn::Add(sum, hn::And(hn::ShiftRight<31>(sum), k1023)));
            return pairs::MulAddPairs(hn::Or(hn::And(mixed, lowHalf), sources[j]), w);
        };
        const V32 red = blend(0), green = blend(1), blue = blend(2);
        pairs::Store<kBytes>(pairs::PackBytes(quotients(blue, green), quotients(red, zero)), out + ptrdiff_t(x) * kBytes);
    }
    return x;
}
#endif

int32_t MatrixPairs(int32_t bits, const int16_t (&m)[3][3], const uint8_t* in, uint8_t* out, int32_t count) {
#if VIMO_PAIR_TARGET
    VIMO_NOTE_VECTOR_LOOP();
    switch (bits) {
        case 16: return MixPairs<2>(m, in, out, count);
        case 24: return MixPairs<3>(m, in, out, count);
        default: return MixPairs<4>(m, in, out, count);
    }
#else
    (void)bits, (void)m, (void)in, (void)out, (void)count;
    return 0;
#endif
}

int32_t MatrixPairsMasked(int32_t bits, const int16_t (&m)[3][3], const uint8_t* in, const uint8_t* mask,
                          const uint8_t* weights, uint8_t* out, int32_t count) {
#if VIMO_PAIR_TARGET
    VIMO_NOTE_VECTOR_LOOP();
    switch (bits) {
        case 16: return MixPairsMasked<2>(m, in, mask, weights, out, count);
        case 24: return MixPairsMasked<3>(m, in, mask, weights, out, count);
        default: return MixPairsMasked<4>(m, in, mask, weights, out, count);
    }
#else
    (void)bits, (void)m, (void)in, (void)mask, (void)weights, (void)out, (void)count;
    return 0;
#endif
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
HWY_EXPORT(MatrixPairs);
HWY_EXPORT(MatrixPairsMasked);

int32_t MatrixColumnsVector(int32_t bits, const int32_t (&m)[3][3], const uint8_t* in, uint8_t* out, int32_t count) {
    return HWY_DYNAMIC_DISPATCH(MatrixColumns)(bits, m, in, out, count);
}

int32_t MatrixPairsVector(int32_t bits, const int16_t (&m)[3][3], const uint8_t* in, uint8_t* out, int32_t count) {
    return HWY_DYNAMIC_DISPATCH(MatrixPairs)(bits, m, in, out, count);
}

int32_t MatrixPairsMaskedVector(int32_t bits, const int16_t (&m)[3][3], const uint8_t* in, const uint8_t* mask,
                                const uint8_t* weights, uint8_t* out, int32_t count) {
    return HWY_DYNAMIC_DISPATCH(MatrixPairsMasked)(bits, m, in, mask, weights, out, count);
}

}  // namespace vimo
#endif
