// Vimo_Threshold and Vimo_ThresholdWithMask through the host: the four test modes, the target
// and the threshold masked to 24 bits, the fourth byte, mask blending, depths, clipping, every
// error code in its order, and the frame's loops against the codec loop on random pictures.
#include "effects/compose/threshold.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/effects/compose/compose_tests.h"

namespace {

using namespace composetest;

// Drives the two threshold methods through the host and compares their pixels with values worked
// by hand, then runs the pixel functions directly against the codec loop. The two wrappers here
// build the argument lists, so most tests differ just in picture, selector, mode flags and
// colours. A pixel's channels are tested against the threshold's, darker or brighter, with either
// all channels or one of them having to pass. A rectangle limits where the replacement happens; a
// mask sets how strongly it is blended in.
rt::ObjectRef Threshold(const rt::ObjectRef& source, const Value& rect, bool darker, bool all, uint32_t threshold,
                        uint32_t target) {
    return Picture(source, "Vimo_Threshold",
                   {rect, Value::boolean(darker), Value::boolean(all), Colour(threshold), Colour(target)});
}

// The mask stands where the rectangle stands in Threshold, but nil differs: a nil rectangle
// selects the whole picture, a nil mask is error 6.
rt::ObjectRef ThresholdMask(const rt::ObjectRef& source, const Value& mask, bool darker, bool all, uint32_t threshold,
                            uint32_t target) {
    return Picture(source, "Vimo_ThresholdWithMask",
                   {mask, Value::boolean(darker), Value::boolean(all), Colour(threshold), Colour(target)});
}

TEST(Threshold, TheFourModes) {
    // Pixels against threshold (0x40, 0x40, 0x40); T marks a replaced pixel.
    const std::vector<uint32_t> pixels = {0x404040, 0x000000, 0xFFFFFF, 0x30FF50, 0x00FFFF, 0x414141};
    constexpr int64_t T = 0x0000FF;
    struct Case {
        bool darker, all;
        std::vector<int64_t> expected;
    };
    // 0x404040 equals the threshold and is replaced in all four modes, so both comparisons include
    // equality. 0x30FF50 has channels on both sides of 0x40: the two modes that need one channel
    // replace it, the two that need all channels leave it.
    const Case cases[] = {
        {true, true, {T, T, 0xFFFFFF, 0x30FF50, 0x00FFFF, 0x414141}},
        {true, false, {T, T, 0xFFFFFF, T, T, 0x414141}},
        {false, true, {T, 0x000000, T, 0x30FF50, 0x00FFFF, T}},
        {false, false, {T, 0x000000, T, T, T, T}},
    };
    const rt::ObjectRef source = fxtest::PictureOf(24, 6, pixels);
    for (const Case& c : cases) {
        // High bytes of both colours are dropped.
        const rt::ObjectRef result = Threshold(source, Value::nil(), c.darker, c.all, 0xFF404040, 0xAB0000FF);
        ASSERT_TRUE(result);
        EXPECT_EQ(fxtest::LastError(), 0);
        EXPECT_EQ(Pixels(result), c.expected) << c.darker << c.all;
    }
    // Threshold 0: darker-or replaces only pixels with a zero channel; brighter-and replaces all.
    EXPECT_EQ(Pixels(Threshold(source, Value::nil(), true, false, 0, T)),
              (std::vector<int64_t>{0x404040, T, 0xFFFFFF, 0x30FF50, T, 0x414141}));
    // Each channel is at least 0 and equality passes, so all six pixels are replaced, black
    // included.
    EXPECT_EQ(Pixels(Threshold(source, Value::nil(), false, true, 0, T)), std::vector<int64_t>(6, T));
}

TEST(Threshold, SelectionFourthByteAndDepth) {
    const rt::ObjectRef source = fxtest::PictureOf(32, 3, {0xAA000000, 0xBB000000, 0xCC808080});
    // The rectangle is clipped to the picture: its right edge is -5 + 7 = 2, so columns 0 and 1
    // are selected and column 2 is not.
    const rt::ObjectRef result = Threshold(source, RectValue(-5, -5, 7, 100), true, true, 0x101010, 0x123456);
    ASSERT_TRUE(result);
    // Bytes are stored blue, green, red, so 0x123456 reads 56 34 12; the source's fourth byte 0xAA
    // gives way to 0.
    EXPECT_EQ(fxtest::PixelBytes(result, 0, 0), (std::vector<uint8_t>{0x56, 0x34, 0x12, 0x00}));
    EXPECT_EQ(fxtest::PixelBytes(result, 1, 0), (std::vector<uint8_t>{0x56, 0x34, 0x12, 0x00}));
    EXPECT_EQ(fxtest::PixelBytes(result, 2, 0), (std::vector<uint8_t>{0x80, 0x80, 0x80, 0xCC})) << "outside";
    // Column 3 is one past the last of this three-pixel row, so nothing remains after clipping and
    // the call reports 29 instead of returning an unchanged copy.
    ExpectFailure(Threshold(source, RectValue(3, 0, 5, 5), true, true, 0, 0), 29, "wholly outside");
    // 8-bit indexed: a 16-bit result; untouched pixels are the table colours in five bits.
    const rt::ObjectRef indexed = fxtest::PictureOf(8, 2, {0, 1}, {0xFF8747, 0x000000});
    // With threshold 0 and all channels required, index 1 (black) passes and index 0 does not.
    const rt::ObjectRef raised = Threshold(indexed, Value::nil(), true, true, 0, 0xFFFFFF);
    EXPECT_EQ(Depth(raised), 16);
    // Five bits per channel clear the low three: 0xFF gives 0xF8, 0x87 gives 0x80 and 0x47 gives
    // 0x40. The white target ends as 0xF8F8F8 for the same reason.
    EXPECT_EQ(Pixels(raised), (std::vector<int64_t>{0xF88040, 0xF8F8F8}));
}

TEST(Threshold, MaskBlendsTheReplacement) {
    // A passing 0x000000 under weight 128: (255 x 128 + 0 x 127) / 255 = 128; under 0 unchanged;
    // a failing pixel keeps its channels under any weight, with fourth byte 0.
    const rt::ObjectRef source = fxtest::PictureOf(32, 4, {0xAA000000, 0xAA000000, 0xAA000000, 0xAA808080});
    // Both masks give the weights 128, 255, 0, 255, read from the blue channel. In the indexed
    // mask, index 0 maps to 0xFF00, whose full green counts for nothing, so its weight is 0.
    for (const auto& mask : {fxtest::PictureOf(24, 4, {0x80, 0xFF, 0x00, 0xFF}),
                             fxtest::PictureOf(8, 4, {1, 2, 0, 2}, {0xFF00, 0x80, 0xFF})}) {
        const rt::ObjectRef result = ThresholdMask(source, Obj(mask), true, true, 0x404040, 0xFFFFFF);
        ASSERT_TRUE(result);
        EXPECT_EQ(Pixels(result), (std::vector<int64_t>{0x808080, 0xFFFFFF, 0x000000, 0x808080}));
        for (int32_t x = 0; x < 4; ++x) {
            // The fourth byte is cleared even at x = 2, where weight 0 leaves the colour as it
            // was.
            EXPECT_EQ(fxtest::PixelBytes(result, x, 0)[3], 0) << x;
        }
    }
    // Target 0x102030 under weight 128 over black: 16 x 128 / 255 = 8, 32 x 128 / 255 = 16, 48 -> 24.
    const rt::ObjectRef half =
        ThresholdMask(fxtest::PictureOf(24, 1, {0}), Obj(fxtest::PictureOf(24, 1, {0x80})), true, true, 0, 0x102030);
    // The threshold is 0 here, which black still passes by equality.
    EXPECT_EQ(Pixels(half), std::vector<int64_t>{0x081018});
}

TEST(Threshold, EveryErrorCodeInOrder) {
    const FaultyPictures p;
    const rt::ObjectRef none;
    const rt::ObjectRef& small = p.small;
    const rt::ObjectRef& smallOdd = p.smallOdd;
    struct Case {
        const char* name;
        // The cases hold references, so none and the pictures in p must outlive the array.
        const rt::ObjectRef& source;
        bool masked;
        // Holds the rectangle for the plain method and the mask for the masked one.
        Value selector;
        int failCreations;
        int64_t code;
    };
    // Most rows carry a second fault behind the expected one, which is what fixes the order. The
    // selection row also has a creation set to fail, yet expects 29 and not 5, so the area is
    // checked before the result is made.
    const Case cases[] = {
        {"source nil", none, false, RectValue(9, 9, 1, 1), 0, 2},
        {"source will not lock", p.wontLock, false, RectValue(9, 9, 1, 1), 0, 3},
        {"source of wrong type", p.wrongType, false, Value::nil(), 0, 3},
        {"selection", p.good, false, RectValue(3, 0, 1, 1), 1, 29},
        {"no result", p.good, false, RectValue(0, 0, 1, 1), 1, 5},
        {"mask: source nil", none, true, Value::nil(), 0, 2},
        {"mask nil", p.good, true, Value::nil(), 0, 6},
        {"mask: source will not lock", p.wontLock, true, Obj(p.wontLock), 0, 3},
        {"mask will not lock", p.good, true, Obj(p.wontLock), 0, 7},
        {"mask of wrong type", p.good, true, Obj(p.wrongType), 0, 7},
        {"mask size", p.good, true, Obj(small), 1, 8},
        {"mask depth", p.good, true, Obj(p.oddDepth), 0, 9},
        {"mask depth after size", p.good, true, Obj(smallOdd), 0, 9},
        {"mask: no result", p.good, true, Obj(p.good), 1, 5},
    };
    // The colours are 0 throughout because none of the expected codes depends on them.
    ExpectCodes(cases, [&](const Case& c) {
        return c.masked ? ThresholdMask(c.source, c.selector, true, true, 0, 0)
                        : Threshold(c.source, c.selector, true, true, 0, 0);
    });
}

// The mask is 16-bit and the source 32-bit, so this also covers differing depths.
TEST(Threshold, AcceleratedOverloadsRunTheSameRoutine) {
    std::mt19937 rng(8);
    const rt::ObjectRef source = fxtest::RandomPicture(9, 4, 32, rng);
    const rt::ObjectRef mask = fxtest::RandomPicture(9, 4, 16, rng);
    const Value rect = RectValue(1, 1, 6, 2);
    const auto plain = Threshold(source, rect, false, false, 0x808080, 0x00FF00);
    const auto plainMask = ThresholdMask(source, Obj(mask), false, false, 0x808080, 0x00FF00);
    // Both values of the flag have to give the bytes of the overload without it.
    for (const bool accelerated : {true, false}) {
        const rt::CallResult a = fxtest::Call(source, "Vimo_Threshold",
                                              {rect, Value::boolean(false), Value::boolean(false), Colour(0x808080),
                                               Colour(0x00FF00), Value::boolean(accelerated)});
        // Shows that the host chose the longer overload; otherwise the comparison below could pass
        // by running the short one twice.
        EXPECT_NE(a.declaration.find("accelerated"), std::string::npos);
        EXPECT_EQ(Dib(a.value.object), Dib(plain));
        const rt::CallResult m = fxtest::Call(source, "Vimo_ThresholdWithMask",
                                              {Obj(mask), Value::boolean(false), Value::boolean(false),
                                               Colour(0x808080), Colour(0x00FF00), Value::boolean(accelerated)});
        EXPECT_NE(m.declaration.find("accelerated"), std::string::npos);
        EXPECT_EQ(Dib(m.value.object), Dib(plainMask));
    }
}

// The frame's specialised loops with the threshold's pixel functions against the codec loop.
TEST(Threshold, LoopsMatchTheCodecLoopOnRandomPictures) {
    // Counts calls of one factory, so that the test can tell at the end that it was used.
    int mode = 0;
    auto test = [&](std::mt19937& rng) {
        // Braced initialisers are evaluated left to right, so the three channel draws come in a
        // fixed order and a seeded run can be repeated.
        return vimo::ThresholdTest<true, false>{uint32_t(rng() % 256), uint32_t(rng() % 256), uint32_t(rng() % 256)};
    };
    ExpectLoopsMatchTheCodecLoop(
        23,
        [&](std::mt19937& rng) {
            // The pixel function is built directly, past the method that drops a colour's high
            // byte, so the target is masked to 24 bits here.
            const vimo::ThresholdOp<true, false> op{test(rng), uint32_t(rng()) & 0xFFFFFF};
            return std::pair{op, op};
        },
        [&](std::mt19937& rng) {
            const vimo::ThresholdMaskOp<true, false> op{test(rng), uint32_t(rng()) & 0xFFFFFF};
            return std::pair{op, op};
        });
    // Repeats the comparison with both template flags reversed, since each combination is a
    // separate instantiation with its own code.
    ExpectLoopsMatchTheCodecLoop(
        29,
        [&](std::mt19937& rng) {
            const vimo::ThresholdOp<false, true> op{
                {uint32_t(rng() % 256), uint32_t(rng() % 256), uint32_t(rng() % 256)}, uint32_t(rng()) & 0xFFFFFF};
            ++mode;
            return std::pair{op, op};
        },
        [&](std::mt19937& rng) {
            const vimo::ThresholdMaskOp<false, true> op{
                {uint32_t(rng() % 256), uint32_t(rng() % 256), uint32_t(rng() % 256)}, uint32_t(rng()) & 0xFFFFFF};
            return std::pair{op, op};
        });
    // Fails if the helper never asked for an unmasked pixel function, in which case the second
    // comparison would have proved nothing.
    EXPECT_GT(mode, 0);
}

}  // namespace
