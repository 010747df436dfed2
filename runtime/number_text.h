// Decimal text of numbers, the same on every system: the C library's strtod and printf differ
// between them (msvcrt prints "1.#INF", three-digit exponents and rounds otherwise), so numbers
// are read and written through std::from_chars and std::to_chars alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// A decimal literal (optional sign, digits with an optional point, optional exponent) as strtod
// reads it: correctly rounded, ±infinity past the largest double, ±0 below the smallest. False
// when the text is not such a literal.
bool ParseDecimal(std::string_view text, double* value);

// A decimal integer with an optional sign; false when it is not one or lies outside int64_t.
bool ParseInteger(std::string_view text, int64_t* value);

// The digits printf gives for "%.<decimals>f" and "%.<digits>g" of a finite value.
std::string FixedText(double value, int decimals);
std::string SignificantText(double value, int digits);

}  // namespace rt
