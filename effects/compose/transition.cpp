// The transition: checks (source 2, either overlay 11, fraction 13), locks (3, 12, 12), the
// overlays' sizes (15), then one pass mixing the three pictures channel by channel.
#include "effects/compose/transition.h"

#include <type_traits>

#include "effects/frame/routine.h"
#include "effects/pictures/operation_frame.h"
#include "effects/pictures/pixel_copy.h"

namespace vimo {

namespace {

// Mixes three pictures of equal size into a new one, weighting the receiver and both overlays by a
// single fraction. Transition validates, locks and compares the pictures before it creates the
// result, then hands all four to TransitionLoop. That takes the typed loop when the pictures share
// a pixel format and the codec loop otherwise. Both follow the formula of TransitionChannel, the
// typed one in blocks of 16-bit arithmetic with a per-pixel tail.
const REALmethodDefinition kMethods[] = {
    {Routine<&Transition>(), nullptr,
     "Vimo_Transition(overlay_a as picture, overlay_b as picture, overlay_a_fraction as double) as picture"},
    {AcceleratedRoutine<&Transition>(), nullptr,
     "Vimo_Transition(overlay_a as picture, overlay_b as picture, overlay_a_fraction as double, accelerated as "
     "boolean) as picture"},
};

// One block of 24- or 32-bit pixels byte by byte, then `keep` (0 for the fourth byte); every
// intermediate is at most 255 × 256, so 16-bit lanes hold it.
template <int kBytes>
void TransitionBlock(const uint8_t* __restrict s, const uint8_t* __restrict a, const uint8_t* __restrict b,
                     uint8_t* __restrict out, uint16_t wa, uint16_t wb, const uint8_t* __restrict keep) {
    // With wa 64, wb 192 and bytes s 100, a 200, b 40: p = (6400 + 7680) >> 8 = 55, q = (19200 +
    // 12800) >> 8 = 125, and out = (10560 + 8000) >> 8 = 72. The bound on intermediates needs wa +
    // wb to be no more than 256.
    for (int32_t i = 0; i < loops::kBlock * kBytes; ++i) {
        // C++ widens 16-bit products to int; casting each one back keeps the arithmetic within
        // 16-bit lanes.
        const uint16_t p = uint16_t(uint16_t(wa * s[i]) + uint16_t(wb * b[i])) >> 8;
        const uint16_t q = uint16_t(uint16_t(wb * s[i]) + uint16_t(wa * a[i])) >> 8;
        out[i] = uint8_t(uint16_t(uint16_t(p * wb) + uint16_t(q * wa)) >> 8) & keep[i];
    }
}

template <typename F>
void TransitionTyped(const LockedPicture& source, const LockedPicture& a, const LockedPicture& b,
                     const LockedPicture& result, CompositeWeights w) {
    constexpr int kBytes = F::kBytes;
    uint8_t keep[loops::kBlock * kBytes];
    for (int i = 0; i < loops::kBlock * kBytes; ++i) {
        // In 32-bit pixels bytes 3, 7, 11 and so on are cleared; in 24-bit ones i % 3 never
        // reaches 3, so every byte is kept.
        keep[i] = i % kBytes == 3 ? 0 : 255;
    }
    const int32_t width = result.width();
    for (int32_t y = 0; y < result.height(); ++y) {
        const uint8_t* s = source.RowAddress(y);
        const uint8_t* ra = a.RowAddress(y);
        const uint8_t* rb = b.RowAddress(y);
        uint8_t* out = result.RowAddress(y);
        int32_t x = 0;
        // Mixing byte by byte works only where each channel fills a whole byte. 16-bit pixels pack
        // theirs across byte borders, so they are split into channel planes below.
        if constexpr (!std::is_same_v<F, Pixel16>) {
            for (; width - x >= loops::kBlock; x += loops::kBlock) {
                const ptrdiff_t at = ptrdiff_t(x) * kBytes;
                TransitionBlock<kBytes>(s + at, ra + at, rb + at, out + at, uint16_t(w.overlay), uint16_t(w.source),
                                        keep);
            }
        }
        if constexpr (std::is_same_v<F, Pixel16>) {
            for (; width - x >= loops::kBlock; x += loops::kBlock) {
                const ptrdiff_t at = ptrdiff_t(x) * 2;
                Planes16 ps, pa, pb;
                ReadPlanes16(s + at, ps);
                ReadPlanes16(ra + at, pa);
                ReadPlanes16(rb + at, pb);
                const uint16_t wa = uint16_t(w.overlay), wb = uint16_t(w.source);
                for (int32_t c = 0; c < 3; ++c) {
                    for (int32_t i = 0; i < loops::kBlock; ++i) {
                        // The receiver's value is copied first because the result overwrites the
                        // same plane, and both p and q need the original.
                        const uint16_t sv = ps.channel[c][i];
                        const uint16_t p = uint16_t(uint16_t(wa * sv) + uint16_t(wb * pb.channel[c][i])) >> 8;
                        const uint16_t q = uint16_t(uint16_t(wb * sv) + uint16_t(wa * pa.channel[c][i])) >> 8;
                        ps.channel[c][i] = uint16_t(uint16_t(uint16_t(p * wb) + uint16_t(q * wa)) >> 8);
                    }
                }
                WritePlanes16(ps, out + at);
            }
        }
        // The pixels left over when the width is no multiple of the block go through the 32-bit
        // formula, which truncates at the same steps, so no seam shows where the blocks end.
        for (; x < width; ++x) {
            const ptrdiff_t at = ptrdiff_t(x) * kBytes;
            F::Write(out + at, TransitionColours(F::Read(s + at), F::Read(ra + at), F::Read(rb + at), w));
        }
    }
}

}  // namespace

std::span<const REALmethodDefinition> TransitionMethods() { return kMethods; }

// Each picture is read through its own format, so the depths may differ from one another.
void TransitionLoopReference(const LockedPicture& source, const LockedPicture& a, const LockedPicture& b,
                             const LockedPicture& result, CompositeWeights weights) {
    for (int32_t y = 0; y < result.height(); ++y) {
        const uint8_t* s = source.RowAddress(y);
        const uint8_t* ra = a.RowAddress(y);
        const uint8_t* rb = b.RowAddress(y);
        uint8_t* out = result.RowAddress(y);
        for (int32_t x = 0; x < result.width(); ++x) {
            WriteColor(result, out, x,
                       TransitionColours(ReadColor(source, s, x), ReadColor(a, ra, x), ReadColor(b, rb, x), weights));
        }
    }
}

void TransitionLoop(const LockedPicture& source, const LockedPicture& a, const LockedPicture& b,
                    const LockedPicture& result, CompositeWeights weights) {
    const bool typed = WithSharedFormat(
        [&](auto format) { TransitionTyped<decltype(format)>(source, a, b, result, weights); }, source, a, b, result);
    // A false return means the lambda did not run and the result is still unwritten.
    if (!typed) {
        TransitionLoopReference(source, a, b, result, weights);
    }
}

REALpicture Transition(REALpicture sourcePicture, REALpicture overlayA, REALpicture overlayB, double fraction) {
    LastError = kErrorNone;
    // A fraction that is not a number fails the range check too: no weight can be made of it.
    if (!PassChecks({{sourcePicture == nullptr, kErrorSourceNil},
                     {overlayA == nullptr, kErrorOverlayNil},
                     {overlayB == nullptr, kErrorOverlayNil},
                     {!(fraction >= 0.0 && fraction <= 1.0), kErrorOverlayFraction}})) {
        return nullptr;
    }
    LockedPicture source;
    if (!LockSource(source, sourcePicture)) {
        return nullptr;
    }
    LockedPicture a;
    LockedPicture b;
    // Should the first lock fail, the second is not tried; either failure reports the same code.
    if (!a.Lock(overlayA) || !b.Lock(overlayB)) {
        LastError = kErrorOverlayLock;
        return nullptr;
    }
    // The loops address all pictures by the result's coordinates without checking bounds, so a
    // smaller overlay would be read past its rows.
    if (a.width() != source.width() || a.height() != source.height() || b.width() != source.width() ||
        b.height() != source.height()) {
        LastError = kErrorOverlaySize;
        return nullptr;
    }
    LockedPicture result;
    if (!LockRaisedResult(result, source)) {
        return nullptr;
    }
    // The fraction is known to lie in 0 to 1 here, which the 16-bit blocks rely on for their
    // weights.
    TransitionLoop(source, a, b, result, WeightsOf(fraction));
    return result.Detach();
}

}  // namespace vimo
