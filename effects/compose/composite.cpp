// The two composites: checks in order (source 2, overlay 11, fraction or mask), locks, the
// overlay's placement (14) and, for the mask form, the mask checks against the overlay; then
// a loop that copies the source outside the overlay area and mixes inside it.
#include "effects/compose/composite.h"
#include "effects/compose/composite_vector.h"
#include "effects/pictures/result_stores.h"

#include <algorithm>
#include <type_traits>

#include "effects/frame/routine.h"
#include "effects/pictures/operation_frame.h"
#include "effects/pictures/pixel_copy.h"
#include "effects/pictures/vector_level.h"

namespace vimo {

namespace {

const REALmethodDefinition kMethods[] = {
    {Routine<&Composite>(), nullptr,
     "Vimo_Composite(overlay as picture, overlay_fraction as double, left as integer, top as integer) as picture"},
    {AcceleratedRoutine<&Composite>(), nullptr,
     "Vimo_Composite(overlay as picture, overlay_fraction as double, left as integer, top as integer, accelerated "
     "as boolean) as picture"},
    {Routine<&CompositeWithMask>(), nullptr,
     "Vimo_CompositeWithMask(overlay as picture, mask as picture, left as integer, top as integer) as picture"},
    {AcceleratedRoutine<&CompositeWithMask>(), nullptr,
     "Vimo_CompositeWithMask(overlay as picture, mask as picture, left as integer, top as integer, accelerated as "
     "boolean) as picture"},
};

// The overlay's row for result row y and its pixel for result column firstCol.
const uint8_t* OverlayStart(const LockedPicture& overlay, const Placement& p, int32_t y, int32_t bytesPerPixel) {
    const uint8_t* row = overlay.RowAddress(int32_t(int64_t(y) - p.top));
    return row + ptrdiff_t(int64_t(p.firstCol) - p.left) * bytesPerPixel;
}

// One block of 24- or 32-bit pixels mixed byte by byte, then `keep` (0 for the fourth byte). Every
// sum is at most 255 × 256, so 16-bit lanes hold it.
template <int kBytes>
void MixBlock(const uint8_t* __restrict in, const uint8_t* __restrict over, uint8_t* __restrict out, uint16_t ow,
              uint16_t sw, const uint8_t* __restrict keep) {
    for (int32_t i = 0; i < loops::kBlock * kBytes; ++i) {
        out[i] = uint8_t(uint16_t(uint16_t(over[i] * ow) + uint16_t(in[i] * sw)) >> 8) & keep[i];
    }
}

// Mixes `count` pixels of format F: vectors where the processor has them (stored as `stores`
// says), then blocks, then pixel by pixel.
template <typename F>
void MixRun(const uint8_t* in, const uint8_t* over, uint8_t* out, int32_t count, CompositeWeights w,
            RowStores stores) {
    int32_t x = 0;
#ifdef VIMO_HAVE_HWY
    if (VectorLevelInUse() != VectorLevel::kSse2) {
        x = CompositeMixVector(F::kBytes * 8, in, over, out, count, w.overlay, w.source,
                               stores == RowStores::Streamed);
    }
#endif
    (void)stores;
    if constexpr (!std::is_same_v<F, Pixel16>) {
        constexpr int kBytes = F::kBytes;
        uint8_t keep[loops::kBlock * kBytes];
        for (int i = 0; i < loops::kBlock * kBytes; ++i) {
            keep[i] = i % kBytes == 3 ? 0 : 255;
        }
        for (; count - x >= loops::kBlock; x += loops::kBlock) {
            const ptrdiff_t at = ptrdiff_t(x) * kBytes;
            MixBlock<kBytes>(in + at, over + at, out + at, uint16_t(w.overlay), uint16_t(w.source), keep);
        }
    }
    if constexpr (std::is_same_v<F, Pixel16>) {
        for (; count - x >= loops::kBlock; x += loops::kBlock) {
            const ptrdiff_t at = ptrdiff_t(x) * 2;
            Planes16 s, o;
            ReadPlanes16(in + at, s);
            ReadPlanes16(over + at, o);
            for (int32_t c = 0; c < 3; ++c) {
                for (int32_t i = 0; i < loops::kBlock; ++i) {
                    s.channel[c][i] = uint16_t(
                        uint16_t(uint16_t(o.channel[c][i] * w.overlay) + uint16_t(s.channel[c][i] * w.source)) >> 8);
                }
            }
            WritePlanes16(s, out + at);
        }
    }
    for (; x < count; ++x) {
        const ptrdiff_t at = ptrdiff_t(x) * F::kBytes;
        F::Write(out + at, MixColours(F::Read(over + at), F::Read(in + at), w.overlay, w.source));
    }
}

// The row frame of the typed loops: rows outside the overlay area copied; in the others the
// columns left and right of the area copied and `mix(in, over, out, y)` handed the area's first
// source, overlay and result pixel.
template <typename F, typename Mix>
void PlacedRows(const LockedPicture& source, const LockedPicture& overlay, const LockedPicture& result,
                const Placement& p, const Mix& mix) {
    const int32_t width = result.width();
    // Bottom to top, the bitmaps' memory order, which the processor's prefetch follows best.
    for (int32_t y = result.height() - 1; y >= 0; --y) {
        const uint8_t* in = source.RowAddress(y);
        uint8_t* out = result.RowAddress(y);
        if (y < p.firstRow || y > p.lastRow) {
            loops::CopyRun<F, F>(in, out, 0, width);
            continue;
        }
        const ptrdiff_t at = ptrdiff_t(p.firstCol) * F::kBytes;
        loops::CopyRun<F, F>(in, out, 0, p.firstCol);
        mix(in + at, OverlayStart(overlay, p, y, F::kBytes), out + at, y);
        loops::CopyRun<F, F>(in, out, p.lastCol + 1, width);
    }
}

template <typename F>
void CompositeTyped(const LockedPicture& source, const LockedPicture& overlay, const LockedPicture& result,
                    const Placement& p, CompositeWeights weights, RowStores stores) {
    const int32_t count = p.lastCol - p.firstCol + 1;
    PlacedRows<F>(source, overlay, result, p, [&](const uint8_t* in, const uint8_t* over, uint8_t* out, int32_t) {
        MixRun<F>(in, over, out, count, weights, stores);
    });
    FinishRows(stores);
}

// A mask's weight 0..255 at (row, x), in the mask's own format.
template <typename W>
struct WeightAt {
    W weight;
    uint32_t operator()(const uint8_t* row, int32_t x) const { return weight(row + ptrdiff_t(x) * W::kBytes); }
};

struct CodecWeightAt {
    const LockedPicture* mask;
    uint32_t operator()(const uint8_t* row, int32_t x) const { return MaskWeight(ReadColor(*mask, row, x)); }
};

template <typename Fn>
void WithMaskWeight(const LockedPicture& mask, Fn&& f) {
    switch (mask.bitCount()) {
        case 32: f(WeightAt<loops::DirectWeight<Pixel32>>{}); break;
        case 24: f(WeightAt<loops::DirectWeight<Pixel24>>{}); break;
        case 16: f(WeightAt<loops::DirectWeight<Pixel16>>{}); break;
        case 8: f(WeightAt<loops::IndexedWeight>{loops::IndexedWeight(mask)}); break;
        default: f(CodecWeightAt{&mask}); break;
    }
}

// The mask mix of one pixel with weight m (1..255): overlay × m′ + source × (256 − m′), m′ = m
// raised past 127.
inline uint32_t MaskMix(uint32_t overlay, uint32_t source, uint32_t m) {
    const uint32_t w = uint32_t(Weight256(int(m)));
    return MixColours(overlay, source, w, 256 - w);
}

// The mask mix of a block of 16-bit pixels channel by channel in 16-bit lanes; weight 0 gives
// (source × 256) >> 8, the source channel itself.
void MaskMixPlanes(const uint8_t* __restrict in, const uint8_t* __restrict over, uint8_t* __restrict out,
                   const uint32_t* __restrict weights) {
    Planes16 s, o;
    ReadPlanes16(in, s);
    ReadPlanes16(over, o);
    uint16_t w[loops::kBlock];
    for (int32_t k = 0; k < loops::kBlock; ++k) {
        w[k] = uint16_t(weights[k] + (weights[k] >> 7));  // 128..255 raised by one
    }
    for (int32_t c = 0; c < 3; ++c) {
        for (int32_t k = 0; k < loops::kBlock; ++k) {
            s.channel[c][k] = uint16_t(
                uint16_t(uint16_t(o.channel[c][k] * w[k]) + uint16_t(s.channel[c][k] * uint16_t(256 - w[k]))) >> 8);
        }
    }
    WritePlanes16(s, out);
}

// The mask mix of a block of 24- or 32-bit pixels byte by byte in 16-bit lanes, each byte with
// its pixel's raised weight; weight 0 gives (source × 256) >> 8, the source byte itself, and keeps
// the fourth byte, which any other weight clears.
template <int kBytes>
void MaskMixBytes(const uint8_t* __restrict in, const uint8_t* __restrict over, uint8_t* __restrict out,
                  const uint32_t* __restrict weights) {
    uint16_t w[loops::kBlock * kBytes];
    uint8_t keep[loops::kBlock * kBytes];
    for (int32_t k = 0; k < loops::kBlock; ++k) {
        const uint16_t weight = uint16_t(weights[k] + (weights[k] >> 7));  // 128..255 raised by one
        const uint8_t fourth = uint8_t(0u - uint32_t(weights[k] == 0));
        for (int32_t c = 0; c < kBytes; ++c) {
            w[k * kBytes + c] = weight;
            keep[k * kBytes + c] = c == 3 ? fourth : 255;
        }
    }
    for (int32_t i = 0; i < loops::kBlock * kBytes; ++i) {
        out[i] = uint8_t(uint16_t(uint16_t(over[i] * w[i]) + uint16_t(in[i] * uint16_t(256 - w[i]))) >> 8) & keep[i];
    }
}

template <typename F, typename Weight>
void CompositeMaskTyped(const LockedPicture& source, const LockedPicture& overlay, const LockedPicture& mask,
                        const LockedPicture& result, const Placement& p, const Weight& weight) {
    const int32_t count = p.lastCol - p.firstCol + 1;
    const int32_t maskFirst = int32_t(int64_t(p.firstCol) - p.left);
    PlacedRows<F>(source, overlay, result, p, [&](const uint8_t* from, const uint8_t* over, uint8_t* to, int32_t y) {
        const uint8_t* m = mask.RowAddress(int32_t(int64_t(y) - p.top));
        int32_t i = 0;
        for (; count - i >= loops::kBlock; i += loops::kBlock) {
            const ptrdiff_t at = ptrdiff_t(i) * F::kBytes;
            uint32_t w[loops::kBlock];
            for (int32_t k = 0; k < loops::kBlock; ++k) {
                w[k] = weight(m, maskFirst + i + k);
            }
            if constexpr (std::is_same_v<F, Pixel16>) {
                MaskMixPlanes(from + at, over + at, to + at, w);
            } else {
                MaskMixBytes<F::kBytes>(from + at, over + at, to + at, w);
            }
        }
        for (; i < count; ++i) {
            const ptrdiff_t at = ptrdiff_t(i) * F::kBytes;
            const uint32_t s = F::Read(from + at);
            const uint32_t w = weight(m, maskFirst + i);
            F::Write(to + at, w == 0 ? s : MaskMix(F::Read(over + at), s, w));
        }
    });
}

// The reference loop of both composites: `inside(source colour, overlay row, overlay x, y)` gives
// the colour of a pixel of the overlay area.
template <typename Inside>
void CompositeReference(const LockedPicture& source, const LockedPicture& overlay, const LockedPicture& result,
                        const Placement& p, const Inside& inside) {
    for (int32_t y = 0; y < result.height(); ++y) {
        const uint8_t* in = source.RowAddress(y);
        uint8_t* out = result.RowAddress(y);
        const bool rowInside = y >= p.firstRow && y <= p.lastRow;
        const int32_t oy = rowInside ? int32_t(int64_t(y) - p.top) : 0;
        const uint8_t* over = rowInside ? overlay.RowAddress(oy) : nullptr;
        for (int32_t x = 0; x < result.width(); ++x) {
            const uint32_t s = ReadColor(source, in, x);
            const bool here = rowInside && x >= p.firstCol && x <= p.lastCol;
            WriteColor(result, out, x, here ? inside(s, over, int32_t(int64_t(x) - p.left), oy) : s);
        }
    }
}

}  // namespace

std::span<const REALmethodDefinition> CompositeMethods() { return kMethods; }

bool PlaceOverlay(int32_t left, int32_t top, int32_t overlayWidth, int32_t overlayHeight, int32_t width, int32_t height,
                  Placement* placement) {
    const int64_t right = int64_t(left) + overlayWidth - 1;
    const int64_t bottom = int64_t(top) + overlayHeight - 1;
    if (left >= width || top >= height || right < 0 || bottom < 0) {
        return false;
    }
    // Every edge now lies inside the picture.
    *placement = {left,
                  top,
                  std::max(left, 0),
                  std::max(top, 0),
                  int32_t(std::min<int64_t>(right, width - 1)),
                  int32_t(std::min<int64_t>(bottom, height - 1))};
    return true;
}

CompositeWeights WeightsOf(double fraction) { return {uint32_t(fraction * 256.0), uint32_t((1.0 - fraction) * 256.0)}; }

void CompositeLoopReference(const LockedPicture& source, const LockedPicture& overlay, const LockedPicture& result,
                            const Placement& placement, CompositeWeights weights) {
    CompositeReference(source, overlay, result, placement, [&](uint32_t s, const uint8_t* over, int32_t ox, int32_t) {
        return MixColours(ReadColor(overlay, over, ox), s, weights.overlay, weights.source);
    });
}

void CompositeLoop(const LockedPicture& source, const LockedPicture& overlay, const LockedPicture& result,
                   const Placement& placement, CompositeWeights weights, RowStores stores) {
    const bool typed = WithSharedFormat(
        [&](auto format) { CompositeTyped<decltype(format)>(source, overlay, result, placement, weights, stores); },
        source, overlay, result);
    if (!typed) {
        CompositeLoopReference(source, overlay, result, placement, weights);
    }
}

void CompositeMaskLoopReference(const LockedPicture& source, const LockedPicture& overlay, const LockedPicture& mask,
                                const LockedPicture& result, const Placement& placement) {
    CompositeReference(source, overlay, result, placement,
                       [&](uint32_t s, const uint8_t* over, int32_t ox, int32_t oy) {
                           const uint32_t m = MaskWeight(ReadColor(mask, mask.RowAddress(oy), ox));
                           return m == 0 ? s : MaskMix(ReadColor(overlay, over, ox), s, m);
                       });
}

void CompositeMaskLoop(const LockedPicture& source, const LockedPicture& overlay, const LockedPicture& mask,
                       const LockedPicture& result, const Placement& placement) {
    const bool typed = WithSharedFormat(
        [&](auto format) {
            WithMaskWeight(mask, [&](const auto& weight) {
                CompositeMaskTyped<decltype(format)>(source, overlay, mask, result, placement, weight);
            });
        },
        source, overlay, result);
    if (!typed) {
        CompositeMaskLoopReference(source, overlay, mask, result, placement);
    }
}

REALpicture Composite(REALpicture sourcePicture, REALpicture overlayPicture, double fraction, int32_t left,
                      int32_t top) {
    LastError = kErrorNone;
    // A fraction that is not a number fails the range check too: no weight can be made of it.
    if (!PassChecks({{sourcePicture == nullptr, kErrorSourceNil},
                     {overlayPicture == nullptr, kErrorOverlayNil},
                     {!(fraction >= 0.0 && fraction <= 1.0), kErrorOverlayFraction}})) {
        return nullptr;
    }
    LockedPicture source;
    LockedPicture overlay;
    if (!LockSourceAndOther(source, sourcePicture, overlay, overlayPicture, kErrorOverlayLock)) {
        return nullptr;
    }
    Placement placement;
    if (!PlaceOverlay(left, top, overlay.width(), overlay.height(), source.width(), source.height(), &placement)) {
        LastError = kErrorOverlayPosition;
        return nullptr;
    }
    LockedPicture result;
    if (!LockRaisedResult(result, source)) {
        return nullptr;
    }
    CompositeLoop(source, overlay, result, placement, WeightsOf(fraction), RowStoresFor(result));
    return result.Detach();
}

REALpicture CompositeWithMask(REALpicture sourcePicture, REALpicture overlayPicture, REALpicture maskPicture,
                              int32_t left, int32_t top) {
    LastError = kErrorNone;
    if (!PassChecks({{sourcePicture == nullptr, kErrorSourceNil},
                     {overlayPicture == nullptr, kErrorOverlayNil},
                     {maskPicture == nullptr, kErrorMaskNil}})) {
        return nullptr;
    }
    LockedPicture source;
    LockedPicture overlay;
    if (!LockSourceAndOther(source, sourcePicture, overlay, overlayPicture, kErrorOverlayLock)) {
        return nullptr;
    }
    // Placement, mask lock and mask checks all run; the last failure's code is left.
    bool ok = true;
    Placement placement;
    if (!PlaceOverlay(left, top, overlay.width(), overlay.height(), source.width(), source.height(), &placement)) {
        LastError = kErrorOverlayPosition;
        ok = false;
    }
    LockedPicture mask;
    if (!mask.Lock(maskPicture)) {
        LastError = kErrorMaskLock;
        ok = false;
    } else if (!MaskFits(mask, overlay)) {
        ok = false;
    }
    LockedPicture result;
    if (!ok || !LockRaisedResult(result, source)) {
        return nullptr;
    }
    CompositeMaskLoop(source, overlay, mask, result, placement);
    return result.Detach();
}

}  // namespace vimo
