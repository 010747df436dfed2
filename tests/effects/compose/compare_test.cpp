// Vimo_Compare and Vimo_Difference through the host: equality by decoded colours (fourth bytes,
// bit 15, padding and colour tables), geometry and bit counts, the difference map's colours and
// size, their error codes, and the fast paths against the codec paths on random picture pairs.
#include "effects/compose/compare.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "tests/effects/compose/compose_tests.h"

namespace {

using namespace composetest;

// W marks equal pixels and R differing ones. G stands where only the receiver has a pixel. B
// stands wherever the receiver has none, even if the compared picture has one there.
constexpr int64_t W = vimo::kDifferenceSame, R = vimo::kDifferenceDiffer, G = vimo::kDifferenceSourceOnly,
                  B = vimo::kDifferenceOutside;

// False stands both for unequal pictures and for a failed call, so a test that cares must read
// LastError too.
bool Compare(const rt::ObjectRef& source, const rt::ObjectRef& compare) {
    return fxtest::Call(source, "Vimo_Compare", {Obj(compare)}).value.integer != 0;
}

rt::ObjectRef Difference(const rt::ObjectRef& source, const rt::ObjectRef& compare) {
    return Picture(source, "Vimo_Difference", {Obj(compare)});
}

TEST(Compare, EqualByDecodedColours) {
    struct Case {
        const char* name;
        rt::ObjectRef a, b;
        bool same;
        std::vector<int64_t> map;
    };
    const std::vector<uint32_t> grey = {0x000000, 0x808080};
    // Compare and Difference follow different rules, so each case states both answers. 0xAA000001
    // and 0xBB000001 at 32 bits are equal for Compare, but the map marks them R because it takes
    // the fourth byte into account. Black at 16 bits against black at 24 is unequal for Compare
    // because the bit counts differ, yet its map is W. In the last case 2 x 1 meets 1 x 2: the 2 x
    // 2 map has W where both have a pixel, G where only the receiver has one, and B, B in the row
    // the receiver lacks.
    const Case cases[] = {
        {"24 bits equal", fxtest::PictureOf(24, 2, {1, 2}), fxtest::PictureOf(24, 2, {1, 2}), true, {W, W}},
        {"24 bits, one pixel differs",
         fxtest::PictureOf(24, 2, {1, 2}),
         fxtest::PictureOf(24, 2, {1, 3}),
         false,
         {W, R}},
        {"32 bits, fourth bytes differ",
         fxtest::PictureOf(32, 2, {0xAA000001, 2}),
         fxtest::PictureOf(32, 2, {0xBB000001, 2}),
         true,
         {R, W}},
        {"16 bits, bit 15 differs",
         fxtest::PictureOf(16, 2, {0x8001, 2}),
         fxtest::PictureOf(16, 2, {0x0001, 2}),
         true,
         {W, W}},
        {"16 against 24 bits", fxtest::PictureOf(16, 1, {0}), fxtest::PictureOf(24, 1, {0}), false, {W}},
        {"8 bits: other indexes, same colours",
         fxtest::PictureOf(8, 2, {0, 1}, grey),
         fxtest::PictureOf(8, 2, {1, 0}, {0x808080, 0x000000}),
         true,
         {W, W}},
        {"8 bits: same indexes, other tables",
         fxtest::PictureOf(8, 2, {0, 1}, grey),
         fxtest::PictureOf(8, 2, {0, 1}, {0x000000, 0x808081}),
         false,
         {W, R}},
        {"other widths", fxtest::PictureOf(24, 2, {1, 1}), fxtest::PictureOf(24, 1, {1, 1}), false, {W, G, B, B}},
    };
    for (const Case& c : cases) {
        // The nil receiver leaves code 2 behind, so the 0 expected after the real call proves that
        // success cleared it. The same is done again before Difference, since Compare has by then
        // reset the code.
        fxtest::Call(rt::ObjectRef(), "Vimo_Compare", {Obj(c.b)});
        EXPECT_EQ(Compare(c.a, c.b), c.same) << c.name;
        EXPECT_EQ(fxtest::LastError(), 0) << c.name;
        fxtest::Call(rt::ObjectRef(), "Vimo_Compare", {Obj(c.b)});
        const rt::ObjectRef map = Difference(c.a, c.b);
        ASSERT_TRUE(map) << c.name;
        EXPECT_EQ(fxtest::LastError(), 0) << c.name << ": cleared on success";
        EXPECT_EQ(Depth(map), 32);
        EXPECT_EQ(Pixels(map), c.map) << c.name;
    }
}

TEST(Compare, ItselfWithoutLocking) {
    const FaultyPictures p;
    // This picture refuses every lock, so a true answer with code 0 can only come from noticing
    // that both arguments are the same object before locking either.
    EXPECT_TRUE(Compare(p.wontLock, p.wontLock));
    EXPECT_EQ(fxtest::LastError(), 0);
    EXPECT_EQ(fxtest::Host().outstandingPictureLocks(), 0u);
}

TEST(Difference, MapOfPicturesOfOtherSizes) {
    // Receiver 4 x 2 against 2 x 3: a 4 x 3 map.
    const rt::ObjectRef a = fxtest::PictureOf(24, 4, {1, 2, 3, 4, 5, 6, 7, 8});
    const rt::ObjectRef b = fxtest::PictureOf(32, 2, {1, 0, 5, 6, 9, 9});
    const rt::ObjectRef map = Difference(a, b);
    ASSERT_TRUE(map);
    // Row 0 sets 1, 2, 3, 4 against 1, 0, which gives W, R and then G, G past the narrower
    // picture. Row 1 sets 5, 6, 7, 8 against 5, 6. Row 2 is B throughout, although b has 9, 9
    // there, because a has only two rows.
    EXPECT_EQ(Pixels(map), (std::vector<int64_t>{W, R, G, G, W, W, G, G, B, B, B, B}));
    // The other way round: pale blue wherever the receiver has no pixel.
    EXPECT_EQ(Pixels(Difference(b, a)), (std::vector<int64_t>{W, R, B, B, W, W, B, B, G, G, B, B}));
    // A 24-bit pixel against the same 32-bit pixel with a fourth byte: whole values differ.
    EXPECT_EQ(Pixels(Difference(fxtest::PictureOf(24, 1, {5}), fxtest::PictureOf(32, 1, {0x01000005}))),
              std::vector<int64_t>{R});
}

TEST(Compare, ErrorCodesOfBoth) {
    rt::Host& host = fxtest::Host();
    const FaultyPictures p;
    const rt::ObjectRef none;
    struct Case {
        const char* name;
        const rt::ObjectRef& source;
        const rt::ObjectRef& compare;
        int failCreations;
        int64_t code;
    };
    // The cases hold references, so p and none must outlive the array. Several carry two faults to
    // fix the order of the checks. A nil compare gives 40 even when the receiver is nil or will
    // not lock, so both nil checks come before any lock. A receiver of the wrong type with a
    // compare that will not lock gives 3, so the receiver's lock is reported first.
    const Case cases[] = {
        {"both nil: the later code", none, none, 0, 40},
        {"receiver nil", none, p.good, 0, 2},
        {"compare nil", p.wontLock, none, 0, 40},
        {"receiver will not lock", p.wontLock, p.good, 0, 3},
        {"receiver of wrong type", p.wrongType, p.wontLock, 0, 3},
        {"compare will not lock", p.good, p.wontLock, 0, 41},
        {"compare of wrong type", p.good, p.wrongType, 0, 41},
        {"no map", p.good, p.small, 1, 5},
    };
    for (const Case& c : cases) {
        // A failing creation concerns Difference alone, since Compare answers with a number and
        // has no picture to create.
        if (c.failCreations == 0) {
            EXPECT_FALSE(Compare(c.source, c.compare)) << c.name;
            EXPECT_EQ(fxtest::LastError(), c.code) << c.name;
        }
        host.failNextPictureCreations(c.failCreations);
        const rt::ObjectRef map = Difference(c.source, c.compare);
        // Set back to 0 so that a failure the call did not use up cannot hit a picture created
        // later.
        host.failNextPictureCreations(0);
        ExpectFailure(map, c.code, std::string(c.name) + " (difference)");
    }
    // The extra boolean selects the overload whose declaration mentions "accelerated". Passing
    // false must still give the plain answer.
    const rt::CallResult accelerated = fxtest::Call(p.good, "Vimo_Compare", {Obj(p.good), Value::boolean(false)});
    EXPECT_NE(accelerated.declaration.find("accelerated"), std::string::npos);
    EXPECT_EQ(accelerated.value.integer, 1);
}

// A DIB with one random bit flipped somewhere in its rows (padding, fourth bytes and bit 15
// included), or none.
std::vector<uint8_t> Flipped(std::vector<uint8_t> dib, uint32_t tableLength, std::mt19937& rng) {
    // The rows follow the 40-byte header and four bytes for each table entry. Flipping only from
    // here on leaves size, format and colour table the same in both pictures.
    const size_t start = 40 + 4 * size_t(tableLength);
    // About one DIB in four comes back unchanged, so that equal pairs turn up as well.
    if (rng() % 4 != 0) {
        const size_t at = start + rng() % (dib.size() - start);
        dib[at] = uint8_t(dib[at] ^ (1u << (rng() % 8)));
    }
    return dib;
}

TEST(Compare, RowsDifferingOnlyInBitsNoColourCarries) {
    // Every row differs in its unused bits, so that each is compared by its colour bits; widths
    // give whole blocks of words, tails, and both.
    std::mt19937 rng(5);
    for (const int32_t bits : {32, 16}) {
        // The bits that carry no colour: the fourth byte at 32 bits, bit 15 at 16 bits.
        const uint32_t unused = bits == 32 ? 0xFF000000u : 0x8000u;
        for (const int32_t width : {1, 15, 16, 17, 40, 150}) {
            const int32_t height = 3;
            std::vector<uint32_t> values(size_t(width) * height);
            for (uint32_t& v : values) {
                v = uint32_t(rng()) & (bits == 32 ? 0xFFFFFFFFu : 0xFFFFu);
            }
            std::vector<uint32_t> other = values;
            for (uint32_t& v : other) {
                v ^= unused;
            }
            const rt::ObjectRef first = fxtest::PictureOf(bits, width, values);
            const std::string what = std::to_string(bits) + " bits, width " + std::to_string(width);
            struct Case {
                const char* name;
                int64_t pixel;  // whose colour bit 0 is flipped too, or -1
                bool same;
            };
            // The last case needs a row wider than 16 pixels. At width 17 it changes pixel 20,
            // which is column 3 of the second row. Narrower pictures get -1 there, so nothing but
            // the unused bits differs and the pair must still be equal.
            const Case cases[] = {
                {"unused bits only", -1, true},
                {"and a colour in the first row", std::uniform_int_distribution<int64_t>(0, width - 1)(rng), false},
                {"and the last colour", int64_t(values.size()) - 1, false},
                {"and a colour near the start of the second row", width > 16 ? width + 3 : -1, width <= 16},
            };
            for (const Case& c : cases) {
                std::vector<uint32_t> changed = other;
                if (c.pixel >= 0) {
                    // Bit 0 is the lowest bit of blue in both formats, the smallest change of
                    // colour there is.
                    changed[size_t(c.pixel)] ^= 1;
                }
                const rt::ObjectRef second = fxtest::PictureOf(bits, width, changed);
                vimo::LockedPicture a, b;
                ASSERT_TRUE(a.Lock(first.get()));
                ASSERT_TRUE(b.Lock(second.get()));
                // The result is dropped on purpose: it clears any path noted by an earlier loop,
                // so the reading after SameColours belongs to that call. The reference runs only
                // after that reading, so it cannot disturb it.
                vimo::TakeLoopPath();
                EXPECT_EQ(vimo::SameColours(a, b), c.same) << what << ", " << c.name;
                EXPECT_EQ(vimo::TakeLoopPath(), vimo::LoopPath::Formats) << what;
                EXPECT_EQ(vimo::SameColoursReference(a, b), c.same) << what << ", " << c.name;
            }
        }
    }
}

TEST(Compare, FastPathsMatchTheCodecPaths) {
    std::mt19937 rng(77);
    // Counts of both outcomes, checked at the end, because random pairs that all came out equal or
    // all different would prove little.
    int same = 0, differ = 0;
    for (const int32_t bits : {16, 24, 32, 8, 4, 1}) {
        // 150: whole vectors of every level, then a tail.
        for (const int32_t width : {1, 3, 17, 150}) {
            for (int round = 0; round < 12; ++round) {
                const int32_t height = 1 + int32_t(rng() % 4);
                // The table is full for its depth, so every random index has an entry. Masking
                // with 0x03 leaves four levels per channel, so the 256 entries of an 8-bit table
                // share at most 64 colours and different indexes can mean equal ones.
                const uint32_t tableLength = bits <= 8 ? 1u << bits : 0;
                std::vector<uint32_t> table(tableLength);
                for (uint32_t& entry : table) {
                    entry = uint32_t(rng()) & 0x03030303;  // few colours, so that other indexes may match
                }
                const std::vector<uint8_t> dib =
                    fxtest::MakeDib(width, height, bits, table, [&](int32_t, int32_t) { return uint32_t(rng()); });
                const rt::ObjectRef first = fxtest::PictureFromDib(dib);
                const rt::ObjectRef second = fxtest::PictureFromDib(Flipped(dib, tableLength, rng));
                vimo::LockedPicture a, b;
                ASSERT_TRUE(a.Lock(first.get()));
                ASSERT_TRUE(b.Lock(second.get()));
                // The codec path's answer is the expected value for both the fast path and the
                // call through the host.
                const bool reference = vimo::SameColoursReference(a, b);
                (reference ? same : differ)++;
                EXPECT_EQ(vimo::SameColours(a, b), reference) << bits << " bits, width " << width;
                EXPECT_EQ(Compare(first, second), reference);

                // Against a picture of another size and perhaps another format.
                const int32_t otherBits = round % 2 == 0 ? bits : std::array<int32_t, 4>{16, 24, 32, 8}[rng() % 4];
                const rt::ObjectRef other =
                    round % 3 == 0
                        ? second
                        : fxtest::RandomPicture(1 + int32_t(rng() % 20), 1 + int32_t(rng() % 5), otherBits, rng);
                vimo::LockedPicture c;
                ASSERT_TRUE(c.Lock(other.get()));
                // The map takes the larger of each dimension separately: 17 x 2 against 5 x 4
                // gives 17 x 4, a size neither picture has.
                const int32_t mapWidth = std::max(a.width(), c.width()), mapHeight = std::max(a.height(), c.height());
                // The expected path comes from the locked pictures' own bit counts, since every
                // third round reuses the second picture, which has the receiver's format whatever
                // was drawn above.
                const vimo::LoopPath typed = fxtest::SharedFormatPath({a.bitCount(), c.bitCount()});
                // Where the two formats have a typed loop, the expected path also depends on the
                // vector level; otherwise the same path is expected at every level and with either
                // kind of store.
                ForEachLevelAndStores([&](vimo::VectorLevel level, vimo::RowStores stores, const std::string& label) {
                    ExpectSameResult(
                        mapWidth, mapHeight, 32,
                        typed == vimo::LoopPath::Formats ? fxtest::TypedPathAt(level) : typed,
                        [&](vimo::LockedPicture& r) { vimo::DifferenceLoop(a, c, r, stores); },
                        [&](vimo::LockedPicture& r) { vimo::DifferenceLoopReference(a, c, r); },
                        std::to_string(bits) + " against " + std::to_string(otherBits) + label);
                });
            }
        }
    }
    // With 288 pairs and about a quarter of them left unflipped, both counts should end well above
    // 20.
    EXPECT_GT(same, 20);
    EXPECT_GT(differ, 20);
}

}  // namespace
