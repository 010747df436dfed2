// What the Highway kernels share inside each target's pass: 16-, 24- and 32-bit pixels loaded as
// byte planes (blue, green, red; the fourth byte dropped; 5-bit channels shifted left by 3) and
// stored from them. Included once per target, after hwy/highway.h, as Highway's own per-target
// headers are.
#if defined(VIMO_VECTOR_PLANES_INL_H) == defined(HWY_TARGET_TOGGLE)
#ifdef VIMO_VECTOR_PLANES_INL_H
#undef VIMO_VECTOR_PLANES_INL_H
#else
#define VIMO_VECTOR_PLANES_INL_H
#endif

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {

// Lanes(d) pixels of kBytes (2, 3 or 4) from `pixels` as planes.
template <int kBytes, class D>
HWY_INLINE void LoadPlanes(D d, const uint8_t* HWY_RESTRICT pixels, hwy::HWY_NAMESPACE::Vec<D>& blue,
                           hwy::HWY_NAMESPACE::Vec<D>& green, hwy::HWY_NAMESPACE::Vec<D>& red) {
    namespace hn = hwy::HWY_NAMESPACE;
    if constexpr (kBytes == 2) {
        const hn::Rebind<int16_t, D> dw;
#if HWY_TARGET == HWY_SCALAR  // one lane, narrower than a word's two bytes as a vector of its own
        const auto words = hn::Set(dw, int16_t(pixels[0] | pixels[1] << 8));
#else
        const auto words = hn::BitCast(dw, hn::LoadU(hn::Repartition<uint8_t, decltype(dw)>(), pixels));
#endif
        const auto five = hn::Set(dw, 31);
        blue = hn::DemoteTo(d, hn::ShiftLeft<3>(hn::And(words, five)));
        green = hn::DemoteTo(d, hn::ShiftLeft<3>(hn::And(hn::ShiftRight<5>(words), five)));
        red = hn::DemoteTo(d, hn::ShiftLeft<3>(hn::And(hn::ShiftRight<10>(words), five)));
    } else if constexpr (kBytes == 3) {
        hwy::HWY_NAMESPACE::LoadInterleaved3(d, pixels, blue, green, red);
    } else {
        hwy::HWY_NAMESPACE::Vec<D> fourth;
        hwy::HWY_NAMESPACE::LoadInterleaved4(d, pixels, blue, green, red, fourth);
    }
}

// Lanes(d) pixels of kBytes (2, 3 or 4) to `pixels` from planes: 16-bit pixels take each channel's
// top five bits, 32-bit ones a fourth byte of 0.
template <int kBytes, class D>
HWY_INLINE void StorePlanes(D d, hwy::HWY_NAMESPACE::Vec<D> blue, hwy::HWY_NAMESPACE::Vec<D> green,
                            hwy::HWY_NAMESPACE::Vec<D> red, uint8_t* HWY_RESTRICT pixels) {
    namespace hn = hwy::HWY_NAMESPACE;
    if constexpr (kBytes == 2) {
        const hn::Rebind<uint16_t, D> dw;
        const auto top = [&](hn::Vec<D> channel) { return hn::ShiftRight<3>(hn::PromoteTo(dw, channel)); };
        const auto words = hn::Or(hn::Or(hn::ShiftLeft<10>(top(red)), hn::ShiftLeft<5>(top(green))), top(blue));
#if HWY_TARGET == HWY_SCALAR
        const uint16_t word = hn::GetLane(words);
        pixels[0] = uint8_t(word);
        pixels[1] = uint8_t(word >> 8);
#else
        const hn::Repartition<uint8_t, decltype(dw)> bytes;
        hn::StoreU(hn::BitCast(bytes, words), bytes, pixels);
#endif
    } else if constexpr (kBytes == 3) {
        hn::StoreInterleaved3(blue, green, red, d, pixels);
    } else {
        hn::StoreInterleaved4(blue, green, red, hn::Zero(d), d, pixels);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#endif
