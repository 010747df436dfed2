// Vimo_FreeRotateByShear: the worked sizes of 100 x 50, quarter turns and copies, the stages as
// the public quarter turn and shears composed, corners of both variants, the error codes and
// every stage's failure without a picture left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "effects/geometry/rotate_by_shear.h"
#include "tests/effects/geometry/geometry_tests.h"

namespace {

using namespace geotest;

// Turns pictures through the script call and checks sizes, pixels, masks and error codes against a
// plan, the public operations or fixed values. Two helpers pick the variant by their arguments: an
// angle alone gives the one that carries a mask, an angle with a colour gives the one that fills
// uncovered corners with it. PlanShearRotation supplies the side lengths and shears of each stage,
// so the tests can check the arithmetic apart from the drawing. Both helpers return a null
// reference when the call fails, and the error code is then read separately.
rt::ObjectRef Rotate(const rt::ObjectRef& source, double rotation) {
    return fxtest::Call(source, "Vimo_FreeRotateByShear", {Dbl(rotation)}).value.object;
}

rt::ObjectRef RotateFramed(const rt::ObjectRef& source, double rotation, uint32_t frame) {
    return fxtest::Call(source, "Vimo_FreeRotateByShear", {Dbl(rotation), Colour(frame)}).value.object;
}

// Checks the plan's numbers first and then the sizes of real results, so a failure shows whether
// the arithmetic or the drawing is off. Both variants must give the same size.
TEST(FreeRotateByShear, WorkedSizesOfOneHundredByFifty) {
    struct Case {
        double rotation;
        Size result, first, second;
    };
    // Columns are the angle, the result, then the pictures after the first and second shear. For
    // 30 degrees the first shear adds ceil(50 x tan 15) = 14 to the width, giving 114, and the
    // second adds 114 x sin 30 = 57 to the height, giving 107. For 45 degrees the picture is first
    // turned to 50 x 100 and then sheared back by 45, hence 92 x 100.
    const Case cases[] = {
        {30, {112, 94}, {114, 50}, {114, 107}},
        {45, {107, 107}, {92, 100}, {92, 166}},
        {300, {94, 112}, {77, 100}, {77, 139}},
        {350, {108, 67}, {105, 50}, {105, 69}},
        {0, {100, 50}, {100, 50}, {100, 50}},
        {90, {50, 100}, {50, 100}, {50, 100}},
    };
    const rt::ObjectRef source = fxtest::Host().newPicture(100, 50, 24);
    for (const Case& t : cases) {
        const vimo::ShearRotation plan = vimo::PlanShearRotation(t.rotation, 100, 50);
        EXPECT_EQ((Size{int32_t(plan.width), int32_t(plan.height)}), t.result) << t.rotation;
        EXPECT_EQ((Size{int32_t(plan.firstWidth), int32_t(plan.turnedHeight)}), t.first) << t.rotation;
        EXPECT_EQ((Size{int32_t(plan.firstWidth), int32_t(plan.secondHeight)}), t.second) << t.rotation;
        EXPECT_EQ(SizeOf(Rotate(source, t.rotation)), t.result) << t.rotation;
        EXPECT_EQ(SizeOf(RotateFramed(source, t.rotation, 0)), t.result) << t.rotation;
    }
}

TEST(FreeRotateByShear, SidesOfWidePicturesBeyondThirtyTwoBits) {
    // 40000 x 100 by 10 degrees: W′ × 65536 leaves 32 bits. k1 = 5733, so W1 = 40000 +
    // ceil(5733 x 100 / 65536) = 40009; k2 = 11380, so H2 = 100 + ceil(11380 x 40009 / 65536) = 7048.
    const vimo::ShearRotation plan = vimo::PlanShearRotation(10, 40000, 100);
    // Only the plan is computed here, so no picture of this size has to be made.
    EXPECT_EQ(plan.firstWidth, 40009);
    EXPECT_EQ(plan.secondHeight, 7048);
}

// At whole quarter turns no slanted part is left, so the pixels must equal those of
// Vimo_FlipRotate with no trace of the green frame. The sides 7 and 4 differ, so a turn that
// forgot to exchange them would show.
TEST(FreeRotateByShear, WholeQuarterTurnsAreExact) {
    std::mt19937 rng(41);
    for (int32_t bits : {16, 24, 32}) {
        const rt::ObjectRef source = fxtest::RandomPicture(7, 4, bits, rng);
        AttachRandomMask(source, rng);
        for (int64_t quarter = 0; quarter < 4; ++quarter) {
            const rt::ObjectRef turned =
                fxtest::Call(source, "Vimo_FlipRotate", {Bool(false), Bool(false), Int(quarter)}).value.object;
            const rt::ObjectRef framed = RotateFramed(source, 90.0 * double(quarter), 0x00FF00);
            const rt::ObjectRef masked = Rotate(source, 90.0 * double(quarter));
            // The shear stages clear the fourth byte of 32-bit pixels; colours are exact.
            EXPECT_EQ(Pixels(framed), Pixels(turned)) << bits << " bits, " << quarter;
            EXPECT_EQ(Pixels(masked), Pixels(turned)) << bits << " bits, " << quarter;
            if (bits == 32) {
                EXPECT_EQ(fxtest::PixelBytes(framed, 0, 0).back(), 0);
            }
            const rt::ObjectRef mask = MaskOf(masked);
            // The mask variant must hand the mask on; the loop below reads from it, so the test
            // stops here if there is none.
            ASSERT_TRUE(mask);
            const Size size = SizeOf(turned);
            for (int32_t y = 0; y < size.height; ++y) {
                for (int32_t x = 0; x < size.width; ++x) {
                    // The receiver's 7 x 4 mask turned the same way.
                    int32_t sx = x, sy = y;
                    // A clockwise turn: result pixel (0, 0) comes from (0, 3), the bottom left of
                    // the source.
                    if (quarter == 1) {
                        sx = y, sy = 3 - x;
                    } else if (quarter == 2) {
                        sx = 6 - x, sy = 3 - y;
                    } else if (quarter == 3) {
                        // The opposite turn: result pixel (0, 0) comes from (6, 0), the top right
                        // of the source.
                        sx = 6 - y, sy = x;
                    }
                    EXPECT_EQ(fxtest::Host().pixel(mask.get(), x, y), fxtest::Host().pixel(MaskOf(source).get(), sx, sy));
                }
            }
        }
    }
}

// Rebuilds the rotation from four public calls and expects the same bytes. A change to the order,
// sizes or shears of the stages must therefore keep this composition.
TEST(FreeRotateByShear, StagesAreTheQuarterTurnAndThreeShears) {
    std::mt19937 rng(42);
    const rt::ObjectRef source = fxtest::RandomPicture(23, 11, 24, rng);
    for (double rotation : {30.0, 45.0, 300.0, 350.0, 10.5, 134.9, 225.0}) {
        // The plan takes the sides before the turn and exchanges them itself for odd quarters,
        // which is why the stages below use its turnedHeight.
        const vimo::ShearRotation plan = vimo::PlanShearRotation(rotation, 23, 11);
        // The nearest quarter turn, leaving -45 up to but not including 45 degrees for the shears.
        // 134.9 gives floor(179.9 / 90) = 1; 350 gives floor(395 / 90) = 4, which wraps to 0 and
        // leaves -10.
        const int64_t quarter = int64_t(std::floor((rotation + 45) / 90)) % 4;
        const uint32_t frame = 0x3399CC;
        const rt::ObjectRef q =
            fxtest::Call(source, "Vimo_FlipRotate", {Bool(false), Bool(false), Int(quarter)}).value.object;
        const rt::ObjectRef s1 = fxtest::Call(q, "Vimo_ShearHorizontal",
                                              {Int(plan.firstWidth), Int(plan.turnedHeight), Dbl(plan.firstShear),
                                               Colour(frame)})
                                     .value.object;
        const rt::ObjectRef s2 = fxtest::Call(s1, "Vimo_ShearVertical",
                                              {Int(plan.firstWidth), Int(plan.secondHeight), Dbl(plan.secondShear),
                                               Colour(frame)})
                                     .value.object;
        // The third stage repeats the first shear's factor and cuts the height down to the final
        // one, as from 107 to 94 for 100 x 50 at 30 degrees.
        const rt::ObjectRef r = fxtest::Call(s2, "Vimo_ShearHorizontal",
                                             {Int(plan.width), Int(plan.height), Dbl(plan.firstShear), Colour(frame)})
                                    .value.object;
        EXPECT_EQ(Dib(RotateFramed(source, rotation, frame)), Dib(r)) << rotation;
    }
}

TEST(FreeRotateByShear, CornersAndCentre) {
    const rt::ObjectRef source =
        fxtest::PictureOf(24, 40, std::vector<uint32_t>(40 * 20, 0x204060));
    rt::ObjectRef mask = fxtest::Host().newGreyPicture(40, 20);
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            fxtest::Host().setPixel(mask.get(), x, y, 0);
        }
    }
    // Attached before either call, so the missing mask of the framed result, checked last, is not
    // due to a source without one.
    fxtest::Host().setMask(source.get(), mask);
    // The top byte FF of the frame colour must not reach the result, whose corners read 0xAA5500.
    const rt::ObjectRef framed = RotateFramed(source, 30, 0xFFAA5500);
    const rt::ObjectRef masked = Rotate(source, 30);
    const Size size = SizeOf(framed);
    const int32_t cx = size.width / 2, cy = size.height / 2;
    EXPECT_EQ(fxtest::Host().pixel(framed.get(), 0, 0), 0xAA5500);
    EXPECT_EQ(fxtest::Host().pixel(framed.get(), size.width - 1, size.height - 1), 0xAA5500);
    EXPECT_EQ(fxtest::Host().pixel(framed.get(), cx, cy), 0x204060);
    // Without a frame colour the uncovered corners get a fixed grey, and the mask marks them white
    // while the source's own area keeps its level 0.
    EXPECT_EQ(fxtest::Host().pixel(masked.get(), 0, 0), 0x888888);
    EXPECT_EQ(fxtest::Host().pixel(masked.get(), cx, cy), 0x204060);
    EXPECT_EQ(fxtest::Host().pixel(MaskOf(masked).get(), 0, 0), 0xFFFFFF);
    EXPECT_EQ(fxtest::Host().pixel(MaskOf(masked).get(), cx, cy), 0);
    EXPECT_FALSE(fxtest::Host().mask(framed.get(), false)) << "the frame variant touches no mask";
}

