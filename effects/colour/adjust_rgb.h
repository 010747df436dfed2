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
struct DeltaMaskOp {
    int red;
    int green;
    int blue;
    uint32_t operator()(uint32_t colour, uint32_t weight) const {
        const int w = int(weight);
        const int r = int((colour >> 16) & 255);
        const int g = int((colour >> 8) & 255);
        const int b = int(colour & 255);
        return uint32_t(Blend255(r + red, r, w)) << 16 | uint32_t(Blend255(g + green, g, w)) << 8 |
               uint32_t(Blend255(b + blue, b, w));
    }
};

REALpicture AdjustRgb(REALpicture source, REALobject rectangle, int32_t red, int32_t green, int32_t blue);
REALpicture AdjustRgbWithMask(REALpicture source, REALpicture mask, int32_t red, int32_t green, int32_t blue);

}  // namespace vimo
