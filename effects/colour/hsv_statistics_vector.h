// GetAverageHSV's per-pixel terms by vector loops (x86-64 builds with Highway): the channel sums
// and the sum of the largest channels, and each pixel's saturation term (largest − smallest) /
// largest as a double, left in order for the caller to add one by one as the reference does.
#pragma once

#include <cstdint>

namespace vimo {

// Whole vectors of pixels [0, count) of a 16-, 24- or 32-bit run (`bits`; count at most
// kHsvTermsBlock): adds red, green, blue and the largest channel into sums[0..3] and writes the
// saturation terms (0 for black) to `terms`; returns the pixels done. Runs at VectorLevelInUse().
constexpr int32_t kHsvTermsBlock = 256;
int32_t HsvTermsVector(int32_t bits, const uint8_t* pixels, int32_t count, double* terms, uint64_t* sums);

}  // namespace vimo
