// The effects' own elementary functions: worked values (the true values rounded, found at 400
// bits), agreement with the long double functions over the ranges the rotations use, and the
// special values.
#include "effects/frame/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace vimo::portable {
namespace {

using Function = double (*)(double);

struct Worked {
    const char* name;
    Function function;
    double x;
    double expected;
};

TEST(PortableMath, GivesTheTrueValueRoundedForWorkedCases) {
    const double r30 = 30.0 * 3.14159 / 180.0;  // the rotations' 30 degrees
    const Worked cases[] = {
        {"atan", Atan, 0.5, 0x1.dac670561bb4fp-2},
        {"atan", Atan, 2.0, 0x1.1b6e192ebbe44p+0},
        {"atan", Atan, 1e300, 0x1.921fb54442d18p+0},
        {"sin", Sin, 3.14159, 0x1.6428a6aa44cd0p-19},
        {"cos", Cos, 3.14159, -0x1.fffffffff8420p-1},
        {"tan", Tan, r30 / 2.0, 0x1.1261360223ef4p-2},
        {"sin", Sin, -r30, -0x1.ffffe64be422ep-2},
        {"cos", Cos, 4.712385 - r30, -0x1.000066d067b62p-1},
        {"cos", Cos, 3.9269875 - r30, -0x1.ee8ded6bb4c26p-1},
        {"sin", Sin, 9.42477 - 0.25, 0x1.fab2f8917e1c7p-3},
        {"asin", Asin, 0.6, 0x1.4978fa3269ee1p-1},
        {"asin", Asin, -0.999, -0x1.86ac9ad18f803p+0},
        {"asin", Asin, 0x1.fffffffffffffp-1, 0x1.921fb50442d18p+0},
        {"sin", Sin, 1e6, -0x1.6664b2568d867p-2},
        {"cos", Cos, 1.5e6, -0x1.b81b10301dab6p-1},
        {"tan", Tan, 0x1.921fb54442d18p+0, 0x1.d02967c31cdb5p+53},
        {"tan", Tan, -0x1.921fb54442d18p-1, -0x1.fffffffffffffp-1},
        {"sqrt", Sqrt, 2.0, 0x1.6a09e667f3bcdp+0},
        // Where glibc's result is one step off the true value (glibc 2.36 gives the second digit).
        {"sin", Sin, 0x1.683acc6c3be98p+2, -0x1.37b9c64b9ba59p-1},
        {"cos", Cos, 0x1.517fb2a83c5a8p+0, 0x1.ff86d37809be3p-3},
        {"tan", Tan, 0x1.252525430c30cp-1, 0x1.4a052c11e0539p-1},
        {"asin", Asin, -0x1.8f79ffcde7084p-3, -0x1.920dd976e637dp-3},
    };
    for (const Worked& c : cases) {
        EXPECT_EQ(c.function(c.x), c.expected) << c.name << "(" << std::hexfloat << c.x << ")";
    }
}

// The double nearest to a long double value, when values 4 long double steps either side round to
// it too (else the long double function is too close to a rounding boundary to decide).
bool Decided(long double value, double* nearest) {
    const long double margin = std::fabs(value) * 0x1p-61L;
    *nearest = double(value);
    return double(value - margin) == *nearest && double(value + margin) == *nearest;
}

struct Sweep {
    const char* name;
    Function ours;
    double (*glibc)(double);
    long double (*wide)(long double);
    double low;
    double high;
};

// The rotations take sines and cosines of angles in about −2π..3π, the tangent of half a turn of
// at most 45 degrees, arctangents of side ratios and arcsines of a coordinate over a distance;
// the last two ranges reach to where the reduction by π/2 stops being exact.
TEST(PortableMath, AgreesWithTheLongDoubleFunctionsOverTheRotationsRanges) {
    const Sweep sweeps[] = {
        {"sin", Sin, [](double x) { return std::sin(x); }, [](long double x) { return std::sin(x); }, -7.0, 10.0},
        {"cos", Cos, [](double x) { return std::cos(x); }, [](long double x) { return std::cos(x); }, -7.0, 10.0},
        {"tan", Tan, [](double x) { return std::tan(x); }, [](long double x) { return std::tan(x); }, -1.6, 1.6},
        {"asin", Asin, [](double x) { return std::asin(x); }, [](long double x) { return std::asin(x); }, -1.0, 1.0},
        {"atan", Atan, [](double x) { return std::atan(x); }, [](long double x) { return std::atan(x); }, 0.0, 1.5},
        {"atan", Atan, [](double x) { return std::atan(x); }, [](long double x) { return std::atan(x); }, -5e3, 5e3},
        {"sin", Sin, [](double x) { return std::sin(x); }, [](long double x) { return std::sin(x); }, -1.6e6, 1.6e6},
        {"cos", Cos, [](double x) { return std::cos(x); }, [](long double x) { return std::cos(x); }, -1.6e6, 1.6e6},
    };
    constexpr int kInputs = 20000;
    std::mt19937_64 random(18);
    for (const Sweep& sweep : sweeps) {
        std::uniform_real_distribution<double> input(sweep.low, sweep.high);
        int decided = 0, wrong = 0, glibcOff = 0;
        for (int i = 0; i < kInputs; ++i) {
            const double x = input(random);
            double expected;
            if (!Decided(sweep.wide(x), &expected)) {
                continue;
            }
            ++decided;
            const double ours = sweep.ours(x);
            if (ours != expected && ++wrong <= 3) {
                ADD_FAILURE() << sweep.name << "(" << std::hexfloat << x << ") = " << ours << ", not " << expected;
            }
            glibcOff += sweep.glibc(x) != expected ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0) << sweep.name;
        EXPECT_GE(decided, kInputs * 95 / 100) << sweep.name << ": too few inputs decided";
        std::printf("%s over %g..%g: %d of %d decided inputs off in glibc, none in ours\n", sweep.name, sweep.low,
                    sweep.high, glibcOff, decided);
    }
}

TEST(PortableMath, KeepsSignsAndSpecialValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Function f : {Sin, Tan, Asin, Atan, Sqrt}) {
        EXPECT_TRUE(std::signbit(f(-0.0)));
        EXPECT_EQ(f(0.0), 0.0);
        EXPECT_FALSE(std::signbit(f(0.0)));
        EXPECT_TRUE(std::isnan(f(nan)));
    }
    EXPECT_EQ(Cos(0.0), 1.0);
    EXPECT_EQ(Cos(-0.0), 1.0);
    for (const Function f : {Sin, Cos, Tan}) {
        EXPECT_TRUE(std::isnan(f(inf)));
        EXPECT_TRUE(std::isnan(f(-inf)));
    }
    EXPECT_TRUE(std::isnan(Asin(1.0000000000000002)));
    EXPECT_TRUE(std::isnan(Asin(-2.0)));
    EXPECT_TRUE(std::isnan(Sqrt(-1.0)));
    EXPECT_EQ(Asin(1.0), 0x1.921fb54442d18p+0);
    EXPECT_EQ(Asin(-1.0), -0x1.921fb54442d18p+0);
    EXPECT_EQ(Atan(inf), 0x1.921fb54442d18p+0);
    EXPECT_EQ(Atan(-inf), -0x1.921fb54442d18p+0);
    EXPECT_EQ(Sin(1e-300), 1e-300);
    EXPECT_EQ(Atan(-1e-300), -1e-300);
}

