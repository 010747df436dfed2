// Vimo_ColorMatrix through the host: elements and their assignment, copy, both products against
// their formulas, the inverse and what counts as singular, the message box, LastError untouched.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "tests/effects/effects_tests.h"

namespace {

using rt::Value;
using Elements = std::array<double, 9>;  // row by row

// Checks the matrix class only through the host, as a script would use it. Nine doubles, row by
// row, go in through Matrix and SetElement, a method is called, and Read takes the nine elements
// back out for comparison. The comparisons are exact, so the cases use numbers whose results
// doubles hold without rounding; the general inverse alone gets a tolerance. The host is shared by
// the whole process, so tests that look at message boxes clear its list before the call.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

Value Int(int64_t v) { return Value::integerValue(v); }

// Takes the real field without looking at the kind of the value, so an index outside the matrix
// reads as a plain 0.0.
double Element(const rt::ObjectRef& matrix, int64_t i, int64_t j) {
    return fxtest::Call(matrix, "Value", {Int(i), Int(j)}).value.real;
}

// The index and the new value go to the host separately. ASSERT_TRUE leaves only this helper:
// after a failed assignment the caller runs on, and the old element shows up in its later
// comparisons.
void SetElement(const rt::ObjectRef& matrix, int64_t i, int64_t j, double value) {
    std::vector<Value> index = {Int(i), Int(j)};
    const rt::CallResult result = fxtest::Host().assign(Value::objectValue(matrix), "Value", index, Value::realValue(value));
    ASSERT_TRUE(result.ok) << result.error;
}

// k / 3 is the row and k % 3 the column, so k = 5 sets element (1, 2). A new matrix starts as the
// identity, and all nine elements are overwritten.
rt::ObjectRef Matrix(const Elements& elements) {
    rt::ObjectRef matrix = fxtest::Host().newInstance("Vimo_ColorMatrix");
    for (int k = 0; k < 9; ++k) {
        SetElement(matrix, k / 3, k % 3, elements[size_t(k)]);
    }
    return matrix;
}

// Results are compared with the array's ==, under which -0.0 equals 0.0 and a NaN equals nothing,
// not even itself.
Elements Read(const rt::ObjectRef& matrix) {
    Elements elements{};
    for (int k = 0; k < 9; ++k) {
        elements[size_t(k)] = Element(matrix, k / 3, k % 3);
    }
    return elements;
}

const Elements kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// The determinant is 2 + 4 - 9 = -3, so this matrix has an inverse; with 9 as the last element it
// would be singular.
const Elements kA = {1, 2, 3, 4, 5, 6, 7, 8, 10};
const Elements kB = {0.5, -1, 2, 3, 0.25, -4, 1, 7, 9};

TEST(ColorMatrix, NewMatrixIsTheIdentityAndIndexesOutsideAreIgnored) {
    const rt::ObjectRef matrix = fxtest::Host().newInstance("Vimo_ColorMatrix");
    EXPECT_EQ(Read(matrix), kIdentity);
    EXPECT_EQ(Element(matrix, 1, 1), 1.0);
    EXPECT_EQ(Element(matrix, 0, 1), 0.0);
    // Each pair has one index in range and one outside. Checking only the combined offset 3 * i +
    // j would not do: (0, 3) gives 3, which is element (1, 0), and (2, -1) gives 5, which is (1,
    // 2).
    const std::pair<int64_t, int64_t> outside[] = {{3, 0}, {-1, 2}, {0, 3}, {2, -1}, {INT32_MIN, 0}, {0, INT32_MAX}};
    for (const auto& [i, j] : outside) {
        EXPECT_EQ(Element(matrix, i, j), 0.0) << i << ", " << j;
        // The assignment has to succeed as a call and still change nothing; a stray 5.0 would show
        // in the full read after the loop.
        SetElement(matrix, i, j, 5.0);
    }
    EXPECT_EQ(Read(matrix), kIdentity);
    SetElement(matrix, 2, 0, -0.75);
    EXPECT_EQ(Element(matrix, 2, 0), -0.75);
    SetElement(matrix, 0, 2, kInf);
    EXPECT_EQ(Element(matrix, 0, 2), kInf);
}

TEST(ColorMatrix, CopyFromAndMultiplyByFactor) {
    const rt::ObjectRef a = Matrix(kA);
    const rt::ObjectRef copy = Matrix(kIdentity);
    fxtest::Call(copy, "CopyFrom", {Value::objectValue(a)});
    EXPECT_EQ(Read(copy), kA);
    // A nil source is ignored: the copy keeps what it held before.
    fxtest::Call(copy, "CopyFrom", {Value::nil()});
    EXPECT_EQ(Read(copy), kA);

    // The kind of the argument picks the form of Multiply: a real scales, an object or nil goes to
    // the matrix product.
    const rt::ObjectRef doubled = fxtest::Call(a, "Multiply", {Value::realValue(2.0)}).value.object;
    ASSERT_TRUE(doubled);
    Elements want{};
    for (size_t k = 0; k < 9; ++k) {
        want[k] = 2.0 * kA[k];
    }
    EXPECT_EQ(Read(doubled), want);
    EXPECT_EQ(Read(a), kA) << "self unchanged";
    EXPECT_EQ(fxtest::Host().className(doubled.get()), "Vimo_ColorMatrix");
}

TEST(ColorMatrix, MultiplyByMatrixIsTheTransposedProduct) {
    // R(i, k) = sum over j of self(k, j) x source(j, i), summed j = 0, 1, 2: (self x source) transposed.
    const auto formula = [](const Elements& s, const Elements& o) {
        // i is the row of the result and the column of the source, k the column of the result and
        // the row of self.
        Elements r{};
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < 3; ++k) {
                // For kA and kB, i = 0 and k = 1 give 4 x 0.5 + 5 x 3 + 6 x 1 = 23, stored at (0,
                // 1); the ordinary product has that 23 at (1, 0).
                r[size_t(3 * i + k)] = s[size_t(3 * k)] * o[size_t(i)] + s[size_t(3 * k + 1)] * o[size_t(3 + i)] +
                                       s[size_t(3 * k + 2)] * o[size_t(6 + i)];
            }
        }
        return r;
    };
    // Entry (0, 1) of T x S is 1 x 1 + 7 x 3 + 2 x 5 = 32, while S x T has 14 there, so a missing
    // transposition shows even with symmetric operands.
    const Elements kSymmetricS = {2, 1, 0, 1, 3, 5, 0, 5, 4};
    const Elements kSymmetricT = {1, 7, 2, 7, 0, 1, 2, 1, 6};
    struct Case {
        const char* name;
        Elements self, source, expected;
    };
    const Case cases[] = {
        {"by the identity: the transpose", kA, kIdentity, {1, 4, 7, 2, 5, 8, 3, 6, 10}},
        {"worked by hand", kA, kB, {9.5, 23, 37.5, 20.5, 39.25, 65, 21, 42, 72}},
        // For symmetric S and T the result is T x S, not S x T.
        {"symmetric", kSymmetricS, kSymmetricT, {9, 32, 43, 14, 12, 4, 5, 35, 29}},
    };
    for (const Case& c : cases) {
        // Holds the written formula against the expected numbers first, so that a slip in either
        // is not blamed on the plug-in.
        EXPECT_EQ(formula(c.self, c.source), c.expected) << c.name;
        const rt::ObjectRef self = Matrix(c.self);
        const rt::ObjectRef source = Matrix(c.source);
        const rt::ObjectRef product = fxtest::Call(self, "Multiply", {Value::objectValue(source)}).value.object;
        ASSERT_TRUE(product) << c.name;
        EXPECT_EQ(Read(product), c.expected) << c.name;
        EXPECT_EQ(Read(self), c.self) << c.name;
        EXPECT_EQ(Read(source), c.source) << c.name;
    }
    // The declaration that ran shows that nil was taken as a missing matrix and not as a factor of
    // zero.
    const rt::CallResult none = fxtest::Call(Matrix(kA), "Multiply", {Value::nil()});
    EXPECT_EQ(none.value.kind, Value::Kind::Nil);
    EXPECT_TRUE(none.declaration.find("source as Vimo_ColorMatrix") != std::string::npos);
}

