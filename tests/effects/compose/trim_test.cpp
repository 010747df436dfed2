// Vimo_Trim through the host: padding and cropping worked by hand, the frame colour in every
// result format, areas at the ends of the integer range, a huge area refused by the host, the
// error codes in order, and the row loop against the codec loop on random areas.
#include "effects/compose/trim.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/effects/compose/compose_tests.h"

namespace {

using namespace composetest;

constexpr int64_t F = 0x123456;

rt::ObjectRef Trim(const rt::ObjectRef& source, const Value& rect, uint32_t frame = 0xAB123456) {
    return Picture(source, "Vimo_Trim", {rect, Colour(frame)});
}

// A 24-bit picture whose pixels are 1, 2, 3, ... row by row.
rt::ObjectRef Counting(int32_t width, int32_t height) {
    std::vector<uint32_t> values(size_t(width) * size_t(height));
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = uint32_t(i + 1);
    }
    return fxtest::PictureOf(24, width, values);
}

TEST(Trim, PadsAndCrops) {
    // (-2, -2, W + 4, H + 4): the receiver inside a frame two pixels wide.
    const std::vector<int64_t> padded = Pixels(Trim(Counting(2, 1), RectValue(-2, -2, 6, 5)));
    EXPECT_EQ(padded, (std::vector<int64_t>{F, F, F, F, F, F, F, F, F, F, F, F, F, F, 1,
                                            2, F, F, F, F, F, F, F, F, F, F, F, F, F, F}));
    // (10, 10, 5, 5) of 12 x 12: the top-left 2 x 2 from the receiver.
    const rt::ObjectRef cropped = Trim(Counting(12, 12), RectValue(10, 10, 5, 5));
    ASSERT_TRUE(cropped);
    const std::vector<int64_t> pixels = Pixels(cropped);
    ASSERT_EQ(pixels.size(), 25u);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            const int64_t want = x < 2 && y < 2 ? (10 + y) * 12 + 10 + x + 1 : F;
            EXPECT_EQ(pixels[size_t(y * 5 + x)], want) << x << ", " << y;
        }
    }
    // Nil: a copy of the whole receiver; an area wholly outside: all frame.
    EXPECT_EQ(Pixels(Trim(Counting(3, 2), Value::nil())), Pixels(Counting(3, 2)));
    EXPECT_EQ(Pixels(Trim(Counting(3, 2), RectValue(-5, 0, 2, 1))), (std::vector<int64_t>{F, F}));
    EXPECT_EQ(fxtest::LastError(), 0);
}

TEST(Trim, FrameColourInEveryResultFormat) {
    const rt::ObjectRef wide = fxtest::PictureOf(32, 1, {0xCC000001});
    const rt::ObjectRef out = Trim(wide, RectValue(0, 0, 2, 1));
    EXPECT_EQ(fxtest::PixelBytes(out, 0, 0), (std::vector<uint8_t>{1, 0, 0, 0xCC}));
    EXPECT_EQ(fxtest::PixelBytes(out, 1, 0), (std::vector<uint8_t>{0x56, 0x34, 0x12, 0}));
    const rt::ObjectRef sixteen = Trim(fxtest::PictureOf(16, 1, {0x7FFF}), RectValue(0, 0, 3, 1));
    EXPECT_EQ(Pixels(sixteen), (std::vector<int64_t>{0xF8F8F8, 0x103050, 0x103050}));
    const rt::ObjectRef indexed = Trim(fxtest::PictureOf(8, 1, {0}, {0xFF8747}), RectValue(0, 0, 2, 1));
    EXPECT_EQ(Depth(indexed), 16);
    EXPECT_EQ(Pixels(indexed), (std::vector<int64_t>{0xF88040, 0x103050}));
}

