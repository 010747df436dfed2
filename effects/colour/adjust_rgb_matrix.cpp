// The colour-matrix adjustment: the nil checks (source 2, mask 6 only with a source, then the
// matrix 16 whatever came before), the fixed-point matrix read once, then the operation frame.
#include "effects/colour/adjust_rgb_matrix.h"

#include <algorithm>

#include "effects/colour/parameters.h"
#include "effects/frame/routine.h"
#include "effects/pictures/operation_frame.h"

namespace vimo {

namespace {

// Clamps before narrowing to int; the other way round, 2^32 + 10 would wrap to 10 instead of
// giving 255.
int ClampWide(int64_t value) { return int(std::clamp<int64_t>(value, 0, 255)); }

const REALmethodDefinition kMethods[] = {
    {Routine<&AdjustRgbMatrix>(), nullptr, "Vimo_AdjustRGB(rect as Vimo_Rectangle, cm as Vimo_ColorMatrix) as picture"},
    {AcceleratedRoutine<&AdjustRgbMatrix>(), nullptr,
     "Vimo_AdjustRGB(rect as Vimo_Rectangle, cm as Vimo_ColorMatrix, accelerated as boolean) as picture"},
    {Routine<&AdjustRgbMatrixWithMask>(), nullptr,
     "Vimo_AdjustRGBWithMask(mask as picture, cm as Vimo_ColorMatrix) as picture"},
    {AcceleratedRoutine<&AdjustRgbMatrixWithMask>(), nullptr,
     "Vimo_AdjustRGBWithMask(mask as picture, cm as Vimo_ColorMatrix, accelerated as boolean) as picture"},
};

}  // namespace

std::span<const REALmethodDefinition> AdjustRgbMatrixMethods() { return kMethods; }

// Both flags start true and one element out of range clears them for the whole matrix. A short
// matrix is also narrow, so callers test Short() first. Truncation can darken slightly: a column
// of 0.3, 0.59, 0.11 becomes 307, 604, 112, which add up to 1023, so white gives 254.
MatrixMix::MatrixMix(const ColorMatrixData& matrix) : narrow_(true), short_(true) {
    // This comes to 2807168, or elements up to about 2741 before scaling; three products with 255
    // then just fit a signed 32-bit sum.
    constexpr int64_t kNarrowLimit = INT32_MAX / (3 * 255);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m_[i][j] = FixedPoint(matrix.m[i][j], 1024.0);
            narrow_ = narrow_ && m_[i][j] >= -kNarrowLimit && m_[i][j] <= kNarrowLimit;
            short_ = short_ && m_[i][j] >= INT16_MIN && m_[i][j] <= INT16_MAX;
        }
    }
}

// The one-pixel form, with 64-bit sums that hold for every matrix. Run uses it for the pixels left
// after vectors and blocks, so its results must agree with theirs.
uint32_t MatrixOp::operator()(uint32_t colour) const {
    const Channels c = ChannelsOf(colour);
    return ColourOf(ClampWide(mix.Channel(0, c.red, c.green, c.blue)), ClampWide(mix.Channel(1, c.red, c.green, c.blue)),
                    ClampWide(mix.Channel(2, c.red, c.green, c.blue)));
}

uint32_t MatrixMaskOp::operator()(uint32_t colour, uint32_t weight) const {
    const Channels c = ChannelsOf(colour);
    if (mix.Narrow()) {
        // The mixed value stays below 2^21 in magnitude, so the blend fits 32 bits.
        const int32_t w = int32_t(weight);
        // The mix goes into the blend unclamped. A mix of 400 over source 100 at weight 128 gives
        // (51200 + 12700) / 255 = 250; clamping 400 to 255 first would give 177.
        const auto blend = [&](int j, int source) {
            const int32_t mixed = (c.red * int32_t(mix.Element(0, j)) + c.green * int32_t(mix.Element(1, j)) +
                                   c.blue * int32_t(mix.Element(2, j))) / 1024;
            return Clamp255((mixed * w + source * (255 - w)) / 255);
        };
        return ColourOf(blend(0, c.red), blend(1, c.green), blend(2, c.blue));
    }
    const int64_t w = weight;
    const auto blend = [&](int j, int source) {
        return ClampWide((mix.Channel(j, c.red, c.green, c.blue) * w + source * (255 - w)) / 255);
    };
    return ColourOf(blend(0, c.red), blend(1, c.green), blend(2, c.blue));
}

REALpicture AdjustRgbMatrix(REALpicture source, REALobject rectangle, REALobject matrix) {
    LastError = source == nullptr ? kErrorSourceNil : kErrorNone;
    if (matrix == nullptr) {
        LastError = kErrorColorMatrixNil;
    }
    // LastError doubles as the pass flag here, which is why it is assigned on every path above.
    if (LastError != kErrorNone) {
        return nullptr;
    }
    // The operation keeps a pointer to this local, so it must live until the run returns. Run
    // consults it only for 16-bit pixels that no vector loop took.
    const WordTable words;
    return RunSelectionOperation(source, rectangle, MatrixOp{MatrixMix(*ColorMatrixOf(matrix)), &words});
}

REALpicture AdjustRgbMatrixWithMask(REALpicture source, REALpicture mask, REALobject matrix) {
    LastError = source == nullptr ? kErrorSourceNil : (mask == nullptr ? kErrorMaskNil : kErrorNone);
    if (matrix == nullptr) {
        LastError = kErrorColorMatrixNil;
    }
    if (LastError != kErrorNone) {
        return nullptr;
    }
    // No word table here: the result depends on the mask weight as well as on the pixel's word.
    return RunMaskOperation(source, mask, MatrixMaskOp{MatrixMix(*ColorMatrixOf(matrix))});
}

}  // namespace vimo
