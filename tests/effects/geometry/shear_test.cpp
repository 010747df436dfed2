// Vimo_ShearHorizontal and Vimo_ShearVertical with DrawHorizontalShear / DrawVerticalShear: worked
// rows of both variants, placement and cropping, wide results, the vertical shear as the
// transposed horizontal one, error codes, and the format loops against the codec loop.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "effects/pictures/result_stores.h"
#include "effects/geometry/shear.h"
#include "effects/pictures/vector_level.h"
#ifdef VIMO_HAVE_HWY
#include "effects/geometry/shear_vector.h"
#endif
#include "runtime/pictures.h"
#include "tests/effects/geometry/geometry_tests.h"

namespace {

using namespace geotest;
using vimo::LockedPicture;

rt::ObjectRef ShearFramed(const char* method, const rt::ObjectRef& source, int64_t w, int64_t h, double shear,
                          uint32_t frame) {
    return fxtest::Call(source, method, {Int(w), Int(h), Dbl(shear), Colour(frame)}).value.object;
}

rt::ObjectRef ShearMasked(const char* method, const rt::ObjectRef& source, int64_t w, int64_t h, double shear) {
    return fxtest::Call(source, method, {Int(w), Int(h), Dbl(shear)}).value.object;
}

rt::ObjectRef Uniform(int32_t width, int32_t height, uint32_t colour) {
    return fxtest::PictureOf(24, width, std::vector<uint32_t>(size_t(width) * size_t(height), colour));
}

// Rows of `values` as one vector, each row given by its runs of (count, colour).
std::vector<int64_t> Runs(std::initializer_list<std::vector<std::pair<int, int64_t>>> rows) {
    std::vector<int64_t> out;
    for (const auto& row : rows) {
        for (const auto& [count, colour] : row) {
            out.insert(out.end(), size_t(count), colour);
        }
    }
    return out;
}

TEST(Shear, HalfShearOfTenByFourFramed) {
    // E = 12, k = 32768: row r starts at (4 - r) / 2. Grey 200 against blue: a leading half pixel
    // is (200 x 32767 + 0 x 32768) / 65535 = 99 and (200 x 32767 + 255 x 32768) / 65535 = 227; a
    // trailing one (0 x 32767 + 200 x 32768) >> 16 = 100 and (255 x 32767 + 200 x 32768) >> 16 = 227.
    const int64_t F = 0x0000FF, S = 0xC8C8C8, lead = 0x6363E3, trail = 0x6464E3;
    const rt::ObjectRef result = ShearFramed("Vimo_ShearHorizontal", Uniform(10, 4, 0xC8C8C8), 12, 4, 0.5, 0xFF0000FF);
    ASSERT_TRUE(result);
    EXPECT_EQ(fxtest::LastError(), 0);
    EXPECT_EQ(Pixels(result), Runs({{{2, F}, {10, S}},
                                    {{1, F}, {1, lead}, {9, S}, {1, trail}},
                                    {{1, F}, {10, S}, {1, F}},
                                    {{1, lead}, {9, S}, {1, trail}, {1, F}}}));
    EXPECT_FALSE(fxtest::Host().mask(result.get(), false)) << "the frame variant touches no mask";
}

TEST(Shear, HalfShearOfTenByFourMasked) {
    // The colours stay the source's; the mask blends 0 with 255: 127 at both half pixels.
    const int64_t G = 0x888888, S = 0xC8C8C8;
    const rt::ObjectRef source = Uniform(10, 4, 0xC8C8C8);
    fxtest::Host().setMask(source.get(), fxtest::Host().newGreyPicture(10, 4));
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            fxtest::Host().setPixel(MaskOf(source).get(), x, y, 0);
        }
    }
    const rt::ObjectRef result = ShearMasked("Vimo_ShearHorizontal", source, 12, 4, 0.5);
    ASSERT_TRUE(result);
    EXPECT_EQ(Pixels(result), Runs({{{2, G}, {10, S}},
                                    {{1, G}, {10, S}, {1, S}},
                                    {{1, G}, {10, S}, {1, G}},
                                    {{10, S}, {1, S}, {1, G}}}));
    const int64_t clear = 0xFFFFFF, half = 0x7F7F7F;
    EXPECT_EQ(Pixels(MaskOf(result)), Runs({{{2, clear}, {10, 0}},
                                            {{1, clear}, {1, half}, {9, 0}, {1, half}},
                                            {{1, clear}, {10, 0}, {1, clear}},
                                            {{1, half}, {9, 0}, {1, half}, {1, clear}}}));
}

