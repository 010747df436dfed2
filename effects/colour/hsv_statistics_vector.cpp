// GetAverageHSV's vector loops, compiled once for each of Highway's targets: pixels as byte
// planes as wide as the double lanes, widened to 32-bit lanes for the largest and smallest
// channels and their sums, and to doubles for the correctly rounded quotient of the saturation.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/colour/hsv_statistics_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "effects/colour/hsv_statistics_vector.h"
#include "effects/pictures/vector_kernel.h"
#include "effects/pictures/vector_planes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <int kBytes>
int32_t Terms(const uint8_t* HWY_RESTRICT pixels, int32_t count, double* HWY_RESTRICT terms,
              uint64_t* HWY_RESTRICT sums) {
    const hn::ScalableTag<double> d64;
    const hn::Rebind<int32_t, decltype(d64)> d32;
    const hn::Rebind<uint8_t, decltype(d64)> d8;
    const int32_t n = int32_t(hn::Lanes(d64));
    // Lane sums of at most kHsvTermsBlock pixels of 255 stay far inside 32 bits.
    auto red = hn::Zero(d32), green = hn::Zero(d32), blue = hn::Zero(d32), largestSum = hn::Zero(d32);
    const auto one = hn::Set(d32, 1);
    int32_t x = 0;
    for (; count - x >= n; x += n) {
        hn::Vec<decltype(d8)> b8, g8, r8;
        LoadPlanes<kBytes>(d8, pixels + ptrdiff_t(x) * kBytes, b8, g8, r8);
        const auto r = hn::PromoteTo(d32, r8), g = hn::PromoteTo(d32, g8), b = hn::PromoteTo(d32, b8);
        const auto largest = hn::Max(r, hn::Max(g, b));
        const auto smallest = hn::Min(r, hn::Min(g, b));
        red = hn::Add(red, r);
        green = hn::Add(green, g);
        blue = hn::Add(blue, b);
        largestSum = hn::Add(largestSum, largest);
        // Black has no saturation: 0 / 1 gives its term of 0.
        const auto quotient = hn::Div(hn::PromoteTo(d64, hn::Sub(largest, smallest)),
                                      hn::PromoteTo(d64, hn::Max(largest, one)));
        hn::StoreU(quotient, d64, terms + x);
    }
    sums[0] += uint64_t(hn::GetLane(hn::SumOfLanes(d32, red)));
    sums[1] += uint64_t(hn::GetLane(hn::SumOfLanes(d32, green)));
    sums[2] += uint64_t(hn::GetLane(hn::SumOfLanes(d32, blue)));
    sums[3] += uint64_t(hn::GetLane(hn::SumOfLanes(d32, largestSum)));
    return x;
}

int32_t HsvTerms(int32_t bits, const uint8_t* pixels, int32_t count, double* terms, uint64_t* sums) {
    VIMO_NOTE_VECTOR_LOOP();
    switch (bits) {
        case 16: return Terms<2>(pixels, count, terms, sums);
        case 24: return Terms<3>(pixels, count, terms, sums);
        default: return Terms<4>(pixels, count, terms, sums);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(HsvTerms);

int32_t HsvTermsVector(int32_t bits, const uint8_t* pixels, int32_t count, double* terms, uint64_t* sums) {
    return HWY_DYNAMIC_DISPATCH(HsvTerms)(bits, pixels, count, terms, sums);
}

}  // namespace vimo
#endif
