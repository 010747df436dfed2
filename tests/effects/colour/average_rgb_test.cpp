// Vimo_AverageRGB and Vimo_AverageRGBWithMask: the worked averages, weight boundaries, the
// Blend255 mask form, every error code in order, the table loops and the computed blocks against
// the formula.
#include "effects/colour/average_rgb.h"

#include <array>

#include "tests/effects/colour/colour_tests.h"

namespace {

using namespace colourtest;

TEST(AverageRgb, HandWorkedAverages) {
    ExpectCentreCases("Vimo_AverageRGB", {
        {"weights 0 copy", 24, {0x123456, 0xABCDEF}, 0xFFFFFF, 0.0, 0.0, 0.0, {0x123456, 0xABCDEF}},
        // (25600 + 51200) / 512 = 150.
        {"weight 1 gives the midpoint", 24, {0x646464, 0xC8C8C8}, 0xC8C8C8, 1.0, 1.0, 1.0, {0x969696, 0xC8C8C8}},
        // (0 + 16646400) / 65536 = 254: the centre is never quite reached.
        {"weight 255", 24, {0x000000, 0xFFFFFF}, 0xFFFFFF, 255.0, 255.0, 255.0, {0xFEFEFE, 0xFFFFFF}},
        // Red W = 128: (100 x 256 + 0) / 384 = 66; green W = 768: (25600 + 255 x 768) / 1024 = 216;
        // blue 0.999 -> W = 255: (25600 + 0) / 511 = 50.
        {"each channel its own weight", 32, {0xFF646464, 0x00000000}, 0xAA00FF00, 0.5, 3.0, 0.999,
         {0x42D832, 0x00BF00}},
        {"16 bits", 16, {0x7FFF, 0x0000}, 0x000000, 1.0, 1.0, 1.0, {0x787878, 0x000000}},
    });
}

TEST(AverageRgb, SelectionAndMask) {
    const rt::ObjectRef source = fxtest::PictureOf(32, 3, {0xAB646464, 0xAB646464, 0xAB646464});
    const rt::ObjectRef rect = Picture(source, "Vimo_AverageRGB",
                                       {RectValue(1, 0, 1, 1), Colour(0xC8C8C8), Real(1.0), Real(1.0), Real(1.0)});
    EXPECT_EQ(Pixels(rect), (std::vector<int64_t>{0x646464, 0x969696, 0x646464}));
    EXPECT_EQ(fxtest::PixelBytes(rect, 0, 0)[3], 0xAB);
    EXPECT_EQ(fxtest::PixelBytes(rect, 1, 0)[3], 0);
    // 150 blended with 100 at weight 128: (150 x 128 + 100 x 127) / 255 = 125.
    const rt::ObjectRef mask = fxtest::PictureOf(16, 3, {0x0010, 0x001F, 0x0000});
    const rt::ObjectRef masked = Picture(source, "Vimo_AverageRGBWithMask",
                                         {Obj(mask), Colour(0xC8C8C8), Real(1.0), Real(1.0), Real(1.0)});
    ASSERT_TRUE(masked);
    // 16-bit mask weights are the blue five bits x 8: 128 and 248 -> (150 x 248 + 100 x 7) / 255 = 148.
    EXPECT_EQ(Pixels(masked), (std::vector<int64_t>{0x7D7D7D, 0x949494, 0x646464}));
    EXPECT_EQ(fxtest::PixelBytes(masked, 2, 0)[3], 0);
}

TEST(AverageRgb, WeightBoundaries) { ExpectFactorBoundaries("Vimo_AverageRGB", 255.5); }

TEST(AverageRgb, EveryErrorCodeInOrder) { ExpectFactorFrameCodes("Vimo_AverageRGB"); }

TEST(AverageRgb, AcceleratedOverloadsRunTheSameRoutine) {
    ExpectAcceleratedSame("Vimo_AverageRGB", {Colour(0x30F080), Real(1.5), Real(0.25), Real(200.0)});
}

TEST(AverageRgb, LoopsMatchTheFormulaThroughTheCodecLoop) {
    ExpectCurveLoopsMatch<vimo::AverageCurve, vimo::TableBlend255Op, false>(31);
}

TEST(AverageRgb, ComputedBlocksGiveTheIntegerQuotient) {
    // Every weight and channel value, for centres at both ends and the middle.
    std::array<uint8_t, 48> in{};
    std::array<uint8_t, 48> out{};
    std::array<float, 48> base{};
    std::array<float, 48> divisor{};
    int wrong = 0;
    for (int weight = 0; weight <= 65280; ++weight) {
        for (int centre : {0, 128, 255}) {
            const vimo::AverageCurve curve{centre, weight};
            base.fill(float(centre * weight));
            divisor.fill(float(weight + 256));
            for (int first = 0; first < 256; first += 48) {
                for (int i = 0; i < 48; ++i) {
                    in[size_t(i)] = uint8_t((first + i) % 256);
                }
                vimo::AverageOp::Block<48>(in.data(), out.data(), base.data(), divisor.data());
                for (int i = 0; i < 48; ++i) {
                    wrong += out[size_t(i)] != curve(in[size_t(i)]);
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

#ifdef VIMO_HAVE_HWY
TEST(AverageRgb, VectorLoopsGiveTheIntegerQuotient) {
    // Every channel value for centres at both ends and the middle: every weight for 32 bits at
    // the best level, every 61st and the last otherwise; pixels of 32 bits whose channels run
    // through every value, and of 24 bits.
    std::vector<uint8_t> in(256 * 4), out(256 * 4);
    for (int v = 0; v < 256; ++v) {
        for (int c = 0; c < 4; ++c) {
            in[size_t(v * 4 + c)] = uint8_t(v + 85 * c);
        }
    }
    fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
        if (level == vimo::VectorLevel::kSse2) {
            return;  // the typed blocks, tested above
        }
        int wrong = 0;
        for (const int32_t bits : {32, 24}) {
            const int32_t bytes = bits / 8;
            const int step = level == vimo::BestVectorLevel() && bits == 32 ? 1 : 61;
            for (int weight = 0; weight <= 65280; weight = weight == 65280 ? 65281 : std::min(weight + step, 65280)) {
                for (int centre : {0, 128, 255}) {
                    const vimo::AverageCurve curve{centre, weight};
                    const float b = float(centre * weight), d = float(weight + 256);
                    const float base[4] = {b, b, b, 0.0f};
                    const float divisor[4] = {d, d, d, 16777216.0f};
                    vimo::TakeLoopPath();
                    const int32_t done = vimo::AverageColumnsVector(bits, base, divisor, in.data(), out.data(), 256);
                    ASSERT_EQ(vimo::TakeLoopPath(), vimo::LoopPath::Vector);
                    ASSERT_EQ(vimo::LastVectorLevel(), level);
                    // A few pixels may be left to spare; the first 192 already hold every value.
                    ASSERT_GE(done, 192);
                    for (int32_t i = 0; i < done * bytes; ++i) {
                        const bool fourth = bytes == 4 && i % 4 == 3;
                        wrong += out[size_t(i)] != (fourth ? 0 : curve(in[size_t(i)]));
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << vimo::VectorLevelName(level);
    });
}
#endif

TEST(AverageRgb, ComputedLoopsMatchTheFormulaThroughTheCodecLoop) {
    // The rectangle form's op; the mask form, through its tables, rides along.
    std::deque<vimo::ChannelTables> tables;
    using Formula = CurveFormulaOp<vimo::AverageCurve, false>;
    struct Made {
        uint32_t center;
        int32_t weights[3];
        Formula formula;
    };
    auto make = [&](std::mt19937& rng) {
        std::uniform_int_distribution<int32_t> weight(0, 65280);
        const uint32_t center = uint32_t(rng()) & 0xFFFFFF;
        const int32_t w[3] = {weight(rng), weight(rng) / 256, weight(rng) % 600};
        const vimo::Channels c = vimo::ChannelsOf(center);
        const Made made{center, {w[0], w[1], w[2]}, Formula{{c.red, w[0]}, {c.green, w[1]}, {c.blue, w[2]}}};
        tables.emplace_back(made.formula.red, made.formula.green, made.formula.blue);
        return made;
    };
    ExpectLoopsMatchTheCodecLoop(
        47,
        [&](std::mt19937& rng) {
            const Made m = make(rng);
            return std::pair{vimo::AverageOp(&tables.back(), m.center, m.weights[0], m.weights[1], m.weights[2]),
                             m.formula};
        },
        [&](std::mt19937& rng) {
            const Made m = make(rng);
            return std::pair{vimo::TableBlend255Op{&tables.back()}, m.formula};
        },
        // Runs of every depth are averaged by vectors.
        [](const vimo::AverageOp&, int32_t) { return true; }, TableBlendVectorised{});
}

}  // namespace