TEST(Shear, InterpolationWeighsTheCurrentPixelByG) {
    // 2 x 1, shear 0.25 into 4: padding 1, O = 1.25 pixels: f = 16384, g = 49151.
    // Column 2: 255 x 49151 / 65535 = 191; trailing column 3: (255 x 16384) >> 16 = 63.
    const rt::ObjectRef source = fxtest::PictureOf(24, 2, {0x000000, 0xFFFFFF});
    EXPECT_EQ(Pixels(ShearFramed("Vimo_ShearHorizontal", source, 4, 1, 0.25, 0)),
              (std::vector<int64_t>{0, 0, 0xBFBFBF, 0x3F3F3F}));
}

TEST(Shear, PlacementAndCropping) {
    const rt::ObjectRef column = fxtest::PictureOf(24, 1, {1, 2, 3, 4, 5});
    struct Case {
        const char* name;
        rt::ObjectRef source;
        int32_t width, height;
        double shear;
        std::vector<int64_t> expected;
    };
    const int64_t F = 0xF0F0F0;
    const Case cases[] = {
        {"taller result: background above and below", fxtest::PictureOf(24, 1, {1, 2}), 1, 5, 0, {F, 1, 2, F, F}},
        {"shorter result: the odd row cut at the bottom", column, 1, 2, 0, {2, 3}},
        {"wider result: centred", fxtest::PictureOf(24, 1, {7}), 4, 1, 0, {F, 7, F, F}},
        // 2 x 4, shear 1, width 1: E = 6, crop 2, rows start at 2, 1, 0, -1 pixels.
        {"rows moved wholly outside are background", fxtest::PictureOf(24, 2, {1, 2, 3, 4, 5, 6, 7, 8}), 1, 4, 1,
         {F, F, 5, 8}},
        // Shear -1: the top row unshifted, the rows below move right; E = 4, padding 1.
        {"negative shear", fxtest::PictureOf(24, 2, {1, 2, 3, 4}), 6, 2, -1, {F, 1, 2, F, F, F, F, F, 3, 4, F, F}},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(Pixels(ShearFramed("Vimo_ShearHorizontal", t.source, t.width, t.height, t.shear, 0xF0F0F0)),
                  t.expected)
            << t.name;
    }
}

TEST(Shear, OffsetsBeyondSixteenBitsOfPixels) {
    // Padding 34999 pixels: (34999 x 65536) leaves 32 bits.
    const rt::ObjectRef dot = fxtest::PictureOf(24, 1, {0x123456});
    const rt::ObjectRef across = ShearFramed("Vimo_ShearHorizontal", dot, 70000, 1, 0, 0);
    const rt::ObjectRef down = ShearFramed("Vimo_ShearVertical", dot, 1, 70000, 0, 0);
    ASSERT_TRUE(across);
    ASSERT_TRUE(down);
    EXPECT_EQ(fxtest::Host().pixel(across.get(), 34999, 0), 0x123456);
    EXPECT_EQ(fxtest::Host().pixel(across.get(), 34998, 0), 0);
    EXPECT_EQ(fxtest::Host().pixel(across.get(), 35000, 0), 0);
    EXPECT_EQ(fxtest::Host().pixel(down.get(), 0, 34999), 0x123456);
    EXPECT_EQ(fxtest::Host().pixel(down.get(), 0, 35000), 0);
}

