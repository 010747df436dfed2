// Vimo_FreeRotateDirect: the worked sizes and centres, quarter turns as Vimo_FlipRotate gives
// them, a uniform picture's inside, edges and corners, positions beyond 32 bits, error codes and
// leaks, and the format loops against the codec loop.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "effects/geometry/rotate_direct.h"
#include "effects/geometry/rotate_direct_vector.h"
#include "tests/effects/geometry/geometry_tests.h"

namespace {

using namespace geotest;
using vimo::LockedPicture;

rt::ObjectRef Rotate(const rt::ObjectRef& source, double rotation, uint32_t frame) {
    return fxtest::Call(source, "Vimo_FreeRotateDirect", {Dbl(rotation), Colour(frame)}).value.object;
}

double Radians(double degrees) { return degrees * 2 * 3.14159 / 360; }

TEST(FreeRotateDirect, WorkedSizesAndCentres) {
    const rt::ObjectRef source = fxtest::Host().newPicture(100, 50, 24);
    EXPECT_EQ(SizeOf(Rotate(source, 30, 0)), (Size{112, 94}));
    EXPECT_EQ(SizeOf(Rotate(source, 45, 0)), (Size{107, 107}));
    EXPECT_EQ(SizeOf(Rotate(source, 300, 0)), (Size{94, 112}));
    const vimo::DirectRotation odd = vimo::PlanDirectRotation(Radians(45), 100, 50);
    EXPECT_EQ(odd.centreX, 799);
    EXPECT_EQ(odd.centreY, 399);
    const vimo::DirectRotation even = vimo::PlanDirectRotation(Radians(30), 100, 50);
    EXPECT_EQ(even.centreX, 800);
    EXPECT_EQ(even.centreY, 400);
}

TEST(FreeRotateDirect, QuarterTurnsAreFlipRotate) {
    std::mt19937 rng(51);
    for (int32_t bits : {8, 16, 24, 32}) {
        const rt::ObjectRef source = fxtest::RandomPicture(7, 4, bits, rng);
        for (int64_t quarter = 0; quarter < 4; ++quarter) {
            const rt::ObjectRef turned =
                fxtest::Call(source, "Vimo_FlipRotate", {Bool(false), Bool(false), Int(quarter)}).value.object;
            const rt::ObjectRef direct = Rotate(source, 90.0 * double(quarter), 0xFF00FF);
            EXPECT_EQ(Dib(direct), Dib(turned)) << bits << " bits, " << quarter;
            EXPECT_EQ(fxtest::LastError(), 0);
        }
    }
}

TEST(FreeRotateDirect, UniformPictureInsideEdgesAndCorners) {
    const uint32_t colour = 0x3060C0, frame = 0xF0F0F0;
    for (int32_t bits : {8, 24}) {
        const rt::ObjectRef source =
            bits == 8 ? fxtest::PictureOf(8, 30, std::vector<uint32_t>(30 * 20, 0), {colour})
                      : fxtest::PictureOf(24, 30, std::vector<uint32_t>(30 * 20, colour));
        const rt::ObjectRef result = Rotate(source, 10, 0xABF0F0F0);
        ASSERT_TRUE(result);
        EXPECT_EQ(Depth(result), bits == 8 ? 16 : 24);
        const uint32_t inside = bits == 8 ? 0x3060C0 : colour;
        const Size size = SizeOf(result);
        const int64_t frameRead = bits == 8 ? 0xF0F0F0 : frame;
        EXPECT_EQ(fxtest::Host().pixel(result.get(), size.width / 2, size.height / 2), inside);
        for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{
                 {0, 0}, {size.width - 1, 0}, {0, size.height - 1}, {size.width - 1, size.height - 1}}) {
            EXPECT_EQ(fxtest::Host().pixel(result.get(), x, y), frameRead) << "corner " << x << ", " << y;
        }
        std::set<int64_t> mixtures;
        for (int64_t c : Pixels(result)) {
            if (c != inside && c != frameRead) {
                mixtures.insert(c);
            }
        }
        EXPECT_GT(mixtures.size(), 3u) << "edges blend into the frame";
    }
}