TEST(ColorMatrix, InvertGivesTheInverseOrNilWhenSingular) {
    struct Case {
        const char* name;
        Elements source;
        bool invertible;
        Elements expected;
    };
    // The invertible cases have determinants that are powers of two up to sign, so their inverses
    // are exact. In the last three, 1e200 cubed passes the largest double, 1e-200 cubed becomes 0,
    // and 1e-310 is a nonzero determinant whose reciprocal is infinite.
    const Case cases[] = {
        {"diagonal", {2, 0, 0, 0, 4, 0, 0, 0, -8}, true, {0.5, 0, 0, 0, 0.25, 0, 0, 0, -0.125}},
        {"red and blue swapped", {0, 0, 1, 0, 1, 0, 1, 0, 0}, true, {0, 0, 1, 0, 1, 0, 1, 0, 0}},
        {"worked by hand", {2, 0, 1, 1, 1, 0, 0, 0, 1}, true, {0.5, 0, -0.5, -0.5, 1, 0.5, 0, 0, 1}},
        {"identity", kIdentity, true, kIdentity},
        {"zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}, false, {}},
        {"rows dependent", {1, 2, 3, 2, 4, 6, 7, 8, 9}, false, {}},
        {"all thirds (greyscale)", {1. / 3, 1. / 3, 1. / 3, 1. / 3, 1. / 3, 1. / 3, 1. / 3, 1. / 3, 1. / 3}, false, {}},
        {"NaN element", {kNaN, 0, 0, 0, 1, 0, 0, 0, 1}, false, {}},
        {"infinite element", {kInf, 0, 0, 0, 1, 0, 0, 0, 1}, false, {}},
        {"determinant overflows", {1e200, 0, 0, 0, 1e200, 0, 0, 0, 1e200}, false, {}},
        {"determinant underflows", {1e-200, 0, 0, 0, 1e-200, 0, 0, 0, 1e-200}, false, {}},
        {"inverse overflows", {1e-310, 0, 0, 0, 1, 0, 0, 0, 1}, false, {}},
    };
    // Invert works on its argument; the object it is called on only receives the call and must
    // keep its elements.
    const rt::ObjectRef self = Matrix(kB);
    for (const Case& c : cases) {
        const rt::ObjectRef source = Matrix(c.source);
        const rt::CallResult result = fxtest::Call(self, "Invert", {Value::objectValue(source)});
        EXPECT_EQ(bool(result.value.object), c.invertible) << c.name;
        // EXPECT_EQ does not stop the test, so the object is checked again before it is read.
        if (c.invertible && result.value.object) {
            EXPECT_EQ(Read(result.value.object), c.expected) << c.name;
        }
        EXPECT_EQ(Read(self), kB) << c.name;
    }
    // A general matrix: the inverse times the matrix is the identity to rounding.
    const rt::ObjectRef inverse = fxtest::Call(self, "Invert", {Value::objectValue(Matrix(kA))}).value.object;
    ASSERT_TRUE(inverse);
    const Elements inv = Read(inverse);
    // Dividing by the determinant -3 leaves rounding errors, so the product of matrix and inverse
    // is checked in place of the elements.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) {
                sum += kA[size_t(3 * i + k)] * inv[size_t(3 * k + j)];
            }
            EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12) << i << ", " << j;
        }
    }
    EXPECT_EQ(fxtest::Call(self, "Invert", {Value::nil()}).value.kind, Value::Kind::Nil);
}