TEST(Shear, ZeroShearCopies) {
    std::mt19937 rng(31);
    for (int32_t bits : {16, 24, 32}) {
        const rt::ObjectRef source = fxtest::RandomPicture(6, 4, bits, rng);
        AttachRandomMask(source, rng);
        for (const char* method : {"Vimo_ShearHorizontal", "Vimo_ShearVertical"}) {
            const rt::ObjectRef framed = ShearFramed(method, source, 6, 4, 0, 0x00FF00);
            const rt::ObjectRef masked = ShearMasked(method, source, 6, 4, 0);
            ASSERT_TRUE(framed);
            ASSERT_TRUE(masked);
            EXPECT_EQ(Depth(framed), bits);
            EXPECT_EQ(Dib(framed), Dib(masked));
            EXPECT_EQ(Pixels(MaskOf(masked)), Pixels(MaskOf(source))) << "the mask is carried";
            for (int32_t y = 0; y < 4; ++y) {
                for (int32_t x = 0; x < 6; ++x) {
                    std::vector<uint8_t> want = fxtest::PixelBytes(source, x, y);
                    want.back() &= bits == 16 ? 0x7F : (bits == 32 ? 0x00 : 0xFF);
                    EXPECT_EQ(fxtest::PixelBytes(framed, x, y), want) << method << " " << bits;
                }
            }
        }
    }
}

TEST(Shear, VerticalIsTheTransposedHorizontal) {
    std::mt19937 rng(32);
    std::uniform_real_distribution<double> shear(-1, 1);
    std::uniform_int_distribution<int32_t> side(1, 40);
    auto transpose = [](const rt::ObjectRef& p) {
        return fxtest::Call(p, "Vimo_FlipRotate", {Bool(false), Bool(true), Int(1)}).value.object;
    };
    // Masks transposed level for level (a quarter turn would make them 16-bit pictures).
    auto transposeMask = [](const rt::ObjectRef& mask) {
        const Size size = SizeOf(mask);
        rt::ObjectRef turned = fxtest::Host().newGreyPicture(size.height, size.width);
        for (int32_t y = 0; y < size.height; ++y) {
            for (int32_t x = 0; x < size.width; ++x) {
                fxtest::Host().setPixel(turned.get(), y, x, uint32_t(fxtest::Host().pixel(mask.get(), x, y) & 255));
            }
        }
        return turned;
    };
    for (int round = 0; round < 24; ++round) {
        const int32_t bits = round % 3 == 0 ? 16 : (round % 3 == 1 ? 24 : 32);
        const rt::ObjectRef source = fxtest::RandomPicture(side(rng), side(rng), bits, rng);
        AttachRandomMask(source, rng);
        const rt::ObjectRef turned = transpose(source);
        fxtest::Host().setMask(turned.get(), transposeMask(MaskOf(source)));
        const int32_t w = side(rng), h = side(rng);
        const double s = round == 0 ? 1.0 : (round == 1 ? -1.0 : shear(rng));
        const rt::ObjectRef framed = ShearFramed("Vimo_ShearVertical", source, w, h, s, 0x123456);
        const rt::ObjectRef framedH = ShearFramed("Vimo_ShearHorizontal", turned, h, w, s, 0x123456);
        EXPECT_EQ(Pixels(framed), Pixels(transpose(framedH))) << "round " << round;
        const rt::ObjectRef masked = ShearMasked("Vimo_ShearVertical", source, w, h, s);
        const rt::ObjectRef maskedH = ShearMasked("Vimo_ShearHorizontal", turned, h, w, s);
        EXPECT_EQ(Pixels(masked), Pixels(transpose(maskedH))) << "round " << round;
        EXPECT_EQ(Pixels(MaskOf(masked)), Pixels(transposeMask(MaskOf(maskedH)))) << "round " << round;
    }
}

