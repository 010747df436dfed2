// Vimo_AdjustRGB and Vimo_AdjustRGBWithMask through the host: hand-worked pixels, result depths,
// the fourth byte, clipping at the ends of the integer range, and every error code in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>

#include "effects/colour/adjust_rgb.h"
#include "effects/pictures/operation_frame.h"
#include "tests/effects/colour/colour_tests.h"
#include "tests/effects/effects_tests.h"

namespace {

using colourtest::Int;
using colourtest::Pixels;
using colourtest::RectValue;
using rt::Value;

// Runs the two RGB adjustment functions through the host and compares the pictures and error codes
// they give with expected values. The two wrappers return the result picture, empty on failure,
// and the tests then read the matching code from LastError. Early tests use pixels worked by hand.
// Later ones compare against Blend255 or against reference loops run over the same source. The
// host is shared by the tests, so any fault armed in it has to be cleared again before the next
// call.
rt::ObjectRef Adjust(const rt::ObjectRef& source, const Value& rect, int64_t r, int64_t g, int64_t b) {
    return fxtest::Call(source, "Vimo_AdjustRGB", {rect, Int(r), Int(g), Int(b)}).value.object;
}

// The mask is taken as a Value rather than a picture so that the error test can pass nil through
// the same path.
rt::ObjectRef AdjustMask(const rt::ObjectRef& source, const Value& mask, int64_t r, int64_t g, int64_t b) {
    return fxtest::Call(source, "Vimo_AdjustRGBWithMask", {mask, Int(r), Int(g), Int(b)}).value.object;
}

// Asks the plug-in itself for the depth, so this relies on Vimo_BitDepth as well as on the
// adjusted picture.
int32_t Depth(const rt::ObjectRef& picture) {
    return int32_t(fxtest::Host().getProperty(fxtest::Pic(picture), "Vimo_BitDepth").value.integer);
}

TEST(AdjustRgb, HandWorkedPixels) {
    struct Case {
        const char* name;
        int32_t bits;
        std::vector<uint32_t> pixels;
        int64_t r, g, b;
        std::vector<int64_t> expected;
    };
    // Expected colours are red, green, blue from the high byte down. First case: red 16 + 20 = 36
    // (0x24), blue 48 - 20 = 28 (0x1C), while 240 + 20 = 260 clamps to 255. At 16 bits a channel
    // keeps five bits and reads back as a multiple of 8: 248 + 7 = 255 is stored as 31 and reads
    // 248, and 128 + 7 = 135 is stored as 16 and reads 128 again.
    const Case cases[] = {
        {"24 add and clamp", 24, {0x102030, 0xF0F0F0}, 20, 0, -20, {0x24201C, 0xFFF0DC}},
        {"all 255 gives white", 24, {0x102030, 0}, 255, 255, 255, {0xFFFFFF, 0xFFFFFF}},
        {"all -255 gives black", 32, {0xFF102030, 0xFFFFFF}, -255, -255, -255, {0, 0}},
        {"zero copies", 24, {0x123456, 0xABCDEF}, 0, 0, 0, {0x123456, 0xABCDEF}},
        {"16: 248 + 7 stores 31", 16, {0x7FFF, 0x4210}, 7, 7, 7, {0xF8F8F8, 0x808080}},
        {"16: 128 + 8", 16, {0x4210, 0x4210}, 8, -8, 0, {0x887880, 0x887880}},
    };
    for (const Case& c : cases) {
        const rt::ObjectRef source = fxtest::PictureOf(c.bits, 2, c.pixels);
        const rt::ObjectRef result = Adjust(source, Value::nil(), c.r, c.g, c.b);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(fxtest::LastError(), 0);
        EXPECT_EQ(Pixels(result), c.expected) << c.name;
        // The same picture is built afresh from the case, so a routine that wrote into its source
        // instead of a new picture would show up here.
        EXPECT_EQ(Pixels(source), Pixels(fxtest::PictureOf(c.bits, 2, c.pixels))) << "source unchanged";
    }
}

TEST(AdjustRgb, ResultDepthIsRaisedTo16) {
    // Pixel 0 uses the first colour and lies outside the selection; pixel 1 uses the second and is
    // adjusted. At five bits 0xFF, 0x87 and 0x47 become 0xF8, 0x80 and 0x40, and 0 + 10 = 10
    // becomes 8.
    const std::vector<uint32_t> table = {0x00FF8747, 0x00000000};
    for (int32_t bits : {1, 2, 4, 8, 16, 24, 32}) {
        const rt::ObjectRef source = fxtest::PictureOf(bits, 2, {0, 1}, bits <= 8 ? table : std::vector<uint32_t>{});
        const rt::ObjectRef result = Adjust(source, RectValue(1, 0, 1, 1), 10, 10, 10);
        ASSERT_TRUE(result);
        EXPECT_EQ(Depth(result), bits < 16 ? 16 : bits);
        if (bits <= 8) {
            // The unselected table colour reduced to five bits per channel; the selected one adjusted.
            EXPECT_EQ(Pixels(result), (std::vector<int64_t>{0xF88040, 0x080808}));
        }
    }
}

// The forms differ here. The rectangle form zeroes the fourth byte of selected pixels and leaves
// it alone outside the selection, while the mask form zeroes it everywhere, even at weight 0 where
// the colour is unchanged. Bytes are listed in memory order: blue, green, red, fourth.
TEST(AdjustRgb, FourthByteOf32BitPixels) {
    const rt::ObjectRef source = fxtest::PictureOf(32, 2, {0xAB102030, 0xCD405060});
    const rt::ObjectRef rect = Adjust(source, RectValue(0, 0, 1, 1), 1, 1, 1);
    EXPECT_EQ(fxtest::PixelBytes(rect, 0, 0), (std::vector<uint8_t>{0x31, 0x21, 0x11, 0x00}));
    EXPECT_EQ(fxtest::PixelBytes(rect, 1, 0), (std::vector<uint8_t>{0x60, 0x50, 0x40, 0xCD}));
    // The weights are 0 for the first pixel and 255 for the second, so the first keeps its colour
    // and the second takes the full delta of 1.
    const rt::ObjectRef mask = fxtest::PictureOf(24, 2, {0x000000, 0x0000FF});
    const rt::ObjectRef masked = AdjustMask(source, Value::objectValue(mask), 1, 1, 1);
    EXPECT_EQ(fxtest::PixelBytes(masked, 0, 0), (std::vector<uint8_t>{0x30, 0x20, 0x10, 0x00}));
    EXPECT_EQ(fxtest::PixelBytes(masked, 1, 0), (std::vector<uint8_t>{0x61, 0x51, 0x41, 0x00}));
}

// Clamping before the blend would give other values: 300 cut to 255 first yields (255 x 128 + 200
// x 127) / 255 = 227 instead of 250, and blue would end at 4 instead of 0.
TEST(AdjustRgb, MaskBlendsWithTheUnclampedSum) {
    // Channels 200, 200, 10 (16 bits: 200, 200, 8) with weights 128, 255, 0 and deltas 100, 100,
    // -100: (300 x 128 + 200 x 127) / 255 = 250; (-90 x 128 + 10 x 127) / 255 = -40, stored 0.
    const std::vector<uint32_t> source = {0xC8C80A, 0xC8C80A, 0xC8C80A};
    const std::vector<int64_t> expected = {0xFAFA00, 0xFFFF00, 0xC8C80A};
    struct Case {
        const char* name;
        rt::ObjectRef mask;
    };
    // All three masks carry the weights 128, 255, 0 in their blue channel. The other channels and
    // the fourth byte are filled in places to prove they are ignored: 0xFFFF00 still weighs 0. The
    // 8-bit mask stores indices 2, 1, 0, so its weights come right only if the colour table is
    // consulted.
    const Case cases[] = {
        {"24-bit mask", fxtest::PictureOf(24, 3, {0x000080, 0x0000FF, 0xFFFF00})},
        {"32-bit mask", fxtest::PictureOf(32, 3, {0xFF000080, 0x000000FF, 0x00FFFF00})},
        {"8-bit mask through its table", fxtest::PictureOf(8, 3, {2, 1, 0}, {0x0000FF00, 0x000000FF, 0x00000080})},
    };
    for (const Case& c : cases) {
        for (int32_t bits : {16, 24, 32}) {
            // 0x6721 holds the five-bit values 25, 25, 1, that is 200, 200, 8. The blended 250 and
            // the clamped 255 both store as 31 and read back as 0xF8.
            const std::vector<int64_t> want =
                bits == 16 ? std::vector<int64_t>{0xF8F800, 0xF8F800, 0xC8C808} : expected;
            const rt::ObjectRef result =
                AdjustMask(fxtest::PictureOf(bits, 3, bits == 16 ? std::vector<uint32_t>{0x6721, 0x6721, 0x6721}
                                                                   : source),
                           Value::objectValue(c.mask), 100, 100, -100);
            ASSERT_TRUE(result) << c.name;
            EXPECT_EQ(Pixels(result), want) << c.name << " on " << bits;
        }
    }
}

// The mask form's tabled blend against Blend255 of the unclamped sum, for every channel, delta
// and weight.
TEST(AdjustRgb, TabledMaskBlendEqualsBlend255Everywhere) {
    for (int delta = -255; delta <= 255; ++delta) {
        // One op is built per delta and reused for all 65536 pairs of weight and channel, so the
        // tables it holds must depend on the delta alone.
        const vimo::DeltaMaskOp op(delta, delta, delta);
        for (int weight = 0; weight < 256; ++weight) {
            for (int channel = 0; channel < 256; ++channel) {
                const uint32_t expected = uint32_t(vimo::Blend255(channel + delta, channel, weight));
                // Multiplying by 0x010101 puts the same value in red, green and blue, so one call
                // checks all three channels. An error that spilled from one byte into the next
                // would also break the equality.
                const uint32_t blended = op(uint32_t(channel) * 0x010101u, uint32_t(weight));
                // ASSERT ends the test at the first mismatch; with over 33 million combinations,
                // EXPECT could flood the log.
                ASSERT_EQ(blended, expected * 0x010101u) << "channel " << channel << " delta " << delta
                                                         << " weight " << weight;
            }
        }
    }
}

// Shows why the far edge, left + width - 1, needs 64 bits. For left 2 and width INT_MAX it is
// 2147483648, one past INT_MAX, and must clip to column 3. For left INT_MIN and width -1 it is
// -2147483650, which would wrap to a large positive number in 32 bits and select the whole row
// instead of giving error 29.
TEST(AdjustRgb, SelectionClippedIn64Bits) {
    struct Case {
        int32_t left, top, width, height;
        int64_t error;
        std::vector<int64_t> selected;  // of the 4 x 1 picture
    };
    const Case cases[] = {
        {0, 0, 4, 1, 0, {1, 1, 1, 1}},
        {-10, 0, 5, 1, 29, {}},
        {0, -10, 4, 5, 29, {}},
        {-1, -1, 2, 2, 0, {1, 0, 0, 0}},
        {3, 0, 100, 100, 0, {0, 0, 0, 1}},
        {4, 0, 1, 1, 29, {}},
        {0, 0, 0, 1, 29, {}},
        {2, 0, INT_MAX, 1, 0, {0, 0, 1, 1}},
        {-1, 0, INT_MAX, INT_MAX, 0, {1, 1, 1, 1}},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 29, {}},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 29, {}},
        {INT_MIN, 0, -1, 1, 29, {}},
        {1, 0, INT_MIN, 1, 29, {}},
        {0, 0, 1, INT_MIN, 29, {}},
    };
    // Black pixels with deltas of 1 turn into 0x010101 exactly where selected, so the result
    // doubles as a map of the selection.
    const rt::ObjectRef source = fxtest::PictureOf(24, 4, {0, 0, 0, 0});
    for (const Case& c : cases) {
        const rt::ObjectRef result = Adjust(source, RectValue(c.left, c.top, c.width, c.height), 1, 1, 1);
        EXPECT_EQ(fxtest::LastError(), c.error) << c.left << ", " << c.top << ", " << c.width << ", " << c.height;
        if (c.error != 0) {
            EXPECT_FALSE(result);
            continue;
        }
        ASSERT_TRUE(result);
        std::vector<int64_t> selected;
        for (int64_t colour : Pixels(result)) {
            selected.push_back(colour == 0x010101 ? 1 : 0);
        }
        EXPECT_EQ(selected, c.selected) << c.left << ", " << c.top << ", " << c.width << ", " << c.height;
    }
}

