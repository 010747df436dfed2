// Boundary values (0, ±1, INT_MIN, INT_MAX, NaN, ±∞, ±1e300) through every parameter of every
// colour operation, in both forms: each call gives a picture with code 0 or nil with the
// parameter's code, and the sanitizer build proves that no conversion or sum misbehaves.
#include <climits>

#include "tests/effects/colour/colour_tests.h"

namespace {

using namespace colourtest;

const double kDoubles[] = {0.0, 1.0, -1.0, double(INT_MIN), double(INT_MAX), kNaN, kInf, -kInf, 1e300, -1e300,
                           255.0, 999.99, 4.9e-324};
const uint32_t kColours[] = {0, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0x00FFFFFF};

struct Operation {
    const char* method;
    bool centre;       // a centre colour before the three doubles
    int firstCode;     // the code of the first double's check; the others follow
    bool negative;     // the rectangle form's trailing boolean (HSV)
};

const Operation kOperations[] = {
    {"Vimo_AdjustContrast", true, 31, false},
    {"Vimo_AdjustGamma", true, 31, false},
    {"Vimo_AverageRGB", true, 31, false},
    {"Vimo_AdjustHSV", false, 34, true},
};

TEST(BoundaryValues, EveryParameterOfEveryOperation) {
    std::mt19937 rng(13);
    const rt::ObjectRef source = fxtest::RandomPicture(19, 3, 24, rng);
    const Value mask = Obj(fxtest::RandomPicture(19, 3, 8, rng));
    const Value rects[] = {Value::nil(), RectValue(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
                           RectValue(-1, -1, INT_MAX, INT_MAX), RectValue(INT_MAX, 0, INT_MAX, 1)};
    for (const Operation& op : kOperations) {
        for (int masked = 0; masked < 2; ++masked) {
            const std::string method = masked ? std::string(op.method) + "WithMask" : op.method;
            for (int parameter = 0; parameter < 3; ++parameter) {
                for (double value : kDoubles) {
                    for (uint32_t colour : kColours) {
                        std::vector<Value> args = {masked ? mask : rects[size_t(parameter + 1)]};
                        if (op.centre) {
                            args.push_back(Colour(colour));
                        }
                        for (int i = 0; i < 3; ++i) {
                            args.push_back(Real(i == parameter ? value : 1.0));
                        }
                        if (op.negative && !masked) {
                            args.push_back(Value::boolean(colour % 2 == 1));
                        }
                        const rt::ObjectRef result = Picture(source, method, args);
                        const int64_t code = fxtest::LastError();
                        // Of the rectangles, only the second selects anything.
                        const bool empty = !masked && parameter != 1;
                        if (result) {
                            EXPECT_EQ(code, 0) << method;
                        } else {
                            EXPECT_TRUE(code == op.firstCode + parameter || (empty && code == 29))
                                << method << " parameter " << parameter << " = " << value << ": " << code;
                        }
                        if (!op.centre) {
                            break;
                        }
                    }
                }
            }
        }
    }
}

TEST(BoundaryValues, EveryMatrixElement) {
    std::mt19937 rng(14);
    const rt::ObjectRef source = fxtest::RandomPicture(19, 3, 32, rng);
    const Value mask = Obj(fxtest::RandomPicture(19, 3, 16, rng));
    for (int k = 0; k < 9; ++k) {
        for (double value : kDoubles) {
            const rt::ObjectRef matrix = fxtest::Host().newInstance("Vimo_ColorMatrix");
            for (int e = 0; e < 9; ++e) {
                std::vector<Value> index = {Int(e / 3), Int(e % 3)};
                fxtest::Host().assign(Obj(matrix), "Value", index, Real(e == k ? value : (e % 4 == 0 ? kInf : -1e300)));
            }
            EXPECT_TRUE(Picture(source, "Vimo_AdjustRGB", {Value::nil(), Obj(matrix)})) << k << " = " << value;
            EXPECT_TRUE(Picture(source, "Vimo_AdjustRGBWithMask", {mask, Obj(matrix)})) << k << " = " << value;
            fxtest::Call(matrix, "Multiply", {Real(value)});
            fxtest::Call(matrix, "Multiply", {Obj(matrix)});
            fxtest::Call(matrix, "Invert", {Obj(matrix)});
        }
    }
}

// The area a rectangle selects of the 19 x 3 picture, or none (code 29).
struct Clipped {
    bool selects;
    int32_t left, top, width, height;
};

constexpr Clipped kNothing = {false, 0, 0, 0, 0};

struct ExtremeRectangle {
    int32_t left, top, width, height;
    Clipped clipped;
};

// The statistics over each extreme rectangle: code 29 and the outputs untouched where it selects
// nothing, else code 0 and exactly the outputs of the ordinary rectangle it clips to.
TEST(BoundaryValues, StatisticsOverExtremeRectangles) {
    std::mt19937 rng(15);
    const rt::ObjectRef source = fxtest::RandomPicture(19, 3, 16, rng);
    std::vector<ExtremeRectangle> cases = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, kNothing},  // right edge at -2
        {-1, -1, INT_MAX, INT_MAX, {true, 0, 0, 19, 3}},
        {INT_MIN, 0, -1, 3, kNothing},
        {-5, 1, 10, INT_MAX, {true, 0, 1, 5, 2}},
        {18, 2, INT_MAX, INT_MAX, {true, 18, 2, 1, 1}},
        {19, 0, 1, 1, kNothing},
        {0, INT_MAX, 19, INT_MAX, kNothing},
        {INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX, kNothing},  // right edge at -1
    };
    // Every pair of edges as (left, top, width, height) = (a, b, b, a): only a = b = 1 selects.
    const int32_t edges[] = {0, 1, -1, INT_MIN, INT_MAX};
    for (int32_t a : edges) {
        for (int32_t b : edges) {
            cases.push_back({a, b, b, a, a == 1 && b == 1 ? Clipped{true, 1, 1, 1, 1} : kNothing});
        }
    }
    for (const ExtremeRectangle& c : cases) {
        for (const char* method : {"Vimo_GetAverageRGB", "Vimo_GetAverageContrast", "Vimo_GetAverageHSV"}) {
            const bool hsv = std::string(method) == "Vimo_GetAverageHSV";
            const auto call = [&](const Value& rect) {
                std::vector<Value> args = {rect};
                if (std::string(method) == "Vimo_GetAverageContrast") {
                    args.push_back(Colour(0x30A0F0));
                }
                for (int i = 0; i < 3; ++i) {
                    Value slot = hsv ? Real(-7.5) : Int(-7);
                    slot.byRef = true;
                    args.push_back(slot);
                }
                EXPECT_TRUE(fxtest::Host().call(Obj(source), method, args).ok);
                return std::vector<Value>(args.end() - 3, args.end());
            };
            const std::string what = std::string(method) + " over " + std::to_string(c.left) + ", " +
                                     std::to_string(c.top) + ", " + std::to_string(c.width) + ", " +
                                     std::to_string(c.height);
            const std::vector<Value> outputs = call(RectValue(c.left, c.top, c.width, c.height));
            EXPECT_EQ(fxtest::LastError(), c.clipped.selects ? 0 : 29) << what;
            std::vector<Value> expected(3, hsv ? Real(-7.5) : Int(-7));
            if (c.clipped.selects) {
                expected = call(RectValue(c.clipped.left, c.clipped.top, c.clipped.width, c.clipped.height));
                EXPECT_EQ(fxtest::LastError(), 0) << what;
            }
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(outputs[i].integer, expected[i].integer) << what << " output " << i;
                EXPECT_EQ(outputs[i].real, expected[i].real) << what << " output " << i;
            }
        }
    }
}

}  // namespace
