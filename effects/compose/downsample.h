// Vimo_Downsample: a copy of the receiver whose channels are rounded to 2^b levels each (the top
// level stored as 255), kept in eight bits per channel.
#pragma once

#include <cstdint>
#include <span>

#include "effects/pictures/pixel_loops.h"
#include "host/plugin_abi.h"

namespace vimo {

// The two entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> DownsampleMethods();

// A channel rounded to the nearest multiple of q = 2^(8 − b): ((c + q / 2) / q) × q, with 256
// stored as 255. The parameter is −q, whose two's complement is the mask that clears the low
// bits (−1 for q = 1), so the rounding needs no division and no shift by a variable.
struct DownsampleRule {
    using Param = int16_t;
    static int Apply(int value, int16_t minusStep) {
        const int16_t half = int16_t(int16_t(-minusStep) >> 1);
        const int16_t rounded = int16_t((value + half) & minusStep);
        return rounded > 255 ? 255 : rounded;
    }
};
using DownsampleOp = ChannelOp<DownsampleRule>;

REALpicture Downsample(REALpicture source, int32_t bitsPerChannel);

}  // namespace vimo
