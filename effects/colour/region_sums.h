// Exact channel sums of a row of 16-, 24- or 32-bit pixels for the region statistics: blocks of
// 16 pixels add each channel byte, through a term, into a 16-bit lane of its own (fixed counts,
// so that the compiler vectorises them); the lanes are folded into 64-bit totals by channel
// before they could overflow, so the totals equal those of the pixel-by-pixel sums.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "effects/pictures/codecs.h"

namespace vimo::sums {

constexpr int32_t kBlock = 16;

// Lanes of a block: one per byte at 24 and 32 bits; at 16 bits 16 blue, 16 green, 16 red.
template <typename F>
constexpr int kLanes = F::kBytes == 2 ? 3 * kBlock : kBlock * F::kBytes;

// The channel a lane adds: 0 blue, 1 green, 2 red, 3 the fourth byte (not counted).
template <typename F>
constexpr int LaneChannel(int lane) {
    return F::kBytes == 2 ? lane / kBlock : lane % F::kBytes;
}

// Terms: a channel value (0..255) in its lane → what the lane adds (0..255). Each is the
// distance from a centre colour (Centre(), 0xRRGGBB), which the vector loops take instead.
struct Plain {
    uint8_t operator()(uint8_t value, int) const { return value; }
    uint32_t Centre() const { return 0; }
};

// The distance of each channel from the centre's channel, the centre laid out by lane.
template <typename F>
struct Distance {
    uint8_t centre[kLanes<F>];
    uint32_t colour;
    Distance(int red, int green, int blue) : colour(uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue)) {
        for (int lane = 0; lane < kLanes<F>; ++lane) {
            const int channel = LaneChannel<F>(lane);
            centre[lane] = uint8_t(channel == 0 ? blue : (channel == 1 ? green : (channel == 2 ? red : 0)));
        }
    }
    uint8_t operator()(uint8_t value, int lane) const {
        const uint8_t c = centre[lane];
        return uint8_t(value > c ? value - c : c - value);
    }
    uint32_t Centre() const { return colour; }
};

// Adds one block's terms into the lanes; 16-bit channels are their five bits shifted left by 3.
template <typename F, typename Term>
void AddBlock(const uint8_t* __restrict p, uint16_t* __restrict lanes, const Term& term) {
    if constexpr (F::kBytes == 2) {
        for (int i = 0; i < kBlock; ++i) {
            const uint32_t w = uint32_t(p[2 * i]) | uint32_t(p[2 * i + 1]) << 8;
            lanes[i] = uint16_t(lanes[i] + term(uint8_t((w & 31) << 3), i));
            lanes[kBlock + i] = uint16_t(lanes[kBlock + i] + term(uint8_t(((w >> 5) & 31) << 3), kBlock + i));
            lanes[2 * kBlock + i] =
                uint16_t(lanes[2 * kBlock + i] + term(uint8_t(((w >> 10) & 31) << 3), 2 * kBlock + i));
        }
    } else {
        for (int i = 0; i < kLanes<F>; ++i) {
            lanes[i] = uint16_t(lanes[i] + term(p[i], i));
        }
    }
}

// Adds the terms of the whole blocks among `count` pixels at p to totals (blue, green, red);
// returns the pixels summed, a multiple of kBlock, the rest being the caller's.
template <typename F, typename Term>
int32_t AddBlocks(const uint8_t* p, int32_t count, const Term& term, uint64_t (&totals)[3]) {
    // Blocks a 16-bit lane takes at 255 each.
    constexpr int32_t kRun = 65535 / 255;
    const int32_t blocks = count / kBlock;
    for (int32_t done = 0; done < blocks;) {
        const int32_t run = std::min(blocks - done, kRun);
        uint16_t lanes[kLanes<F>] = {};
        for (int32_t b = 0; b < run; ++b, p += kBlock * F::kBytes) {
            AddBlock<F>(p, lanes, term);
        }
        for (int lane = 0; lane < kLanes<F>; ++lane) {
            const int channel = LaneChannel<F>(lane);
            if (channel < 3) {
                totals[channel] += lanes[lane];
            }
        }
        done += run;
    }
    return blocks * kBlock;
}

}  // namespace vimo::sums