TEST(Shear, ErrorCodes) {
    rt::Host& host = fxtest::Host();
    const rt::ObjectRef none;
    const rt::ObjectRef good = host.newPicture(3, 2, 24);
    host.mask(good.get(), true);
    const rt::ObjectRef wontLock = host.newPicture(3, 2, 24);
    host.setLockFault(wontLock.get(), rt::LockFault::HandleWontLock);
    const rt::ObjectRef badMask = host.newPicture(3, 2, 24);
    host.setLockFault(host.mask(badMask.get(), true), rt::LockFault::WrongType);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        const rt::ObjectRef& source;
        bool masked;
        int64_t width;
        double shear;
        int successes;
        int64_t code;
    };
    const Case cases[] = {
        {"shear 1.0001", good, false, 3, 1.0001, -1, 24},
        {"shear -1.0001", good, true, 3, -1.0001, -1, 24},
        {"NaN", good, true, 3, nan, -1, 24},
        {"infinity", good, false, 3, -inf, -1, 24},
        {"nil", none, true, 3, 0.5, -1, 2},
        {"nil with a bad shear: the later check", none, false, 3, 2, -1, 24},
        {"shear 1 accepted", good, true, 3, 1, -1, 0},
        {"shear -1 accepted", good, false, 3, -1, -1, 0},
        {"source will not lock", wontLock, false, 3, 0, -1, 3},
        {"its mask will not lock", badMask, true, 3, 0, -1, 3},
        {"the frame variant does not look at the mask", badMask, false, 3, 0, -1, 0},
        {"width 0", good, false, 0, 0, -1, 5},
        {"width 0, mask variant", good, true, 0, 0, -1, 5},
        {"no result", good, false, 3, 0, 0, 5},
        {"no result's mask", good, true, 3, 0, 1, 5},
    };
    for (const Case& t : cases) {
        for (const char* method : {"Vimo_ShearHorizontal", "Vimo_ShearVertical"}) {
            for (Fault fault : {Fault::Creation, Fault::Lock}) {
                ExpectCleanRun(
                    [&] {
                        return t.masked ? ShearMasked(method, t.source, t.width, 2, t.shear)
                                        : ShearFramed(method, t.source, t.width, 2, t.shear, 0);
                    },
                    t.successes, t.code, 2, t.name + std::string(" ") + method, fault);
            }
        }
    }
}

// Results count against the memory all live pictures share, and one that does not fit fails
// as any result that cannot be made (code 5): Vimo_ShearHorizontal(1000000, 352, 1e-5) once
// wrote a 1 GB picture, and chains of shears grew past 1.3 GB, each result under the limit of
// one picture.
TEST(Shear, ResultsBeyondThePictureMemoryFailAsAnyResultNotMade) {
    rt::Host& host = fxtest::Host();
    const rt::ObjectRef source = Uniform(10, 4, 0xC8C8C8);
    const uint64_t live = host.livePictureBytes();
    host.setPictureMemoryLimit(live + (64 << 20));
    EXPECT_FALSE(ShearFramed("Vimo_ShearHorizontal", source, 1000000, 352, 1e-5, 0));
    EXPECT_EQ(fxtest::LastError(), 5);
    // 200 x 300 at 24 bits: 40 + 180 000 bytes, room for one such result at a time.
    host.setPictureMemoryLimit(live + 270000);
    for (const char* method : {"Vimo_ShearVertical", "Vimo_ShearHorizontal"}) {
        rt::ObjectRef first = ShearFramed(method, source, 200, 300, 0.25, 0);
        ASSERT_TRUE(first) << method;
        EXPECT_FALSE(ShearFramed(method, first, 200, 300, 0.25, 0)) << method;
        EXPECT_EQ(fxtest::LastError(), 5);
        first = rt::ObjectRef();
        EXPECT_TRUE(ShearFramed(method, source, 200, 300, 0.25, 0)) << method;
    }
    host.setPictureMemoryLimit(rt::kDefaultPictureMemoryLimit);
    EXPECT_EQ(host.livePictureBytes(), live);
}

