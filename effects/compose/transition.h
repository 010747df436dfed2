// Vimo_Transition: one frame of a cross-fade from overlay_b (fraction 0) to overlay_a (fraction
// 1) that passes through the receiver; all three pictures of one size.
#pragma once

#include <cstdint>
#include <span>

#include "effects/compose/composite.h"
#include "effects/pictures/locked_picture.h"
#include "host/plugin_abi.h"

namespace vimo {

// The two entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> TransitionMethods();

// One channel with wA = weights.overlay, wB = weights.source: P = (wA × S + wB × B) >> 8,
// Q = (wB × S + wA × A) >> 8, out = (P × wB + Q × wA) >> 8.
inline uint32_t TransitionChannel(uint32_t s, uint32_t a, uint32_t b, CompositeWeights w) {
    const uint32_t p = (w.overlay * s + w.source * b) >> 8;
    const uint32_t q = (w.source * s + w.overlay * a) >> 8;
    return (p * w.source + q * w.overlay) >> 8;
}

// Channel by channel; the fourth byte becomes 0.
inline uint32_t TransitionColours(uint32_t s, uint32_t a, uint32_t b, CompositeWeights w) {
    return TransitionChannel(s >> 16 & 255, a >> 16 & 255, b >> 16 & 255, w) << 16 |
           TransitionChannel(s >> 8 & 255, a >> 8 & 255, b >> 8 & 255, w) << 8 |
           TransitionChannel(s & 255, a & 255, b & 255, w);
}

// Every result pixel: the specialised loop when the four pictures are all 32, all 24 or all 16
// bits, else the codec loop.
void TransitionLoop(const LockedPicture& source, const LockedPicture& a, const LockedPicture& b,
                    const LockedPicture& result, CompositeWeights weights);
void TransitionLoopReference(const LockedPicture& source, const LockedPicture& a, const LockedPicture& b,
                             const LockedPicture& result, CompositeWeights weights);

REALpicture Transition(REALpicture source, REALpicture overlayA, REALpicture overlayB, double fraction);

}  // namespace vimo
