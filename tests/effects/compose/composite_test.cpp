// Vimo_Composite and Vimo_CompositeWithMask through the host: weights, hand-worked mixes, the
// placement of overlays reaching past every edge, mask weights, depths, every error code in its
// order, and the specialised loops against the codec loop on random pictures.
#include "effects/compose/composite.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "tests/effects/compose/compose_tests.h"

namespace {

using namespace composetest;

// The arguments go in the order the host method takes them. A failed call gives a nil picture, and
// its code stays in LastError for the test to read.
rt::ObjectRef Composite(const rt::ObjectRef& source, const rt::ObjectRef& overlay, double fraction, int64_t left,
                        int64_t top) {
    return Picture(source, "Vimo_Composite", {Obj(overlay), Real(fraction), Int(left), Int(top)});
}

// There is no fraction here: each mask pixel supplies the weight for the overlay pixel at the same
// place, so the mask must have the overlay's size.
rt::ObjectRef CompositeMask(const rt::ObjectRef& source, const rt::ObjectRef& overlay, const rt::ObjectRef& mask,
                            int64_t left, int64_t top) {
    return Picture(source, "Vimo_CompositeWithMask", {Obj(overlay), Obj(mask), Int(left), Int(top)});
}

TEST(Composite, WeightsOfTheFraction) {
    // Both weights are cut down to whole 256ths separately. 0.3 gives 76.8 and 179.2, kept as 76
    // and 179, so the sum may fall short of 256. 0.999 gives 255 and 0: the source already drops
    // out, though the overlay does not yet have its full weight.
    const std::pair<double, vimo::CompositeWeights> cases[] = {
        {0.0, {0, 256}}, {0.3, {76, 179}}, {0.5, {128, 128}}, {1.0, {256, 0}}, {0.999, {255, 0}}};
    for (const auto& [fraction, weights] : cases) {
        const vimo::CompositeWeights w = vimo::WeightsOf(fraction);
        EXPECT_EQ(w.overlay, weights.overlay) << fraction;
        EXPECT_EQ(w.source, weights.source) << fraction;
    }
}

TEST(Composite, HandWorkedMixes) {
    struct Case {
        const char* name;
        int32_t bits;
        uint32_t source, overlay;
        double fraction;
        int64_t expected;
    };
    // Each channel is overlay x weight + source x weight, shifted right by 8. White on white at
    // 0.3 is 255 x 255 >> 8 = 254, one step darker, because the weights add up to 255. Half and
    // half in red is (128 x 128 + 16 x 128) >> 8 = 72, which is 0x48. In the 16-bit case the
    // stored 15 reads back as 15 x 8 = 120, or 0x78.
    const Case cases[] = {
        {"0.3 of white on white: 76 + 179 = 255", 24, 0xFFFFFF, 0xFFFFFF, 0.3, 0xFEFEFE},
        {"half and half", 24, 0x102030, 0x804020, 0.5, 0x483028},
        {"1.0 gives the overlay", 32, 0xAB102030, 0xCD804020, 1.0, 0x804020},
        {"0.0 gives the source", 24, 0x102030, 0x804020, 0.0, 0x102030},
        {"16 bits: 248 x 128 >> 8 = 124, stored 15", 16, 0x7FFF, 0x0000, 0.5, 0x787878},
    };
    for (const Case& c : cases) {
        const rt::ObjectRef source = fxtest::PictureOf(c.bits, 2, {c.source, c.source});
        // The one-pixel overlay lies at column 1 of a two-pixel picture, so column 0 shows in the
        // same result that pixels outside the overlay are left alone.
        const rt::ObjectRef result = Composite(source, fxtest::PictureOf(c.bits, 1, {c.overlay}), c.fraction, 1, 0);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(fxtest::LastError(), 0);
        // The untouched pixel is compared with the source as read back, not with the number in the
        // table, since 0x7FFF at 16 bits reads as 0xF8F8F8.
        EXPECT_EQ(Pixels(result), (std::vector<int64_t>{Pixels(source)[0], c.expected})) << c.name;
    }
}

TEST(Composite, FourthByteKeptOutsideTheOverlayOnly) {
    const rt::ObjectRef source = fxtest::PictureOf(32, 2, {0xAB102030, 0xCD405060});
    const rt::ObjectRef overlay = fxtest::PictureOf(32, 1, {0xEE000000});
    // With fraction 0.0 the overlay adds nothing, yet pixel 1 is still recomputed: its colour
    // stays 0x405060 while its fourth byte becomes 0, neither the source's 0xCD nor the overlay's
    // 0xEE. Pixel 0 lies outside the overlay and keeps 0xAB. The bytes are listed as stored: blue,
    // green, red, fourth.
    const rt::ObjectRef constant = Composite(source, overlay, 0.0, 1, 0);
    EXPECT_EQ(fxtest::PixelBytes(constant, 0, 0), (std::vector<uint8_t>{0x30, 0x20, 0x10, 0xAB}));
    EXPECT_EQ(fxtest::PixelBytes(constant, 1, 0), (std::vector<uint8_t>{0x60, 0x50, 0x40, 0x00}));
    // Mask weight 0 copies the source pixel as it is; any other weight recomputes it.
    for (const auto& [blue, fourth] : {std::pair<uint32_t, uint8_t>{0, 0xCD}, {1, 0x00}}) {
        const rt::ObjectRef masked = CompositeMask(source, overlay, fxtest::PictureOf(24, 1, {blue}), 1, 0);
        EXPECT_EQ(fxtest::PixelBytes(masked, 1, 0)[3], fourth) << blue;
    }
}

TEST(Composite, OverlayReachingPastTheEdges) {
    // A 10 x 10 overlay at (-5, -5) on an 8 x 8 picture shows its pixels 5..9 at 0..4.
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < 100; ++i) {
        // Every overlay pixel carries its own position, the column in green and the row in blue,
        // under a red of 0x80 that the source colour 0x123456 does not have. Column 7 of row 9 is
        // 0x800709, so a shift by even one pixel shows in the result.
        values.push_back(0x800000 | (i % 10) << 8 | i / 10);
    }
    const rt::ObjectRef overlay = fxtest::PictureOf(24, 10, values);
    const rt::ObjectRef source = fxtest::PictureOf(24, 8, std::vector<uint32_t>(64, 0x123456));
    for (const bool masked : {false, true}) {
        // The mask is 10 x 10 like the overlay, and its only table colour has blue 255, which
        // becomes weight 256. The masked call must therefore give exactly what fraction 1.0 gives.
        const rt::ObjectRef result =
            masked ? CompositeMask(source, overlay, fxtest::PictureOf(8, 10, std::vector<uint32_t>(100, 0), {0xFF}), -5,
                                   -5)
                   : Composite(source, overlay, 1.0, -5, -5);
        ASSERT_TRUE(result);
        const std::vector<int64_t> pixels = Pixels(result);
        for (int32_t y = 0; y < 8; ++y) {
            for (int32_t x = 0; x < 8; ++x) {
                // The offset of -5 puts overlay pixel (5, 5) at the top left corner, so (0, 0)
                // must read 0x800505 and (4, 4) 0x800909.
                const int64_t want = x <= 4 && y <= 4 ? int64_t(0x800000 | (x + 5) << 8 | (y + 5)) : 0x123456;
                EXPECT_EQ(pixels[size_t(y * 8 + x)], want) << x << ", " << y << (masked ? " masked" : "");
            }
        }
    }
}