// The accepted range is -255 to 255 inclusive. Only one channel is set at a time, so the code
// identifies it: 31 for red, 32 for green, 33 for blue. INT_MAX and INT_MIN guard against a value
// being narrowed before its range is checked.
TEST(AdjustRgb, DeltaBoundaries) {
    const rt::ObjectRef source = fxtest::PictureOf(24, 1, {0x808080});
    const std::vector<std::pair<int64_t, bool>> values = {{0, true},    {1, true},        {-1, true},
                                                          {255, true},  {-255, true},     {256, false},
                                                          {-256, false}, {INT_MAX, false}, {INT_MIN, false}};
    for (const auto& [value, accepted] : values) {
        for (int channel = 0; channel < 3; ++channel) {
            int64_t d[3] = {0, 0, 0};
            d[channel] = value;
            const int64_t code = accepted ? 0 : 31 + channel;
            EXPECT_EQ(bool(Adjust(source, Value::nil(), d[0], d[1], d[2])), accepted);
            EXPECT_EQ(fxtest::LastError(), code) << value << " in channel " << channel;
            // The picture serves as its own mask: size and depth then fit, which leaves the delta
            // as the only possible cause of failure.
            EXPECT_EQ(bool(AdjustMask(source, Value::objectValue(source), d[0], d[1], d[2])), accepted);
            EXPECT_EQ(fxtest::LastError(), code) << value << " in channel " << channel << " (mask)";
        }
    }
}

