// Every geometry overload with the boundary values of its numbers (0, ±1, INT_MIN, INT_MAX; for
// doubles also NaN, ±∞ and ±1e300): never a crash or a leak, and nil exactly when a code is left.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <random>

#include "tests/effects/geometry/geometry_tests.h"

namespace {

using namespace geotest;

const int64_t kIntegers[] = {0, 1, -1, INT_MIN, INT_MAX};
const double kDoubles[] = {0,
                           1,
                           -1,
                           double(INT_MIN),
                           double(INT_MAX),
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           1e300,
                           -1e300};

// Accepts either outcome, a picture with code 0 or nil with another code, and fails on a mixture
// of the two. The code is read first, before any further call could replace it. The lock count
// must be back at 0 on failure paths as well.
void ExpectSound(const rt::CallResult& result, const std::string& what) {
    const int64_t code = fxtest::LastError();
    EXPECT_EQ(bool(result.value.object), code == 0) << what << " left " << code;
    EXPECT_EQ(fxtest::Host().outstandingPictureLocks(), 0u) << what;
}

TEST(GeometryBoundaries, EveryOverload) {
    // A fixed seed gives the same pixels and mask on every run, so a failure can be repeated.
    std::mt19937 rng(61);
    const rt::ObjectRef source = fxtest::RandomPicture(5, 3, 24, rng);
    AttachRandomMask(source, rng);
    for (int64_t v : kIntegers) {
        // Of these values 0 and 1 are real rotations and should give a picture, while -1 and
        // INT_MIN are refused with code 22.
        ExpectSound(fxtest::Call(source, "Vimo_FlipRotate", {Bool(true), Bool(true), Int(v)}),
                    "FlipRotate " + std::to_string(v));
        for (int64_t w : kIntegers) {
            // Width and height run through all 25 pairs, so one valid side also meets each extreme
            // of the other.
            ExpectSound(fxtest::Call(source, "Vimo_Stretch", {Int(v), Int(w)}),
                        "Stretch " + std::to_string(v) + " " + std::to_string(w));
            for (const char* method : {"Vimo_ShearHorizontal", "Vimo_ShearVertical"}) {
                for (double s : {0.5, -1.0}) {
                    ExpectSound(fxtest::Call(source, method, {Int(v), Int(w), Dbl(s)}), method);
                    // The overload with a colour is called with the same numbers as the one
                    // without; here all 32 bits of the colour are set, the top byte included.
                    ExpectSound(fxtest::Call(source, method, {Int(v), Int(w), Dbl(s), Colour(0xFFFFFFFF)}), method);
                }
            }
        }
    }
    for (double d : kDoubles) {
        const std::string what = std::to_string(d);
        for (const char* method : {"Vimo_ShearHorizontal", "Vimo_ShearVertical"}) {
            // The integers stay at the harmless 7 and 4, so only the double is at a boundary. The
            // inner parentheses build a std::string first, since two character pointers cannot be
            // added.
            ExpectSound(fxtest::Call(source, method, {Int(7), Int(4), Dbl(d)}), method + (" " + what));
            ExpectSound(fxtest::Call(source, method, {Int(7), Int(4), Dbl(d), Colour(0)}), method + (" " + what));
        }
        ExpectSound(fxtest::Call(source, "Vimo_FreeRotateByShear", {Dbl(d)}), "by shear " + what);
        ExpectSound(fxtest::Call(source, "Vimo_FreeRotateByShear", {Dbl(d), Colour(0)}), "by shear " + what);
        ExpectSound(fxtest::Call(source, "Vimo_FreeRotateDirect", {Dbl(d), Colour(0)}), "direct " + what);
    }
}

TEST(GeometryBoundaries, OnePixelPicturesTurnAndStretch) {
    const rt::ObjectRef dot = fxtest::PictureOf(24, 1, {0x123456});
    // Takes exact quarter turns, angles just short of one, and slanted ones, where a single pixel
    // leaves the least room for rounding the result's size.
    for (double rotation : {0.0, 10.0, 45.0, 89.99, 90.0, 200.0, 359.99}) {
        const rt::CallResult direct = fxtest::Call(dot, "Vimo_FreeRotateDirect", {Dbl(rotation), Colour(0)});
        ExpectSound(direct, "direct " + std::to_string(rotation));
        ExpectSound(fxtest::Call(dot, "Vimo_FreeRotateByShear", {Dbl(rotation), Colour(0)}),
                    "by shear " + std::to_string(rotation));
        ExpectSound(fxtest::Call(dot, "Vimo_FreeRotateByShear", {Dbl(rotation)}), "by shear " + std::to_string(rotation));
    }
    // Stretches one pixel to a row of 65535. Either a picture or a clean refusal with a code
    // passes.
    ExpectSound(fxtest::Call(dot, "Vimo_Stretch", {Int(65535), Int(1)}), "stretch a dot");
}

}  // namespace
