// Vimo_Pixelate through the host: the block grid anchored at the selection and clipped to the
// picture only, truncated averages, the fourth byte, sums that pass 32 bits, huge block edges,
// the error codes in their order, and the typed block loop against the codec loop.
#include "effects/compose/pixelate.h"
#ifdef VIMO_HAVE_HWY
#include "effects/compose/pixelate_vector.h"
#endif

#include <gtest/gtest.h>

#include <random>

#include "tests/effects/compose/compose_tests.h"

namespace {

using namespace composetest;

rt::ObjectRef Pixelate(const rt::ObjectRef& source, const Value& rect, int64_t pixelation) {
    return Picture(source, "Vimo_Pixelate", {rect, Int(pixelation)});
}

// A 24-bit picture whose pixel (x, y) has red 10x, green 10y.
rt::ObjectRef Ramp(int32_t width, int32_t height) {
    std::vector<uint32_t> values;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            values.push_back(uint32_t(10 * x) << 16 | uint32_t(10 * y) << 8);
        }
    }
    return fxtest::PictureOf(24, width, values);
}

int64_t At(const std::vector<int64_t>& pixels, int32_t width, int32_t x, int32_t y) {
    return pixels[size_t(y) * size_t(width) + size_t(x)];
}

TEST(Pixelate, BlockGrid) {
    // 10 x 10, nil rectangle, blocks of 4: starts 0, 4, 8; the blocks at 8 are 2 wide or high.
    const std::vector<int64_t> grid = Pixels(Pixelate(Ramp(10, 10), Value::nil(), 4));
    EXPECT_EQ(At(grid, 10, 0, 0), 0x0F0F00);  // (0 + 10 + 20 + 30) / 4 = 15
    EXPECT_EQ(At(grid, 10, 3, 3), 0x0F0F00);
    EXPECT_EQ(At(grid, 10, 5, 2), 0x370F00);  // columns 4..7: 55
    EXPECT_EQ(At(grid, 10, 9, 9), 0x555500);  // the corner block of 4 pixels: 85
    EXPECT_EQ(At(grid, 10, 8, 0), 0x550F00);

    // A selection 9 wide from column 0 in a 12-wide picture: the block at 8 reaches column 11.
    const std::vector<int64_t> wide = Pixels(Pixelate(Ramp(12, 1), RectValue(0, 0, 9, 1), 4));
    EXPECT_EQ(wide, (std::vector<int64_t>{0x0F0000, 0x0F0000, 0x0F0000, 0x0F0000, 0x370000, 0x370000, 0x370000,
                                          0x370000, 0x5F0000, 0x5F0000, 0x5F0000, 0x5F0000}));

    // A 1 x 3 selection at (5, 5), blocks of 3: the 3 x 3 block at columns and rows 5..7.
    const std::vector<int64_t> small = Pixels(Pixelate(Ramp(10, 10), RectValue(5, 5, 1, 3), 3));
    const std::vector<int64_t> ramp = Pixels(Ramp(10, 10));
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            const bool block = x >= 5 && x <= 7 && y >= 5 && y <= 7;
            EXPECT_EQ(At(small, 10, x, y), block ? 0x3C3C00 : At(ramp, 10, x, y)) << x << ", " << y;
        }
    }
}

TEST(Pixelate, AveragesCopiesAndTheFourthByte) {
    EXPECT_EQ(Pixels(Pixelate(fxtest::PictureOf(24, 2, {0x000000, 0xFF0000}), Value::nil(), 2)),
              (std::vector<int64_t>{0x7F0000, 0x7F0000}));
    // Pixelation 1 copies, converted to the result's depth.
    const rt::ObjectRef indexed = fxtest::PictureOf(8, 2, {0, 1}, {0xFF8747, 0x0000FF});
    const rt::ObjectRef copy = Pixelate(indexed, Value::nil(), 1);
    EXPECT_EQ(Depth(copy), 16);
    EXPECT_EQ(Pixels(copy), (std::vector<int64_t>{0xF88040, 0x0000F8}));
    // 16 bits: the channels summed are those of the copied result (multiples of 8).
    EXPECT_EQ(Pixels(Pixelate(fxtest::PictureOf(16, 2, {0x7C00, 0x0000}), Value::nil(), 2)),
              (std::vector<int64_t>{0x780000, 0x780000}));
    const rt::ObjectRef fourth =
        Pixelate(fxtest::PictureOf(32, 3, {0xAA000010, 0xBB000020, 0xCC000030}), RectValue(0, 0, 1, 1), 2);
    EXPECT_EQ(fxtest::PixelBytes(fourth, 0, 0), (std::vector<uint8_t>{0x18, 0, 0, 0}));
    EXPECT_EQ(fxtest::PixelBytes(fourth, 1, 0), (std::vector<uint8_t>{0x18, 0, 0, 0}));
    EXPECT_EQ(fxtest::PixelBytes(fourth, 2, 0), (std::vector<uint8_t>{0x30, 0, 0, 0xCC}));
}

