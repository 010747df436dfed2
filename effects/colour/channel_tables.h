// Per-channel lookup tables for the adjustments whose channels change independently (contrast,
// gamma, weighted average): each curve is evaluated once for the 256 values, and the loops of
// the operation frame look the channels up, in the rectangle form and in the mask form.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "effects/colour/parameters.h"
#include "effects/colour/table_blend_vector.h"
#include "effects/colour/word_table.h"
#include "effects/pictures/operation_frame.h"
#include "effects/pictures/pixel_loops.h"
#include "effects/pictures/vector_level.h"

namespace vimo {

struct ChannelTables {
    uint8_t red[256];
    uint8_t green[256];
    uint8_t blue[256];

    // Each table holds its curve's value, clamped to 0..255, for every channel value.
    template <typename Curve>
    ChannelTables(const Curve& redCurve, const Curve& greenCurve, const Curve& blueCurve) {
        for (int value = 0; value < 256; ++value) {
            red[value] = uint8_t(std::clamp<int64_t>(redCurve(value), 0, 255));
            green[value] = uint8_t(std::clamp<int64_t>(greenCurve(value), 0, 255));
            blue[value] = uint8_t(std::clamp<int64_t>(blueCurve(value), 0, 255));
        }
    }

    // The 16-bit runs' table of every word.
    WordTable words;
};

// Rectangle form: each channel through its table; the fourth byte 0. Runs of equal 24- and 32-bit
// formats look their channels up in place, 16-bit runs their whole words.
struct TableOp {
    const ChannelTables* tables;

    uint32_t operator()(uint32_t colour) const {
        const Channels c = ChannelsOf(colour);
        return ColourOf(tables->red[c.red], tables->green[c.green], tables->blue[c.blue]);
    }

    static constexpr bool kOwnRun = true;
    template <typename F>
    void Run(const uint8_t* in, uint8_t* out, int32_t from, int32_t to) const {
        if constexpr (std::is_same_v<F, Pixel24> || std::is_same_v<F, Pixel32>) {
            const uint8_t* __restrict red = tables->red;
            const uint8_t* __restrict green = tables->green;
            const uint8_t* __restrict blue = tables->blue;
            const uint8_t* __restrict p = in + ptrdiff_t(from) * F::kBytes;
            uint8_t* __restrict q = out + ptrdiff_t(from) * F::kBytes;
            for (int32_t x = from; x <= to; ++x, p += F::kBytes, q += F::kBytes) {
                F::Write(q, uint32_t(red[p[2]]) << 16 | uint32_t(green[p[1]]) << 8 | blue[p[0]]);
            }
        } else {
            static_assert(std::is_same_v<F, Pixel16>, "the frame runs 16-, 24- and 32-bit formats only");
            tables->words.Run(*this, in, out, from, to);
        }
    }
};

// The tables of Curve(centre channel, factor × 256 truncated) for the channels of `center` and
// the three factors.
template <typename Curve>
ChannelTables CentreTables(uint32_t center, double red, double green, double blue) {
    const Channels c = ChannelsOf(center);
    return ChannelTables(Curve{c.red, FixedPoint(red, 256.0)}, Curve{c.green, FixedPoint(green, 256.0)},
                         Curve{c.blue, FixedPoint(blue, 256.0)});
}

// The mask forms' masked run for a row of one format: rows under an 8-bit mask by vectors where
// the processor has them, the rest pixel by pixel.
template <bool kBlend256, typename F, typename W, typename Op>
void TableBlendRun(const Op& op, const uint8_t* in, const uint8_t* m, uint8_t* out, int32_t width, const W& weight) {
    int32_t x = 0;
#ifdef VIMO_HAVE_HWY
    if constexpr (std::is_same_v<W, loops::IndexedWeight>) {
        if (VectorLevelInUse() != VectorLevel::kSse2) {
            const TableBlendRow row{op.tables->red, op.tables->green, op.tables->blue, weight.weights, kBlend256};
            x = TableBlendColumnsVector(F::kBytes * 8, row, in, m, out, width);
        }
    }
#endif
    for (; x < width; ++x) {
        F::Write(out + ptrdiff_t(x) * F::kBytes, op(F::Read(in + ptrdiff_t(x) * F::kBytes), weight(m + ptrdiff_t(x) * W::kBytes)));
    }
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
    static constexpr bool kOwnMaskedRun = true;
    template <typename F, typename W>
    void RunMasked(const uint8_t* in, const uint8_t* m, uint8_t* out, int32_t width, const W& weight) const {
        TableBlendRun<false, F>(*this, in, m, out, width, weight);
    }
};

// Mask form mixing each adjusted channel with Blend256: a pixel whose w′ is 0 stays as read.
struct TableBlend256Op {
    const ChannelTables* tables;
    uint32_t operator()(uint32_t colour, uint32_t weight) const {
        const Channels c = ChannelsOf(colour);
        const int w = int(weight);
        const uint32_t mixed = ColourOf(Blend256(tables->red[c.red], c.red, w),
                                        Blend256(tables->green[c.green], c.green, w),
                                        Blend256(tables->blue[c.blue], c.blue, w));
        return Weight256(w) == 0 ? colour : mixed;
    }
    static constexpr bool kOwnMaskedRun = true;
    template <typename F, typename W>
    void RunMasked(const uint8_t* in, const uint8_t* m, uint8_t* out, int32_t width, const W& weight) const {
        TableBlendRun<true, F>(*this, in, m, out, width, weight);
    }
};

}  // namespace vimo

namespace vimo {

// The rectangle form of an adjustment by a centre colour and three factors in 0..255 (contrast,
// gamma, weighted average): checks (source 2, factors 31, 32, 33), the tables, the frame.
template <typename Curve>
REALpicture AdjustByCurves(REALpicture source, REALobject rectangle, uint32_t center, double red, double green,
                           double blue) {
    LastError = kErrorNone;
    if (!PassFactorChecks(source == nullptr, false, red, green, blue)) {
        return nullptr;
    }
    const ChannelTables tables = CentreTables<Curve>(center, red, green, blue);
    return RunSelectionOperation(source, rectangle, TableOp{&tables});
}

// The mask form: checks (source 2, mask 6, factors 31, 32, 33), the tables, the frame mixing
// with MaskOp (TableBlend255Op or TableBlend256Op).
template <typename Curve, typename MaskOp>
REALpicture AdjustByCurvesWithMask(REALpicture source, REALpicture mask, uint32_t center, double red, double green,
                                   double blue) {
    LastError = kErrorNone;
    if (!PassFactorChecks(source == nullptr, mask == nullptr, red, green, blue)) {
        return nullptr;
    }
    const ChannelTables tables = CentreTables<Curve>(center, red, green, blue);
    return RunMaskOperation(source, mask, MaskOp{&tables});
}

}  // namespace vimo