TEST(PortableMath, SinCosGivesTheSineAndTheCosine) {
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> input(-10.0, 10.0);
    const double inf = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 2000; ++i) {
        const double x = i == 0 ? -0.0 : i == 1 ? 1e300 : i == 2 ? -inf : input(random);
        double s, c;
        SinCos(x, &s, &c);
        if (std::isnan(Sin(x))) {
            EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << x;
            continue;
        }
        EXPECT_EQ(std::signbit(s), std::signbit(Sin(x))) << x;
        EXPECT_EQ(s, Sin(x)) << std::hexfloat << x;
        EXPECT_EQ(c, Cos(x)) << std::hexfloat << x;
    }
}

// The quick way is taken for nearly every angle the rotations use, gives up near multiples of
// π/2 and beyond its range, and gives what the pairs give wherever it is taken.
TEST(PortableMath, SinCosQuickGivesWhatThePairsGive) {
    struct Range {
        double low, high;
        int leastTakenPercent;
    };
    const Range ranges[] = {{-7.0, 10.0, 95}, {-1e5, 1e5, 95}, {-0.01, 0.01, 75}};
    std::mt19937_64 random(20);
    for (const Range& range : ranges) {
        std::uniform_real_distribution<double> input(range.low, range.high);
        constexpr int kInputs = 100000;
        int taken = 0, differing = 0;
        for (int i = 0; i < kInputs; ++i) {
            const double x = input(random);
            double quickSine, quickCosine, sine, cosine;
            if (!SinCosQuick(x, &quickSine, &quickCosine)) {
                continue;
            }
            ++taken;
            SinCosReference(x, &sine, &cosine);
            if ((quickSine != sine || quickCosine != cosine) && ++differing <= 3) {
                ADD_FAILURE() << std::hexfloat << x << ": " << quickSine << ", " << quickCosine << " quickly, " << sine
                              << ", " << cosine << " in pairs";
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GE(taken, kInputs / 100 * range.leastTakenPercent) << range.low << ".." << range.high;
    }
    double s, c;
    for (const double x : {0.0, -0.0, 1e-300, 0x1.921fb54442d18p+0, 3.141592653589793, 2e5, 1e300}) {
        EXPECT_FALSE(SinCosQuick(x, &s, &c)) << x;
    }
}

struct QuickSweep {
    const char* name;
    bool (*quick)(double, double*);
    double (*reference)(double);
    double low, high;
};

// The same for the arcsine and arctangent, over random inputs and over the arcsines the direct
// rotation takes: a corner's y over its distance from the centre.
TEST(PortableMath, AsinAndAtanQuickGiveWhatThePairsGive) {
    const QuickSweep sweeps[] = {
        {"asin", AsinQuick, AsinReference, -1.0, 1.0},     {"asin", AsinQuick, AsinReference, 0.999, 1.0},
        {"asin", AsinQuick, AsinReference, -1e-3, 1e-3},   {"atan", AtanQuick, AtanReference, -3.0, 3.0},
        {"atan", AtanQuick, AtanReference, -1e6, 1e6},
    };
    std::mt19937_64 random(21);
    const auto check = [](const QuickSweep& sweep, double x, int* taken) {
        double quick;
        if (!sweep.quick(x, &quick)) {
            return;
        }
        ++*taken;
        EXPECT_EQ(quick, sweep.reference(x)) << sweep.name << "(" << std::hexfloat << x << ")";
    };
    for (const QuickSweep& sweep : sweeps) {
        std::uniform_real_distribution<double> input(sweep.low, sweep.high);
        constexpr int kInputs = 50000;
        int taken = 0;
        for (int i = 0; i < kInputs; ++i) {
            check(sweep, input(random), &taken);
        }
        EXPECT_GE(taken, kInputs / 100 * 97) << sweep.name << " over " << sweep.low << ".." << sweep.high;
    }
    int taken = 0, corners = 0;
    for (int64_t x = -2000; x <= 2000; x += 37) {
        for (int64_t y = -2000; y <= 2000; y += 3) {
            if (x != 0 || y != 0) {
                ++corners;
                check(sweeps[0], double(y) / Sqrt(double(x * x + y * y)), &taken);
            }
        }
    }
    EXPECT_GE(taken, corners / 100 * 97);
    double angle;
    for (const double x : {0.0, -0.0, 1e-10, 1.0, -1.0, 1.5, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(AsinQuick(x, &angle)) << x;
    }
    for (const double x : {0.0, 1e-10, 1e20, std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(AtanQuick(x, &angle)) << x;
    }
}

// Past the exact reduction the values are no longer the true ones, but each is still a sine and a
// cosine of one angle.
TEST(PortableMath, StaysASineAndCosinePastTheExactReduction) {
    for (const double x : {2e6, -3.5e9, 1e15, 0x1p60, -1e22, 1e300, -std::numeric_limits<double>::max()}) {
        const double s = Sin(x), c = Cos(x);
        EXPECT_LE(std::fabs(s), 1.0) << x;
        EXPECT_NEAR(s * s + c * c, 1.0, 1e-15) << x;
        EXPECT_NEAR(Tan(x), s / c, 1e-12 * std::fabs(s / c) + 1e-15) << x;
    }
}

}  // namespace
}  // namespace vimo::portable