TEST(Composite, PlacementEdgesIn64Bits) {
    struct Case {
        int32_t left, top, overlayWidth, overlayHeight;
        bool valid;
        vimo::Placement placement;
    };
    // The receiver is 4 x 3. The first and last columns and rows are inclusive and in the
    // receiver's coordinates: 3 x 2 at (-2, -1) covers columns -2 to 0 and rows -1 to 0, so only
    // pixel (0, 0) remains. An overlay that merely touches an edge from outside is refused. With
    // INT_MAX as a size, left 2 plus the width no longer fits 32 bits, and the last column must
    // still be clipped to 3.
    const Case cases[] = {
        {0, 0, 3, 2, true, {0, 0, 0, 0, 2, 1}},
        {4, 0, 3, 2, false, {}},   // left equal to the width
        {-3, 0, 3, 2, false, {}},  // left + width = 0
        {0, 3, 3, 2, false, {}},   // top equal to the height
        {0, -2, 3, 2, false, {}},  // top + height = 0
        {-2, -1, 3, 2, true, {-2, -1, 0, 0, 0, 0}},
        {3, 2, 3, 2, true, {3, 2, 3, 2, 3, 2}},
        {INT_MAX, 0, 3, 2, false, {}},
        {INT_MIN, 0, INT_MAX, 2, false, {}},
        {-1, -1, INT_MAX, INT_MAX, true, {-1, -1, 0, 0, 3, 2}},
        {0, INT_MIN + 1, 3, INT_MAX, false, {}},
        {2, 1, INT_MAX, INT_MAX, true, {2, 1, 2, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        vimo::Placement p{};
        EXPECT_EQ(vimo::PlaceOverlay(c.left, c.top, c.overlayWidth, c.overlayHeight, 4, 3, &p), c.valid) << c.left;
        // The placement is looked at only for accepted cases; nothing is expected of its fields
        // after a refusal.
        if (c.valid) {
            EXPECT_EQ(std::vector<int32_t>({p.left, p.top, p.firstCol, p.firstRow, p.lastCol, p.lastRow}),
                      std::vector<int32_t>({c.placement.left, c.placement.top, c.placement.firstCol,
                                            c.placement.firstRow, c.placement.lastCol, c.placement.lastRow}))
                << c.left << ", " << c.top;
        }
    }
    // The picture is 2 x 1 and the same value is used for left and top, so 0 is the only one of
    // these positions that shows any pixel. At 1 the column would still fit, but the row is
    // already past the bottom; at -1 the single row ends above the picture. All the others must
    // give code 14.
    const rt::ObjectRef source = fxtest::PictureOf(24, 2, {0, 0});
    for (const int32_t position : kExtremes) {
        const rt::ObjectRef result = Composite(source, source, 0.5, position, position);
        EXPECT_EQ(bool(result), position == 0) << position;
        EXPECT_EQ(fxtest::LastError(), result ? 0 : 14) << position;
    }
}

TEST(Composite, MaskWeights) {
    struct Case {
        const char* name;
        rt::ObjectRef mask;
        uint32_t source, overlay;
        int64_t expected;
    };
    // The weight is the mask's blue value, plus one from 128 up, so that 255 reaches the full 256;
    // 0xFFFF00 has no blue and leaves the source. White over black then gives 255 x 127 >> 8 = 126
    // and 255 x 129 >> 8 = 128. White at 16 bits decodes to 248 and weighs 249, which leaves 255 x
    // 7 >> 8 = 6 of a white source. For indexed masks it is the table colour that counts, not the
    // index.
    const Case cases[] = {
        {"127 stays 127", fxtest::PictureOf(24, 1, {127}), 0, 0xFFFFFF, 0x7E7E7E},
        {"128 becomes 129", fxtest::PictureOf(24, 1, {128}), 0, 0xFFFFFF, 0x808080},
        {"255 becomes 256: the overlay", fxtest::PictureOf(24, 1, {0xFFFFFF}), 0x123456, 0xABCDEF, 0xABCDEF},
        {"0: the source", fxtest::PictureOf(24, 1, {0xFFFF00}), 0x123456, 0xABCDEF, 0x123456},
        {"16-bit white: 249, 7/256 of the source", fxtest::PictureOf(16, 1, {0x7FFF}), 0xFFFFFF, 0, 0x060606},
        {"8-bit mask through its table", fxtest::PictureOf(8, 1, {1}, {0xFFFFFF, 0x80}), 0, 0xFFFFFF, 0x808080},
        {"1-bit mask through its table", fxtest::PictureOf(1, 1, {1}, {0, 0xFF}), 0x123456, 0xABCDEF, 0xABCDEF},
    };
    for (const Case& c : cases) {
        const rt::ObjectRef result =
            CompositeMask(fxtest::PictureOf(24, 1, {c.source}), fxtest::PictureOf(24, 1, {c.overlay}), c.mask, 0, 0);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(Pixels(result), std::vector<int64_t>{c.expected}) << c.name;
    }
}

TEST(Composite, ResultDepthIsTheReceiversRaisedTo16) {
    for (const int32_t bits : {1, 8, 16, 24, 32}) {
        // At 1 and 8 bits the values 0 and 1 are indexes and need a table; at the higher depths
        // they are the pixels themselves.
        const rt::ObjectRef source = fxtest::PictureOf(
            bits, 2, {0, 1}, bits <= 8 ? std::vector<uint32_t>{0xFF8747, 0} : std::vector<uint32_t>{});
        for (const int32_t overlayBits : {16, 24, 32}) {
            const rt::ObjectRef overlay = fxtest::PictureOf(overlayBits, 1, {0xFFFF});
            EXPECT_EQ(Depth(Composite(source, overlay, 0.5, 1, 0)), std::max(bits, 16)) << bits;
            // The overlay serves as its own mask, which meets the rule that both have the same
            // size. Its depth must have no influence: a 16-bit receiver stays at 16 even under a
            // 32-bit overlay.
            EXPECT_EQ(Depth(CompositeMask(source, overlay, overlay, 1, 0)), std::max(bits, 16)) << bits;
        }
    }
    // An 8-bit receiver: its table colour reduced to five bits per channel outside the overlay.
    const rt::ObjectRef indexed = fxtest::PictureOf(8, 2, {0, 1}, {0xFF8747, 0});
    // The top five bits of each channel survive: 0xFF becomes 0xF8, 0x87 becomes 0x80 and 0x47
    // becomes 0x40. The white overlay pixel is reduced in the same way.
    EXPECT_EQ(Pixels(Composite(indexed, fxtest::PictureOf(24, 1, {0xFFFFFF}), 1.0, 1, 0)),
              (std::vector<int64_t>{0xF88040, 0xF8F8F8}));
}

TEST(Composite, EveryErrorCodeInOrder) {
    const FaultyPictures p;
    const rt::ObjectRef none;
    const rt::ObjectRef& small = p.small;
    const rt::ObjectRef& smallOdd = p.smallOdd;
    struct Case {
        const char* name;
        const rt::ObjectRef& source;
        const rt::ObjectRef& overlay;
        double fraction;
        int32_t left;
        int failCreations;
        int64_t code;
    };
    const double nan = std::nan("");
    // Most cases also carry a fault that is checked later, which pins the order: nil source, nil
    // overlay, fraction, source lock, overlay lock, placement, creation of the result. The
    // pictures are 3 wide, so left 3 is just outside, while left 2 still shows one column and gets
    // as far as the failing creation. Not-a-number needs its own case because it compares false
    // with both limits.
    const Case constant[] = {
        {"source nil first", none, none, 2.0, 9, 0, 2},
        {"overlay nil", p.good, none, 2.0, 9, 0, 11},
        {"fraction above 1", p.wontLock, p.good, 1.0000001, 0, 0, 13},
        {"fraction below 0", p.good, p.good, -0.0000001, 0, 0, 13},
        {"fraction not a number", p.good, p.good, nan, 0, 0, 13},
        {"fraction infinite", p.good, p.good, kInf, 0, 0, 13},
        {"fraction minus infinity", p.good, p.good, -kInf, 0, 0, 13},
        {"source will not lock", p.wontLock, p.good, 0.5, 9, 0, 3},
        {"source of wrong type", p.wrongType, p.good, 0.5, 0, 0, 3},
        {"overlay will not lock", p.good, p.wontLock, 0.5, 9, 0, 12},
        {"overlay of wrong type", p.good, p.wrongType, 0.5, 0, 0, 12},
        {"placement", p.good, p.good, 0.5, 3, 1, 14},
        {"no result", p.good, p.good, 0.5, 2, 1, 5},
    };
    ExpectCodes(constant, [&](const Case& c) { return Composite(c.source, c.overlay, c.fraction, c.left, 0); });
    struct MaskCase {
        const char* name;
        const rt::ObjectRef& source;
        const rt::ObjectRef& overlay;
        const rt::ObjectRef& mask;
        int32_t left;
        int failCreations;
        int64_t code;
    };
    // The three nil checks come first and the first one to fail decides. From the placement on it
    // is the other way round: with left 3 and a bad mask the mask's code replaces 14, and a mask
    // wrong in both size and depth reports 9, not 8. All of these are settled before a result is
    // created, as the small mask with a failing creation shows. The size is held against the
    // overlay, so a mask as large as the receiver is refused over a smaller overlay.
    const MaskCase masked[] = {
        {"source nil first", none, none, none, 9, 0, 2},
        {"overlay nil", p.good, none, none, 9, 0, 11},
        {"mask nil", p.good, p.good, none, 9, 0, 6},
        {"source will not lock", p.wontLock, p.good, p.good, 9, 0, 3},
        {"overlay will not lock", p.good, p.wontLock, p.good, 9, 0, 12},
        {"placement", p.good, p.good, p.good, 3, 0, 14},
        {"mask lock after placement", p.good, p.good, p.wontLock, 3, 0, 7},
        {"mask of wrong type", p.good, p.good, p.wrongType, 0, 0, 7},
        {"mask size after placement", p.good, p.good, small, 3, 0, 8},
        {"mask the receiver's size, not the overlay's", p.good, small, p.good, 0, 0, 8},
        {"mask depth", p.good, p.good, p.oddDepth, 0, 0, 9},
        {"mask depth after size", p.good, p.good, smallOdd, 3, 0, 9},
        {"mask checks before the result", p.good, p.good, small, 0, 1, 8},
        {"no result", p.good, p.good, p.good, 0, 1, 5},
    };
    ExpectCodes(masked, [&](const MaskCase& c) { return CompositeMask(c.source, c.overlay, c.mask, c.left, 0); });
}

TEST(Composite, AcceleratedOverloadsRunTheSameRoutine) {
    std::mt19937 rng(3);
    const rt::ObjectRef source = fxtest::RandomPicture(9, 4, 24, rng);
    const rt::ObjectRef overlay = fxtest::RandomPicture(5, 3, 32, rng);
    const rt::ObjectRef mask = fxtest::RandomPicture(5, 3, 8, rng);
    const auto plain = Composite(source, overlay, 0.3, 2, 1);
    const auto plainMask = CompositeMask(source, overlay, mask, 2, 1);
    // Both values of the flag must find the overload that declares it and give the same DIB as the
    // plain call, so the flag may not change a single pixel.
    for (const bool accelerated : {true, false}) {
        const rt::CallResult a = fxtest::Call(source, "Vimo_Composite",
                                              {Obj(overlay), Real(0.3), Int(2), Int(1), Value::boolean(accelerated)});
        EXPECT_NE(a.declaration.find("accelerated"), std::string::npos);
        EXPECT_EQ(Dib(a.value.object), Dib(plain));
        const rt::CallResult m = fxtest::Call(source, "Vimo_CompositeWithMask",
                                              {Obj(overlay), Obj(mask), Int(2), Int(1), Value::boolean(accelerated)});
        EXPECT_NE(m.declaration.find("accelerated"), std::string::npos);
        EXPECT_EQ(Dib(m.value.object), Dib(plainMask));
    }
}

// The loops the routines pick against the codec loops, on random pictures of every format
// combination that has a specialised loop (and some that have not), with overlays placed
// partly outside the receiver on every side; the routine's own result against the codec loop too.
TEST(Composite, LoopsMatchTheCodecLoopOnRandomPictures) {
    std::mt19937 rng(41);
    const int32_t depths[] = {16, 24, 32, 8, 1};
    for (const int32_t bits : depths) {
        // 150: whole vectors of every level at every depth, then a tail.
        for (const int32_t width : {1, 17, 40, 150}) {
            const int32_t height = 5;
            const rt::ObjectRef picture = fxtest::RandomPicture(width, height, bits, rng, bits == 8 ? 200 : 0);
            vimo::LockedPicture source;
            ASSERT_TRUE(source.Lock(picture.get()));
            for (int round = 0; round < 8; ++round) {
                // The first five rounds give the overlay the receiver's format, which the
                // specialised loops need. The last three draw any depth and mostly exercise the
                // choice of path.
                const int32_t overlayBits = round < 5 ? bits : depths[rng() % 5];
                std::uniform_int_distribution<int32_t> side(1, width + 20);
                const int32_t ow = side(rng), oh = 1 + int32_t(rng() % 8);
                const rt::ObjectRef overlayPicture = fxtest::RandomPicture(ow, oh, overlayBits, rng);
                // The lowest left and top put the overlay just outside the receiver, and the
                // highest leave one column or row of it showing.
                std::uniform_int_distribution<int32_t> left(-ow, width - 1);
                std::uniform_int_distribution<int32_t> top(-oh, height - 1);
                int32_t x = left(rng), y = top(rng);
                vimo::Placement placement;
                // A draw that misses the receiver altogether is moved to (0, 0), which is always
                // accepted because both pictures are at least one pixel in size. The loops need a
                // placement that PlaceOverlay has accepted, since they do no check that would
                // return a code.
                if (!vimo::PlaceOverlay(x, y, ow, oh, width, height, &placement)) {
                    x = 0;
                    y = 0;
                    ASSERT_TRUE(vimo::PlaceOverlay(x, y, ow, oh, width, height, &placement));
                }
                vimo::LockedPicture overlay;
                ASSERT_TRUE(overlay.Lock(overlayPicture.get()));
                // Rounds 0 and 1 pin the two ends, where one weight is 0 and the other 256. The
                // rest use thousandths, where the weights may add up to 255.
                const double fraction = round == 0 ? 1.0 : (round == 1 ? 0.0 : double(rng() % 1001) / 1000.0);
                const vimo::CompositeWeights weights = vimo::WeightsOf(fraction);
                // The result's depth belongs in the choice of path as well: an 8-bit receiver with
                // an 8-bit overlay still writes 16-bit pixels.
                const int32_t depth = vimo::RaisedDepth(bits);
                const std::string what = std::to_string(bits) + "/" + std::to_string(overlayBits) + " width " +
                                         std::to_string(width) + " at " + std::to_string(x) + ", " + std::to_string(y);
                // Mixed or indexed formats fall to the reference loops themselves: nothing to compare.
                const vimo::LoopPath path = fxtest::SharedFormatPath({bits, overlayBits, depth});
                const int32_t maskBits = std::array<int32_t, 6>{32, 24, 16, 8, 4, 1}[rng() % 6];
                // The mask takes the overlay's size, as the host method would demand, but a depth
                // of its own, so the mask loop is tried with direct and indexed masks alike.
                const rt::ObjectRef maskPicture = fxtest::RandomPicture(ow, oh, maskBits, rng);
                vimo::LockedPicture mask;
                ASSERT_TRUE(mask.Lock(maskPicture.get()));
                if (path == vimo::LoopPath::Formats) {
                    // The constant mix by vectors at every level, stored through the caches and streamed.
                    ForEachLevelAndStores([&](vimo::VectorLevel level, vimo::RowStores stores, const std::string& label) {
                        ExpectSameResult(
                            width, height, depth, fxtest::TypedPathAt(level),
                            [&](vimo::LockedPicture& r) {
                                vimo::CompositeLoop(source, overlay, r, placement, weights, stores);
                            },
                            [&](vimo::LockedPicture& r) {
                                vimo::CompositeLoopReference(source, overlay, r, placement, weights);
                            },
                            what + label);
                    });
                    // The mask loop takes no kind of store, so it is compared once, on the plain
                    // typed path, and not at each vector level.
                    ExpectSameResult(
                        width, height, depth, path,
                        [&](vimo::LockedPicture& r) { vimo::CompositeMaskLoop(source, overlay, mask, r, placement); },
                        [&](vimo::LockedPicture& r) {
                            vimo::CompositeMaskLoopReference(source, overlay, mask, r, placement);
                        },
                        what + " mask " + std::to_string(maskBits));
                }
                // Round 2 is the first with a random fraction. It stands outside the branch above,
                // so indexed receivers, which have no typed loop, are checked through the host
                // too.
                if (round == 2) {
                    const rt::ObjectRef ours = Composite(picture, overlayPicture, fraction, x, y);
                    vimo::LockedPicture expected;
                    ASSERT_TRUE(vimo::LockNewResult(expected, width, height, depth));
                    vimo::CompositeLoopReference(source, overlay, expected, placement, weights);
                    // The finished picture is detached from its lock and handed to an owning
                    // reference, so that both results are compared as whole DIBs.
                    const rt::ObjectRef reference = rt::ObjectRef::adopt(expected.Detach());
                    EXPECT_EQ(Dib(ours), Dib(reference)) << what << " through the host";
                }
            }
        }
    }
}

}  // namespace
