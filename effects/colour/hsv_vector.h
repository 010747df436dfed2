// The HSV adjustment by vector loops (x86-64 builds with Highway): RgbToHsv, the shifted hue and
// scaled saturation and value, HsvToRgb, each step as the integer model computes it, the fourth
// byte of 32-bit pixels 0.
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

// The mask form, each adjusted channel mixed with the source channel by Blend255, for 16-, 24- or
// 32-bit rows under an 8-bit mask row `mask` whose index i weighs weights[i] (0..255): the same
// pixels done, the fourth byte of 32-bit pixels 0.
int32_t HsvColumnsMaskedVector(int32_t bits, const HsvShift& shift, const uint8_t* in, const uint8_t* mask,
                               const uint8_t* weights, uint8_t* out, int32_t count);

}  // namespace vimo
