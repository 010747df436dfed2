// Decimal text of numbers through from_chars/to_chars: hand-worked literals at the edges of the
// double range, and agreement with the C library's strtod and printf on this system, which the
// runtime used before and whose results it must keep.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "runtime/number_text.h"

namespace rt {
namespace {

// The copy lets tests compare doubles by representation. With == the values 0.0 and -0.0 are
// equal, but their bits differ in the sign, so a lost sign would go unnoticed.
uint64_t Bits(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(NumberText, LiteralsReadAsStrtodReadsThem) {
    const double inf = std::numeric_limits<double>::infinity();
    // Range has to be judged from digits and exponent together. "0.001e312" is 1e309 and
    // overflows, while "1000e-326" is 1e-323, still two steps above zero although its exponent
    // alone looks too small. Overflow gives infinity and underflow gives zero, both keeping the
    // sign and both counting as a successful parse.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0.1", 0.1},
        {"+3", 3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-0.0", -0.0},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
         0.0},
        {"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000",
         inf},
        {"0.001e312", inf},
        {"1000e-326", 1e-323},
        {"4.9e-324", std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min()},  // just past half: rounds up
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"1.7976931348623159e308", inf},  // past the largest double by more than half a unit
        {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const auto& c : cases) {
        // No row expects 42, so a parser that reports success without storing a result fails the
        // comparison below.
        double value = 42.0;
        ASSERT_TRUE(ParseDecimal(c.text, &value)) << c.text;
        EXPECT_EQ(Bits(value), Bits(c.value)) << c.text;
    }
    // The whole text must be a number: "1.2.3" and "1 " start with a valid one and are still
    // refused. strtod would accept "0x10", "inf" and "nan", so here the parser is deliberately
    // narrower than the C function.
    for (const char* bad : {"", "-", "1e", "1.2.3", "0x10", "inf", "nan", "1 "}) {
        double value = 0.0;
        EXPECT_FALSE(ParseDecimal(bad, &value)) << bad;
    }
}

TEST(NumberText, IntegersWithinInt64) {
    // The negative side reaches one further than the positive, so 9223372036854775808 is refused
    // while the same digits with a minus sign are accepted. -2147483649 is one below the 32-bit
    // range and shows that nothing is narrowed on the way.
    const struct {
        const char* text;
        bool ok;
        int64_t value;
    } cases[] = {
        {"0", true, 0},
        {"+17", true, 17},
        {"-2147483649", true, -2147483649LL},
        {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"", false, 0},
        {"+", false, 0},
        {"12a", false, 0},
    };
    for (const auto& c : cases) {
        int64_t value = 0;
        EXPECT_EQ(ParseInteger(c.text, &value), c.ok) << c.text;
        // The stored value is compared only after success; what a refused text leaves behind is
        // not checked.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(NumberText, PrintfDigitsWorkedByHand) {
    // The rows with -1 follow the %g rules for seven digits: exponent form starts below 1e-4 or
    // once the exponent reaches 7, and trailing zeros are dropped. So 0.0001234567891 stays plain,
    // 1e-5 does not, and 123456789.5 with exponent 8 becomes 1.234568e+08.
    const struct {
        double value;
        int fixed;  // decimals of FixedText, or -1 for SignificantText(7)
        const char* text;
    } cases[] = {
        {0.5, 0, "0"},  // ties to even, as printf
        {1.5, 0, "2"},
        {2.5, 0, "2"},
        {-3.0, 0, "-3"},
        {1e21, 0, "1000000000000000000000"},
        {999999999999999.0, 0, "999999999999999"},
        {1234567.8, -1, "1234568"},
        {0.0001234567891, -1, "0.0001234568"},
        {1e-5, -1, "1e-05"},
        {123456789.5, -1, "1.234568e+08"},
        {-2.5e-300, -1, "-2.5e-300"},
        {0.1, -1, "0.1"},
        {100.0, -1, "100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.fixed >= 0 ? FixedText(c.value, c.fixed) : SignificantText(c.value, 7), c.text) << c.value;
    }
}

// On this system the C library's results are the reference: random doubles of every magnitude
// print as printf prints them, and random literals read as strtod reads them.
TEST(NumberText, AgreesWithThisSystemsStrtodAndPrintf) {
    // The fixed seed gives the same sequence on each run, so a failing value can be reproduced.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        double value = 0.0;
        // Raw random bits spread the values over the exponent range, which a uniform distribution
        // of values would not. Patterns that are infinite or NaN are drawn again.
        do {
            const uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
        } while (!std::isfinite(value));
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.7g", value);
        ASSERT_EQ(SignificantText(value, 7), expected);
        // Below this limit small negatives matter too: printf gives "-0" for -0.3, and the sign
        // must be kept.
        if (std::fabs(value) < 1e15) {
            std::snprintf(expected, sizeof expected, "%.0f", value);
            ASSERT_EQ(FixedText(value, 0), expected);
        }
        // Draws of 1001234, 56 and 343 give "1234.56e-7". The exponent runs from -350 to 349, so
        // overflow and underflow both occur. The remainders are cast to int before the subtraction
        // because the generator's type is unsigned and would wrap instead of going negative.
        const std::string literal = std::to_string(int(random() % 2000000) - 1000000) + "." +
                                    std::to_string(random() % 1000000) + "e" + std::to_string(int(random() % 700) - 350);
        double parsed = 0.0;
        ASSERT_TRUE(ParseDecimal(literal, &parsed)) << literal;
        errno = 0;
        ASSERT_EQ(Bits(parsed), Bits(std::strtod(literal.c_str(), nullptr))) << literal;
    }
}

}  // namespace
}  // namespace rt
