// Vimo_Threshold and Vimo_ThresholdWithMask: pixels whose channels pass a test against a
// threshold colour are replaced by a target colour, inside a selection or weighed by a mask.
#pragma once

#include <cstdint>
#include <span>

#include "effects/pictures/codecs.h"
#include "effects/pictures/pixel_copy.h"
#include "effects/pictures/pixel_loops.h"
#include "host/plugin_abi.h"

namespace vimo {

// The four entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> ThresholdMethods();

// The test of a colour's channels against the threshold's, comparisons inclusive: at or below
// it (kDarker) or at or above it; every channel (kAll) or any one.
template <bool kDarker, bool kAll>
struct ThresholdTest {
    uint32_t red;
    uint32_t green;
    uint32_t blue;
    // All ones when the colour passes, else 0: a mask, so that loops select without branching.
    uint32_t operator()(uint32_t colour) const {
        const uint32_t r = (colour >> 16) & 255, g = (colour >> 8) & 255, b = colour & 255;
        const uint32_t pr = kDarker ? r <= red : r >= red;
        const uint32_t pg = kDarker ? g <= green : g >= green;
        const uint32_t pb = kDarker ? b <= blue : b >= blue;
        return 0u - (kAll ? (pr & pg & pb) : (pr | pg | pb));
    }
};

// Vimo_Threshold's pixel: the target when the colour passes, else the colour as read.
template <bool kDarker, bool kAll>
struct ThresholdOp {
    ThresholdTest<kDarker, kAll> passes;
    uint32_t target;
    uint32_t operator()(uint32_t colour) const {
        const uint32_t pass = passes(colour);
        return (target & pass) | (colour & ~pass);
    }

    // The frame's run for pixels [from, to] of one format F: blocks of a fixed count with the op
    // held locally, so that nothing the loop writes can change it, then the tail.
    static constexpr bool kOwnRun = true;
    template <typename F>
    void Run(const uint8_t* in, uint8_t* out, int32_t from, int32_t to) const {
        const ThresholdOp op = *this;
        int32_t x = from;
        for (; to - x + 1 >= loops::kBlock; x += loops::kBlock) {
            Block<F>(in + ptrdiff_t(x) * F::kBytes, out + ptrdiff_t(x) * F::kBytes, op);
        }
        for (; x <= to; ++x) {
            F::Write(out + ptrdiff_t(x) * F::kBytes, op(F::Read(in + ptrdiff_t(x) * F::kBytes)));
        }
    }

    // Colours unpacked into words, tested and selected word by word, packed again.
    template <typename F>
    static void Block(const uint8_t* __restrict in, uint8_t* __restrict out, const ThresholdOp op) {
        uint32_t colours[loops::kBlock];
        ReadBlock<F>(in, colours);
        for (int32_t i = 0; i < loops::kBlock; ++i) {
            colours[i] = op(colours[i]);
        }
        WriteBlock<F>(colours, out);
    }
};

// Vimo_ThresholdWithMask's pixel: each channel Blend255(new, old, w), where new is the target's
// channel when the colour passes and the colour's own otherwise; the fourth byte becomes 0.
template <bool kDarker, bool kAll>
struct ThresholdMaskOp {
    ThresholdTest<kDarker, kAll> passes;
    uint32_t target;
    uint32_t operator()(uint32_t colour, uint32_t weight) const {
        const uint32_t pass = passes(colour);
        const uint32_t replaced = (target & pass) | (colour & ~pass);
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int value = Blend255(int((replaced >> shift) & 255), int((colour >> shift) & 255), int(weight));
            out |= uint32_t(value) << shift;
        }
        return out;
    }

    // The frame's masked run for a row of one format F with mask weights `weight` (a reader of
    // W::kBytes per pixel): blocks of colour words, then the tail.
    static constexpr bool kOwnMaskedRun = true;
    template <typename F, typename W>
    void RunMasked(const uint8_t* in, const uint8_t* m, uint8_t* out, int32_t width, const W& weight) const {
        const ThresholdMaskOp op = *this;
        int32_t x = 0;
        for (; width - x >= loops::kBlock; x += loops::kBlock) {
            uint32_t colours[loops::kBlock];
            uint16_t weights[loops::kBlock];
            ReadBlock<F>(in + ptrdiff_t(x) * F::kBytes, colours);
            for (int32_t i = 0; i < loops::kBlock; ++i) {
                weights[i] = uint16_t(weight(m + ptrdiff_t(x + i) * W::kBytes));
            }
            Block(colours, weights, op);
            WriteBlock<F>(colours, out + ptrdiff_t(x) * F::kBytes);
        }
        for (; x < width; ++x) {
            F::Write(out + ptrdiff_t(x) * F::kBytes,
                     op(F::Read(in + ptrdiff_t(x) * F::kBytes), weight(m + ptrdiff_t(x) * W::kBytes)));
        }
    }

    // A block in place: the replacement word by word, then each channel's Blend255 in 16-bit lanes,
    // where (v + 1 + (v >> 8)) >> 8 is v / 255 for every v up to 255 × 255 (and no clamp is needed).
    static void Block(uint32_t* __restrict colours, const uint16_t* __restrict weights, const ThresholdMaskOp op) {
        uint32_t replaced[loops::kBlock];
        for (int32_t i = 0; i < loops::kBlock; ++i) {
            const uint32_t pass = op.passes(colours[i]);
            replaced[i] = (op.target & pass) | (colours[i] & ~pass);
        }
        uint16_t channels[3][loops::kBlock];
        for (int32_t c = 0; c < 3; ++c) {
            for (int32_t i = 0; i < loops::kBlock; ++i) {
                const uint16_t now = uint16_t((replaced[i] >> (8 * c)) & 255);
                const uint16_t old = uint16_t((colours[i] >> (8 * c)) & 255);
                const uint16_t v = uint16_t(now * weights[i] + old * uint16_t(255 - weights[i]));
                channels[c][i] = uint16_t((v + 1 + (v >> 8)) >> 8);
            }
        }
        for (int32_t i = 0; i < loops::kBlock; ++i) {
            colours[i] = uint32_t(channels[2][i]) << 16 | uint32_t(channels[1][i]) << 8 | channels[0][i];
        }
    }
};

REALpicture Threshold(REALpicture source, REALobject rectangle, bool darker, bool andThreshold, uint32_t threshold,
                      uint32_t target);
REALpicture ThresholdWithMask(REALpicture source, REALpicture mask, bool darker, bool andThreshold, uint32_t threshold,
                              uint32_t target);

}  // namespace vimo
