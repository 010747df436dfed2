// Vimo_AverageRGB and Vimo_AverageRGBWithMask: each channel averaged with the channel of a fixed
// colour, the pixel counting once and the colour with its weight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "effects/colour/average_rgb_vector.h"
#include "effects/colour/channel_tables.h"
#include "effects/pictures/vector_level.h"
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

// The rectangle form's op: single pixels through the tables of AverageCurve; runs compute the
// average by vectors where the processor has them, else 16-bit runs look their words up and 24-
// and 32-bit runs compute by blocks of 16 pixels, which vectorise. There the numerator (below
// 2^24) and the divisor are exact as floats, and their correctly rounded quotient, below 256 and
// at least 1 / divisor short of the next integer, truncates to the integer quotient: the tables'
// values.
struct AverageOp {
    AverageOp(const ChannelTables* tables, uint32_t center, int32_t red, int32_t green, int32_t blue);

    TableOp table;
    // By byte: blue, green, red, then the fourth byte, whose divisor makes every quotient 0.
    float base[4];     // centre × weight
    float divisor[4];  // weight + 256

    uint32_t operator()(uint32_t colour) const { return table(colour); }

    static constexpr bool kOwnRun = true;
    template <typename F>
    void Run(const uint8_t* in, uint8_t* out, int32_t from, int32_t to) const {
        int32_t x = from;
        bool vectors = false;
#ifdef VIMO_HAVE_HWY
        if (VectorLevelInUse() != VectorLevel::kSse2) {
            vectors = true;
            x += AverageColumnsVector(F::kBytes * 8, base, divisor, in + ptrdiff_t(x) * F::kBytes,
                                      out + ptrdiff_t(x) * F::kBytes, to - x + 1);
        }
#endif
        if constexpr (std::is_same_v<F, Pixel16>) {
            if (!vectors) {
                table.Run<F>(in, out, from, to);
                return;
            }
        } else {
            constexpr int kLanes = loops::kBlock * F::kBytes;
            float blockBase[kLanes];
            float blockDivisor[kLanes];
            for (int lane = 0; lane < kLanes; ++lane) {
                blockBase[lane] = base[lane % F::kBytes];
                blockDivisor[lane] = divisor[lane % F::kBytes];
            }
            for (; to - x + 1 >= loops::kBlock; x += loops::kBlock) {
                Block<kLanes>(in + ptrdiff_t(x) * F::kBytes, out + ptrdiff_t(x) * F::kBytes, blockBase, blockDivisor);
            }
        }
        loops::ApplyRunGeneric<F, F>(in, out, x, to, *this);
    }

    template <int kLanes>
    static void Block(const uint8_t* __restrict in, uint8_t* __restrict out, const float* __restrict base,
                      const float* __restrict divisor) {
        for (int i = 0; i < kLanes; ++i) {
            out[i] = uint8_t(int((float(in[i] * 256) + base[i]) / divisor[i]));
        }
    }
};

REALpicture AverageRgb(REALpicture source, REALobject rectangle, uint32_t center, double red, double green,
                       double blue);
REALpicture AverageRgbWithMask(REALpicture source, REALpicture mask, uint32_t center, double red, double green,
                               double blue);

}  // namespace vimo
