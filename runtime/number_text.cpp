// Reading and writing decimal numbers through std::from_chars and std::to_chars, whose results
// are the same text for the same double on every system.
#include "runtime/number_text.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace rt {
namespace {

std::string_view WithoutPlus(std::string_view text) {
    return !text.empty() && text.front() == '+' ? text.substr(1) : text;
}

// The power of ten of a literal's first non-zero digit, saturated far beyond any double's:
// decides whether a literal out of range lies above the largest double or below the smallest.
int64_t LeadingExponent(std::string_view text) {
    size_t at = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    int64_t integerDigits = 0, firstNonZero = -1, index = 0;
    bool point = false;
    for (; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
        if (text[at] == '.') {
            point = true;
            continue;
        }
        if (!point) ++integerDigits;
        if (firstNonZero < 0 && text[at] != '0') firstNonZero = index;
        ++index;
    }
    int64_t exponent = 0;
    if (at < text.size()) {
        ++at;
        const bool negative = at < text.size() && text[at] == '-';
        at += at < text.size() && (text[at] == '-' || text[at] == '+') ? 1 : 0;
        for (; at < text.size(); ++at) {
            exponent = exponent < 100000 ? exponent * 10 + (text[at] - '0') : exponent;
        }
        exponent = negative ? -exponent : exponent;
    }
    return integerDigits - 1 - (firstNonZero < 0 ? 0 : firstNonZero) + exponent;
}

}  // namespace

bool ParseDecimal(std::string_view text, double* value) {
    const std::string_view digits = WithoutPlus(text);
    const size_t first = !digits.empty() && digits.front() == '-' ? 1 : 0;
    if (first >= digits.size() || !(std::isdigit(static_cast<unsigned char>(digits[first])) || digits[first] == '.')) {
        return false;  // from_chars would also read "inf" and "nan"
    }
    const char* end = digits.data() + digits.size();
    double parsed = 0.0;
    const auto [ptr, ec] = std::from_chars(digits.data(), end, parsed, std::chars_format::general);
    if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        return false;
    }
    if (ec == std::errc::result_out_of_range) {
        const bool negative = !digits.empty() && digits.front() == '-';
        parsed = LeadingExponent(digits) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        parsed = negative ? -parsed : parsed;
    }
    *value = parsed;
    return true;
}

bool ParseInteger(std::string_view text, int64_t* value) {
    const std::string_view digits = WithoutPlus(text);
    const char* end = digits.data() + digits.size();
    int64_t parsed = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), end, parsed, 10);
    if (ptr != end || ec != std::errc() || digits.empty()) {
        return false;
    }
    *value = parsed;
    return true;
}

std::string FixedText(double value, int decimals) {
    char text[400];  // the largest double has 309 integral digits
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

std::string SignificantText(double value, int digits) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    return std::string(text, result.ptr);
}

}  // namespace rt
