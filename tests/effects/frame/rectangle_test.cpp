// Vimo_Rectangle through the host: properties, every method, wrapping arithmetic at the ends of
// the integer range, ScaleBy's saturation, nil arguments and the message box text.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "tests/effects/effects_tests.h"

namespace {

using Fields = std::array<int64_t, 4>;
// Both are 32-bit, so a sum or product that leaves the range has to be widened first, as in
// int64_t(kMin) - 20. -kMax and kMax - 9 stay in range and need no cast.
constexpr int32_t kMin = INT32_MIN;
constexpr int32_t kMax = INT32_MAX;

// Fields are 64-bit so that they compare directly with what Get returns. Each value is narrowed
// here, so it must already fit in 32 bits or Read would give back something else.
rt::ObjectRef Make(const Fields& f) { return fxtest::Rect(int32_t(f[0]), int32_t(f[1]), int32_t(f[2]), int32_t(f[3])); }

// A refused read is a non-fatal failure: the test goes on with whatever integer the result holds,
// and the error text appears in the log.
int64_t Get(const rt::ObjectRef& rect, const char* name) {
    const rt::CallResult result = fxtest::Host().getProperty(rt::Value::objectValue(rect), name);
    EXPECT_TRUE(result.ok) << result.error;
    return result.value.integer;
}

// Uses the same order as Make, so a rectangle can be compared whole with the fields it was built
// from. The right and bottom edges follow from these four and are checked on their own.
Fields Read(const rt::ObjectRef& rect) {
    return {Get(rect, "left"), Get(rect, "top"), Get(rect, "width"), Get(rect, "height")};
}

// Keeps only the value of the call. Boolean answers are read by the tests through the value's
// integer, as 0 or 1.
rt::Value Method(const rt::ObjectRef& rect, const char* method, std::vector<rt::Value> args) {
    return fxtest::Call(rect, method, std::move(args)).value;
}

rt::Value Int(int64_t v) { return rt::Value::integerValue(v); }

TEST(Rectangle, NewOneIsZeroAndInvalid) {
    const rt::ObjectRef rect = fxtest::Host().newInstance("Vimo_Rectangle");
    EXPECT_EQ(Read(rect), (Fields{0, 0, 0, 0}));
    EXPECT_EQ(Get(rect, "right"), -1);
    EXPECT_EQ(Get(rect, "bottom"), -1);
    EXPECT_FALSE(Method(rect, "IsValid", {}).integer);
}

// An edge is inclusive: right is left + width - 1, in 32 bits. Setting an edge moves neither left
// nor top; it solves the same equation for the width or height.
TEST(Rectangle, RightAndBottomWrapAndSetTheSize) {
    struct Case {
        Fields rect;
        int64_t right, bottom;
    };
    // In the second case kMax + 2 - 1 is 2147483648, which wraps to kMin. In the third, kMin + 0 -
    // 1 drops below the range and wraps to kMax, and 0 + kMin - 1 does the same for the bottom.
    const Case cases[] = {
        {{10, 20, 5, 6}, 14, 25},
        {{kMax, kMax, 2, 1}, kMin, kMax},
        {{kMin, 0, 0, kMin}, kMax, kMax},
    };
    for (const Case& c : cases) {
        const rt::ObjectRef rect = Make(c.rect);
        EXPECT_EQ(Get(rect, "right"), c.right);
        EXPECT_EQ(Get(rect, "bottom"), c.bottom);
    }
    struct SetCase {
        const char* property;
        int64_t value;
        Fields after;
    };
    // Right 9 with left 10 gives the width 9 - 10 + 1 = 0, so an empty size is stored as it comes.
    // Bottom kMin gives kMin - 20 + 1 = -2147483667, and adding 2^32 brings that to 2147483629.
    const SetCase sets[] = {
        {"right", 9, {10, 20, 0, 6}},
        {"right", 10, {10, 20, 1, 6}},
        {"bottom", 19, {10, 20, 5, 0}},
        {"bottom", kMin, {10, 20, 5, int64_t(kMin) - 20 + 1 + (int64_t(1) << 32)}},
        {"right", kMax, {10, 20, kMax - 9, 6}},
    };
    for (const SetCase& s : sets) {
        // Each case starts from a fresh rectangle, because a setter's new size would otherwise
        // carry into the next one.
        const rt::ObjectRef rect = Make({10, 20, 5, 6});
        ASSERT_TRUE(fxtest::Host().setProperty(rt::Value::objectValue(rect), s.property, Int(s.value)).ok);
        EXPECT_EQ(Read(rect), s.after) << s.property << " = " << s.value;
    }
}

TEST(Rectangle, ArithmeticMethods) {
    struct Case {
        const char* name;
        Fields start;
        const char* method;
        std::vector<int64_t> args;
        Fields after;
    };
    // InsetBy moves left and top by its arguments and takes twice each from the size: 10 - 2 * 2 =
    // 6 and 10 - 2 * 3 = 4. In the wrapping case 0 - 2 * kMin is 2^32, which leaves 0, and 0 - 2 *
    // kMax is -4294967294, which leaves 2.
    const Case cases[] = {
        {"offset", {1, 2, 3, 4}, "OffsetBy", {10, -20}, {11, -18, 3, 4}},
        {"offset wraps", {kMax, kMin, 3, 4}, "OffsetBy", {1, -1}, {kMin, kMax, 3, 4}},
        {"move", {1, 2, 3, 4}, "MoveTo", {-7, 8}, {-7, 8, 3, 4}},
        {"resize", {1, 2, 3, 4}, "Resize", {kMin, kMax}, {1, 2, kMin, kMax}},
        {"inset", {0, 0, 10, 10}, "InsetBy", {2, 3}, {2, 3, 6, 4}},
        {"inset grows", {0, 0, 10, 10}, "InsetBy", {-2, -1}, {-2, -1, 14, 12}},
        {"inset wraps", {0, 0, 0, 0}, "InsetBy", {kMin, kMax}, {kMin, kMax, 0, 2}},
    };
    for (const Case& c : cases) {
        const rt::ObjectRef rect = Make(c.start);
        std::vector<rt::Value> args;
        for (int64_t a : c.args) {
            args.push_back(Int(a));
        }
        Method(rect, c.method, args);
        EXPECT_EQ(Read(rect), c.after) << c.name;
    }
}

TEST(Rectangle, ScaleByTruncatesAndSaturates) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int32_t width, height;
        double factor;
        int64_t newWidth, newHeight;
    };
    // Truncation goes towards zero: 2.5 becomes 2 and -2.5 becomes -2. kMin times -1 is
    // 2147483648, one too large, and stops at kMax, while kMax times -1 fits exactly. Zero times
    // infinity is NaN, and NaN gives 0.
    const Case cases[] = {
        {5, -5, 0.5, 2, -2},
        {1, 3, 1.999, 1, 5},
        {kMax, kMin, 1.0, kMax, kMin},
        {kMax, kMin, 2.0, kMax, kMin},
        {kMax, kMin, -1.0, -kMax, kMax},
        {3, -3, 1e300, kMax, kMin},
        {3, -3, inf, kMax, kMin},
        {3, -3, -inf, kMin, kMax},
        {0, 3, inf, 0, kMax},
        {3, 3, nan, 0, 0},
    };
    for (const Case& c : cases) {
        // The corner 7, 8 is not zero, so a ScaleBy that scaled the position as well would be
        // caught.
        const rt::ObjectRef rect = fxtest::Rect(7, 8, c.width, c.height);
        Method(rect, "ScaleBy", {rt::Value::realValue(c.factor)});
        EXPECT_EQ(Read(rect), (Fields{7, 8, c.newWidth, c.newHeight})) << c.width << " x " << c.factor;
    }
}

