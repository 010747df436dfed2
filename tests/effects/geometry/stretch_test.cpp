// Vimo_Stretch and ResampleRows: the box filter's worked rows, copies, the mask stretched in step,
// the limits of the 32-bit weights, every stage's failure without a picture left behind, and the
// format loops against the codec loop.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

#include "effects/pictures/row_copy.h"
#include "effects/geometry/resample_vector.h"
#include "effects/geometry/stretch.h"
#include "effects/pictures/vector_level.h"
#include "tests/effects/geometry/geometry_tests.h"

namespace {

using namespace geotest;
using vimo::LockedPicture;

rt::ObjectRef Stretch(const rt::ObjectRef& source, int64_t width, int64_t height) {
    return fxtest::Call(source, "Vimo_Stretch", {Int(width), Int(height)}).value.object;
}

std::vector<uint32_t> Greys(std::initializer_list<uint32_t> levels) {
    std::vector<uint32_t> colours;
    for (uint32_t level : levels) {
        colours.push_back(level * 0x010101u);
    }
    return colours;
}

std::vector<int64_t> GreyPixels(std::initializer_list<int64_t> levels) {
    std::vector<int64_t> colours;
    for (int64_t level : levels) {
        colours.push_back(level * 0x010101);
    }
    return colours;
}

TEST(Stretch, WorkedRows) {
    struct Case {
        const char* name;
        int32_t sourceWidth;
        std::vector<uint32_t> source;
        int32_t width, height;
        std::vector<int64_t> expected;
    };
    const Case cases[] = {
        {"2 -> 3: 127.5 truncated", 2, Greys({0, 255}), 3, 1, GreyPixels({0, 127, 255})},
        {"3 -> 2: 84 and 255", 3, Greys({0, 255, 255}), 2, 1, GreyPixels({84, 255})},
        {"width 1: the truncated mean of each row", 3, Greys({10, 20, 40, 0, 0, 1}), 1, 2, GreyPixels({23, 0})},
        {"1 x 1: the mean of the row means", 3, Greys({10, 20, 40, 0, 0, 1}), 1, 1, GreyPixels({11})},
        {"channels apart", 2, {0x00FF10, 0x100000}, 3, 1, {0x00FF10, 0x087F08, 0x100000}},
    };
    for (const Case& t : cases) {
        const rt::ObjectRef result = Stretch(fxtest::PictureOf(24, t.sourceWidth, t.source), t.width, t.height);
        ASSERT_TRUE(result) << t.name;
        EXPECT_EQ(fxtest::LastError(), 0);
        EXPECT_EQ(SizeOf(result), (Size{t.width, t.height})) << t.name;
        EXPECT_EQ(Pixels(result), t.expected) << t.name;
        EXPECT_FALSE(fxtest::Host().mask(result.get(), false)) << "no mask requested for " << t.name;
    }
}

TEST(Stretch, SameSizeCopiesAndDepths) {
    std::mt19937 rng(21);
    for (int32_t bits : {16, 24, 32}) {
        const rt::ObjectRef source = fxtest::RandomPicture(7, 5, bits, rng);
        const rt::ObjectRef result = Stretch(source, 7, 5);
        ASSERT_TRUE(result);
        EXPECT_EQ(Depth(result), bits);
        for (int32_t y = 0; y < 5; ++y) {
            for (int32_t x = 0; x < 7; ++x) {
                std::vector<uint8_t> want = fxtest::PixelBytes(source, x, y);
                want.back() &= bits == 16 ? 0x7F : (bits == 32 ? 0x00 : 0xFF);
                EXPECT_EQ(fxtest::PixelBytes(result, x, y), want) << bits << " bits at " << x << ", " << y;
            }
        }
    }
    const rt::ObjectRef palette = fxtest::PictureOf(8, 2, {1, 0}, {0x00FF8747, 0x00808080});
    const rt::ObjectRef result = Stretch(palette, 2, 1);
    EXPECT_EQ(Depth(result), 16);
    EXPECT_EQ(Pixels(result), (std::vector<int64_t>{0x808080, 0xF88040}));
}

TEST(Stretch, MaskIsStretchedInStep) {
    const rt::ObjectRef source = fxtest::PictureOf(24, 2, Greys({0, 255, 255, 0}));
    const rt::ObjectRef mask = fxtest::Host().newGreyPicture(2, 2);
    const uint32_t levels[] = {0, 255, 64, 128};
    for (int i = 0; i < 4; ++i) {
        fxtest::Host().setPixel(mask.get(), i % 2, i / 2, levels[i]);
    }
    fxtest::Host().setMask(source.get(), mask);
    const rt::ObjectRef result = Stretch(source, 3, 1);
    ASSERT_TRUE(result);
    EXPECT_EQ(Pixels(result), GreyPixels({127, 127, 127}));
    const rt::ObjectRef resultMask = MaskOf(result);
    ASSERT_TRUE(resultMask);
    // Rows first: 0, 127, 255 and 64, 96, 128; then the mean of each column.
    EXPECT_EQ(Pixels(resultMask), GreyPixels({32, 111, 191}));
    EXPECT_EQ(Pixels(mask), GreyPixels({0, 255, 64, 128})) << "the receiver's mask is unchanged";
}

TEST(Stretch, ArgumentsAndLimits) {
    rt::Host& host = fxtest::Host();
    const rt::ObjectRef none;
    const rt::ObjectRef small = host.newPicture(3, 2, 24);
    const rt::ObjectRef wide = host.newPicture(32769, 1, 16);
    const rt::ObjectRef tall = host.newPicture(1, 32769, 16);
    const rt::ObjectRef widest = host.newPicture(32768, 1, 16);
    struct Case {
        const char* name;
        const rt::ObjectRef& source;
        int64_t width, height;
        int64_t code;
    };
    const Case cases[] = {
        {"width 0 and height 0: the later code", small, 0, 0, 26},
        {"width 0", small, 0, 1, 25},
        {"height -1", small, 1, -1, 26},
        {"nil with good sizes", none, 5, 5, 2},
        {"nil with bad width", none, 0, 5, 25},
        {"width 65536", small, 65536, 1, 25},
        {"height 65536", small, 1, 65536, 26},
        {"INT_MAX and INT_MIN", small, INT_MAX, INT_MIN, 26},
        {"width 65535 is drawn", small, 65535, 1, 0},
        {"32769 : 1 across", wide, 1, 1, 25},
        {"32769 : 1 down", tall, 1, 1, 26},
        {"32768 : 1 is drawn", widest, 1, 1, 0},
    };
    for (const Case& t : cases) {
        const rt::ObjectRef result = Stretch(t.source, t.width, t.height);
        EXPECT_EQ(fxtest::LastError(), t.code) << t.name;
        EXPECT_EQ(bool(result), t.code == 0) << t.name;
    }
    // A 32768 : 1 reduction of white is white.
    EXPECT_EQ(Pixels(Stretch(widest, 1, 1)), (std::vector<int64_t>{0xF8F8F8}));
}

TEST(Stretch, EveryStageFailsCleanly) {
    rt::Host& host = fxtest::Host();
    std::mt19937 rng(4);
    const rt::ObjectRef plain = fxtest::RandomPicture(9, 4, 24, rng);
    const rt::ObjectRef masked = fxtest::RandomPicture(9, 4, 24, rng);
    AttachRandomMask(masked, rng);
    const rt::ObjectRef wontLock = host.newPicture(9, 4, 24);
    host.setLockFault(wontLock.get(), rt::LockFault::HandleWontLock);
    const rt::ObjectRef maskWontLock = host.newPicture(9, 4, 24);
    const rt::ObjectRef badMask = host.newGreyPicture(9, 4);
    host.setMask(maskWontLock.get(), badMask);
    host.setLockFault(badMask.get(), rt::LockFault::WrongType);
    struct Case {
        const char* name;
        const rt::ObjectRef& source;
        int successes;  // creations let through before one is refused; -1: none refused
        int64_t code;
    };
    const Case cases[] = {
        {"source will not lock", wontLock, -1, 3},
        {"source mask will not lock", maskWontLock, -1, 3},
        {"A", plain, 0, 4},           {"B", plain, 1, 4},           {"C", plain, 2, 4},
        {"result", plain, 3, 5},      {"plain succeeds", plain, 4, 0},
        {"A", masked, 0, 4},          {"A's mask", masked, 1, 4},   {"B", masked, 2, 4},
        {"B's mask", masked, 3, 4},   {"C", masked, 4, 4},          {"C's mask", masked, 5, 4},
        {"result", masked, 6, 5},     {"result's mask", masked, 7, 5}, {"masked succeeds", masked, 8, 0},
    };
    for (const Case& t : cases) {
        // At most two pictures besides the source, with their masks, live at once; a stage that
        // is made but will not lock fails as one that is not made.
        for (Fault fault : {Fault::Creation, Fault::Lock}) {
            ExpectCleanRun([&] { return Stretch(t.source, 5, 7); }, t.successes, t.code,
                           t.source.get() == masked.get() ? 4 : 2, t.name, fault);
        }
    }
}

TEST(Stretch, AcceleratedOverloadIsTheSame) {
    std::mt19937 rng(8);
    const rt::ObjectRef source = fxtest::RandomPicture(6, 5, 32, rng);
    for (bool accelerated : {false, true}) {
        const rt::CallResult r = fxtest::Call(source, "Vimo_Stretch", {Int(4), Int(9), Bool(accelerated)});
        EXPECT_NE(r.declaration.find("accelerated"), std::string::npos);
        EXPECT_EQ(Dib(r.value.object), Dib(Stretch(source, 4, 9)));
    }
}

TEST(ResampleRows, FormatLoopsMatchTheCodecLoop) {
    // The typed loops are the SSE2 level's; above it 24 and 32 bits have vector loops of their own.
    vimo::LimitVectorLevel(vimo::VectorLevel::kSse2);
    std::mt19937 rng(12);
    std::uniform_int_distribution<int32_t> side(1, 90);
    for (int32_t bits : kSourceDepths) {
        for (int round = 0; round < 6; ++round) {
            const int32_t sw = round == 0 ? 1 : side(rng);
            const int32_t dw = round == 1 ? 1 : side(rng);
            const int32_t h = 1 + round;
            const rt::ObjectRef picture = fxtest::RandomPicture(sw, h, bits, rng, bits == 8 ? 200 : 0);
            const std::string what = std::to_string(bits) + " bits " + std::to_string(sw) + " -> " + std::to_string(dw);
            for (bool greyscale : {false, true}) {
                LockedPicture source;
                ASSERT_TRUE(source.Lock(picture.get(), greyscale && bits == 8));
                auto fast = [&](const LockedPicture& d) { vimo::ResampleRows(source, d); };
                auto reference = [&](const LockedPicture& d) { vimo::ResampleRowsReference(source, d); };
                if (greyscale) {
                    // Into a host mask, from a mask of any depth.
                    ExpectSameBytes([&] { return fxtest::Host().newGreyPicture(dw, h); }, true, fast, reference,
                                    what + " into grey");
                    continue;
                }
                for (int32_t depth : {16, 24, 32}) {
                    ExpectSameBytes([&] { return fxtest::Host().newPicture(dw, h, depth); }, false, fast, reference,
                                    what + " into " + std::to_string(depth));
                }
            }
        }
    }
    vimo::LimitVectorLevel(vimo::BestVectorLevel());
}

// The loop a whole-factor pass runs above SSE2: equal 16- and 24-bit widths are copied; the
// repeating loop takes factors whose copies of a pixel fit a pattern, on rows of at least a
// vector; the lookup of lanes takes the rest at 24 and 32 bits, and the typed loop (Taps here) at
// 16.
vimo::RowKernel WholeFactorKernel(vimo::VectorLevel level, int32_t bits, int32_t factor, int32_t width) {
    const int32_t bytes = bits / 8;
    const int32_t vectorBytes = level == vimo::VectorLevel::kAvx512 ? 64 : (level == vimo::VectorLevel::kAvx2 ? 32 : 16);
    if (bytes != 4 && factor == 1) {
        return vimo::RowKernel::Copy;
    }
    if (bytes * factor <= vimo::kMaxRepeatBytes && width * bytes >= vectorBytes) {
        return vimo::RowKernel::Repeat;
    }
    return bytes == 2 ? vimo::RowKernel::Taps : vimo::RowKernel::Lookup;
}

// 16, 24 and 32 bits into their own format by the taps' vector loops, at every level the machine has,
// enlarging and reducing up to 3 : 1 (two, three and four source pixels a destination pixel, in
// up to three vectors of source pixels) on rows longer and shorter than a vector; reductions
// beyond four taps a pixel keep the typed loop.
TEST(ResampleRows, VectorLoopsMatchTheCodecLoop) {
    struct Case {
        int32_t sourceWidth, destinationWidth;
        bool vector;
    };
    std::vector<Case> cases = {{1, 22, true},  {2, 3, true},    {3, 2, true},     {37, 64, true},  {64, 37, true},
                               {90, 45, true}, {45, 91, true},  {31, 31, true},   {17, 16, true},  {200, 399, true},
                               {90, 10, false}, {200, 7, false}, {4096, 3000, true}, {90, 40, true},
                               {100, 34, true}, {4096, 2000, true}};
    std::mt19937 rng(31);
    for (int round = 0; round < 12; ++round) {
        const int32_t sw = std::uniform_int_distribution<int32_t>(1, 120)(rng);
        cases.push_back({sw, std::uniform_int_distribution<int32_t>((sw + 1) / 2, 250)(rng), true});
    }
    fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
        for (int32_t bits : {16, 24, 32}) {
            for (const Case& t : cases) {
                const int32_t h = 1 + int32_t(rng() % 3);
                const rt::ObjectRef picture = fxtest::RandomPicture(t.sourceWidth, h, bits, rng);
                LockedPicture source;
                ASSERT_TRUE(source.Lock(picture.get()));
                for (bool white : {false, true}) {
                    // A white source sums every channel to exactly 255 × span: a quotient rounded
                    // below it would show.
                    for (int32_t y = 0; y < h && white; ++y) {
                        std::memset(source.RowAddress(y), 0xFF, size_t(source.stride()));
                    }
                    const std::string what = std::string(vimo::VectorLevelName(level)) + " " +
                                             std::to_string(bits) + " bits " + std::to_string(t.sourceWidth) +
                                             " -> " + std::to_string(t.destinationWidth) + (white ? " white" : "");
                    // A 16-bit whole factor the repeating loop leaves goes by the typed loop.
                    const bool copyLeft = t.destinationWidth % t.sourceWidth == 0 &&
                                          WholeFactorKernel(level, bits, t.destinationWidth / t.sourceWidth,
                                                            t.destinationWidth) == vimo::RowKernel::Taps;
                    fxtest::ExpectSameResult(
                        t.destinationWidth, h, bits,
                        t.vector && !copyLeft ? fxtest::TypedPathAt(level) : vimo::LoopPath::Formats,
                        [&](const LockedPicture& d) { vimo::ResampleRows(source, d); },
                        [&](const LockedPicture& d) { vimo::ResampleRowsReference(source, d); }, what);
                }
            }
        }
    });
}

