// Vimo_FlipRotate and CopyOriented: every rotation and flip on a 3 × 2 picture worked by hand,
// result depths and what each format keeps, error codes, and the format loops against the codecs.
#include <gtest/gtest.h>

#include <random>

#include "effects/pictures/result_stores.h"
#include "effects/geometry/flip_rotate.h"
#include "effects/geometry/turn_vector.h"
#include "effects/pictures/vector_level.h"
#include "tests/effects/geometry/geometry_tests.h"

namespace {

using namespace geotest;
using vimo::LockedPicture;
using vimo::Orientation;

rt::ObjectRef FlipRotate(const rt::ObjectRef& source, bool h, bool v, int64_t rotation) {
    return fxtest::Call(source, "Vimo_FlipRotate", {Bool(h), Bool(v), Int(rotation)}).value.object;
}

TEST(FlipRotate, EveryRotationAndFlipOfThreeByTwo) {
    // a b c
    // d e f
    const int64_t a = 0x0A, b = 0x0B, c = 0x0C, d = 0x0D, e = 0x0E, f = 0x0F;
    const rt::ObjectRef source = fxtest::PictureOf(24, 3, {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F});
    struct Case {
        int64_t rotation;
        bool h, v;
        Size size;
        std::vector<int64_t> pixels;
    };
    const Case cases[] = {
        {0, false, false, {3, 2}, {a, b, c, d, e, f}}, {0, true, false, {3, 2}, {c, b, a, f, e, d}},
        {0, false, true, {3, 2}, {d, e, f, a, b, c}},  {0, true, true, {3, 2}, {f, e, d, c, b, a}},
        {1, false, false, {2, 3}, {d, a, e, b, f, c}}, {1, true, false, {2, 3}, {f, c, e, b, d, a}},
        {1, false, true, {2, 3}, {a, d, b, e, c, f}},  {1, true, true, {2, 3}, {c, f, b, e, a, d}},
        {2, false, false, {3, 2}, {f, e, d, c, b, a}}, {2, true, false, {3, 2}, {d, e, f, a, b, c}},
        {2, false, true, {3, 2}, {c, b, a, f, e, d}},  {2, true, true, {3, 2}, {a, b, c, d, e, f}},
        {3, false, false, {2, 3}, {c, f, b, e, a, d}}, {3, true, false, {2, 3}, {a, d, b, e, c, f}},
        {3, false, true, {2, 3}, {f, c, e, b, d, a}},  {3, true, true, {2, 3}, {d, a, e, b, f, c}},
    };
    for (const Case& t : cases) {
        const rt::ObjectRef result = FlipRotate(source, t.h, t.v, t.rotation);
        ASSERT_TRUE(result);
        EXPECT_EQ(fxtest::LastError(), 0);
        EXPECT_EQ(SizeOf(result), t.size) << t.rotation << t.h << t.v;
        EXPECT_EQ(Pixels(result), t.pixels) << "rotation " << t.rotation << " h " << t.h << " v " << t.v;
    }
    EXPECT_EQ(Pixels(source), (std::vector<int64_t>{a, b, c, d, e, f})) << "source unchanged";
}

TEST(FlipRotate, WhatEachFormatKeeps) {
    struct Case {
        const char* name;
        int32_t bits;
        std::vector<uint32_t> stored;
        std::vector<uint32_t> table;
        int32_t depth;
        std::vector<std::vector<uint8_t>> bytes;  // of the result's two pixels, after a half turn
    };
    const Case cases[] = {
        {"32 keeps the fourth byte", 32, {0xAB102030, 0xCD405060}, {}, 32, {{0x60, 0x50, 0x40, 0xCD}, {0x30, 0x20, 0x10, 0xAB}}},
        {"24 byte for byte", 24, {0x102030, 0x405060}, {}, 24, {{0x60, 0x50, 0x40}, {0x30, 0x20, 0x10}}},
        {"16 loses bit 15", 16, {0xFFFF, 0x0421}, {}, 16, {{0x21, 0x04}, {0xFF, 0x7F}}},
        {"8 through its table", 8, {1, 0}, {0x00FF8747, 0x00808080}, 16, {{0x08, 0x7E}, {0x10, 0x42}}},
        {"4 through its table", 4, {1, 0}, {0x00FF8747, 0x00808080}, 16, {{0x08, 0x7E}, {0x10, 0x42}}},
        {"1 through its table", 1, {1, 0}, {0x00FF8747, 0x00808080}, 16, {{0x08, 0x7E}, {0x10, 0x42}}},
    };
    for (const Case& t : cases) {
        const rt::ObjectRef result = FlipRotate(fxtest::PictureOf(t.bits, 2, t.stored, t.table), false, false, 2);
        ASSERT_TRUE(result) << t.name;
        EXPECT_EQ(Depth(result), t.depth) << t.name;
        EXPECT_EQ(fxtest::PixelBytes(result, 0, 0), t.bytes[0]) << t.name;
        EXPECT_EQ(fxtest::PixelBytes(result, 1, 0), t.bytes[1]) << t.name;
    }
}

TEST(FlipRotate, ErrorCodes) {
    rt::Host& host = fxtest::Host();
    const rt::ObjectRef none;
    const rt::ObjectRef good = host.newPicture(3, 2, 24);
    const rt::ObjectRef wontLock = host.newPicture(3, 2, 24);
    host.setLockFault(wontLock.get(), rt::LockFault::HandleWontLock);
    const rt::ObjectRef zeroWide = host.newPicture(3, 2, 24);
    fxtest::EditDib(zeroWide, [](uint8_t* bytes, size_t) { std::memset(bytes + 4, 0, 4); });
    struct Case {
        const char* name;
        const rt::ObjectRef& source;
        int64_t rotation;
        int failCreations;
        int64_t code;
    };
    const Case cases[] = {
        {"rotation 4", good, 4, 0, 22},
        {"rotation -1", good, -1, 0, 22},
        {"rotation INT_MIN", good, INT32_MIN, 0, 22},
        {"nil", none, 0, 0, 2},
        {"nil with rotation 9: the later check wins", none, 9, 0, 22},
        {"will not lock", wontLock, 1, 0, 3},
        {"zero width is refused by the lock", zeroWide, 0, 0, 3},
        {"no result", good, 3, 1, 5},
    };
    for (const Case& t : cases) {
        host.failNextPictureCreations(t.failCreations);
        EXPECT_FALSE(FlipRotate(t.source, true, false, t.rotation)) << t.name;
        host.failNextPictureCreations(0);
        EXPECT_EQ(fxtest::LastError(), t.code) << t.name;
        EXPECT_EQ(host.outstandingPictureLocks(), 0u) << t.name;
    }
}

TEST(FlipRotate, AcceleratedOverloadIsTheSame) {
    std::mt19937 rng(3);
    const rt::ObjectRef source = fxtest::RandomPicture(5, 3, 24, rng);
    for (bool accelerated : {false, true}) {
        const rt::CallResult r =
            fxtest::Call(source, "Vimo_FlipRotate", {Bool(true), Bool(false), Int(1), Bool(accelerated)});
        EXPECT_NE(r.declaration.find("accelerated"), std::string::npos);
        EXPECT_EQ(Dib(r.value.object), Dib(FlipRotate(source, true, false, 1)));
    }
}

TEST(CopyOriented, FormatLoopsMatchTheCodecLoop) {
    // The typed loops are the SSE2 level's; above it mirrored rows and turns have vector loops.
    vimo::LimitVectorLevel(vimo::VectorLevel::kSse2);
    std::mt19937 rng(11);
    const Orientation all[] = {Orientation::Identity,        Orientation::MirrorHorizontal,
                               Orientation::MirrorVertical,  Orientation::Rotate180,
                               Orientation::RotateClockwise, Orientation::Transverse,
                               Orientation::Transpose,       Orientation::RotateCounterClockwise};
    struct Shape {
        int32_t width, height;
    };
    // Turns of 24 and 32 bits go in 4 x 4 blocks within tiles of 128: sides around both, and remainders.
    const Shape shapes[] = {{1, 1}, {3, 5}, {4, 4}, {70, 130}, {129, 65}, {261, 134}};
    for (int32_t bits : kSourceDepths) {
        for (const Shape& shape : shapes) {
            const rt::ObjectRef picture = fxtest::RandomPicture(shape.width, shape.height, bits, rng, bits == 8 ? 200 : 0);
            for (bool greyscale : {false, true}) {
                if (greyscale && bits != 8) {
                    continue;
                }
                LockedPicture source;
                ASSERT_TRUE(source.Lock(picture.get(), greyscale));
                for (Orientation o : all) {
                    const bool swapped = o >= Orientation::RotateClockwise;
                    const int32_t w = swapped ? shape.height : shape.width;
                    const int32_t h = swapped ? shape.width : shape.height;
                    const std::string what = std::to_string(bits) + " bits " + std::to_string(shape.width) + "x" +
                                             std::to_string(shape.height) + " orientation " +
                                             std::to_string(int(o)) + (greyscale ? " grey" : "");
                    // A grey source goes into a grey destination, as masks do; others into 16/24/32.
                    if (greyscale) {
                        ExpectSameBytes([&] { return fxtest::Host().newGreyPicture(w, h); }, true,
                                        [&](const LockedPicture& d) { vimo::CopyOriented(source, d, o); },
                                        [&](const LockedPicture& d) { vimo::CopyOrientedReference(source, d, o); },
                                        what);
                        continue;
                    }
                    for (int32_t depth : {16, 24, 32}) {
                        ExpectSameBytes([&] { return fxtest::Host().newPicture(w, h, depth); }, false,
                                        [&](const LockedPicture& d) { vimo::CopyOriented(source, d, o); },
                                        [&](const LockedPicture& d) { vimo::CopyOrientedReference(source, d, o); },
                                        what + " into " + std::to_string(depth));
                    }
                }
            }
        }
    }
    vimo::LimitVectorLevel(vimo::BestVectorLevel());
}

// The flips whose 24- and 32-bit rows run backwards, by the vector loops at every level the
// machine has, on rows shorter and longer than a vector of any level, and odd.
TEST(CopyOriented, MirroredRowsByVectorsMatchTheCodecLoop) {
    std::mt19937 rng(12);
    fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
        for (int32_t bits : {24, 32}) {
            for (int32_t width : {1, 15, 16, 17, 63, 64, 65, 130, 261}) {
                const rt::ObjectRef picture = fxtest::RandomPicture(width, 3, bits, rng);
                LockedPicture source;
                ASSERT_TRUE(source.Lock(picture.get()));
                for (Orientation o : {Orientation::MirrorHorizontal, Orientation::Rotate180}) {
                    const std::string what = std::string(vimo::VectorLevelName(level)) + " " +
                                             std::to_string(bits) + " bits width " + std::to_string(width) +
                                             " orientation " + std::to_string(int(o));
                    fxtest::ExpectSameResult(
                        width, 3, bits, fxtest::TypedPathAt(level),
                        [&](const LockedPicture& d) { vimo::CopyOriented(source, d, o); },
                        [&](const LockedPicture& d) { vimo::CopyOrientedReference(source, d, o); }, what);
                }
            }
        }
    });
}