TEST(Shear, AcceleratedOverloadsAreTheSame) {
    std::mt19937 rng(33);
    const rt::ObjectRef source = fxtest::RandomPicture(7, 5, 24, rng);
    AttachRandomMask(source, rng);
    for (const char* method : {"Vimo_ShearHorizontal", "Vimo_ShearVertical"}) {
        const rt::CallResult a = fxtest::Call(source, method, {Int(9), Int(8), Dbl(0.3), Bool(true)});
        EXPECT_NE(a.declaration.find("accelerated"), std::string::npos);
        const rt::ObjectRef plain = ShearMasked(method, source, 9, 8, 0.3);
        EXPECT_EQ(Dib(a.value.object), Dib(plain));
        EXPECT_EQ(Dib(MaskOf(a.value.object)), Dib(MaskOf(plain)));
        const rt::CallResult f = fxtest::Call(source, method, {Int(9), Int(8), Dbl(0.3), Colour(0xABCDEF), Bool(true)});
        EXPECT_NE(f.declaration.find("frame_color as color, accelerated"), std::string::npos);
        EXPECT_EQ(Dib(f.value.object), Dib(ShearFramed(method, source, 9, 8, 0.3, 0xABCDEF)));
    }
}

// The mask variant drawn into `fast` and its mask by the loops and into `slow` by the reference;
// returns the path the loops took.
vimo::LoopPath DrawMaskedBoth(vimo::ShearDirection direction, const LockedPicture& source,
                              const LockedPicture& sourceMask, double shear, const rt::ObjectRef& fast,
                              const rt::ObjectRef& slow) {
    LockedPicture a, am, b, bm;
    EXPECT_TRUE(a.Lock(fast.get()) && am.Lock(fxtest::Host().mask(fast.get(), true), true));
    EXPECT_TRUE(b.Lock(slow.get()) && bm.Lock(fxtest::Host().mask(slow.get(), true), true));
    vimo::TakeLoopPath();
    if (direction == vimo::ShearDirection::Horizontal) {
        vimo::DrawHorizontalShear(source, a, sourceMask, am, shear);
    } else {
        vimo::DrawVerticalShear(source, a, sourceMask, am, shear);
    }
    const vimo::LoopPath path = vimo::TakeLoopPath();
    vimo::DrawShearReference(direction, source, b, &sourceMask, &bm, shear, 0);
    return path;
}

TEST(DrawShear, FormatLoopsMatchTheCodecLoop) {
    // The typed loops are the SSE2 level's; above it 24 and 32 bits have vector interiors.
    vimo::LimitVectorLevel(vimo::VectorLevel::kSse2);
    std::mt19937 rng(34);
    std::uniform_real_distribution<double> shear(-1, 1);
    std::uniform_int_distribution<int32_t> side(1, 80);
    const vimo::ShearDirection directions[] = {vimo::ShearDirection::Horizontal, vimo::ShearDirection::Vertical};
    for (int32_t bits : kSourceDepths) {
        for (int round = 0; round < 6; ++round) {
            // The last round: a vertical shear wider than a strip of columns, most of their rows
            // drawn inside the picture.
            const bool wide = round == 5;
            const int32_t sw = wide ? 4200 : side(rng), sh = wide ? 24 : side(rng);
            const rt::ObjectRef picture = fxtest::RandomPicture(sw, sh, bits, rng, bits == 8 ? 200 : 0);
            // A grey mask takes the fixed-format loops, a 24-bit one the codec loop.
            const rt::ObjectRef mask =
                round == 4 ? fxtest::RandomPicture(sw, sh, 24, rng) : [&] {
                    fxtest::Host().setMask(picture.get(), rt::ObjectRef());
                    AttachRandomMask(picture, rng);
                    return MaskOf(picture);
                }();
            LockedPicture source;
            LockedPicture sourceMask;
            ASSERT_TRUE(source.Lock(picture.get()));
            ASSERT_TRUE(sourceMask.Lock(mask.get(), true));
            const int32_t w = wide ? 4210 : side(rng), h = wide ? 60 : side(rng);
            const double s =
                round == 0 ? 1.0 : (round == 1 ? -1.0 : (wide ? (bits % 16 == 0 ? 0.006 : -0.007) : shear(rng)));
            const uint32_t frame = uint32_t(rng());
            for (vimo::ShearDirection direction : directions) {
                const std::string what = std::to_string(bits) + " bits " + std::to_string(sw) + "x" +
                                         std::to_string(sh) + " -> " + std::to_string(w) + "x" + std::to_string(h) +
                                         " shear " + std::to_string(s) + (direction == directions[0] ? " h" : " v");
                for (int32_t depth : {16, 24, 32}) {
                    ExpectSameBytes(
                        [&] { return fxtest::Host().newPicture(w, h, depth); }, false,
                        [&](const LockedPicture& d) {
                            if (direction == vimo::ShearDirection::Horizontal) {
                                vimo::DrawHorizontalShear(source, d, s, frame);
                            } else {
                                vimo::DrawVerticalShear(source, d, s, frame);
                            }
                        },
                        [&](const LockedPicture& d) {
                            vimo::DrawShearReference(direction, source, d, nullptr, nullptr, s, frame);
                        },
                        what + " framed into " + std::to_string(depth));
                }
                // The mask variant: picture and mask drawn together, both compared.
                const rt::ObjectRef fast = fxtest::Host().newPicture(w, h, 24);
                const rt::ObjectRef slow = fxtest::Host().newPicture(w, h, 24);
                EXPECT_EQ(DrawMaskedBoth(direction, source, sourceMask, s, fast, slow),
                          round == 4 ? vimo::LoopPath::Codec : vimo::LoopPath::Formats)
                    << what << " masked";
                // The 24-bit mask takes the reference loop itself: only its path is checked.
                if (round != 4) {
                    EXPECT_EQ(Dib(fast), Dib(slow)) << what << " masked";
                    EXPECT_EQ(Dib(MaskOf(fast)), Dib(MaskOf(slow))) << what << " masked, the mask";
                }
            }
        }
    }
    vimo::LimitVectorLevel(vimo::BestVectorLevel());
}