TEST(FreeRotateDirect, PositionsBeyondThirtyTwoBits) {
    // 3000 pixels across: traced positions reach 48000 sixteenths, past 2^31 once × 65536.
    const uint32_t colour = 0x336699;
    const rt::ObjectRef source = fxtest::PictureOf(24, 3000, std::vector<uint32_t>(3000 * 4, colour));
    const rt::ObjectRef result = Rotate(source, 1, 0);
    ASSERT_TRUE(result);
    const Size size = SizeOf(result);
    // Source (2900, 2) lies 1400 pixels right of the centre: turned by 1 degree it is 24.4 lower.
    const double dx = 1400 * std::cos(Radians(1)), dy = 1400 * std::sin(Radians(1));
    for (double sign : {1.0, -1.0}) {
        const int32_t x = int32_t(size.width / 2 + sign * dx), y = int32_t(size.height / 2 + sign * dy);
        EXPECT_EQ(fxtest::Host().pixel(result.get(), x, y), colour) << x << ", " << y;
        EXPECT_EQ(fxtest::Host().pixel(result.get(), x, y - int32_t(sign) * 6), 0) << "outside the strip";
    }
}

TEST(FreeRotateDirect, ErrorCodesAndLeaks) {
    rt::Host& host = fxtest::Host();
    const rt::ObjectRef none;
    const rt::ObjectRef good = host.newPicture(9, 5, 24);
    const rt::ObjectRef wontLock = host.newPicture(9, 5, 24);
    host.setLockFault(wontLock.get(), rt::LockFault::HandleWontLock);
    struct Case {
        const char* name;
        const rt::ObjectRef& source;
        double rotation;
        int successes;
        int64_t code;
    };
    const Case cases[] = {
        {"360", good, 360, -1, 22},
        {"-0.001", good, -0.001, -1, 22},
        {"NaN", good, std::numeric_limits<double>::quiet_NaN(), -1, 22},
        {"nil", none, 10, -1, 2},
        {"nil with 400: the later check", none, 400, -1, 22},
        {"source will not lock", wontLock, 10, -1, 3},
        {"no quarter turn", good, 100, 0, 5},
        {"no quarter turn for a whole turn", good, 90, 0, 5},
        {"no result", good, 100, 1, 5},
        {"succeeds", good, 100, 2, 0},
    };
    for (const Case& t : cases) {
        // A quarter turn that will not lock fails inside Vimo_FlipRotate, with 5.
        for (Fault fault : {Fault::Creation, Fault::Lock}) {
            ExpectCleanRun([&] { return Rotate(t.source, t.rotation, 0); }, t.successes, t.code, 2, t.name, fault);
        }
    }
}

TEST(FreeRotateDirect, AcceleratedOverloadIsTheSame) {
    std::mt19937 rng(52);
    const rt::ObjectRef source = fxtest::RandomPicture(8, 6, 24, rng);
    const rt::CallResult a = fxtest::Call(source, "Vimo_FreeRotateDirect", {Dbl(33), Colour(0x102030), Bool(true)});
    EXPECT_NE(a.declaration.find("accelerated"), std::string::npos);
    EXPECT_EQ(Dib(a.value.object), Dib(Rotate(source, 33, 0x102030)));
}

TEST(DrawDirectRotation, FormatLoopsMatchTheCodecLoop) {
    // The typed loop alone, as the 32-bit DLL runs it: above SSE2, 24 and 32 bits walk by vectors.
    vimo::LimitVectorLevel(vimo::VectorLevel::kSse2);
    std::mt19937 rng(53);
    std::uniform_int_distribution<int32_t> side(1, 60);
    std::uniform_real_distribution<double> angle(0.01, 89.99);
    for (int32_t bits : {16, 24, 32}) {
        for (int round = 0; round < 6; ++round) {
            const int32_t w = side(rng), h = side(rng);
            const rt::ObjectRef picture = fxtest::RandomPicture(w, h, bits, rng);
            LockedPicture turned;
            ASSERT_TRUE(turned.Lock(picture.get()));
            const vimo::DirectRotation plan = vimo::PlanDirectRotation(Radians(angle(rng)), w, h);
            const uint32_t frame = uint32_t(rng());
            ExpectSameBytes(
                [&] { return fxtest::Host().newPicture(int32_t(plan.width), int32_t(plan.height), bits); }, false,
                [&](const LockedPicture& d) { vimo::DrawDirectRotation(plan, turned, d, frame); },
                [&](const LockedPicture& d) { vimo::DrawDirectRotationReference(plan, turned, d, frame); },
                std::to_string(bits) + " bits " + std::to_string(w) + "x" + std::to_string(h));
        }
    }
    vimo::LimitVectorLevel(vimo::BestVectorLevel());
}