// Quarter turns of 24-bit pictures, whose 4 x 4 blocks go by vectors, at every level the machine
// has: sides around a block and a tile of 128, and remainders.
TEST(CopyOriented, TurnedBlocksByVectorsMatchTheCodecLoop) {
    struct Shape {
        int32_t width, height;
    };
    const Shape shapes[] = {{4, 4}, {5, 9}, {70, 130}, {129, 65}, {261, 134}};
    std::mt19937 rng(13);
    fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
        for (const Shape& shape : shapes) {
            const rt::ObjectRef picture = fxtest::RandomPicture(shape.width, shape.height, 24, rng);
            LockedPicture source;
            ASSERT_TRUE(source.Lock(picture.get()));
            for (Orientation o : {Orientation::RotateClockwise, Orientation::Transverse, Orientation::Transpose,
                                  Orientation::RotateCounterClockwise}) {
                const std::string what = std::string(vimo::VectorLevelName(level)) + " " +
                                         std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                                         " orientation " + std::to_string(int(o));
                fxtest::ExpectSameResult(
                    shape.height, shape.width, 24, fxtest::TypedPathAt(level),
                    [&](const LockedPicture& d) { vimo::CopyOriented(source, d, o); },
                    [&](const LockedPicture& d) { vimo::CopyOrientedReference(source, d, o); }, what);
            }
        }
    });
}