// Enlargements by whole factors (and equal widths) make every destination pixel one source
// pixel: the repeating loop, the lookup of lanes or the copy, at every level the machine has, on
// rows shorter and longer than a vector, on sources shorter than one, and on destinations large
// enough to be stored past the caches, with rows a multiple of 64 bytes apart and not.
TEST(ResampleRows, WholeFactorsCopyByVectorsAsTheCodecLoop) {
    struct Case {
        int32_t sourceWidth, destinationWidth, height;
    };
    const Case cases[] = {{1, 22, 2},    {3, 6, 3},     {31, 31, 2},   {37, 74, 1},    {20, 60, 3},
                          {17, 85, 2},   {8, 64, 1},    {300, 600, 2}, {129, 258, 3},  {4096, 8192, 2},
                          {2, 42, 2},    {1, 16, 3},    {5, 40, 2},    {11, 11, 1},    {4096, 8192, 342},
                          {1001, 3003, 931}};
    std::mt19937 rng(47);
    fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
        for (int32_t bits : {16, 24, 32}) {
            for (const Case& t : cases) {
                const rt::ObjectRef picture = fxtest::RandomPicture(t.sourceWidth, t.height, bits, rng);
                LockedPicture source;
                ASSERT_TRUE(source.Lock(picture.get()));
                const std::string what = std::string(vimo::VectorLevelName(level)) + " " + std::to_string(bits) +
                                         " bits " + std::to_string(t.sourceWidth) + " -> " +
                                         std::to_string(t.destinationWidth) + " x " + std::to_string(t.height);
                const vimo::RowKernel kernel =
                    WholeFactorKernel(level, bits, t.destinationWidth / t.sourceWidth, t.destinationWidth);
                vimo::resample::lastKernel = vimo::RowKernel::Taps;
                // 16-bit copies the repeating loop leaves go by the typed loop.
                const vimo::LoopPath path = kernel == vimo::RowKernel::Taps ? vimo::LoopPath::Formats
                                                                            : fxtest::TypedPathAt(level);
                fxtest::ExpectSameResult(
                    t.destinationWidth, t.height, bits, path,
                    [&](const LockedPicture& d) {
                        vimo::ResampleRows(source, d);
                        if (level != vimo::VectorLevel::kSse2) {
                            EXPECT_EQ(vimo::resample::lastKernel, kernel) << what;
                        }
                    },
                    [&](const LockedPicture& d) { vimo::ResampleRowsReference(source, d); }, what);
            }
        }
    });
    // The two tallest cases' destinations are ones the loops store past the caches, the last one's
    // rows 9012 bytes apart at 24 bits.
    EXPECT_GE(int64_t(8192) * 3 * 342, vimo::kStreamedResultBytes);
    EXPECT_GE(int64_t(9012) * 931, vimo::kStreamedResultBytes);
}

}  // namespace
