// Vimo_AdjustHSV and Vimo_AdjustHSVWithMask: every selected pixel through hue, saturation and
// value in integer fixed point, its hue turned, saturation and value scaled, and back; the
// rectangle form can also make the whole result its negative.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "effects/colour/hsv_model.h"
#include "effects/pictures/codecs.h"
#include "host/plugin_abi.h"

namespace vimo {

// The four entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> HsvMethods();

// The adjustment: hue shift D = floor(degrees × 1024 / 60), SF and BF = trunc(factor × 1024).
struct HsvOp {
    int hueShift;
    int saturationFactor;
    int brightnessFactor;

    uint32_t operator()(uint32_t colour) const {
        const Hsv hsv = RgbToHsv(int((colour >> 16) & 255), int((colour >> 8) & 255), int(colour & 255));
        int h = hsv.hue + hueShift;
        if (h < 0) {
            h += kHueTurn;
        }
        if (h >= kHueTurn) {
            h -= kHueTurn;
        }
        const int s = std::clamp((hsv.saturation * saturationFactor) / 1024, 0, 1023);
        const int v = std::clamp((hsv.value * brightnessFactor) / 1024, 0, 255);
        return HsvToRgb(h, s, v);
    }
};

// Mask form: each adjusted channel mixed with the source channel by Blend255.
struct HsvMaskOp {
    HsvOp adjust;
    uint32_t operator()(uint32_t colour, uint32_t weight) const {
        const uint32_t a = adjust(colour);
        const int w = int(weight);
        uint32_t out = 0;
        for (int shift : {16, 8, 0}) {
            out |= uint32_t(Blend255(int((a >> shift) & 255), int((colour >> shift) & 255), w)) << shift;
        }
        return out;
    }
};

REALpicture AdjustHsv(REALpicture source, REALobject rectangle, double hue, double saturation, double brightness,
                      bool negative);
REALpicture AdjustHsvWithMask(REALpicture source, REALpicture mask, double hue, double saturation, double brightness);

}  // namespace vimo
