// Vimo_AverageRGB and Vimo_AverageRGBWithMask: each channel averaged with the channel of a fixed
// colour, the pixel counting once and the colour with its weight.
#pragma once

#include <cstdint>
#include <span>

#include "host/plugin_abi.h"

namespace vimo {

// The four entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> AverageRgbMethods();

// (C × 256 + k × W) / (W + 256) for centre k and weight W (× 256), truncating; it lies between C
// and k. With W at most 65280 it stays within 32 bits.
struct AverageCurve {
    int centre;
    int weight;
    int operator()(int value) const { return (value * 256 + centre * weight) / (weight + 256); }
};

REALpicture AverageRgb(REALpicture source, REALobject rectangle, uint32_t center, double red, double green,
                       double blue);
REALpicture AverageRgbWithMask(REALpicture source, REALpicture mask, uint32_t center, double red, double green,
                               double blue);

}  // namespace vimo
