// Vimo_Downsample through the host: the rounding of channels for every bit count, the top level
// stored as 255, the fourth byte, 16-bit receivers, the error codes in their order, and the
// frame's loops with the rounding against the codec loop.
#include "effects/compose/downsample.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/effects/compose/compose_tests.h"

namespace {

using namespace composetest;

// Bits is the effect's only argument here, so each test varies just that and the source. Values
// out of range are passed on unchanged, which the error test depends on.
rt::ObjectRef Downsample(const rt::ObjectRef& source, int64_t bits) {
    return Picture(source, "Vimo_Downsample", {Int(bits)});
}

TEST(Downsample, RoundsEachChannel) {
    // Channels sit in the low byte with red and green 0, which round to 0, so an expected pixel is
    // simply the expected blue number.
    struct Case {
        int64_t bits;
        std::vector<uint32_t> channels;  // blue channels of a 24-bit picture, red and green 0
        std::vector<int64_t> expected;
    };
    // The inputs straddle the points where rounding tips over. With 1 bit the step is 128 and half
    // of it 64: 63 gives 127 / 128 = 0, while 64 gives 128. 192 reaches 256 and is held at 255.
    // With 8 bits the step is 1 and nothing changes.
    const Case cases[] = {
        {1, {63, 64, 191, 192, 255, 0}, {0, 128, 128, 255, 255, 0}},
        {2, {31, 32, 95, 96, 224, 255}, {0, 64, 64, 128, 255, 255}},
        {4, {7, 8, 23, 24, 247, 248}, {0, 16, 16, 32, 240, 255}},
        {7, {255, 3, 4, 254, 1, 0}, {255, 4, 4, 254, 2, 0}},
        {8, {255, 3, 4, 254, 1, 0}, {255, 3, 4, 254, 1, 0}},
    };
    for (const Case& c : cases) {
        const rt::ObjectRef result = Downsample(fxtest::PictureOf(24, 6, c.channels), c.bits);
        // Stops before Pixels would read a missing picture.
        ASSERT_TRUE(result) << c.bits;
        EXPECT_EQ(fxtest::LastError(), 0);
        EXPECT_EQ(Pixels(result), c.expected) << c.bits;
    }
    // The three channels alike.
    EXPECT_EQ(Pixels(Downsample(fxtest::PictureOf(24, 1, {0x3F40BF}), 1)), std::vector<int64_t>{0x008080});
}

TEST(Downsample, RuleIsTheFormulaForEveryChannelAndBitCount) {
    for (int bits = 1; bits <= 8; ++bits) {
        // At 8 bits q is 1 and h is 0 by integer division, so the formula leaves c as it is.
        const int q = 1 << (8 - bits), h = q / 2;
        for (int c = 0; c <= 255; ++c) {
            // The rule takes the step negated: for a power of two, -q is a mask with the bits
            // below the step clear. With 3 bits, 239 gives 255 / 32 * 32 = 224, and 240 gives 256,
            // which min brings to 255.
            EXPECT_EQ(vimo::DownsampleRule::Apply(c, int16_t(-q)), std::min((c + h) / q * q, 255)) << bits << " " << c;
        }
    }
}

TEST(Downsample, DepthsAndTheFourthByte) {
    const rt::ObjectRef wide = fxtest::PictureOf(32, 1, {0xAB123456});
    // The bytes come as blue, green, red, fourth. 8 bits keeps the three channels, yet 0xAB still
    // becomes 0.
    EXPECT_EQ(fxtest::PixelBytes(Downsample(wide, 8), 0, 0), (std::vector<uint8_t>{0x56, 0x34, 0x12, 0}));
    const std::vector<uint32_t> words = {0x7FFF, 0x1234, 0x0421};
    const rt::ObjectRef sixteen = fxtest::PictureOf(16, 3, words);
    // 16-bit channels read as multiples of 8, and 5 bits means a step of 8. Adding 4 never reaches
    // the next multiple, so the picture must come back unchanged.
    EXPECT_EQ(Pixels(Downsample(sixteen, 5)), Pixels(sixteen));
    const rt::ObjectRef indexed = fxtest::PictureOf(4, 2, {0, 1}, {0xFF8747, 0x0000FF});
    const rt::ObjectRef raised = Downsample(indexed, 3);
    EXPECT_EQ(Depth(raised), 16);
    EXPECT_EQ(Pixels(raised), (std::vector<int64_t>{0xF88040, 0x0000F8}));  // 255 → 255 → 248; 135 → 128; 71 → 64
}

TEST(Downsample, ErrorCodesInOrder) {
    const FaultyPictures p;
    const rt::ObjectRef none;
    struct Case {
        const char* name;
        // A reference, so p and none must outlive the table.
        const rt::ObjectRef& source;
        int64_t bits;
        int failCreations;
        int64_t code;
    };
    // Rows with two faults fix the order: a nil source wins over 0 bits, and 0 bits wins over a
    // source that will not lock.
    const Case cases[] = {
        {"source nil", none, 0, 0, 2},
        {"0 bits", p.wontLock, 0, 0, 39},
        {"9 bits", p.good, 9, 0, 39},
        {"INT_MIN", p.good, INT_MIN, 0, 39},
        {"INT_MAX", p.good, INT_MAX, 0, 39},
        {"source will not lock", p.wontLock, 4, 0, 3},
        {"source of wrong type", p.wrongType, 4, 0, 3},
        {"no result", p.good, 4, 1, 5},
    };
    ExpectCodes(cases, [&](const Case& c) { return Downsample(c.source, c.bits); });
    // The extra trailing boolean is accepted and must not alter the picture.
    const rt::CallResult accelerated = fxtest::Call(p.good, "Vimo_Downsample", {Int(3), Value::boolean(false)});
    EXPECT_NE(accelerated.declaration.find("accelerated"), std::string::npos);
    EXPECT_EQ(Dib(accelerated.value.object), Dib(Downsample(p.good, 3)));
}

TEST(Downsample, LoopsMatchTheCodecLoop) {
    // The fixed seed makes a failing picture repeatable.
    std::mt19937 rng(67);
    for (const int32_t bits : {16, 24, 32, 8, 1}) {
        for (const int32_t width : {1, 16, 33}) {
            const rt::ObjectRef picture = fxtest::RandomPicture(width, 3, bits, rng);
            vimo::LockedPicture source;
            ASSERT_TRUE(source.Lock(picture.get()));
            for (int shift = 0; shift <= 7; ++shift) {
                // Shifts 0 to 7 give steps 1 to 128, the same as 8 down to 1 bits.
                const int16_t minusStep = int16_t(-(1 << shift));
                const vimo::DownsampleOp op{minusStep, minusStep, minusStep};
                // The corners are inclusive, so this covers all three rows.
                const vimo::Selection all{0, 0, width - 1, 2};
                // 8- and 1-bit sources take the reference loop itself: only the host check below.
                if (bits >= 16) {
                    ExpectSameResult(
                        width, 3, vimo::RaisedDepth(bits), vimo::LoopPath::Formats,
                        [&](vimo::LockedPicture& r) { vimo::RunSelectionLoop(source, r, all, op); },
                        [&](vimo::LockedPicture& r) { vimo::SelectionLoopReference(source, r, all, op); },
                        std::to_string(bits) + " bits, width " + std::to_string(width) + ", shift " +
                            std::to_string(shift));
                }
            }
            // Step 32 is 1 << (8 - 3), matching the 3 bits asked of the host below.
            vimo::LockedPicture expected;
            ASSERT_TRUE(vimo::LockNewResult(expected, width, 3, vimo::RaisedDepth(bits)));
            vimo::SelectionLoopReference(source, expected, vimo::Selection{0, 0, width - 1, 2},
                                         vimo::DownsampleOp{-32, -32, -32});
            const rt::ObjectRef reference = rt::ObjectRef::adopt(expected.Detach());
            EXPECT_EQ(Dib(Downsample(picture, 3)), Dib(reference)) << bits << " through the host";
        }
    }
}

}  // namespace