TEST(AdjustRgb, AcceleratedOverloadsRunTheSameRoutine) {
    std::mt19937 rng(5);
    const rt::ObjectRef source = fxtest::RandomPicture(9, 4, 24, rng);
    const rt::ObjectRef mask = fxtest::RandomPicture(9, 4, 8, rng);
    // Columns 2 to 6 and rows 1 to 2 of a 9 x 4 picture, so the comparison covers adjusted pixels
    // as well as untouched ones on every side.
    const Value rect = RectValue(2, 1, 5, 2);
    const auto plain = Adjust(source, rect, 30, -40, 50);
    const auto plainMask = AdjustMask(source, Value::objectValue(mask), 30, -40, 50);
    for (bool accelerated : {true, false}) {
        const rt::CallResult a = fxtest::Call(source, "Vimo_AdjustRGB",
                                              {rect, Int(30), Int(-40), Int(50), Value::boolean(accelerated)});
        // Confirms that the call with the extra argument resolved to the overload declaring it;
        // otherwise the comparison below would prove nothing about that overload.
        EXPECT_NE(a.declaration.find("accelerated"), std::string::npos);
        EXPECT_EQ(fxtest::Host().pictureDib(a.value.object.get()), fxtest::Host().pictureDib(plain.get()));
        const rt::CallResult m = fxtest::Call(source, "Vimo_AdjustRGBWithMask",
                                              {Value::objectValue(mask), Int(30), Int(-40), Int(50),
                                               Value::boolean(accelerated)});
        EXPECT_EQ(fxtest::Host().pictureDib(m.value.object.get()), fxtest::Host().pictureDib(plainMask.get()));
    }
}