TEST(Pixelate, HugeBlocksAndSumsPast32Bits) {
    // Any edge beyond the picture makes one block of everything from the selection's corner on.
    const rt::ObjectRef ramp = Ramp(5, 5);
    for (const int32_t n : {5, 6, 1 << 30, INT_MAX}) {
        const std::vector<int64_t> pixels = Pixels(Pixelate(ramp, RectValue(1, 2, INT_MAX, INT_MAX), n));
        EXPECT_EQ(At(pixels, 5, 4, 4), 0x191E00) << n;  // red (10+20+30+40)/4, green (20+30+40)/3
        EXPECT_EQ(At(pixels, 5, 0, 4), 0x002800) << n;  // outside
    }
    // White 4200 x 4200 in one block: 255 x 17 640 000 does not fit in 32 bits.
    rt::ObjectRef white = fxtest::Host().newPicture(4200, 4200, 24);
    const rt::ObjectRef result = Pixelate(white, Value::nil(), 4200);
    ASSERT_TRUE(result);
    EXPECT_EQ(fxtest::Host().pixel(result.get(), 1234, 4000), 0xFFFFFF);
}

TEST(Pixelate, ErrorCodesInOrder) {
    const FaultyPictures p;
    const rt::ObjectRef none;
    struct Case {
        const char* name;
        const rt::ObjectRef& source;
        Value rect;
        int64_t pixelation;
        int failCreations;
        int64_t code;
    };
    const Case cases[] = {
        {"source nil", none, RectValue(9, 9, 1, 1), 0, 0, 2},
        {"source will not lock", p.wontLock, RectValue(9, 9, 1, 1), 0, 0, 3},
        {"source of wrong type", p.wrongType, Value::nil(), 0, 0, 3},
        {"empty selection before pixelation", p.good, RectValue(0, 0, 0, 1), 0, 0, 29},
        {"pixelation 0", p.good, Value::nil(), 0, 0, 21},
        {"pixelation negative", p.good, RectValue(0, 0, 1, 1), INT_MIN, 0, 21},
        {"pixelation before the result", p.good, Value::nil(), -1, 1, 21},
        {"no result", p.good, Value::nil(), 2, 1, 5},
    };
    ExpectCodes(cases, [&](const Case& c) { return Pixelate(c.source, c.rect, c.pixelation); });
    const rt::CallResult accelerated =
        fxtest::Call(p.good, "Vimo_Pixelate", {Value::nil(), Int(2), Value::boolean(true)});
    EXPECT_NE(accelerated.declaration.find("accelerated"), std::string::npos);
    EXPECT_EQ(Dib(accelerated.value.object), Dib(Pixelate(p.good, Value::nil(), 2)));
}

// Random selections and block edges on pictures of each depth at every vector level; then whole pictures cut into chunks of whole blocks, blocks wider than a chunk, and
// block rows taller than one group of 16-bit lane sums (257 rows of bytes, 2114 of 5-bit channels).
TEST(Pixelate, LoopsMatchTheCodecLoop) {
    std::mt19937 rng(61);
    struct Case {
        int32_t width, height;
        int32_t n;  // 0: random selections and edges of 1 to 7
    };
    const Case cases[] = {{1, 9, 0},       {13, 9, 0},    {40, 9, 0},       {150, 9, 0},   {301, 7, 0},
                          {2100, 3, 5},    {2100, 3, 1100}, {70, 600, 300}, {70, 2200, 2200}};
    for (const Case& c : cases) {
        ForEachRandomSource({16, 24, 32, 8, 4}, {c.width}, c.height, rng, [&](const vimo::LockedPicture& source,
                                                                           int32_t bits, int32_t width) {
            fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
                std::uniform_int_distribution<int32_t> x(0, width - 1), y(0, c.height - 1);
                const int32_t x0 = x(rng), x1 = x(rng), y0 = y(rng), y1 = y(rng);
                const vimo::Selection selection =
                    c.n == 0 ? vimo::Selection{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}
                             : vimo::Selection{0, 0, width - 1, c.height - 1};
                const int32_t n = c.n == 0 ? 1 + int32_t(rng() % 7) : c.n;
                const std::string what = std::to_string(bits) + " bits, " + std::to_string(width) + " x " +
                                         std::to_string(c.height) + ", n " + std::to_string(n) + " at " + vimo::VectorLevelName(level);
                // Other formats are copied through the codecs, then their blocks averaged typed.
                ExpectSameResult(
                    width, c.height, vimo::RaisedDepth(bits), fxtest::TypedPathAt(level),
                    [&](vimo::LockedPicture& r) { vimo::PixelateLoop(source, r, selection, n); },
                    [&](vimo::LockedPicture& r) { vimo::PixelateLoopReference(source, r, selection, n); }, what);
            });
        });
    }
}

