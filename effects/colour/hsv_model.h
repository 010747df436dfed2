// Hue, saturation and value: the integer fixed-point conversions of the HSV adjustment (1024 hue
// units per 60 degrees, saturation 0..1024, value 0..255) and the hue in degrees of a colour, in
// doubles, as the region statistics give it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace vimo {

constexpr int kHueTurn = 6144;

// Sixteen bits a field, so that the three travel in one register.
struct Hsv {
    int16_t hue;  // 0..6143, or -1 for a grey
    int16_t saturation;
    int16_t value;
};

// n / d truncating toward zero, for |n| ≤ 255 × 1024 and 1 ≤ d ≤ 255, as a multiplication by
// ceil(2^26 / d): the error n / 2^26 stays below 1 / d over that range, so the quotient is exact.
inline int DivideSmall(int n, int d) {
    static constexpr std::array<uint32_t, 256> kReciprocals = [] {
        std::array<uint32_t, 256> r{};
        for (uint32_t divisor = 1; divisor < 256; ++divisor) {
            r[divisor] = ((uint32_t(1) << 26) + divisor - 1) / divisor;
        }
        return r;
    }();
    const uint64_t magnitude = uint64_t(n < 0 ? -int64_t(n) : n);
    const int quotient = int((magnitude * kReciprocals[size_t(d)]) >> 26);
    return n < 0 ? -quotient : quotient;
}

// The largest channel, ties going to red over green and blue and to green over blue.
enum class Largest { kRed, kGreen, kBlue };
inline Largest LargestChannel(int red, int green, int blue) {
    if (red >= green && red >= blue) {
        return Largest::kRed;
    }
    return green >= blue ? Largest::kGreen : Largest::kBlue;
}

// Written with masks rather than branches: the loops run it on pixels of any colour, whose largest
// channel follows no pattern.
inline Hsv RgbToHsv(int red, int green, int blue) {
    const int v = std::max(red, std::max(green, blue));
    const int m = std::min(red, std::min(green, blue));
    const int d = v - m;
    if (d == 0) {
        return {-1, 0, int16_t(v)};
    }
    // All ones for the largest channel (ties to red, then green), zero for the others.
    const int redLargest = -int(red == v);
    const int greenLargest = -int(green == v) & ~redLargest;
    const int blueLargest = ~(redLargest | greenLargest);
    const int difference = (redLargest & (green - blue)) | (greenLargest & (blue - red)) | (blueLargest & (red - green));
    const int base = (greenLargest & 2048) | (blueLargest & 4096);
    const int h = base + DivideSmall(difference * 1024, d);
    return {int16_t(h < 0 ? h + kHueTurn : h), int16_t(DivideSmall(d * 1024, v)), int16_t(v)};
}

// The colour (0x00RRGGBB) of a hue 0..6143, saturation 0..1023 and value 0..255.
inline uint32_t HsvToRgb(int h, int s, int v) {
    if (s == 0) {
        return uint32_t(v) * 0x010101u;
    }
    // (R, G, B) per sector as indexes into {v, p, q or t}: the odd sectors use q, the even t.
    static constexpr uint8_t kSectors[6][3] = {{0, 2, 1}, {2, 0, 1}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}, {0, 1, 2}};
    // Every term is non-negative (h ≥ 0, s ≤ 1023, f ≤ 1023), so the divisions are shifts.
    const int sector = h >> 10;
    const int f = h & 1023;
    const int p = ((1024 - s) * v) >> 10;
    const int q = ((1048576 - s * f) * v) >> 20;
    const int t = ((1048576 - (1024 - f) * s) * v) >> 20;
    const int values[3] = {v, p, (sector & 1) != 0 ? q : t};
    const uint8_t* pick = kSectors[sector];
    return uint32_t(values[pick[0]]) << 16 | uint32_t(values[pick[1]]) << 8 | uint32_t(values[pick[2]]);
}

// The hue of a colour in degrees, [0, 360), or -1.0 for black and greys.
inline double HueDegrees(int red, int green, int blue) {
    const Largest largest = LargestChannel(red, green, blue);
    const int v = std::max({red, green, blue});
    const int m = std::min({red, green, blue});
    const double d = v - m;
    if (d == 0) {
        return -1.0;
    }
    double h = 0.0;
    switch (largest) {
        case Largest::kRed: h = (green - blue) / d; break;
        case Largest::kGreen: h = 2.0 + (blue - red) / d; break;
        case Largest::kBlue: h = 4.0 + (red - green) / d; break;
    }
    h *= 60.0;
    return h < 0.0 ? h + 360.0 : h;
}

}  // namespace vimo
