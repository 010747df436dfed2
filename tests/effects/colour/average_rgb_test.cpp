// Vimo_AverageRGB and Vimo_AverageRGBWithMask: the worked averages, weight boundaries, the
// Blend255 mask form, every error code in order, and the table loops against the formula.
#include "effects/colour/average_rgb.h"
#include "tests/effects/colour/colour_tests.h"

namespace {

using namespace colourtest;

TEST(AverageRgb, HandWorkedAverages) {
    ExpectCentreCases("Vimo_AverageRGB", {
        {"weights 0 copy", 24, {0x123456, 0xABCDEF}, 0xFFFFFF, 0.0, 0.0, 0.0, {0x123456, 0xABCDEF}},
        // (25600 + 51200) / 512 = 150.
        {"weight 1 gives the midpoint", 24, {0x646464, 0xC8C8C8}, 0xC8C8C8, 1.0, 1.0, 1.0, {0x969696, 0xC8C8C8}},
        // (0 + 16646400) / 65536 = 254: the centre is never quite reached.
        {"weight 255", 24, {0x000000, 0xFFFFFF}, 0xFFFFFF, 255.0, 255.0, 255.0, {0xFEFEFE, 0xFFFFFF}},
        // Red W = 128: (100 x 256 + 0) / 384 = 66; green W = 768: (25600 + 255 x 768) / 1024 = 216;
        // blue 0.999 -> W = 255: (25600 + 0) / 511 = 50.
        {"each channel its own weight", 32, {0xFF646464, 0x00000000}, 0xAA00FF00, 0.5, 3.0, 0.999,
         {0x42D832, 0x00BF00}},
        {"16 bits", 16, {0x7FFF, 0x0000}, 0x000000, 1.0, 1.0, 1.0, {0x787878, 0x000000}},
    });
}

TEST(AverageRgb, SelectionAndMask) {
    const rt::ObjectRef source = fxtest::PictureOf(32, 3, {0xAB646464, 0xAB646464, 0xAB646464});
    const rt::ObjectRef rect = Picture(source, "Vimo_AverageRGB",
                                       {RectValue(1, 0, 1, 1), Colour(0xC8C8C8), Real(1.0), Real(1.0), Real(1.0)});
    EXPECT_EQ(Pixels(rect), (std::vector<int64_t>{0x646464, 0x969696, 0x646464}));
    EXPECT_EQ(fxtest::PixelBytes(rect, 0, 0)[3], 0xAB);
    EXPECT_EQ(fxtest::PixelBytes(rect, 1, 0)[3], 0);
    // 150 blended with 100 at weight 128: (150 x 128 + 100 x 127) / 255 = 125.
    const rt::ObjectRef mask = fxtest::PictureOf(16, 3, {0x0010, 0x001F, 0x0000});
    const rt::ObjectRef masked = Picture(source, "Vimo_AverageRGBWithMask",
                                         {Obj(mask), Colour(0xC8C8C8), Real(1.0), Real(1.0), Real(1.0)});
    ASSERT_TRUE(masked);
    // 16-bit mask weights are the blue five bits x 8: 128 and 248 -> (150 x 248 + 100 x 7) / 255 = 148.
    EXPECT_EQ(Pixels(masked), (std::vector<int64_t>{0x7D7D7D, 0x949494, 0x646464}));
    EXPECT_EQ(fxtest::PixelBytes(masked, 2, 0)[3], 0);
}

TEST(AverageRgb, WeightBoundaries) { ExpectFactorBoundaries("Vimo_AverageRGB", 255.5); }

TEST(AverageRgb, EveryErrorCodeInOrder) { ExpectFactorFrameCodes("Vimo_AverageRGB"); }

TEST(AverageRgb, AcceleratedOverloadsRunTheSameRoutine) {
    ExpectAcceleratedSame("Vimo_AverageRGB", {Colour(0x30F080), Real(1.5), Real(0.25), Real(200.0)});
}

TEST(AverageRgb, LoopsMatchTheFormulaThroughTheCodecLoop) {
    ExpectCurveLoopsMatch<vimo::AverageCurve, vimo::TableBlend255Op, false>(31);
}

}  // namespace
