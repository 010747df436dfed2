// Vimo_AdjustGamma and Vimo_AdjustGammaWithMask: the worked curves, the curves whose offset needs
// more than 32 bits, factor boundaries, the Blend255 mask form, every error code in order, and the
// table loops against the formula through the codec loop.
#include "effects/colour/gamma.h"
#include "tests/effects/colour/colour_tests.h"

namespace {

using namespace colourtest;

// One channel value through the rectangle form: a 1 x 1 24-bit picture with all three channels `value`.
int64_t Curve(uint32_t center, double factor, int value) {
    const rt::ObjectRef source = fxtest::PictureOf(24, 1, {uint32_t(value) * 0x010101u});
    const rt::ObjectRef result =
        Picture(source, "Vimo_AdjustGamma", {Value::nil(), Colour(center), Real(factor), Real(factor), Real(factor)});
    EXPECT_EQ(fxtest::LastError(), 0);
    const int64_t colour = result ? Pixels(result)[0] : -1;
    EXPECT_EQ(colour, (colour & 255) * 0x010101) << "channels alike";
    return colour & 255;
}

TEST(AdjustGamma, HandWorkedCurves) {
    struct Case {
        const char* name;
        uint32_t center;
        double factor;
        int value;
        int64_t expected;
    };
    const Case cases[] = {
        {"factor 1 keeps", 0x808080, 1.0, 77, 77},
        // Centre 128, F = 128: below, (C x 128) / 256; above, S = 385, K = -32897.
        {"0.5 below", 0x808080, 0.5, 100, 50},
        {"0.5 at the centre", 0x808080, 0.5, 128, 64},
        {"0.5 above", 0x808080, 0.5, 200, 172},
        {"0.5 top", 0x808080, 0.5, 255, 254},
        // F = 512: S = -2, K = 65794.
        {"2 below", 0x808080, 2.0, 100, 200},
        {"2 above", 0x808080, 2.0, 150, 255},
        {"2 top", 0x808080, 2.0, 255, 255},
        {"centre 255, factor 0", 0xFFFFFF, 0.0, 255, 0},
        {"centre 255, factor 0.5", 0xFFFFFF, 0.5, 201, 100},
        {"centre 0, factor 0 keeps", 0x000000, 0.0, 201, 201},
        {"centre 0, factor 0 at 0", 0x000000, 0.0, 0, 0},
        // Centre 129, F = 0: S = 518, K = (129 x 65280 x -256) / 32256 = -66834, whose numerator
        // -2 155 806 720 needs more than 32 bits.
        {"centre 129, factor 0, 200", 0x818181, 0.0, 200, 143},
        {"centre 129, factor 0, 255", 0x818181, 0.0, 255, 254},
        {"centre 129, factor 0, 130", 0x818181, 0.0, 130, 1},
        {"centre 129, factor 0, 129", 0x818181, 0.0, 129, 0},
        // Centre 200, F = 512: S = -674, K = 3 342 336 000 / 14080 = 237382: (-148280 + 237382) / 256.
        {"centre 200, factor 2, 220", 0xC8C8C8, 2.0, 220, 255},
        {"centre 200, factor 2, 100", 0xC8C8C8, 2.0, 100, 200},
        // Centre 254, F = 65280: S = (65280 - 16581120) x 256 / 256, K = 254 x 65280 x 65024 / 256.
        {"centre 254, factor 255, 255", 0xFEFEFE, 255.0, 255, 255},
        {"centre 254, factor 255, 1", 0xFEFEFE, 255.0, 1, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Curve(c.center, c.factor, c.value), c.expected) << c.name;
    }
}

TEST(AdjustGamma, ChannelsSelectionAndDepths) {
    // Red centre 128 factor 0.5, green centre 0 factor 2, blue centre 255 factor 0.
    const rt::ObjectRef source = fxtest::PictureOf(32, 3, {0xAAC86464, 0xBB646464, 0xCC102030});
    const rt::ObjectRef result = Picture(
        source, "Vimo_AdjustGamma", {RectValue(0, 0, 2, 1), Colour(0xFF8000FF), Real(0.5), Real(2.0), Real(0.0)});
    ASSERT_TRUE(result);
    // Green, centre 0, F = 512: S = 512 - 0 = (65280 x 256) / 65280... every value above 0:
    // ((65280 - 0) x 256 / 65280 = 256) x C / 256 = C.
    EXPECT_EQ(Pixels(result), (std::vector<int64_t>{0xAC6400, 0x326400, 0x102030}));
    EXPECT_EQ(fxtest::PixelBytes(result, 0, 0)[3], 0);
    EXPECT_EQ(fxtest::PixelBytes(result, 2, 0)[3], 0xCC);
    EXPECT_EQ(Depth(Picture(fxtest::PictureOf(4, 2, {0, 1}, {0xFF, 0xFF00}), "Vimo_AdjustGamma",
                            {Value::nil(), Colour(0), Real(1.0), Real(1.0), Real(1.0)})),
              16);
}

TEST(AdjustGamma, MaskBlends255WithTheClampedCurve) {
    // Channel 200 about 128 with factor 0.5 gives 172; weight 128: (172 x 128 + 200 x 127) / 255 = 185.
    const rt::ObjectRef source = fxtest::PictureOf(32, 3, {0xABC8C8C8, 0xABC8C8C8, 0xABC8C8C8});
    const rt::ObjectRef mask = fxtest::PictureOf(8, 3, {0, 1, 2}, {0x80, 0xFF, 0x00});
    const rt::ObjectRef result = Picture(source, "Vimo_AdjustGammaWithMask",
                                         {Obj(mask), Colour(0x808080), Real(0.5), Real(0.5), Real(0.5)});
    ASSERT_TRUE(result);
    EXPECT_EQ(Pixels(result), (std::vector<int64_t>{0xB9B9B9, 0xACACAC, 0xC8C8C8}));
    EXPECT_EQ(fxtest::PixelBytes(result, 2, 0)[3], 0) << "weight 0 recomputed too";
}

TEST(AdjustGamma, FactorBoundaries) { ExpectFactorBoundaries("Vimo_AdjustGamma", 256.0); }

TEST(AdjustGamma, EveryErrorCodeInOrder) { ExpectFactorFrameCodes("Vimo_AdjustGamma"); }

TEST(AdjustGamma, AcceleratedOverloadsRunTheSameRoutine) {
    ExpectAcceleratedSame("Vimo_AdjustGamma", {Colour(0x30F080), Real(1.5), Real(0.25), Real(3.0)});
}

TEST(AdjustGamma, LoopsMatchTheFormulaThroughTheCodecLoop) {
    ExpectCurveLoopsMatch<vimo::GammaCurve, vimo::TableBlend255Op, false>(23);
}

}  // namespace
