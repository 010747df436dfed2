// Prints the bits of the floating point the effects decide bytes with, one "name = value" line per
// input: their own sine, cosine, tangent, arcsine, arctangent and square root, the C library's
// exact roundings and its formatting of doubles, and the rotations' plans. Built natively and as
// a Windows program, whose outputs must be equal; the C library's own sine and friends follow
// under "libm.", not compared.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "effects/frame/portable_math.h"
#include "effects/geometry/rotate_by_shear.h"
#include "effects/geometry/rotate_direct.h"

namespace {

uint64_t Bits(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

void Print(const char* group, const char* name, int index, double value) {
    std::printf("%s.%s.%d = %016" PRIX64 "\n", group, name, index, Bits(value));
}

void PrintInteger(const char* group, const char* name, int index, long long value) {
    std::printf("%s.%s.%d = %lld\n", group, name, index, value);
}

// A fixed sequence of doubles in [low, high) from a 64-bit linear congruential generator: the
// same numbers on every build, made with integer steps, one product and one sum.
class Inputs {
public:
    explicit Inputs(uint64_t seed) : state_(seed) {}
    double Next(double low, double high) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        const double unit = double(state_ >> 11) * 0x1p-53;
        return low + (high - low) * unit;
    }

private:
    uint64_t state_;
};

struct Function {
    const char* name;
    double (*ours)(double);
    double (*library)(double);
    double low;
    double high;
};

const Function kFunctions[] = {
    {"sin", vimo::portable::Sin, [](double x) { return std::sin(x); }, -7.0, 10.0},
    {"cos", vimo::portable::Cos, [](double x) { return std::cos(x); }, -7.0, 10.0},
    {"tan", vimo::portable::Tan, [](double x) { return std::tan(x); }, -1.6, 1.6},
    {"asin", vimo::portable::Asin, [](double x) { return std::asin(x); }, -1.0, 1.0},
    {"atan", vimo::portable::Atan, [](double x) { return std::atan(x); }, -40.0, 40.0},
    {"sqrt", vimo::portable::Sqrt, [](double x) { return std::sqrt(x); }, 0.0, 1e7},
};

// Values where a rounding to a whole number is easily got wrong: halves, both signs of zero,
// the edges of 2^52, the largest doubles, infinities and NaN.
const double kRoundingEdges[] = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                                 1e-300, -1e-300, 4503599627370495.5, -4503599627370495.5, 4503599627370497.0,
                                 9007199254740993.0, 1.7976931348623157e308, -1.7976931348623157e308, 123456.75,
                                 -987654.25, std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};

void PrintFunctions(bool library) {
    Inputs inputs(18);
    for (const Function& f : kFunctions) {
        for (int i = 0; i < 400; ++i) {
            const double x = inputs.Next(f.low, f.high);
            Print("portable", f.name, i, f.ours(x));
            if (library) {
                Print("libm", f.name, i, f.library(x));
            }
        }
    }
    const double specials[] = {0.0, -0.0, 1.0, -1.0, 1e-300, 3.14159, 6.28318, 9.42477, 4.712385, 3.9269875,
                               1e6, 1e22, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
    int index = 0;
    for (const double x : specials) {
        for (const Function& f : kFunctions) {
            Print("portable.special", f.name, index, f.ours(x));
        }
        ++index;
    }
}

// The roundings, absolute value and square root the plug-ins take from the C library, which must
// be exact. (Wine's msvcrt gives modf(−0) a fraction of +0, glibc −0: neither plug-in calls it.)
void PrintRoundings() {
    Inputs inputs(36);
    int index = 0;
    const auto one = [&](double x) {
        Print("exact", "floor", index, std::floor(x));
        Print("exact", "ceil", index, std::ceil(x));
        Print("exact", "trunc", index, std::trunc(x));
        Print("exact", "fabs", index, std::fabs(x));
        Print("exact", "sqrt", index, std::sqrt(x));
        ++index;
    };
    for (const double x : kRoundingEdges) {
        one(x);
    }
    for (int i = 0; i < 200; ++i) {
        one(inputs.Next(-70000.0, 70000.0));
    }
}

// The colour matrix's MessageBox text: each element as "%4.2f", ties, halves, the largest and
// smallest, signed zeros and infinities included. NaNs reach it without their sign (glibc
// prints "-nan", the DLL's C library "nan").
void PrintFormats() {
    const double values[] = {0.125, 0.375, -0.125, 2.675, 1.005, 0.005, 0.015, 0.025, 1e-320, -0.0, 0.0,
                             99.995, 1e22, 1e300, -1.7976931348623157e308, 123.456, -5.5e-3,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    int index = 0;
    for (const double value : values) {
        char text[400];
        std::snprintf(text, sizeof text, "%4.2f", value);
        std::printf("format.%d = [%s]\n", index++, text);
    }
}

// The sizes, shears and steps of both rotations for whole and random angles and a few sizes.
void PrintPlans() {
    struct Size {
        int32_t width;
        int32_t height;
    };
    const Size sizes[] = {{100, 50}, {1, 1}, {37, 211}, {640, 480}, {2047, 3}};
    Inputs inputs(54);
    int index = 0;
    for (const Size& size : sizes) {
        for (int i = 0; i < 60; ++i) {
            const double rotation = i < 12 ? 30.0 * i : inputs.Next(0.0, 360.0);
            const vimo::ShearRotation s = vimo::PlanShearRotation(rotation, size.width, size.height);
            PrintInteger("shear", "first_width", index, s.firstWidth);
            PrintInteger("shear", "second_height", index, s.secondHeight);
            PrintInteger("shear", "width", index, s.width);
            PrintInteger("shear", "height", index, s.height);
            Print("shear", "first", index, s.firstShear);
            Print("shear", "second", index, s.secondShear);
            const double residual = rotation - 90.0 * std::floor(rotation / 90.0);
            if (residual > 0.0) {
                const vimo::DirectRotation d =
                    vimo::PlanDirectRotation(residual * 2.0 * 3.14159 / 360.0, size.width, size.height);
                PrintInteger("direct", "width", index, d.width);
                PrintInteger("direct", "height", index, d.height);
                PrintInteger("direct", "centre_x", index, d.centreX);
                PrintInteger("direct", "centre_y", index, d.centreY);
                Print("direct", "corner2y", index, d.corner2Y);
                Print("direct", "m1", index, d.m1);
                Print("direct", "b1", index, d.b1);
                Print("direct", "m2", index, d.m2);
                Print("direct", "b2", index, d.b2);
                const int64_t steps[] = {d.leftStepX, d.leftStepY, d.upStepX, d.upStepY, d.diagonalX};
                for (int n = 0; n < 5; ++n) {
                    PrintInteger("direct", "step", index * 5 + n, steps[n]);
                }
            }
            ++index;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool library = argc > 1 && std::strcmp(argv[1], "--library") == 0;
    PrintFunctions(library);
    PrintRoundings();
    PrintFormats();
    PrintPlans();
    return 0;
}