// Code 22 stands for an angle outside 0 up to but not including 360, 2 for a null source, 3 for a
// source or mask that will not lock, 4 for a failed intermediate picture and 5 for a failed
// result.
TEST(FreeRotateByShear, ArgumentsAndEveryStage) {
    rt::Host& host = fxtest::Host();
    const rt::ObjectRef none;
    const rt::ObjectRef good = host.newPicture(9, 5, 24);
    // Gives the source a mask, so each stage of the mask variant makes two pictures instead of
    // one.
    host.mask(good.get(), true);
    const rt::ObjectRef wontLock = host.newPicture(9, 5, 24);
    host.setLockFault(wontLock.get(), rt::LockFault::HandleWontLock);
    const rt::ObjectRef badMask = host.newPicture(9, 5, 24);
    host.setLockFault(host.mask(badMask.get(), true), rt::LockFault::WrongType);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        // A reference, so the pictures named in the cases must be declared before them and outlive
        // them.
        const rt::ObjectRef& source;
        bool masked;
        double rotation;
        int successes;
        int64_t code;
    };
    // The fifth column counts the pictures made before one fails, -1 meaning none fails. The frame
    // variant makes four, so 0 to 2 hit a stage and 3 the result. The mask variant makes eight,
    // each picture followed by its mask, so 6 and 7 hit the result and 8 lets the run succeed.
    const Case cases[] = {
        {"360", good, false, 360, -1, 22},
        {"-0.5", good, true, -0.5, -1, 22},
        {"NaN", good, true, nan, -1, 22},
        {"nil", none, false, 10, -1, 2},
        {"nil with 400: the later check", none, true, 400, -1, 22},
        {"359.99 accepted", good, true, 359.99, -1, 0},
        {"source will not lock", wontLock, false, 10, -1, 3},
        {"its mask will not lock", badMask, true, 10, -1, 3},
        {"the frame variant does not look at the mask", badMask, false, 10, -1, 0},
        {"quarter turn", good, false, 10, 0, 4},
        {"first shear", good, false, 10, 1, 4},
        {"second shear", good, false, 10, 2, 4},
        {"result", good, false, 10, 3, 5},
        {"quarter turn", good, true, 10, 0, 4},
        {"quarter turn's mask", good, true, 10, 1, 4},
        {"first shear", good, true, 10, 2, 4},
        {"first shear's mask", good, true, 10, 3, 4},
        {"second shear", good, true, 10, 4, 4},
        {"second shear's mask", good, true, 10, 5, 4},
        {"result", good, true, 10, 6, 5},
        {"result's mask", good, true, 10, 7, 5},
        {"masked succeeds", good, true, 10, 8, 0},
    };
    for (const Case& t : cases) {
        // At most two pictures besides the source, with their masks, live at once.
        for (Fault fault : {Fault::Creation, Fault::Lock}) {
            ExpectCleanRun(
                [&] { return t.masked ? Rotate(t.source, t.rotation) : RotateFramed(t.source, t.rotation, 0); },
                t.successes, t.code, t.masked ? 4 : 2, t.name, fault);
        }
    }
}

TEST(FreeRotateByShear, AcceleratedOverloadsAreTheSame) {
    std::mt19937 rng(43);
    const rt::ObjectRef source = fxtest::RandomPicture(8, 6, 24, rng);
    AttachRandomMask(source, rng);
    const rt::CallResult a = fxtest::Call(source, "Vimo_FreeRotateByShear", {Dbl(33), Bool(true)});
    // Two arguments could also mean an angle and a frame colour, so the declaration shows which
    // overload was chosen.
    EXPECT_NE(a.declaration.find("accelerated"), std::string::npos);
    const rt::ObjectRef plain = Rotate(source, 33);
    EXPECT_EQ(Dib(a.value.object), Dib(plain));
    // The mask is a picture of its own and is compared separately.
    EXPECT_EQ(Dib(MaskOf(a.value.object)), Dib(MaskOf(plain)));
    const rt::CallResult f = fxtest::Call(source, "Vimo_FreeRotateByShear", {Dbl(33), Colour(0x102030), Bool(true)});
    EXPECT_NE(f.declaration.find("frame_color as color, accelerated"), std::string::npos);
    EXPECT_EQ(Dib(f.value.object), Dib(RotateFramed(source, 33, 0x102030)));
}

}  // namespace
