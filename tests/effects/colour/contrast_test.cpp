// Vimo_AdjustContrast and Vimo_AdjustContrastWithMask: hand-worked curves (the arithmetic shift),
// factor boundaries, the Blend256 weights, every error code in order, and the table loops
// against the formula through the codec loop.
#include "effects/colour/channel_tables.h"
#include "effects/colour/contrast.h"
#include "tests/effects/colour/colour_tests.h"

namespace {

using namespace colourtest;

// The reference is null when the call yields no picture, so test it before reading pixels; the
// factors are plain reals, which the operation scales by 256 itself.
rt::ObjectRef Contrast(const rt::ObjectRef& source, const Value& rect, uint32_t center, double r, double g, double b) {
    return Picture(source, "Vimo_AdjustContrast", {rect, Colour(center), Real(r), Real(g), Real(b)});
}

rt::ObjectRef ContrastMask(const rt::ObjectRef& source, const rt::ObjectRef& mask, uint32_t center, double r, double g,
                           double b) {
    return Picture(source, "Vimo_AdjustContrastWithMask", {Obj(mask), Colour(center), Real(r), Real(g), Real(b)});
}

TEST(AdjustContrast, HandWorkedCurves) {
    // In the 16-bit case a full channel reads as 31 x 8 = 248, giving ((120 x 128) >> 8) + 128 =
    // 188, which five bits store as 23 and read back as 184 (0xB8).
    ExpectCentreCases("Vimo_AdjustContrast", {
        // ((72 x 512) >> 8) + 128 = 272 -> 255; ((-28 x 512) >> 8) + 128 = 72.
        {"factor 2 about 0x808080", 24, {0xC86480, 0x64C880}, 0x808080, 2.0, 2.0, 2.0, {0xFF4880, 0x48FF80}},
        // C - k = -1 with F = 128 shifts to -1: 99; +1 gives 0: 100; -2 gives -1: 99.
        {"the shift rounds down", 24, {0x636563, 0x626262}, 0x646464, 0.5, 0.5, 0.5, {0x636463, 0x636363}},
        {"factor 0 gives the centre", 32, {0xFF123456, 0xFFFFFF}, 0xAA102030, 0.0, 0.0, 0.0, {0x102030, 0x102030}},
        {"factor 1 copies", 24, {0x123456, 0xABCDEF}, 0x808080, 1.0, 1.0, 1.0, {0x123456, 0xABCDEF}},
        {"each channel its own factor", 24, {0x909090, 0x707070}, 0x808080, 2.0, 1.0, 0.0,
         {0xA09080, 0x607080}},
        // 1.999 -> F = 511: ((16 x 511) >> 8) + 128 = 159.
        {"factor truncated", 24, {0x909090, 0x909090}, 0x808080, 1.999, 1.999, 1.999, {0x9F9F9F, 0x9F9F9F}},
        {"factor 255", 24, {0x818181, 0x7F7F7F}, 0x808080, 255.0, 255.0, 255.0, {0xFFFFFF, 0x000000}},
        {"16 bits", 16, {0x7FFF, 0x0000}, 0x808080, 0.5, 0.5, 0.5, {0xB8B8B8, 0x404040}},
    });
}

TEST(AdjustContrast, SelectionDepthAndFourthByte) {
    const std::vector<uint32_t> table = {0x00FF8747, 0x00000000};
    for (int32_t bits : {1, 4, 8, 16, 24, 32}) {
        const rt::ObjectRef source = fxtest::PictureOf(bits, 2, {0, 1}, bits <= 8 ? table : std::vector<uint32_t>{});
        // The rectangle clips to the second pixel, and factor 0 turns that one into the centre.
        // The first shows what raising the depth alone does: 0xFF8747 loses the low three bits of
        // each channel and becomes 0xF88040.
        const rt::ObjectRef result = Contrast(source, RectValue(1, 0, 5, 5), 0x808080, 0.0, 0.0, 0.0);
        ASSERT_TRUE(result);
        EXPECT_EQ(Depth(result), bits < 16 ? 16 : bits);
        if (bits <= 8) {
            EXPECT_EQ(Pixels(result), (std::vector<int64_t>{0xF88040, 0x808080}));
        }
    }
    const rt::ObjectRef source = fxtest::PictureOf(32, 2, {0xAB102030, 0xCD405060});
    // Factor 1 leaves the colour alone, so the fourth byte tells the two pixels apart: it is
    // cleared inside the selection and kept outside.
    const rt::ObjectRef result = Contrast(source, RectValue(0, 0, 1, 1), 0, 1.0, 1.0, 1.0);
    EXPECT_EQ(fxtest::PixelBytes(result, 0, 0), (std::vector<uint8_t>{0x30, 0x20, 0x10, 0x00}));
    EXPECT_EQ(fxtest::PixelBytes(result, 1, 0), (std::vector<uint8_t>{0x60, 0x50, 0x40, 0xCD}));
}

TEST(AdjustContrast, MaskWeightsAsBlend256) {
    // Channels (100, 200, 10) about 0x808080 with factor 2 adjust to (72, 255, 0). Weight 128
    // acts as 129/256: (72 x 129 + 100 x 127) >> 8 = 85, (255 x 129 + 200 x 127) >> 8 = 227,
    // (10 x 127) >> 8 = 4. Weight 255 gives the adjusted colour; weight 0 the pixel as read.
    const rt::ObjectRef source = fxtest::PictureOf(32, 4, {0xAB64C80A, 0xAB64C80A, 0xAB64C80A, 0xAB64C80A});
    // The weight is the blue byte: 0xFFFF00 counts as 0 despite its full red and green.
    const rt::ObjectRef mask = fxtest::PictureOf(24, 4, {0x000080, 0x0000FF, 0xFFFF00, 0x00007F});
    const rt::ObjectRef result = ContrastMask(source, mask, 0x808080, 2.0, 2.0, 2.0);
    ASSERT_TRUE(result);
    // These values pin the step from 128 to 129: a plain 128 would give 5 for blue and 86 for red.
    EXPECT_EQ(fxtest::PixelBytes(result, 0, 0), (std::vector<uint8_t>{4, 227, 85, 0}));
    EXPECT_EQ(fxtest::PixelBytes(result, 1, 0), (std::vector<uint8_t>{0, 255, 72, 0}));
    EXPECT_EQ(fxtest::PixelBytes(result, 2, 0), (std::vector<uint8_t>{10, 200, 100, 0xAB}));
    // Weight 127 stays 127: (72 x 127 + 100 x 129) >> 8 = 86.
    EXPECT_EQ(fxtest::PixelBytes(result, 3, 0)[2], 86);
    EXPECT_EQ(Depth(ContrastMask(fxtest::PictureOf(8, 4, {0, 1, 2, 3}, {1, 2, 3, 4}), mask, 0, 1, 1, 1)), 16);
}

// 255.001 x 256 truncates to 65280, the same as for 255, so it is refused only if the range check
// looks at the real value before scaling.
TEST(AdjustContrast, FactorBoundaries) { ExpectFactorBoundaries("Vimo_AdjustContrast", 255.001); }

// Cases with two faults fix the order: a wrong-type source with a bad blue factor must give 33,
// not 3.
TEST(AdjustContrast, EveryErrorCodeInOrder) { ExpectFactorFrameCodes("Vimo_AdjustContrast"); }

TEST(AdjustContrast, AcceleratedOverloadsRunTheSameRoutine) {
    ExpectAcceleratedSame("Vimo_AdjustContrast", {Colour(0x3080F0), Real(1.5), Real(0.25), Real(3.0)});
}

TEST(AdjustContrast, LoopsMatchTheFormulaThroughTheCodecLoop) {
    // ContrastCurve fills the tables and also serves the formula, so this compares loops and
    // mixing, while the curve's own arithmetic rests on the hand-worked cases. The flag must agree
    // with the mask op: false would mix the formula by /255 and the bytes would differ.
    ExpectCurveLoopsMatch<vimo::ContrastCurve, vimo::TableBlend256Op, true>(17);
}

}  // namespace