TEST(Rectangle, AreaWrapsAsA32BitProduct) {
    // 70000 * 70000 is 4900000000, which leaves 605032704 after 2^32 is taken off. The expected
    // value is multiplied as unsigned because signed overflow would be undefined. kMin * -1 is
    // 2^31 and wraps back to kMin.
    const std::vector<std::tuple<int32_t, int32_t, int64_t>> cases = {
        {3, 4, 12}, {-3, 4, -12}, {-3, -4, 12}, {70000, 70000, int32_t(uint32_t(70000u * 70000u))},
        {kMin, -1, kMin}, {kMax, kMax, 1}, {0, kMin, 0},
    };
    for (const auto& [width, height, area] : cases) {
        EXPECT_EQ(Method(fxtest::Rect(0, 0, width, height), "Area", {}).integer, area) << width << " x " << height;
    }
}

TEST(Rectangle, PairMethods) {
    struct Case {
        Fields a, b;
        Fields unionOf, intersection;
        bool equals, contains, intersects;
    };
    // The union takes the smaller left and top and the larger right and bottom; the intersection
    // does the reverse. Sizes are then right - left + 1, without a check for overlap: in the first
    // case the intersection runs from left 5 to right 1, so its width is 1 - 5 + 1 = -3.
    // Rectangles that only touch, as in the second case, get width 0 and do not intersect.
    const Case cases[] = {
        {{0, 0, 2, 2}, {5, 5, 1, 1}, {0, 0, 6, 6}, {5, 5, -3, -3}, false, false, false},
        {{0, 0, 2, 2}, {2, 0, 2, 2}, {0, 0, 4, 2}, {2, 0, 0, 2}, false, false, false},
        {{0, 0, 3, 2}, {2, 0, 2, 2}, {0, 0, 4, 2}, {2, 0, 1, 2}, false, false, true},
        {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, true, true, true},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {0, 0, 10, 10}, {2, 3, 4, 5}, false, true, true},
        // An invalid rectangle contributes its edges as they are: right and bottom -6.
        {{0, 0, -5, -5}, {2, 2, 1, 1}, {0, 0, 3, 3}, {2, 2, -7, -7}, false, false, false},
        // The first one's right wraps to INT32_MIN; every edge is the wrapped one.
        {{kMax, 0, 2, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {kMax, 0, 2, 1}, false, false, false},
    };
    for (const Case& c : cases) {
        const rt::ObjectRef a = Make(c.a);
        const rt::ObjectRef b = Make(c.b);
        const rt::Value other = rt::Value::objectValue(b);
        EXPECT_EQ(Method(a, "Equals", {other}).integer, c.equals);
        EXPECT_EQ(Method(a, "Contains", {other}).integer, c.contains);
        EXPECT_EQ(Method(a, "Intersects", {other}).integer, c.intersects);
        // UnionWith and IntersectWith overwrite the rectangle they are called on, so each gets its
        // own copy of the first operand.
        const rt::ObjectRef u = Make(c.a);
        Method(u, "UnionWith", {other});
        EXPECT_EQ(Read(u), c.unionOf);
        const rt::ObjectRef i = Make(c.a);
        Method(i, "IntersectWith", {other});
        EXPECT_EQ(Read(i), c.intersection);
        // Starts with values that no second operand has, so a CopyFrom that did nothing would
        // fail.
        const rt::ObjectRef copy = Make({9, 9, 9, 9});
        Method(copy, "CopyFrom", {other});
        EXPECT_EQ(Read(copy), c.b);
    }
}

