// The HSV adjustment's rectangle form by vector loops (x86-64 builds with Highway), for 24- and
// 32-bit pixels: RgbToHsv, the shifted hue and scaled saturation and value, HsvToRgb, each step
// as the integer model computes it, the fourth byte of 32-bit pixels 0.
#pragma once

#include <cstdint>

namespace vimo {

struct HsvShift {
    int32_t hue;         // added to the hue, then wrapped once into 0..6143
    int32_t saturation;  // × 1024
    int32_t brightness;  // × 1024
};

// Adjusts whole vectors of pixels [0, count) of a 24- or 32-bit row (`bits`) from `in` into
// `out`; returns the pixels done, the rest left to the caller. Runs at VectorLevelInUse().
int32_t HsvColumnsVector(int32_t bits, const HsvShift& shift, const uint8_t* in, uint8_t* out, int32_t count);

}  // namespace vimo