TEST(ColorMatrix, MessageBoxShowsTheNineElements) {
    rt::Host& host = fxtest::Host();
    struct Case {
        Elements elements;
        std::string text;
    };
    // Two decimals, padded on the left to four characters, as " inf" shows. 2.675 and 99.995 are
    // no ties: their nearest doubles lie just below and just above, hence 2.67 and 100.00.
    const Case cases[] = {
        {kIdentity, "1.00  0.00  0.00\n0.00  1.00  0.00\n0.00  0.00  1.00"},
        {{-1.5, 12.25, 0.004, 100, -0.006, 7, 1234.5, 0, 3}, "-1.50  12.25  0.00\n100.00  -0.01  7.00\n1234.50  0.00  3.00"},
        // Ties rounded to even, a NaN of either sign as "nan" (the 32-bit DLL's C library prints no sign).
        {{-kNaN, kNaN, kInf, -kInf, -0.0, 0.125, 0.375, 2.675, 99.995},
         " nan   nan   inf\n-inf  -0.00  0.12\n0.38  2.67  100.00"},
    };
    for (const Case& c : cases) {
        host.clearMessages();
        fxtest::Call(Matrix(c.elements), "MessageBox", {});
        EXPECT_EQ(host.messages(), std::vector<std::string>{c.text});
    }
    host.clearMessages();
    // 1e300 has 301 digits before the point, so the whole text comes to 350 characters and a short
    // buffer would cut it.
    fxtest::Call(Matrix({1e300, 0, 0, 0, 1, 0, 0, 0, kNaN}), "MessageBox", {});
    ASSERT_EQ(host.messages().size(), 1u);
    // 1e300 in full (304 characters), six "0.00", "1.00", " nan", six separators and two line breaks.
    EXPECT_EQ(host.messages()[0].size(), 304 + 6 * 4 + 4 + 4 + 6 * 2 + 2u);
    EXPECT_EQ(host.messages()[0].substr(0, 4), "1000");
    host.clearMessages();
}

TEST(ColorMatrix, MethodsLeaveTheLastError) {
    // An empty receiver means no source picture, which sets code 2. Starting from a nonzero code
    // shows up a method that resets the error as well as one that sets another.
    fxtest::Call(rt::ObjectRef(), "Vimo_AdjustRGB", {Value::nil(), Int(0), Int(0), Int(0)});
    ASSERT_EQ(fxtest::LastError(), 2);
    const rt::ObjectRef a = Matrix(kA);
    fxtest::Call(a, "Multiply", {Value::realValue(3.0)});
    // The matrix is receiver and argument at once, here and in the next two calls.
    fxtest::Call(a, "Multiply", {Value::objectValue(a)});
    fxtest::Call(a, "Invert", {Value::objectValue(a)});
    fxtest::Call(a, "CopyFrom", {Value::objectValue(a)});
    fxtest::Host().clearMessages();
    fxtest::Call(a, "MessageBox", {});
    fxtest::Host().clearMessages();
    EXPECT_EQ(fxtest::LastError(), 2);
}

}  // namespace