#ifdef VIMO_HAVE_HWY
// (cur × (65535 − f) + prev × f) / 65535, the blend of every drawn byte.
uint8_t Quotient(uint32_t cur, uint32_t prev, uint32_t f) { return uint8_t((cur * (65535 - f) + prev * f) / 65535); }

TEST(DrawShear, VectorBlendsGiveTheIntegerQuotient) {
    // Every pair of byte values, at the fractions where the quotient's rounding turns (0, 1, a
    // half either side, the top) and at random ones: the column kernel with a fraction a byte
    // (pairs from rows a stored row apart, drop 0; a block of rows takes them in both orders),
    // the row kernel with one fraction a row (pairs a pixel apart).
    std::vector<uint32_t> fractions = {0, 1, 2, 255, 256, 257, 32767, 32768, 32769, 65278, 65279, 65534, 65535};
    std::mt19937 rng(36);
    for (int i = 0; i < 8; ++i) {
        fractions.push_back(rng() & 0xFFFF);
    }
    constexpr int32_t kPairs = 65536;
    constexpr ptrdiff_t kStride = kPairs;
    constexpr int32_t kRows = vimo::kShearBlockRows;
    // Stored rows alternately the low and the high byte of b: row k's cur, and row k + 1's.
    std::vector<uint8_t> rows((kRows + 1) * kStride), out(kRows * kStride);
    std::vector<int16_t> drop(kPairs, 0);
    std::vector<uint16_t> f(kPairs), keep(kPairs, 0xFF);
    for (int32_t k = 0; k <= kRows; ++k) {
        for (int32_t b = 0; b < kPairs; ++b) {
            rows[size_t(k * kStride + b)] = uint8_t(k % 2 == 0 ? b : b >> 8);
        }
    }
    uint8_t* outs[kRows];
    for (int32_t k = 0; k < kRows; ++k) {
        outs[k] = out.data() + k * kStride;
    }
    // A row of 3-byte pixels whose bytes b and b − 3 run through every pair: each of the three
    // byte planes holds the pairs one after another.
    std::vector<uint8_t> row(3 * (2 * kPairs + 1)), rowOut(row.size());
    for (int32_t pair = 0; pair < kPairs; ++pair) {
        for (int32_t c = 0; c < 3; ++c) {
            row[size_t(3 * (2 * pair) + c)] = uint8_t(pair >> 8);
            row[size_t(3 * (2 * pair + 1) + c)] = uint8_t(pair);
        }
    }
    fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
        if (level == vimo::VectorLevel::kSse2) {
            return;  // the typed loops, compared with the codec loop above
        }
        int wrong = 0;
        for (const uint32_t fraction : fractions) {
            for (int32_t b = 0; b < kPairs; ++b) {
                f[size_t(b)] = uint16_t(fraction + uint32_t(b) * 7919u * (fraction & 1));
            }
            for (const int32_t block : {1, kRows}) {
                vimo::TakeLoopPath();
                ASSERT_EQ(vimo::VerticalShearRowsVector(rows.data(), kStride, drop.data(), f.data(), keep.data(), outs,
                                                        block, kPairs),
                          kPairs);
                ASSERT_EQ(vimo::TakeLoopPath(), vimo::LoopPath::Vector);
                ASSERT_EQ(vimo::LastVectorLevel(), level);
                for (int32_t k = 0; k < block; ++k) {
                    for (int32_t b = 0; b < kPairs; ++b) {
                        const size_t at = size_t(k * kStride + b);
                        wrong += out[at] != Quotient(rows[at], rows[at + kStride], f[size_t(b)]);
                    }
                }
            }
            const int32_t count = int32_t(row.size()) - 3;
            const int32_t done = vimo::ShearRowVector(3, row.data() + 3, rowOut.data(), count, fraction);
            ASSERT_EQ(vimo::TakeLoopPath(), vimo::LoopPath::Vector);
            ASSERT_GT(done, count - 3 * 64);
            for (int32_t b = 0; b < done; ++b) {
                wrong += rowOut[size_t(b)] != Quotient(row[size_t(b + 3)], row[size_t(b)], fraction);
            }
        }
        EXPECT_EQ(wrong, 0) << vimo::VectorLevelName(level);
    });
}
#endif

