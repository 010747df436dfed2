// Vimo_CrawlingAnts through the host: the dash counters along the four edges worked by hand,
// the marching of the state, one-row selections, clipping to the picture, huge ant sizes, and
// the error codes with the later check's code left, and the row copy against the codec copy.
#include "effects/compose/crawling_ants.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/effects/compose/compose_tests.h"

namespace {

using namespace composetest;

constexpr int64_t A = 0xFF0000, S = 0x0000FF, o = 0x808080;

rt::ObjectRef Ants(const rt::ObjectRef& source, const Value& rect, int64_t size, int64_t state) {
    return Picture(source, "Vimo_CrawlingAnts", {rect, Colour(0xAAFF0000), Colour(0xBB0000FF), Int(size), Int(state)});
}

rt::ObjectRef Grey(int32_t width, int32_t height) {
    return fxtest::PictureOf(24, width, std::vector<uint32_t>(size_t(width) * size_t(height), 0x808080));
}

TEST(CrawlingAnts, CountersAlongTheEdges) {
    // Size 2, state 0, selection 0..5 x 0..3 of a 7 x 5 picture. Top: counters 0 3 2 1 0 3; right
    // (rows 0..3): 2 1 0 3; left (rows 0..3): 0 3 2 1; bottom (row 3): 0 3 2 1 0 3.
    const std::vector<int64_t> expected = {
        A, S, S, A, A, S, o,  //
        S, o, o, o, o, A, o,  //
        S, o, o, o, o, A, o,  //
        A, S, S, A, A, S, o,  //
        o, o, o, o, o, o, o,
    };
    EXPECT_EQ(Pixels(Ants(Grey(7, 5), RectValue(0, 0, 6, 4), 2, 0)), expected);
    EXPECT_EQ(fxtest::LastError(), 0);
    // State 1 moves the top edge's dashes one pixel right: counters 1 0 3 2 1 0 (and the right edge
    // from 3 on, row 0 shadow).
    const std::vector<int64_t> top = Pixels(Ants(Grey(7, 5), RectValue(0, 0, 6, 4), 2, 1));
    EXPECT_EQ(std::vector<int64_t>(top.begin(), top.begin() + 6), (std::vector<int64_t>{A, A, S, S, A, S}));
}

TEST(CrawlingAnts, OneRowClippingAndColours) {
    // A selection one pixel high: the bottom edge (counter B: left column first) is what is left.
    // B: left column row 1 takes counter 0, then the bottom row 3 2 1 0.
    EXPECT_EQ(Pixels(Ants(Grey(4, 3), RectValue(0, 1, 4, 1), 2, 0)),
              (std::vector<int64_t>{o, o, o, o, S, S, A, A, o, o, o, o}));
    // A rectangle larger than the picture runs along the picture's border.
    const std::vector<int64_t> border = Pixels(Ants(Grey(3, 3), RectValue(-10, -10, 100, 100), 1, 0));
    EXPECT_EQ(border, (std::vector<int64_t>{A, S, S, S, o, A, S, A, S}));
    // Drawn 32-bit pixels get fourth byte 0; the others keep theirs. An 8-bit receiver gives 16 bits.
    const rt::ObjectRef wide = fxtest::PictureOf(32, 3, std::vector<uint32_t>(9, 0xCC808080));
    const rt::ObjectRef drawn = Ants(wide, RectValue(0, 0, 3, 3), 1, 0);
    EXPECT_EQ(fxtest::PixelBytes(drawn, 0, 0), (std::vector<uint8_t>{0, 0, 0xFF, 0}));
    EXPECT_EQ(fxtest::PixelBytes(drawn, 1, 1), (std::vector<uint8_t>{0x80, 0x80, 0x80, 0xCC}));
    EXPECT_EQ(Depth(Ants(fxtest::PictureOf(8, 1, {0}, {0}), Value::nil(), 1, 0)), 16);
}

TEST(CrawlingAnts, HugeSizes) {
    // Size INT_MAX: the period 2^32 - 2 passes 32 bits. From state 0 the counter wraps to the
    // period's end at once (shadow); from state INT_MAX it starts in the shadow and falls into the ants.
    EXPECT_EQ(Pixels(Ants(Grey(3, 2), Value::nil(), INT_MAX, 0)), (std::vector<int64_t>{A, S, S, S, S, S}));
    EXPECT_EQ(Pixels(Ants(Grey(3, 2), Value::nil(), INT_MAX, INT_MAX)), (std::vector<int64_t>{S, A, A, A, A, A}));
    EXPECT_EQ(fxtest::LastError(), 0);
}

TEST(CrawlingAnts, LoopMatchesTheCodecLoopOnRandomPictures) {
    std::mt19937 rng(37);
    const int32_t height = 5;
    const auto body = [&](const vimo::LockedPicture& source, int32_t bits, int32_t width) {
        const vimo::LoopPath shared = fxtest::SharedFormatPath({bits, vimo::RaisedDepth(bits)});
        ForEachLevelAndStores([&](vimo::VectorLevel level, vimo::RowStores stores, const std::string& label) {
            const int32_t left = int32_t(rng() % uint32_t(width)), top = int32_t(rng() % height);
            const vimo::Selection selection{left, top, left + int32_t(rng() % uint32_t(width - left)),
                                            top + int32_t(rng() % uint32_t(height - top))};
            const int64_t size = 1 + rng() % 4;
            const vimo::AntPattern pattern{size, int64_t(rng() % uint32_t(2 * size)), uint32_t(rng()) & 0xFFFFFF,
                                           uint32_t(rng()) & 0xFFFFFF};
            ExpectSameResult(
                width, height, vimo::RaisedDepth(bits),
                shared == vimo::LoopPath::Formats ? fxtest::TypedPathAt(level) : shared,
                [&](vimo::LockedPicture& r) { vimo::CrawlingAntsLoop(source, r, selection, pattern, stores); },
                [&](vimo::LockedPicture& r) { vimo::CrawlingAntsLoopReference(source, r, selection, pattern); },
                std::to_string(bits) + " bits, width " + std::to_string(width) + label);
        });
    };
    ForEachRandomSource({16, 24, 32, 8, 1}, {1, 9, 30, 77}, height, rng, body);
}

TEST(CrawlingAnts, ErrorCodesWithTheLaterOneLeft) {
    const FaultyPictures p;
    const rt::ObjectRef none;
    struct Case {
        const char* name;
        const rt::ObjectRef& source;
        Value rect;
        int64_t size, state;
        int failCreations;
        int64_t code;
    };
    const Case cases[] = {
        {"source nil", none, RectValue(9, 9, 1, 1), 0, -1, 0, 2},
        {"source will not lock", p.wontLock, RectValue(9, 9, 1, 1), 0, -1, 0, 3},
        {"source of wrong type", p.wrongType, Value::nil(), 1, 0, 0, 3},
        {"empty selection", p.good, RectValue(3, 0, 1, 1), 1, 0, 0, 29},
        {"size after selection", p.good, RectValue(3, 0, 1, 1), 0, 0, 0, 37},
        {"size INT_MIN", p.good, Value::nil(), INT_MIN, 0, 0, 37},
        {"state after selection", p.good, RectValue(3, 0, 1, 1), 3, 6, 0, 38},
        {"state negative", p.good, Value::nil(), 3, -1, 0, 38},
        {"state of twice the size", p.good, Value::nil(), INT_MAX, INT_MAX, 0, 0},
        {"no state check without a size", p.good, Value::nil(), -5, INT_MIN, 0, 37},
        {"checks before the result", p.good, Value::nil(), 1, 2, 1, 38},
        {"no result", p.good, Value::nil(), 1, 1, 1, 5},
    };
    ExpectCodes(cases, [&](const Case& c) { return Ants(c.source, c.rect, c.size, c.state); });
    const rt::CallResult accelerated =
        fxtest::Call(p.good, "Vimo_CrawlingAnts",
                     {Value::nil(), Colour(0xFF0000), Colour(0x0000FF), Int(1), Int(1), Value::boolean(true)});
    EXPECT_NE(accelerated.declaration.find("accelerated"), std::string::npos);
    EXPECT_EQ(Dib(accelerated.value.object), Dib(Ants(p.good, Value::nil(), 1, 1)));
}

}  // namespace