// Many cases contain two faults at once, and the code returned tells which check runs first. The
// rectangle form goes source nil, deltas, lock, selection, result. The mask form reports a nil
// mask before a bad delta, a bad mask depth before a bad mask size, and either before a failed
// result.
TEST(AdjustRgb, EveryErrorCodeInOrder) {
    rt::Host& host = fxtest::Host();
    const rt::ObjectRef none;
    const Value nil = Value::nil();
    const rt::ObjectRef good = host.newPicture(3, 2, 24);
    const Value goodMask = Value::objectValue(host.newPicture(3, 2, 16));
    const rt::ObjectRef wrongType = host.newPicture(3, 2, 24);
    host.setLockFault(wrongType.get(), rt::LockFault::WrongType);
    const rt::ObjectRef wontLock = host.newPicture(3, 2, 24);
    host.setLockFault(wontLock.get(), rt::LockFault::HandleWontLock);
    const Value smallMask = Value::objectValue(host.newPicture(2, 2, 24));
    const rt::ObjectRef oddDepth = host.newPicture(3, 2, 24);
    // Byte 14 of a DIB header is the low byte of its bit count. Writing 12 over 24 gives a depth
    // that no bitmap uses, while the picture still locks normally.
    fxtest::EditDib(oddDepth, [](uint8_t* b, size_t) { b[14] = 12; });
    const rt::ObjectRef oddDepthSmall = host.newPicture(2, 2, 24);
    fxtest::EditDib(oddDepthSmall, [](uint8_t* b, size_t) { b[14] = 12; });

    struct Case {
        const char* name;
        // Held by reference, so the pictures named in the table must be locals that outlive it,
        // including the empty one.
        const rt::ObjectRef& source;
        bool masked;
        Value selector;
        int64_t r, g, b;
        int failCreations;
        int64_t code;
    };
    const Case cases[] = {
        {"source nil before deltas", none, false, nil, 300, 0, 0, 0, 2},
        {"red first", good, false, nil, 300, 300, 300, 0, 31},
        {"green", good, false, nil, 0, -256, 300, 0, 32},
        {"blue", good, false, nil, 0, 0, 256, 0, 33},
        {"deltas before locking", wrongType, false, nil, 0, 0, 256, 0, 33},
        {"source wrong type", wrongType, false, nil, 0, 0, 0, 0, 3},
        {"source will not lock", wontLock, false, nil, 0, 0, 0, 0, 3},
        {"empty selection", good, false, RectValue(3, 0, 1, 1), 0, 0, 0, 0, 29},
        {"lock before selection", wontLock, false, RectValue(3, 0, 1, 1), 0, 0, 0, 0, 3},
        {"no result", good, false, nil, 0, 0, 0, 1, 5},
        {"selection before result", good, false, RectValue(3, 0, 1, 1), 0, 0, 0, 1, 29},
        {"mask: source nil", none, true, nil, 0, 0, 0, 0, 2},
        {"mask nil", good, true, nil, 300, 0, 0, 0, 6},
        {"mask: red", good, true, goodMask, 300, 0, 0, 0, 31},
        {"mask: source lock", wontLock, true, goodMask, 0, 0, 0, 0, 3},
        {"mask will not lock", good, true, Value::objectValue(wontLock), 0, 0, 0, 0, 7},
        {"mask wrong type", good, true, Value::objectValue(wrongType), 0, 0, 0, 0, 7},
        {"mask size", good, true, smallMask, 0, 0, 0, 0, 8},
        {"mask depth", good, true, Value::objectValue(oddDepth), 0, 0, 0, 0, 9},
        {"mask size and depth", good, true, Value::objectValue(oddDepthSmall), 0, 0, 0, 0, 9},
        {"mask before result", good, true, smallMask, 0, 0, 0, 1, 8},
        {"mask: no result", good, true, goodMask, 0, 0, 0, 1, 5},
    };
    for (const Case& c : cases) {
        host.failNextPictureCreations(c.failCreations);
        const rt::ObjectRef result = c.masked ? AdjustMask(c.source, c.selector, c.r, c.g, c.b)
                                              : Adjust(c.source, c.selector, c.r, c.g, c.b);
        // A case such as "selection before result" fails before it creates a picture and leaves
        // the armed failure unused. Clearing it keeps it from hitting a later creation in the
        // shared host.
        host.failNextPictureCreations(0);
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(fxtest::LastError(), c.code) << c.name;
        // Every failure path must release the locks it took, for instance that of the source when
        // the mask will not lock.
        EXPECT_EQ(host.outstandingPictureLocks(), 0u) << c.name;
    }
}