// The vector walk divides a channel's sum n ≤ 255 × d by the box's weight d (at most 48 × 48 for
// 3 × 3 cells) as a float quotient truncated. A correctly rounded quotient never falls as n grows,
// so it is the integer quotient for every n ≤ 255 × d exactly when it is at each multiple of d
// and one below it; checked for every d up to 4096.
TEST(DirectWalk, FloatQuotientsOfBoxSumsTruncateToTheIntegerQuotient) {
    int failures = 0;
    for (int32_t d = 1; d <= 4096; ++d) {
        for (int32_t m = 0; m <= 255; ++m) {
            const int32_t n = m * d;
            failures += int32_t(float(n) / float(d)) != m;
            failures += m > 0 && int32_t(float(n - 1) / float(d)) != m - 1;
        }
    }
    EXPECT_EQ(failures, 0);
}

// 24 and 32 bits into their own format at every level the machine has: the walk by vectors
// against the codec loop, on pictures wide enough for many vectors a row. Widths of 4k pixels give
// 24-bit rows without padding, whose top row's last pixel the vector reads must not pass; angles
// near 0 and 90 degrees give boxes of one cell on a side, near 45 degrees the blocks of 4 x 4 whose
// boxes spread furthest; pictures over 4096 pixels wide trace positions past 2^32. At AVX-512 the
// rows go four at a time in blocks of 4 x 4, except in pictures under 8 pixels on a side, which
// the row vectors alone walk.
TEST(DrawDirectRotation, VectorWalkMatchesTheCodecLoop) {
    struct Case {
        int32_t w, h;
        double degrees;
        bool blocks;
    };
    const Case cases[] = {
        {64, 48, 30, true},    {100, 37, 45, true},    {131, 77, 0.5, true}, {77, 131, 89.6, true},
        {120, 120, 12.3, true}, {33, 201, 61, true},   {257, 19, 3.7, true}, {96, 96, 44.99, true},
        {45, 64, 75.2, true},  {300, 5, 1.5, false},   {6, 280, 88.7, false},
        // Traced positions past 2^32 (4096 pixels × 16 × 65536) in both walks.
        {4200, 12, 2.0, true}, {4200, 6, 0.7, false},
    };
    std::mt19937 rng(54);
    fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
        for (int32_t bits : {24, 32}) {
            for (const Case& t : cases) {
                const rt::ObjectRef picture = fxtest::RandomPicture(t.w, t.h, bits, rng);
                LockedPicture turned;
                ASSERT_TRUE(turned.Lock(picture.get()));
                const vimo::DirectRotation plan = vimo::PlanDirectRotation(Radians(t.degrees), t.w, t.h);
                const uint32_t frame = uint32_t(rng());
                const std::string what = std::string(vimo::VectorLevelName(level)) + " " + std::to_string(bits) +
                                         " bits " + std::to_string(t.w) + "x" + std::to_string(t.h) + " at " +
                                         std::to_string(t.degrees);
                const int64_t blocksBefore = vimo::loops::directBlocks;
                fxtest::ExpectSameResult(
                    int32_t(plan.width), int32_t(plan.height), bits, fxtest::TypedPathAt(level),
                    [&](const LockedPicture& d) { vimo::DrawDirectRotation(plan, turned, d, frame); },
                    [&](const LockedPicture& d) { vimo::DrawDirectRotationReference(plan, turned, d, frame); }, what);
                EXPECT_EQ(vimo::loops::directBlocks > blocksBefore, t.blocks && level == vimo::VectorLevel::kAvx512)
                    << what << ": blocks of 4 x 4";
            }
        }
    });
}

}  // namespace