TEST(Rectangle, NilArgumentsChangeNothing) {
    // One rectangle serves all six calls, so a change made by any of them would still show in the
    // later comparisons.
    const rt::ObjectRef rect = fxtest::Rect(1, 2, 3, 4);
    for (const char* method : {"Equals", "Contains", "Intersects"}) {
        EXPECT_EQ(Method(rect, method, {rt::Value::nil()}).integer, 0) << method;
    }
    for (const char* method : {"CopyFrom", "UnionWith", "IntersectWith"}) {
        Method(rect, method, {rt::Value::nil()});
        EXPECT_EQ(Read(rect), (Fields{1, 2, 3, 4})) << method;
    }
}

TEST(Rectangle, MessageBoxText) {
    struct Case {
        Fields rect;
        std::string text;
    };
    // In the last case both edges come to -2: kMin + kMax - 1 and kMax + kMin - 1. The last line
    // of the text reads valid only when width and height are both at least 1.
    const Case cases[] = {
        {{0, 0, 0, 0}, "left: 0 top: 0 right: -1 bottom: -1\nwidth: 0 height: 0\ninvalid"},
        {{-5, 10, 3, 1}, "left: -5 top: 10 right: -3 bottom: 10\nwidth: 3 height: 1\nvalid"},
        {{kMin, kMax, kMax, kMin},
         "left: -2147483648 top: 2147483647 right: -2 bottom: -2\nwidth: 2147483647 height: -2147483648\ninvalid"},
    };
    for (const Case& c : cases) {
        // The host collects message texts, so the list is emptied first and must then hold exactly
        // this one.
        fxtest::Host().clearMessages();
        Method(Make(c.rect), "MessageBox", {});
        EXPECT_EQ(fxtest::Host().messages(), std::vector<std::string>{c.text});
    }
    // Leaves no text behind for a later test in the same process that expects an empty list.
    fxtest::Host().clearMessages();
}

