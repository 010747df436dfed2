// Hue, saturation and value: the integer fixed-point conversions of the HSV adjustment (1024 hue
// units per 60 degrees, saturation 0..1024, value 0..255) and the hue in degrees of a colour, in
// doubles, as the region statistics give it.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vimo {

constexpr int kHueTurn = 6144;

struct Hsv {
    int hue;  // 0..6143, or -1 for a grey
    int saturation;
    int value;
};

// The largest channel, ties going to red over green and blue and to green over blue.
enum class Largest { kRed, kGreen, kBlue };
inline Largest LargestChannel(int red, int green, int blue) {
    if (red >= green && red >= blue) {
        return Largest::kRed;
    }
    return green >= blue ? Largest::kGreen : Largest::kBlue;
}

inline Hsv RgbToHsv(int red, int green, int blue) {
    const Largest largest = LargestChannel(red, green, blue);
    const int v = std::max({red, green, blue});
    const int m = std::min({red, green, blue});
    const int d = v - m;
    if (v == 0 || d == 0) {
        return {-1, 0, v};
    }
    int h = 0;
    switch (largest) {
        case Largest::kRed: h = ((green - blue) * 1024) / d; break;
        case Largest::kGreen: h = 2048 + ((blue - red) * 1024) / d; break;
        case Largest::kBlue: h = 4096 + ((red - green) * 1024) / d; break;
    }
    return {h < 0 ? h + kHueTurn : h, (d * 1024) / v, v};
}

// The colour (0x00RRGGBB) of a hue 0..6143, saturation 0..1023 and value 0..255.
inline uint32_t HsvToRgb(int h, int s, int v) {
    int r = v, g = v, b = v;
    if (s != 0) {
        const int sector = h / 1024;
        const int f = h % 1024;
        const int p = ((1024 - s) * v) / 1024;
        const int q = ((1048576 - s * f) * v) / 1048576;
        const int t = ((1048576 - (1024 - f) * s) * v) / 1048576;
        switch (sector) {
            case 0: g = t, b = p; break;
            case 1: r = q, b = p; break;
            case 2: r = p, b = t; break;
            case 3: r = p, g = q; break;
            case 4: r = t, g = p; break;
            default: g = p, b = q; break;
        }
    }
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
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