// Quarter turns that go, with AVX2 and AVX-512, in 16 x 16 blocks written as whole cache lines:
// 32-bit ones straight from the picture, in groups of 32 strips of 16 columns walked down 256 rows
// at a time, 24-bit ones through scratch copies of the runs and rows, in bands of 256 destination
// rows. The grid is shifted to where lines start and the frame it leaves is run pixel by pixel;
// below AVX2 the 4 x 4 blocks run. At every level the machine has: sides below, at and around the
// blocks' least, bands, groups and their chunks cut short, strides that keep every row on one
// alignment, and destinations large enough to be stored past the caches. At AVX-512 24-bit blocks
// run both by VBMI's byte permutes, where the processor has them, and without.
TEST(CopyOriented, TurnedWideBlocksMatchTheCodecLoop) {
    struct Shape {
        int32_t bits, width, height;  // the source's; the destination is height x width
        bool largeOnly;               // only where the wide blocks run
    };
    const Shape shapes[] = {{32, 31, 40, false},    {32, 32, 32, false},   {32, 33, 47, false},
                            {32, 64, 48, false},    {32, 100, 70, false},  {32, 261, 134, false},
                            {32, 600, 530, false},  {32, 1400, 1536, true}, {24, 40, 127, false},
                            {24, 40, 128, false},   {24, 31, 200, false},  {24, 300, 200, false},
                            {24, 600, 130, false},  {24, 77, 333, false},  {24, 1900, 1536, true}};
    std::mt19937 rng(14);
    fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
        for (const Shape& shape : shapes) {
            const bool blocksRun = level >= vimo::VectorLevel::kAvx2;
            if (shape.largeOnly && !blocksRun) {
                continue;
            }
            const rt::ObjectRef picture = fxtest::RandomPicture(shape.width, shape.height, shape.bits, rng);
            LockedPicture source;
            ASSERT_TRUE(source.Lock(picture.get()));
            const int32_t leastWidth = shape.bits == 32 ? 32 : 128;
            const bool wide = blocksRun && shape.height >= leastWidth && shape.width >= 32;
            // Below the blocks 24-bit turns have their 4 x 4 vector blocks; 32-bit ones the typed loop.
            const vimo::LoopPath path = wide || (shape.bits == 24 && level != vimo::VectorLevel::kSse2)
                                            ? vimo::LoopPath::Vector
                                            : vimo::LoopPath::Formats;
            const bool permutesToo = wide && shape.bits == 24 && level == vimo::VectorLevel::kAvx512;
            for (bool permutes : {false, true}) {
                if (permutes && !permutesToo) {
                    continue;
                }
                vimo::turn::bytePermutesAllowed = permutes;
                const bool byBytes = permutes && __builtin_cpu_supports("avx512vbmi");
                for (Orientation o : {Orientation::RotateClockwise, Orientation::Transverse,
                                      Orientation::Transpose, Orientation::RotateCounterClockwise}) {
                    const std::string what = std::string(vimo::VectorLevelName(level)) + (byBytes ? " VBMI " : " ") +
                                             std::to_string(shape.bits) + " bits " + std::to_string(shape.width) +
                                             "x" + std::to_string(shape.height) + " orientation " +
                                             std::to_string(int(o));
                    vimo::turn::lastTurnInWideBlocks = false;
                    vimo::turn::lastTurnByBytePermutes = !byBytes;
                    fxtest::ExpectSameResult(
                        shape.height, shape.width, shape.bits, path,
                        [&](const LockedPicture& d) {
                            vimo::CopyOriented(source, d, o);
                            EXPECT_EQ(vimo::turn::lastTurnInWideBlocks, wide) << what;
                            if (wide) {
                                EXPECT_EQ(vimo::turn::lastTurnByBytePermutes, byBytes) << what;
                            }
                        },
                        [&](const LockedPicture& d) { vimo::CopyOrientedReference(source, d, o); }, what);
                }
            }
            vimo::turn::bytePermutesAllowed = true;
        }
    });
    // The largest destinations are ones the blocks store past the caches.
    EXPECT_GE(int64_t(1400) * 4 * 1536, vimo::kStreamedResultBytes);
    EXPECT_GE(int64_t(1900) * 3 * 1536, vimo::kStreamedResultBytes);
}

}  // namespace