// Every field and argument from the boundary values, against 64-bit arithmetic cut to 32 bits.
TEST(Rectangle, BoundaryValuesThroughEveryMethod) {
    const int64_t values[] = {0, 1, -1, kMin, kMax};
    // Keeps the low 32 bits and reads them as signed, so 2147483648 becomes -2147483648. Going
    // through unsigned types makes the cut explicit.
    const auto wrap = [](int64_t v) { return int64_t(int32_t(uint32_t(uint64_t(v)))); };
    std::vector<Fields> rects;
    for (int64_t l : values)
        for (int64_t t : values)
            for (int64_t w : values)
                for (int64_t h : values) rects.push_back({l, t, w, h});
    for (const Fields& f : rects) {
        const rt::ObjectRef rect = Make(f);
        // The parts are 64-bit, so sums and even kMin * kMin, which is 2^62, are exact before wrap
        // cuts them.
        const auto [l, t, w, h] = f;
        EXPECT_EQ(Get(rect, "right"), wrap(l + w - 1));
        EXPECT_EQ(Get(rect, "bottom"), wrap(t + h - 1));
        EXPECT_EQ(Method(rect, "Area", {}).integer, wrap(w * h));
        EXPECT_EQ(Method(rect, "IsValid", {}).integer, w >= 1 && h >= 1);
        // A rectangle equals and contains itself even when it is invalid or its edges have
        // wrapped, because the edges are compared without asking for validity.
        EXPECT_TRUE(Method(rect, "Equals", {rt::Value::objectValue(rect)}).integer);
        EXPECT_TRUE(Method(rect, "Contains", {rt::Value::objectValue(rect)}).integer);
        for (int64_t a : values) {
            for (int64_t b : values) {
                const rt::ObjectRef moved = Make(f);
                Method(moved, "OffsetBy", {Int(a), Int(b)});
                EXPECT_EQ(Read(moved), (Fields{wrap(l + a), wrap(t + b), w, h}));
                const rt::ObjectRef inset = Make(f);
                Method(inset, "InsetBy", {Int(a), Int(b)});
                EXPECT_EQ(Read(inset), (Fields{wrap(l + a), wrap(t + b), wrap(w - 2 * a), wrap(h - 2 * b)}));
            }
        }
        for (double factor : {0.0, 1.0, -1.0}) {
            const rt::ObjectRef scaled = Make(f);
            Method(scaled, "ScaleBy", {rt::Value::realValue(factor)});
            // With factors 0, 1 and -1 the product is exact in a double and fits 64 bits, so the
            // cast is defined. The clamp matters only for kMin times -1.
            const auto scale = [&](int64_t v) { return std::clamp<int64_t>(int64_t(double(v) * factor), kMin, kMax); };
            EXPECT_EQ(Read(scaled), (Fields{l, t, scale(w), scale(h)}));
        }
    }
    // Pairs: every method runs on the wrapped edges without a fault, and the union holds both
    // lefts and tops.
    for (size_t i = 0; i < rects.size(); i += 7) {
        // Steps of 7 and 11 take 90 by 57 of the 625 rectangles, 5130 pairs instead of 390625.
        for (size_t j = 0; j < rects.size(); j += 11) {
            const rt::ObjectRef a = Make(rects[i]);
            const rt::ObjectRef b = Make(rects[j]);
            const rt::Value other = rt::Value::objectValue(b);
            Method(a, "Intersects", {other});
            Method(a, "Contains", {other});
            // Changes a, so it comes after the two queries, and the union below starts from a
            // fresh copy.
            Method(a, "IntersectWith", {other});
            const rt::ObjectRef u = Make(rects[i]);
            Method(u, "UnionWith", {other});
            const Fields joined = Read(u);
            // A minimum involves no arithmetic and cannot wrap, so left and top are exact for
            // every pair. The union's size may wrap and is not compared.
            EXPECT_EQ(joined[0], std::min(rects[i][0], rects[j][0]));
            EXPECT_EQ(joined[1], std::min(rects[i][1], rects[j][1]));
        }
    }
}

}  // namespace