// The plug-in's result against the reference codec loop run here, on random pictures of every
// depth and random rectangles reaching past the edges (and to the ends of the integer range).
TEST(AdjustRgb, MatchesTheCodecLoopOnRandomPictures) {
    std::mt19937 rng(19);
    std::uniform_int_distribution<int> delta(-255, 255);
    const int32_t extremes[] = {INT_MIN, -1, 0, 1, INT_MAX};
    for (int32_t bits : {1, 2, 4, 8, 16, 24, 32}) {
        for (int32_t width : {1, 7, 16, 31}) {
            const int32_t height = 3;
            const rt::ObjectRef source = fxtest::RandomPicture(width, height, bits, rng, bits == 8 ? 180 : 0);
            const rt::ObjectRef mask = fxtest::RandomPicture(width, height, 8, rng);
            for (int round = 0; round < 6; ++round) {
                std::uniform_int_distribution<int32_t> edge(-3, width + 3);
                // The remainder keeps the sign of its left operand, so top runs from -3 to 4 and h
                // from -3 to 5. With three rows that covers rectangles above, across and below the
                // picture, as well as empty and negative heights.
                int32_t left = edge(rng), top = edge(rng) % (height + 2), w = edge(rng), h = edge(rng) % (height + 3);
                // The last round swaps in extreme horizontal values, which small random edges
                // would never reach; top and h keep their random values.
                if (round == 5) {
                    left = extremes[rng() % 5];
                    w = extremes[rng() % 5];
                }
                // Braces fix the order in which the three deltas are drawn, so the fixed seed
                // gives the same sequence with any compiler.
                const vimo::DeltaOp op{int16_t(delta(rng)), int16_t(delta(rng)), int16_t(delta(rng))};
                const rt::ObjectRef result = Adjust(source, RectValue(left, top, w, h), op.red, op.green, op.blue);
                // Edges are inclusive and computed in 64 bits, since INT_MIN + INT_MIN - 1 does
                // not fit in 32. Example: width 7, left 5, w 4 gives min(6, 8) = 6.
                const int64_t right = std::min<int64_t>(width - 1, int64_t(left) + w - 1);
                const int64_t bottom = std::min<int64_t>(height - 1, int64_t(top) + h - 1);
                const vimo::Selection selection{std::max(left, 0), std::max(top, 0), int32_t(right), int32_t(bottom)};
                // Tests the 64-bit edges, not the narrowed copies in selection, because a far
                // negative edge could turn positive when cut to 32 bits. An empty rectangle also
                // skips the mask comparison for this round.
                if (selection.left > right || selection.top > bottom) {
                    EXPECT_FALSE(result);
                    EXPECT_EQ(fxtest::LastError(), 29);
                    continue;
                }
                ASSERT_TRUE(result);
                vimo::LockedPicture locked;
                ASSERT_TRUE(locked.Lock(source.get()));
                vimo::LockedPicture expected;
                // The reference picture needs the same raised depth as the plug-in's result, since
                // whole DIBs are compared and not just colours.
                ASSERT_TRUE(vimo::LockNewResult(expected, width, height, vimo::RaisedDepth(bits)));
                vimo::SelectionLoopReference(locked, expected, selection, op);
                // Detach hands the finished picture over and frees expected for reuse by the mask
                // reference below.
                const rt::ObjectRef reference = rt::ObjectRef::adopt(expected.Detach());
                EXPECT_EQ(fxtest::Host().pictureDib(result.get()), fxtest::Host().pictureDib(reference.get()))
                    << bits << " bits, width " << width << ", rect " << left << " " << top << " " << w << " " << h;

                const vimo::DeltaMaskOp maskOp{op.red, op.green, op.blue};
                const rt::ObjectRef masked = AdjustMask(source, Value::objectValue(mask), op.red, op.green, op.blue);
                vimo::LockedPicture lockedMask;
                ASSERT_TRUE(lockedMask.Lock(mask.get()));
                ASSERT_TRUE(vimo::LockNewResult(expected, width, height, vimo::RaisedDepth(bits)));
                // Uses the source lock taken for the rectangle comparison, so locked has to stay
                // in scope until this loop has run.
                vimo::MaskLoopReference(locked, lockedMask, expected, maskOp);
                const rt::ObjectRef maskReference = rt::ObjectRef::adopt(expected.Detach());
                EXPECT_EQ(fxtest::Host().pictureDib(masked.get()), fxtest::Host().pictureDib(maskReference.get()))
                    << bits << " bits, width " << width << " (mask)";
            }
        }
    }
}

}  // namespace
