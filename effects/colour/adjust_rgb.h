// Vimo_AdjustRGB and Vimo_AdjustRGBWithMask with red, green and blue deltas: a fixed amount added
// to each channel of the selected (or mask-weighted) pixels, clamped to 0..255.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "effects/pictures/pixel_loops.h"
#include "host/plugin_abi.h"

namespace vimo {

// The four entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> AdjustRgbDeltaMethods();

// A channel plus its delta, clamped. The sum lies in -255..510, so 16 bits hold it (and let the
// block loops work on eight channels per vector).
struct DeltaRule {
    using Param = int16_t;
    static int Apply(int value, int16_t delta) {
        return std::clamp<int16_t>(int16_t(value + delta), 0, 255);
    }
};
using DeltaOp = ChannelOp<DeltaRule>;

// Each channel C with its delta D: Blend255(C + D, C, w), the sum not clamped before the blend.
// (C + D) × w + C × (255 − w) = 255 × C + D × w, so the blend is C + (D × w) / 255 clamped; the
// quotient is taken as a floor, which differs from the truncation only where the sum is negative
// and both clamp to 0. The floors are tabled per weight, once a call.
class DeltaMaskOp {
public:
    DeltaMaskOp(int red, int green, int blue) {
        for (int w = 0; w < 256; ++w) {
            shifts_[w] = {Offset(red * w), Offset(green * w), Offset(blue * w)};
        }
        for (int v = 0; v < kClampSize; ++v) {
            clamped_[v] = uint8_t(Clamp255(v - kClampZero));
        }
    }

    uint32_t operator()(uint32_t colour, uint32_t weight) const {
        const Shift& shift = shifts_[weight & 255];
        return uint32_t(clamped_[((colour >> 16) & 255) + shift.red]) << 16 |
               uint32_t(clamped_[((colour >> 8) & 255) + shift.green]) << 8 |
               uint32_t(clamped_[(colour & 255) + shift.blue]);
    }

private:
    // C + floor(D × w / 255) lies in -255..510: a clamp table indexed from -255.
    static constexpr int kClampZero = 255;
    static constexpr int kClampSize = 255 + 255 + 256;
    struct Shift {
        uint16_t red;
        uint16_t green;
        uint16_t blue;
    };
    // floor(product / 255) + kClampZero.
    static uint16_t Offset(int product) {
        const int floor = product >= 0 ? product / 255 : -((-product + 254) / 255);
        return uint16_t(floor + kClampZero);
    }
    Shift shifts_[256];
    uint8_t clamped_[kClampSize];
};

REALpicture AdjustRgb(REALpicture source, REALobject rectangle, int32_t red, int32_t green, int32_t blue);
REALpicture AdjustRgbWithMask(REALpicture source, REALpicture mask, int32_t red, int32_t green, int32_t blue);

}  // namespace vimo
