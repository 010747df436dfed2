// Vimo_AdjustHSV and Vimo_AdjustHSVWithMask: worked conversions there and back, hue turns with the
// shift rounded down, saturation and brightness, the negative over the whole result, the Blend255
// mask form, parameter boundaries, every error code in order, and the loops against the codec loop.
#include <deque>

#include "effects/colour/hsv.h"
#include "tests/effects/colour/colour_tests.h"

namespace {

using namespace colourtest;

// Turns, saturates, brightens and inverts small pictures through the host's picture methods and
// compares the pixels with values worked by hand. This helper makes the rectangle call; the masked
// form is called directly, because its selector is a mask and it takes no negative flag. A
// rejected call gives an empty result, so the tests look at the reference as well as at the last
// error. The later tests go below the host to the division, the colour memo and the pixel
// operation itself, and hold the fast way against a plain one.
rt::ObjectRef Hsv(const rt::ObjectRef& source, const Value& rect, double hue, double saturation, double brightness,
                  bool negative = false) {
    return Picture(source, "Vimo_AdjustHSV",
                   {rect, Real(hue), Real(saturation), Real(brightness), Value::boolean(negative)});
}

TEST(AdjustHsv, HandWorkedColours) {
    struct Case {
        const char* name;
        uint32_t pixel;
        double hue, saturation, brightness;
        int64_t expected;
    };
    // Hue is counted in 1024 steps for each sixth of the circle, 6144 for the whole, so 120
    // degrees are 2048 steps and -60 degrees wrap round to 5120. For (200, 100, 50) the saturation
    // is 150 x 1024 / 200 = 768 and the hue 50 x 1024 / 150 = 341; the third of a step cut off the
    // hue is why green returns as 99.
    const Case cases[] = {
        {"red kept", 0xFF0000, 0.0, 1.0, 1.0, 0xFF0000},
        {"green kept", 0x00FF00, 0.0, 1.0, 1.0, 0x00FF00},
        {"blue kept", 0x0000FF, 0.0, 1.0, 1.0, 0x0000FF},
        {"black kept", 0x000000, 0.0, 1.0, 1.0, 0x000000},
        {"white kept", 0xFFFFFF, 0.0, 1.0, 1.0, 0xFFFFFF},
        {"grey kept", 0x7B7B7B, 0.0, 1.0, 1.0, 0x7B7B7B},
        // v 200, s 768, h 341; back: t = (524032 x 200) / 1048576 = 99.
        {"(200, 100, 50) comes back as (200, 99, 50)", 0xC86432, 0.0, 1.0, 1.0, 0xC86332},
        {"120 degrees turn red into green", 0xFF0000, 120.0, 1.0, 1.0, 0x00FF00},
        {"-60 degrees turn red into magenta", 0xFF0000, -60.0, 1.0, 1.0, 0xFF00FF},
        // h 514 with -0.03 degrees: D = floor(-0.512) = -1, so t = 127 instead of 128.
        {"the shift rounds down", 0xFF8000, -0.03, 1.0, 1.0, 0xFF7F00},
        {"a tiny turn up is none", 0xFF8000, 0.03, 1.0, 1.0, 0xFF8000},
        {"359.9 degrees", 0xFF0000, 359.9, 1.0, 1.0, 0xFF0000},
        {"saturation 0 gives the largest channel", 0x3C78B4, 0.0, 0.0, 1.0, 0xB4B4B4},
        {"brightness 0 gives black", 0x3C78B4, 0.0, 1.0, 0.0, 0x000000},
        // v 100 -> 200, s 768, h 341: (200, 99, 50).
        {"brightness 2 doubles the largest", 0x643219, 0.0, 1.0, 2.0, 0xC86332},
        {"brightness clamps at 255", 0x808080, 0.0, 1.0, 999.9, 0xFFFFFF},
        // s' = 1023 at most: the smallest channel of a pure colour stays 0.
        {"saturation clamps below 1024", 0xFF4000, 0.0, 999.9, 1.0, 0xFF4000},
    };
    for (const Case& c : cases) {
        const rt::ObjectRef source = fxtest::PictureOf(24, 1, {c.pixel});
        const rt::ObjectRef result = Hsv(source, Value::nil(), c.hue, c.saturation, c.brightness);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(fxtest::LastError(), 0);
        EXPECT_EQ(Pixels(result)[0], c.expected) << c.name;
    }
}

TEST(AdjustHsv, NegativeCoversTheWholeResult) {
    struct Case {
        int32_t bits;
        std::vector<uint32_t> pixels;
        std::vector<int64_t> expected;
    };
    // The rectangle covers the second pixel alone and the parameters change nothing, so an
    // inverted first pixel can come only from the negative. At 16 bits a channel is 5 bits read
    // back times 8, so the opposite of 0 is 31 x 8 = 248, not 255.
    const Case cases[] = {
        {24, {0x123456, 0xFF0000}, {0xEDCBA9, 0x00FFFF}},
        {32, {0xAA123456, 0xBBFF0000}, {0xEDCBA9, 0x00FFFF}},
        {16, {0x7FFF, 0x7C00}, {0x000000, 0x00F8F8}},
    };
    for (const Case& c : cases) {
        const rt::ObjectRef source = fxtest::PictureOf(c.bits, 2, c.pixels);
        const rt::ObjectRef result = Hsv(source, RectValue(1, 0, 1, 1), 0.0, 1.0, 1.0, true);
        ASSERT_TRUE(result);
        EXPECT_EQ(Pixels(result), c.expected) << c.bits;
        // The expected colours leave out the fourth byte, so it is read separately: the negative
        // writes the unselected pixel anew and its 0xAA becomes 0.
        if (c.bits == 32) {
            EXPECT_EQ(fxtest::PixelBytes(result, 0, 0)[3], 0);
        }
    }
    // Without the negative, unselected pixels stay as read.
    const rt::ObjectRef source = fxtest::PictureOf(32, 2, {0xAA123456, 0xBBFF0000});
    const rt::ObjectRef plain = Hsv(source, RectValue(1, 0, 1, 1), 120.0, 1.0, 1.0);
    // Bytes lie in the order blue, green, red, fourth byte. The unselected pixel keeps its 0xAA,
    // while the turned one loses its 0xBB.
    EXPECT_EQ(fxtest::PixelBytes(plain, 0, 0), (std::vector<uint8_t>{0x56, 0x34, 0x12, 0xAA}));
    EXPECT_EQ(fxtest::PixelBytes(plain, 1, 0), (std::vector<uint8_t>{0x00, 0xFF, 0x00, 0x00}));
}

TEST(AdjustHsv, MaskBlends255) {
    // (200, 100, 50) turned 120 degrees: (50, 200, 99); weight 128: (124, 150, 74).
    const rt::ObjectRef source = fxtest::PictureOf(32, 3, {0xFFC86432, 0xFFC86432, 0xFFC86432});
    // The weight is the lowest byte of a mask pixel, here 128, 255 and 0. The third pixel has 255
    // in red and green, so reading another channel would show. At weight 128 red is (50 x 128 +
    // 200 x 127) / 255 = 124, rounded down.
    const rt::ObjectRef mask = fxtest::PictureOf(32, 3, {0x00000080, 0xFF0000FF, 0x00FFFF00});
    const rt::ObjectRef result =
        Picture(source, "Vimo_AdjustHSVWithMask", {Obj(mask), Real(120.0), Real(1.0), Real(1.0)});
    ASSERT_TRUE(result);
    EXPECT_EQ(Pixels(result), (std::vector<int64_t>{0x7C964A, 0x32C863, 0xC86432}));
    // Weight 0 keeps the colour, yet the pixel is still written and its fourth byte cleared.
    EXPECT_EQ(fxtest::PixelBytes(result, 2, 0)[3], 0);
}

TEST(AdjustHsv, ParameterBoundaries) {
    const rt::ObjectRef source = fxtest::PictureOf(24, 1, {0x808080});
    struct Case {
        int parameter;  // 0 hue, 1 saturation, 2 brightness
        double value;
        bool accepted;
    };
    // Hue has to lie strictly between -360 and 360; the two factors accept 0 but neither 1000 nor
    // a negative value. NaN compares false with everything, so a check that only asks whether a
    // value is too large would let it pass; hence a NaN row for each parameter.
    const Case cases[] = {
        {0, -360.0, false}, {0, 360.0, false}, {0, 359.9, true},    {0, -359.9, true},  {0, kNaN, false},
        {0, kInf, false},   {0, 1e300, false}, {1, 1000.0, false},  {1, 999.9, true},   {1, 0.0, true},
        {1, -0.001, false}, {1, kNaN, false},  {2, 1000.0, false},  {2, 999.9, true},   {2, -kInf, false},
        {2, kNaN, false},
    };
    for (const Case& c : cases) {
        double p[3] = {0.0, 1.0, 1.0};
        p[c.parameter] = c.value;
        // One bad value at a time, beside two neutral ones, ties each code to its parameter: 34
        // hue, 35 saturation, 36 brightness.
        const int64_t code = c.accepted ? 0 : 34 + c.parameter;
        EXPECT_EQ(bool(Hsv(source, Value::nil(), p[0], p[1], p[2])), c.accepted);
        EXPECT_EQ(fxtest::LastError(), code) << c.parameter << ": " << c.value;
        // The picture serves as its own mask, which is enough where only acceptance and the code
        // are looked at.
        EXPECT_EQ(bool(Picture(source, "Vimo_AdjustHSVWithMask", {Obj(source), Real(p[0]), Real(p[1]), Real(p[2])})),
                  c.accepted);
        EXPECT_EQ(fxtest::LastError(), code) << c.parameter << ": " << c.value << " (mask)";
    }
}

TEST(AdjustHsv, EveryErrorCodeInOrder) {
    std::vector<FrameCase> cases = FactorFrameCases();
    for (FrameCase& c : cases) {
        // The three parameters' codes are 34, 35, 36 here.
        if (c.code >= 31 && c.code <= 33) {
            c.code += 3;
        }
    }
    // `bad` picks the parameter to spoil, 0 to 2, and 3 spoils all three together, so that the
    // code returned tells which one is checked first.
    ExpectFrameCodes(cases, [](const rt::ObjectRef& source, const Value& selector, int bad, bool masked) {
        std::vector<Value> args = {selector, Real(bad == 0 || bad == 3 ? 360.0 : 10.0),
                                   Real(bad == 1 || bad == 3 ? 1000.0 : 1.0), Real(bad == 2 || bad == 3 ? -1.0 : 1.0)};
        // The mask form has no negative parameter; a boolean added there would select its
        // accelerated overload instead.
        if (!masked) {
            args.push_back(Value::boolean(true));
        }
        return Picture(source, masked ? "Vimo_AdjustHSVWithMask" : "Vimo_AdjustHSV", args);
    });
}

TEST(AdjustHsv, AcceleratedOverloadsRunTheSameRoutine) {
    std::mt19937 rng(5);
    const rt::ObjectRef source = fxtest::RandomPicture(9, 4, 24, rng);
    const Value rect = RectValue(2, 1, 5, 2);
    for (bool negative : {false, true}) {
        const auto plain = Dib(Hsv(source, rect, 33.3, 1.5, 0.75, negative));
        for (bool accelerated : {true, false}) {
            EXPECT_EQ(Dib(Picture(source, "Vimo_AdjustHSV",
                                  {rect, Real(33.3), Real(1.5), Real(0.75), Value::boolean(negative),
                                   Value::boolean(accelerated)})),
                      plain);
        }
    }
    const Value mask = Obj(fxtest::RandomPicture(9, 4, 8, rng));
    const auto plainMask = Dib(Picture(source, "Vimo_AdjustHSVWithMask", {mask, Real(33.3), Real(1.5), Real(0.75)}));
    for (bool accelerated : {true, false}) {
        EXPECT_EQ(Dib(Picture(source, "Vimo_AdjustHSVWithMask",
                              {mask, Real(33.3), Real(1.5), Real(0.75), Value::boolean(accelerated)})),
                  plainMask);
    }
}

TEST(AdjustHsv, SmallDivisionIsExactOverItsRange) {
    // The largest numerator is a channel difference of 255 times 1024. Negative numerators have to
    // be cut toward zero like the built-in division, so -7 / 2 is -3. The plain comparison spares
    // an assertion for each of some 66 million pairs, and FAIL stops at the first mismatch.
    for (int d = 1; d < 256; ++d) {
        for (int n = 0; n <= 255 * 1024; ++n) {
            if (vimo::DivideSmall(n, d) != n / d || vimo::DivideSmall(-n, d) != -n / d) {
                FAIL() << n << " / " << d;
            }
        }
    }
}

TEST(AdjustHsv, MemoGivesTheAdjustedColour) {
    // Every colour of channels in multiples of 8, asked twice, and others beside them.
    vimo::HsvMemo memo;
    const vimo::HsvOp plain{-777, 1500, 900};
    vimo::HsvOp remembered = plain;
    remembered.memo = &memo;
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t key = 0; key < 32768; ++key) {
            // Spreads the 15-bit key over the upper five bits of each channel: key 32767 gives
            // 0xF8F8F8.
            const uint32_t colour = ((key >> 10) & 31) << 19 | ((key >> 5) & 31) << 11 | (key & 31) << 3;
            // The top byte is no part of the colour, so 0xAB there must not change the answer.
            ASSERT_EQ(remembered(colour | 0xAB000000u), plain(colour)) << key;
            // This colour shares the upper five bits of every channel with the one just asked, so
            // a memo that told colours apart by those bits alone would return the wrong answer.
            ASSERT_EQ(remembered(colour | 0x010204u), plain(colour | 0x010204u)) << key;
        }
    }
}