TEST(Trim, AreasAtTheEndsOfTheIntegerRange) {
    const rt::ObjectRef source = Counting(2, 1);
    struct Case {
        int32_t left, top, width, height;
        std::vector<int64_t> expected;  // empty: fails with 30
    };
    const Case cases[] = {
        {INT_MAX, INT_MAX, 2, 2, {F, F, F, F}},  // right and bottom pass INT_MAX
        {INT_MAX, 0, 1, 1, {F}},
        {INT_MIN, 0, 3, 1, {F, F, F}},
        {-1, 0, 3, 1, {F, 1, 2}},
        {1, 0, 2, 1, {2, F}},
        {0, 0, 0, 1, {}},
        {0, 0, 1, 0, {}},
        {0, 0, INT_MIN, 1, {}},
        {0, 0, 1, -1, {}},
    };
    for (const Case& c : cases) {
        const rt::ObjectRef result = Trim(source, RectValue(c.left, c.top, c.width, c.height));
        if (c.expected.empty()) {
            ExpectFailure(result, 30, std::to_string(c.width) + " x " + std::to_string(c.height));
            continue;
        }
        ASSERT_TRUE(result) << c.left << ", " << c.top;
        EXPECT_EQ(Pixels(result), c.expected) << c.left << ", " << c.top;
    }
    // An area the host will not make fails with 5 and is never allocated.
    ExpectFailure(Trim(source, RectValue(0, 0, 100000, 100000)), 5, "100 000 x 100 000");
    ExpectFailure(Trim(source, RectValue(0, 0, INT_MAX, INT_MAX)), 5, "INT_MAX x INT_MAX");
}

TEST(Trim, ErrorCodesInOrder) {
    const FaultyPictures p;
    const rt::ObjectRef none;
    struct Case {
        const char* name;
        const rt::ObjectRef& source;
        Value rect;
        int failCreations;
        int64_t code;
    };
    const Case cases[] = {
        {"source nil", none, RectValue(0, 0, 0, 0), 0, 2},
        {"source will not lock", p.wontLock, RectValue(0, 0, 0, 0), 0, 3},
        {"source of wrong type", p.wrongType, Value::nil(), 0, 3},
        {"trim area", p.good, RectValue(0, 0, 0, 0), 1, 30},
        {"no result", p.good, Value::nil(), 1, 5},
    };
    ExpectCodes(cases, [&](const Case& c) { return Trim(c.source, c.rect); });
    const rt::CallResult accelerated =
        fxtest::Call(p.good, "Vimo_Trim", {RectValue(-1, -1, 5, 4), Colour(0xFF), Value::boolean(true)});
    EXPECT_NE(accelerated.declaration.find("accelerated"), std::string::npos);
    EXPECT_EQ(Dib(accelerated.value.object), Dib(Trim(p.good, RectValue(-1, -1, 5, 4), 0xFF)));
}

TEST(Trim, LoopMatchesTheCodecLoopOnRandomAreas) {
    std::mt19937 rng(71);
    const int32_t height = 4;
    const auto body = [&](const vimo::LockedPicture& source, int32_t bits, int32_t width) {
        ForEachLevelAndStores([&](vimo::VectorLevel level, vimo::RowStores stores, const std::string& label) {
            for (int round = 0; round < 6; ++round) {
                std::uniform_int_distribution<int32_t> x(-width - 3, width + 3), y(-6, 6), w(1, 2 * width + 6);
                const vimo::TrimArea area{x(rng), y(rng), w(rng), 1 + int32_t(rng() % 10)};
                const uint32_t frame = uint32_t(rng()) & 0xFFFFFF;
                // The frame is filled typed; rows that show the source copy it by vectors above
                // SSE2, else typed, or for other formats through the codecs.
                const bool showsSource = area.left < width && area.left + area.width > 0 && area.top < height &&
                                         area.top + area.height > 0;
                const vimo::LoopPath shared = fxtest::SharedFormatPath({bits, vimo::RaisedDepth(bits)});
                const vimo::LoopPath path = !showsSource ? vimo::LoopPath::Formats
                                            : shared == vimo::LoopPath::Formats ? fxtest::TypedPathAt(level)
                                                                                : shared;
                ExpectSameResult(
                    int32_t(area.width), int32_t(area.height), vimo::RaisedDepth(bits), path,
                    [&](vimo::LockedPicture& r) { vimo::TrimLoop(source, r, area, frame, stores); },
                    [&](vimo::LockedPicture& r) { vimo::TrimLoopReference(source, r, area, frame); },
                    std::to_string(bits) + " bits, width " + std::to_string(width) + ", area " +
                        std::to_string(area.left) + " " + std::to_string(area.top) + " " +
                        std::to_string(area.width) + " " + std::to_string(area.height) + label);
            }
        });
    };
    ForEachRandomSource({16, 24, 32, 8, 4}, {1, 9, 30, 77}, height, rng, body);
}

}  // namespace
