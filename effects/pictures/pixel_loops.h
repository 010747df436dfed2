// The pixel loops of the operation frame. The reference loops go through ReadColor/WriteColor for
// any formats; the specialised loops, instantiated per (source, result[, mask]) format, inline
// the fixed-format codecs and must give the same bytes. Run*Loop picks one by the formats.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "effects/pictures/codecs.h"
#include "effects/pictures/locked_picture.h"
#include "effects/pictures/loop_path.h"

namespace vimo {

// The selected pixels, inclusive edges inside the picture.
struct Selection {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// A selection operation whose channels change independently, each by Rule::Apply(value, param)
// with its own parameter; the fourth byte of a recomputed pixel becomes 0. Rule supplies
// `using Param` and `static int Apply(int value, Param param)`, giving 0..255.
template <typename Rule>
struct ChannelOp {
    using Param = typename Rule::Param;
    Param red;
    Param green;
    Param blue;

    uint32_t operator()(uint32_t colour) const {
        return uint32_t(Rule::Apply(int((colour >> 16) & 255), red)) << 16 |
               uint32_t(Rule::Apply(int((colour >> 8) & 255), green)) << 8 |
               uint32_t(Rule::Apply(int(colour & 255), blue));
    }
};

namespace loops {

// Runs are cut into blocks of kBlock pixels whose inner loops have a fixed count (so that the
// compiler vectorises them), then a tail pixel by pixel.
constexpr int32_t kBlock = 16;

// One block of 16-bit pixels with bit 15 cleared (source and result never share memory).
inline void CopyBlock16(const uint8_t* __restrict in, uint8_t* __restrict out) {
    for (int32_t i = 0; i < kBlock * 2; ++i) {
        out[i] = uint8_t(in[i] & (i % 2 == 1 ? 0x7F : 0xFF));
    }
}

// Copies pixels [from, to) of a row from format S to format D.
template <typename S, typename D>
void CopyRun(const uint8_t* in, uint8_t* out, int32_t from, int32_t to) {
    if (from >= to) {
        return;
    }
    in += ptrdiff_t(from) * S::kBytes;
    out += ptrdiff_t(from) * D::kBytes;
    int32_t count = to - from;
    if constexpr (std::is_same_v<S, D> && !std::is_same_v<S, Pixel16>) {
        std::memcpy(out, in, size_t(count) * S::kBytes);
        return;
    } else if constexpr (std::is_same_v<S, Pixel16> && std::is_same_v<D, Pixel16>) {
        for (; count >= kBlock; count -= kBlock, in += kBlock * 2, out += kBlock * 2) {
            CopyBlock16(in, out);
        }
    }
    for (int32_t x = 0; x < count; ++x) {
        D::Write(out + ptrdiff_t(x) * D::kBytes, S::Read(in + ptrdiff_t(x) * S::kBytes));
    }
}

// Applies `op` to pixels [from, to] of a row, pixel by pixel.
template <typename S, typename D, typename Op>
void ApplyRunGeneric(const uint8_t* in, uint8_t* out, int32_t from, int32_t to, const Op& op) {
    for (int32_t x = from; x <= to; ++x) {
        D::Write(out + ptrdiff_t(x) * D::kBytes, op(S::Read(in + ptrdiff_t(x) * S::kBytes)));
    }
}

// One block of 24- or 32-bit pixels: every byte through Rule::Apply with its channel's
// parameter, then `keep` (0 for the fourth byte).
template <typename Rule, int kBytes>
void ChannelBlock(const uint8_t* __restrict in, uint8_t* __restrict out, const typename Rule::Param* __restrict params,
                  const uint8_t* __restrict keep) {
    for (int32_t i = 0; i < kBlock * kBytes; ++i) {
        out[i] = uint8_t(Rule::Apply(in[i], params[i]) & keep[i]);
    }
}

// One block of 16-bit pixels through their three 5-bit channels.
template <typename Rule>
void ChannelBlock16(const uint8_t* __restrict in, uint8_t* __restrict out, const ChannelOp<Rule>& op) {
    for (int32_t i = 0; i < kBlock; ++i) {
        const uint32_t w = uint32_t(in[2 * i]) | uint32_t(in[2 * i + 1]) << 8;
        const uint32_t r = uint32_t(Rule::Apply(int(((w >> 10) & 31) << 3), op.red)) >> 3;
        const uint32_t g = uint32_t(Rule::Apply(int(((w >> 5) & 31) << 3), op.green)) >> 3;
        const uint32_t b = uint32_t(Rule::Apply(int((w & 31) << 3), op.blue)) >> 3;
        const uint32_t v = r << 10 | g << 5 | b;
        out[2 * i] = uint8_t(v);
        out[2 * i + 1] = uint8_t(v >> 8);
    }
}

// A channel operation on pixels [from, to] of equal formats, block by block, then the tail.
template <typename F, typename Rule>
void ApplyRunChannels(const uint8_t* in, uint8_t* out, int32_t from, int32_t to, const ChannelOp<Rule>& op) {
    using Param = typename Rule::Param;
    constexpr int kBytes = F::kBytes;
    int32_t x = from;
    if constexpr (std::is_same_v<F, Pixel16>) {
        for (; to - x + 1 >= kBlock; x += kBlock) {
            ChannelBlock16(in + ptrdiff_t(x) * 2, out + ptrdiff_t(x) * 2, op);
        }
    } else {
        Param params[kBlock * kBytes];
        uint8_t keep[kBlock * kBytes];
        for (int i = 0; i < kBlock * kBytes; ++i) {
            const int channel = i % kBytes;
            params[i] = channel == 0 ? op.blue : (channel == 1 ? op.green : op.red);
            keep[i] = channel == 3 ? 0 : 255;
        }
        for (; to - x + 1 >= kBlock; x += kBlock) {
            ChannelBlock<Rule, kBytes>(in + ptrdiff_t(x) * kBytes, out + ptrdiff_t(x) * kBytes, params, keep);
        }
    }
    ApplyRunGeneric<F, F>(in, out, x, to, op);
}

// An op may bring its own run for equal formats (kOwnRun), `op.template Run<F>(in, out, from,
// to)`, which must give what the generic run gives.
template <typename S, typename D, typename Op>
void ApplyRun(const uint8_t* in, uint8_t* out, int32_t from, int32_t to, const Op& op) {
    constexpr bool runs = requires { op.template Run<S>(in, out, from, to); };
    static_assert(runs == kOwnsRun<Op> || !std::is_same_v<S, D>,
                  "an op's own run and its kOwnRun flag must come together");
    if constexpr (std::is_same_v<S, D> && requires { typename Op::Param; }) {
        ApplyRunChannels<S>(in, out, from, to, op);
    } else if constexpr (std::is_same_v<S, D> && kOwnsRun<Op>) {
        op.template Run<S>(in, out, from, to);
    } else {
        ApplyRunGeneric<S, D>(in, out, from, to, op);
    }
}

template <typename S, typename D, typename Op>
void SelectionLoop(const LockedPicture& source, const LockedPicture& result, const Selection& selection,
                   const Op& op) {
    const int32_t width = result.width();
    // Every pixel is its own: rows go bottom to top, the bitmaps' memory order, which the
    // processor's prefetch follows best (rows walked against it each begin with a wait for memory).
    for (int32_t y = result.height() - 1; y >= 0; --y) {
        const uint8_t* in = source.RowAddress(y);
        uint8_t* out = result.RowAddress(y);
        if (y < selection.top || y > selection.bottom) {
            CopyRun<S, D>(in, out, 0, width);
            continue;
        }
        CopyRun<S, D>(in, out, 0, selection.left);
        ApplyRun<S, D>(in, out, selection.left, selection.right, op);
        CopyRun<S, D>(in, out, selection.right + 1, width);
    }
}

template <typename F>
struct DirectWeight {
    static constexpr int kBytes = F::kBytes;
    uint32_t operator()(const uint8_t* p) const { return MaskWeight(F::Read(p)); }
};

// An 8-bit mask's weights, one per index, as ReadColor gives them.
struct IndexedWeight {
    static constexpr int kBytes = 1;
    uint8_t weights[256];
    explicit IndexedWeight(const LockedPicture& mask) {
        for (uint32_t i = 0; i < 256; ++i) {
            weights[i] = uint8_t(MaskWeight(mask.greyscale() ? i * 0x010101u : mask.TableColour(i)));
        }
    }
    uint32_t operator()(const uint8_t* p) const { return weights[*p]; }
};

template <typename S, typename D, typename W, typename Op>
void MaskLoop(const LockedPicture& source, const LockedPicture& mask, const LockedPicture& result, const W& weight,
              const Op& op) {
    const int32_t width = result.width();
    for (int32_t y = result.height() - 1; y >= 0; --y) {  // in memory order, as SelectionLoop
        const uint8_t* in = source.RowAddress(y);
        const uint8_t* m = mask.RowAddress(y);
        uint8_t* out = result.RowAddress(y);
        // An op may bring its own masked run for equal formats (kOwnMaskedRun), which must give
        // what this loop gives.
        constexpr bool runs = requires { op.template RunMasked<S>(in, m, out, width, weight); };
        static_assert(runs == kOwnsMaskedRun<Op> || !std::is_same_v<S, D>,
                      "an op's own masked run and its kOwnMaskedRun flag must come together");
        if constexpr (std::is_same_v<S, D> && kOwnsMaskedRun<Op>) {
            op.template RunMasked<S>(in, m, out, width, weight);
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            D::Write(out + ptrdiff_t(x) * D::kBytes,
                     op(S::Read(in + ptrdiff_t(x) * S::kBytes), weight(m + ptrdiff_t(x) * W::kBytes)));
        }
    }
}

template <typename F, typename Op>
void MaskLoopForMask(const LockedPicture& source, const LockedPicture& mask, const LockedPicture& result,
                     const Op& op) {
    switch (mask.bitCount()) {
        case 32: MaskLoop<F, F>(source, mask, result, DirectWeight<Pixel32>{}, op); break;
        case 24: MaskLoop<F, F>(source, mask, result, DirectWeight<Pixel24>{}, op); break;
        case 16: MaskLoop<F, F>(source, mask, result, DirectWeight<Pixel16>{}, op); break;
        default: MaskLoop<F, F>(source, mask, result, IndexedWeight(mask), op); break;
    }
}

}  // namespace loops

// The reference selection loop: every pixel through ReadColor and WriteColor; `op` (colour →
// colour) on the selected ones.
template <typename Op>
void SelectionLoopReference(const LockedPicture& source, const LockedPicture& result, const Selection& selection,
                            const Op& op) {
    for (int32_t y = 0; y < result.height(); ++y) {
        const uint8_t* in = source.RowAddress(y);
        uint8_t* out = result.RowAddress(y);
        for (int32_t x = 0; x < result.width(); ++x) {
            const uint32_t colour = ReadColor(source, in, x);
            const bool selected =
                x >= selection.left && x <= selection.right && y >= selection.top && y <= selection.bottom;
            WriteColor(result, out, x, selected ? op(colour) : colour);
        }
    }
}

// The reference mask loop: `op` (colour, weight 0..255 → colour) on every pixel, through the codecs.
template <typename Op>
void MaskLoopReference(const LockedPicture& source, const LockedPicture& mask, const LockedPicture& result,
                       const Op& op) {
    for (int32_t y = 0; y < result.height(); ++y) {
        const uint8_t* in = source.RowAddress(y);
        const uint8_t* m = mask.RowAddress(y);
        uint8_t* out = result.RowAddress(y);
        for (int32_t x = 0; x < result.width(); ++x) {
            WriteColor(result, out, x, op(ReadColor(source, in, x), MaskWeight(ReadColor(mask, m, x))));
        }
    }
}

// Source and result of equal sizes; a specialised loop when both are 32, 24 or 16 bits.
template <typename Op>
void RunSelectionLoop(const LockedPicture& source, const LockedPicture& result, const Selection& selection,
                      const Op& op) {
    NoteLoopPath(LoopPath::Formats);
    if (source.bitCount() == result.bitCount()) {
        switch (source.bitCount()) {
            case 32: loops::SelectionLoop<Pixel32, Pixel32>(source, result, selection, op); return;
            case 24: loops::SelectionLoop<Pixel24, Pixel24>(source, result, selection, op); return;
            case 16: loops::SelectionLoop<Pixel16, Pixel16>(source, result, selection, op); return;
            default: break;
        }
    }
    NoteLoopPath(LoopPath::Codec);
    SelectionLoopReference(source, result, selection, op);
}

// Source, mask and result of equal sizes; a specialised loop when source and result are both
// 32, 24 or 16 bits and the mask is 32, 24, 16 or 8 bits.
template <typename Op>
void RunMaskLoop(const LockedPicture& source, const LockedPicture& mask, const LockedPicture& result, const Op& op) {
    const int32_t maskBits = mask.bitCount();
    const bool byteMask = maskBits == 32 || maskBits == 24 || maskBits == 16 || maskBits == 8;
    NoteLoopPath(LoopPath::Formats);
    if (source.bitCount() == result.bitCount() && byteMask) {
        switch (source.bitCount()) {
            case 32: loops::MaskLoopForMask<Pixel32>(source, mask, result, op); return;
            case 24: loops::MaskLoopForMask<Pixel24>(source, mask, result, op); return;
            case 16: loops::MaskLoopForMask<Pixel16>(source, mask, result, op); return;
            default: break;
        }
    }
    NoteLoopPath(LoopPath::Codec);
    MaskLoopReference(source, mask, result, op);
}

}  // namespace vimo