TEST(AdjustHsv, LoopsMatchTheCodecLoop) {
    // The operations keep pointers to these elements. A deque leaves existing elements in place
    // when it grows at the end, where a vector could move them and leave the pointers dangling.
    std::deque<vimo::HsvMemo> memos;
    std::deque<vimo::WordTable> words;
    auto make = [](std::mt19937& rng) {
        std::uniform_int_distribution<int> hue(-6143, 6143), factor(0, 1023 * 1024);
        // About half the factors are divided by 600, which brings them down to 1745 at most; an
        // even draw up to 1 047 552 would seldom give small ones.
        return vimo::HsvOp{hue(rng), factor(rng) / (rng() % 2 ? 1 : 600), factor(rng) / (rng() % 2 ? 1 : 600)};
    };
    ExpectLoopsMatchTheCodecLoop(
        37,
        [&](std::mt19937& rng) {
            vimo::HsvOp op = make(rng);
            // Copied before the memo and the word table are attached, so the second operation of
            // the pair works without either.
            const vimo::HsvOp plain = op;
            op.memo = &memos.emplace_back();
            op.words = &words.emplace_back();
            return std::pair{op, plain};
        },
        [&](std::mt19937& rng) {
            vimo::HsvOp op = make(rng);
            const vimo::HsvOp plain = op;
            op.memo = &memos.emplace_back();
            return std::pair{vimo::HsvMaskOp{op}, vimo::HsvMaskOp{plain}};
        },
        // 24- and 32-bit runs are adjusted by vectors, and masked rows of every depth under 8-bit
        // masks.
        [](const vimo::HsvOp&, int32_t depth) { return depth != 16; },
        [](const vimo::HsvMaskOp&, int32_t, int32_t maskDepth) { return maskDepth == 8; });
}

}  // namespace