#ifdef VIMO_HAVE_HWY
// The vector column sums against sums of the codec's colours, at each level above SSE2: counts
// below, at and past one vector (the last vector overlapping), and row counts either side of a
// group of 16-bit lane sums.
TEST(Pixelate, ColumnSumsByVectorsMatchTheCodec) {
    std::mt19937 rng(62);
    fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
        if (level == vimo::VectorLevel::kSse2) {
            return;
        }
        const int32_t vectorBytes = 16 << (int(level) - 1);  // SSE4 16, AVX2 32, AVX-512 64
        for (const int32_t bits : {16, 24, 32}) {
            const int32_t step = bits == 24 ? vectorBytes : vectorBytes / (bits / 8);
            struct Size {
                int32_t rows, count;
            };
            std::vector<Size> sizes = {{1, 1},      {1, step - 1},     {3, step},         {5, step + 1},
                                       {257, step}, {258, 2 * step + 3}, {300, 3 * step - 1}};
            if (bits == 16) {
                sizes.insert(sizes.end(), {{2114, step}, {2115, 2 * step - 1}});
            }
            for (const Size& size : sizes) {
                // Random pixels, and white ones, whose sums are the largest a group of rows can make.
                for (const bool white : {false, true}) {
                    const std::string what = std::to_string(bits) + " bits at " + vimo::VectorLevelName(level) +
                                             ", " + std::to_string(size.rows) + " rows of " +
                                             std::to_string(size.count) + (white ? ", white" : "");
                    const rt::ObjectRef picture = white ? fxtest::Host().newPicture(size.count, size.rows, bits)
                                                        : fxtest::RandomPicture(size.count, size.rows, bits, rng);
                    vimo::LockedPicture source;
                    ASSERT_TRUE(source.Lock(picture.get()));
                    std::vector<uint32_t> expected(3 * size_t(size.count), 0);
                    for (int32_t y = 0; y < size.rows; ++y) {
                        for (int32_t x = 0; x < size.count; ++x) {
                            const uint32_t colour = vimo::ReadColor(source, source.RowAddress(y), x);
                            for (int32_t c = 0; c < 3; ++c) {
                                expected[size_t(c * size.count + x)] += (colour >> (8 * c)) & 255;
                            }
                        }
                    }
                    std::vector<uint32_t> sums(3 * size_t(size.count), 0xDEADBEEF);
                    vimo::TakeLoopPath();
                    const int32_t done = vimo::PixelateColumnSumsVector(
                        bits, source.RowAddress(0), -ptrdiff_t(source.stride()), size.rows, size.count, sums.data(),
                        sums.data() + size.count, sums.data() + 2 * size.count);
                    EXPECT_EQ(vimo::TakeLoopPath(), vimo::LoopPath::Vector) << what;
                    EXPECT_EQ(vimo::LastVectorLevel(), level) << what;
                    if (size.count < step) {
                        EXPECT_EQ(done, 0) << what;
                        continue;
                    }
                    EXPECT_EQ(done, size.count) << what;
                    EXPECT_EQ(sums, expected) << what;
                }
            }
        }
    });
}

#endif

// Every quotient an average can be (n < 257 d), for every divisor up to 70 000 and for large ones:
// the product's quotient never falls as n grows, so n = k d − 1 and k d bound every n between.
TEST(Pixelate, ExactDivisorTruncatesAsDivision) {
    std::vector<uint32_t> divisors;
    for (uint32_t d = 1; d <= 70000; ++d) {
        divisors.push_back(d);
    }
    divisors.insert(divisors.end(), {(1u << 24) - 1, 1u << 24, 16843009, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE,
                                     0xFFFFFFFF});
    for (const uint32_t d : divisors) {
        const vimo::ExactDivisor divisor(d);
        for (uint64_t k = 0; k <= 256 && k * d <= 0xFFFFFFFF; ++k) {
            const uint32_t n = uint32_t(k * d);
            ASSERT_EQ(divisor.Divide(n), k) << n << " / " << d;
            if (k > 0) {
                ASSERT_EQ(divisor.Divide(n - 1), k - 1) << n - 1 << " / " << d;
            }
        }
        ASSERT_EQ(divisor.Divide(0xFFFFFFFF), 0xFFFFFFFF / d) << d;
    }
}

}  // namespace