// Destinations larger than the caches, whose rows the vector levels store past them: each
// direction and depth drawn once by the reference, then at every level.
TEST(DrawShear, StreamedRowsMatchTheCodecLoop) {
    struct Case {
        int32_t bits, sw, sh, w, h;
        double shear;
    };
    // 1100 x 2000 x 4 and 1100 x 2600 x 3 bytes, both above the streaming threshold.
    const Case cases[] = {{32, 1000, 2000, 1100, 2000, 0.05}, {24, 1000, 2600, 1100, 2600, -0.04}};
    std::mt19937 rng(37);
    for (const Case& t : cases) {
        ASSERT_GE(int64_t(t.w) * t.bits / 8 * t.h, vimo::kStreamedResultBytes);
        for (vimo::ShearDirection direction : {vimo::ShearDirection::Horizontal, vimo::ShearDirection::Vertical}) {
            const bool horizontal = direction == vimo::ShearDirection::Horizontal;
            const int32_t w = horizontal ? t.w : t.h, h = horizontal ? t.h : t.w;
            const rt::ObjectRef picture =
                fxtest::RandomPicture(horizontal ? t.sw : t.sh, horizontal ? t.sh : t.sw, t.bits, rng);
            LockedPicture source;
            ASSERT_TRUE(source.Lock(picture.get()));
            const uint32_t frame = uint32_t(rng());
            auto draw = [&](const LockedPicture& d) {
                if (horizontal) {
                    vimo::DrawHorizontalShear(source, d, t.shear, frame);
                } else {
                    vimo::DrawVerticalShear(source, d, t.shear, frame);
                }
            };
            const rt::ObjectRef reference = fxtest::Host().newPicture(w, h, t.bits);
            {
                LockedPicture d;
                ASSERT_TRUE(d.Lock(reference.get()));
                vimo::DrawShearReference(direction, source, d, nullptr, nullptr, t.shear, frame);
            }
            fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
                const std::string what = std::string(vimo::VectorLevelName(level)) + " " + std::to_string(t.bits) +
                                         " bits" + (horizontal ? " h" : " v");
                const rt::ObjectRef fast = fxtest::Host().newPicture(w, h, t.bits);
                {
                    LockedPicture d;
                    ASSERT_TRUE(d.Lock(fast.get()));
                    vimo::TakeLoopPath();
                    draw(d);
                    EXPECT_EQ(vimo::TakeLoopPath(), fxtest::TypedPathAt(level)) << what;
                    EXPECT_EQ(vimo::shear::lastRowsStreamed, level != vimo::VectorLevel::kSse2) << what;
                }
                EXPECT_EQ(Dib(fast), Dib(reference)) << what;
            });
        }
    }
}

