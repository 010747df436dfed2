// What the Highway kernels share inside each target's pass: 24- and 32-bit pixels loaded as
// byte planes (blue, green, red; the fourth byte dropped). Included once per target, after
// hwy/highway.h, as Highway's own per-target headers are.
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

// Lanes(d) pixels of kBytes (3 or 4) from `pixels` as planes.
template <int kBytes, class D>
HWY_INLINE void LoadPlanes(D d, const uint8_t* HWY_RESTRICT pixels, hwy::HWY_NAMESPACE::Vec<D>& blue,
                           hwy::HWY_NAMESPACE::Vec<D>& green, hwy::HWY_NAMESPACE::Vec<D>& red) {
    if constexpr (kBytes == 3) {
        hwy::HWY_NAMESPACE::LoadInterleaved3(d, pixels, blue, green, red);
    } else {
        hwy::HWY_NAMESPACE::Vec<D> fourth;
        hwy::HWY_NAMESPACE::LoadInterleaved4(d, pixels, blue, green, red, fourth);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#endif
