// Per-channel lookup tables for the adjustments whose channels change independently (contrast,
// gamma, weighted average): each curve is evaluated once for the 256 values, and the loops of
// the operation frame look the channels up, in the rectangle form and in the mask form.
#pragma once

#include <cstdint>

#include "effects/colour/parameters.h"
#include "effects/pictures/pixel_loops.h"

namespace vimo {

// A channel through its table.
struct TableRule {
    using Param = const uint8_t*;
    static int Apply(int value, const uint8_t* table) { return table[value]; }
};
using TableOp = ChannelOp<TableRule>;

struct ChannelTables {
    uint8_t red[256];
    uint8_t green[256];
    uint8_t blue[256];

    // Each table holds its curve's value, clamped to 0..255, for every channel value.
    template <typename Curve>
    ChannelTables(const Curve& redCurve, const Curve& greenCurve, const Curve& blueCurve) {
        for (int value = 0; value < 256; ++value) {
            red[value] = uint8_t(Clamp255(redCurve(value)));
            green[value] = uint8_t(Clamp255(greenCurve(value)));
            blue[value] = uint8_t(Clamp255(blueCurve(value)));
        }
    }

    TableOp Op() const { return {red, green, blue}; }
};

// The tables of the curves make(centre channel, factor × 256 truncated) for the channels of
// `center` and the three factors.
template <typename Make>
ChannelTables CentreTables(uint32_t center, double red, double green, double blue, const Make& make) {
    const Channels c = ChannelsOf(center);
    return ChannelTables(make(c.red, FixedPoint(red, 256.0)), make(c.green, FixedPoint(green, 256.0)),
                         make(c.blue, FixedPoint(blue, 256.0)));
}

// Mask form mixing each adjusted channel with Blend255: every pixel recomputed.
struct TableBlend255Op {
    const ChannelTables* tables;
    uint32_t operator()(uint32_t colour, uint32_t weight) const {
        const Channels c = ChannelsOf(colour);
        const int w = int(weight);
        return ColourOf(Blend255(tables->red[c.red], c.red, w), Blend255(tables->green[c.green], c.green, w),
                        Blend255(tables->blue[c.blue], c.blue, w));
    }
};

// Mask form mixing each adjusted channel with Blend256: a pixel whose w′ is 0 stays as read.
struct TableBlend256Op {
    const ChannelTables* tables;
    uint32_t operator()(uint32_t colour, uint32_t weight) const {
        if (Weight256(int(weight)) == 0) {
            return colour;
        }
        const Channels c = ChannelsOf(colour);
        const int w = int(weight);
        return ColourOf(Blend256(tables->red[c.red], c.red, w), Blend256(tables->green[c.green], c.green, w),
                        Blend256(tables->blue[c.blue], c.blue, w));
    }
};

}  // namespace vimo