// 24 and 32 bits into their own format with vector interiors, at every level the machine has, both
// directions, frame and mask variants: shears of either sign up to a whole pixel a line, pictures
// cropped and padded, odd widths, vertical shears wider than a strip of columns.
TEST(DrawShear, VectorInteriorsMatchTheCodecLoop) {
    struct Case {
        int32_t sw, sh, w, h;
        double shear;
    };
    const Case cases[] = {
        {71, 45, 90, 60, 0.3},    {45, 71, 80, 101, -0.5},  {60, 30, 100, 50, 0.97},  {40, 33, 81, 75, -1.0},
        {37, 29, 30, 20, 1.0},    {129, 17, 140, 30, 0.06}, {17, 129, 25, 140, -0.07}, {61, 53, 79, 81, 0.268},
        {600, 150, 610, 190, -0.07}, {12, 4150, 40, 4200, 0.004}, {12, 4150, 30, 4200, -0.005},
    };
    std::mt19937 rng(35);
    fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
        for (int32_t bits : {24, 32}) {
            for (const Case& t : cases) {
                const uint32_t frame = uint32_t(rng());
                for (vimo::ShearDirection direction :
                     {vimo::ShearDirection::Horizontal, vimo::ShearDirection::Vertical}) {
                    // The vertical shear of each case is its horizontal one turned: lines of the
                    // same length, as many of them, in a destination of the same sides turned.
                    const bool horizontal = direction == vimo::ShearDirection::Horizontal;
                    const int32_t w = horizontal ? t.w : t.h, h = horizontal ? t.h : t.w;
                    const rt::ObjectRef picture =
                        fxtest::RandomPicture(horizontal ? t.sw : t.sh, horizontal ? t.sh : t.sw, bits, rng);
                    const rt::ObjectRef mask = AttachRandomMask(picture, rng);
                    LockedPicture source, sourceMask;
                    ASSERT_TRUE(source.Lock(picture.get()));
                    ASSERT_TRUE(sourceMask.Lock(mask.get(), true));
                    const std::string what = std::string(vimo::VectorLevelName(level)) + " " + std::to_string(bits) +
                                             " bits " + std::to_string(t.sw) + "x" + std::to_string(t.sh) +
                                             " shear " + std::to_string(t.shear) + (horizontal ? " h" : " v");
                    fxtest::ExpectSameResult(
                        w, h, bits, fxtest::TypedPathAt(level),
                        [&](const LockedPicture& d) {
                            if (horizontal) {
                                vimo::DrawHorizontalShear(source, d, t.shear, frame);
                            } else {
                                vimo::DrawVerticalShear(source, d, t.shear, frame);
                            }
                        },
                        [&](const LockedPicture& d) {
                            vimo::DrawShearReference(direction, source, d, nullptr, nullptr, t.shear, frame);
                        },
                        what + " framed");
                    const rt::ObjectRef fast = fxtest::Host().newPicture(w, h, bits);
                    const rt::ObjectRef slow = fxtest::Host().newPicture(w, h, bits);
                    EXPECT_EQ(DrawMaskedBoth(direction, source, sourceMask, t.shear, fast, slow),
                              fxtest::TypedPathAt(level))
                        << what << " masked";
                    EXPECT_EQ(Dib(fast), Dib(slow)) << what << " masked";
                    EXPECT_EQ(Dib(MaskOf(fast)), Dib(MaskOf(slow))) << what << " masked, the mask";
                }
            }
        }
    });
}

}  // namespace
