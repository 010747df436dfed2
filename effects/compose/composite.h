// Vimo_Composite and Vimo_CompositeWithMask: an overlay laid over the receiver at (left, top) and
// mixed with it by one constant fraction or by the weights of a mask of the overlay's size.
#pragma once

#include <cstdint>
#include <span>

#include "effects/pictures/result_stores.h"
#include "effects/pictures/locked_picture.h"
#include "host/plugin_abi.h"

namespace vimo {

// The four entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> CompositeMethods();

// Where an overlay lands on a picture: the result columns firstCol..lastCol and rows
// firstRow..lastRow (inclusive, inside the picture) show overlay pixel (x − left, y − top).
struct Placement {
    int32_t left;
    int32_t top;
    int32_t firstCol;
    int32_t firstRow;
    int32_t lastCol;
    int32_t lastRow;
};

// The placement of an overlay of `overlayWidth` × `overlayHeight` at (left, top) on a picture of
// width × height, its edges in 64 bits; false when it covers no pixel.
bool PlaceOverlay(int32_t left, int32_t top, int32_t overlayWidth, int32_t overlayHeight, int32_t width, int32_t height,
                  Placement* placement);

// One channel of the constant mix: (overlay × overlayWeight + source × sourceWeight) >> 8.
inline uint32_t MixChannel(uint32_t overlay, uint32_t source, uint32_t overlayWeight, uint32_t sourceWeight) {
    return (overlay * overlayWeight + source * sourceWeight) >> 8;
}

// Channel by channel of two colours; the fourth byte becomes 0.
inline uint32_t MixColours(uint32_t overlay, uint32_t source, uint32_t overlayWeight, uint32_t sourceWeight) {
    return MixChannel(overlay >> 16 & 255, source >> 16 & 255, overlayWeight, sourceWeight) << 16 |
           MixChannel(overlay >> 8 & 255, source >> 8 & 255, overlayWeight, sourceWeight) << 8 |
           MixChannel(overlay & 255, source & 255, overlayWeight, sourceWeight);
}

// The fraction's weights: trunc(f × 256) for the overlay, trunc((1 − f) × 256) for the source.
// f lies in 0..1 (checked by the caller).
struct CompositeWeights {
    uint32_t overlay;
    uint32_t source;
};
CompositeWeights WeightsOf(double fraction);

// The result pixels of the constant composite: the specialised loop for all-32, all-24 or
// all-16 bits, else the codec loop. Source and result are of one size. The vector mix stores as
// `stores` says.
void CompositeLoop(const LockedPicture& source, const LockedPicture& overlay, const LockedPicture& result,
                   const Placement& placement, CompositeWeights weights, RowStores stores);
void CompositeLoopReference(const LockedPicture& source, const LockedPicture& overlay, const LockedPicture& result,
                            const Placement& placement, CompositeWeights weights);

// The same for the mask composite; the mask (the overlay's size) is read in its own format.
void CompositeMaskLoop(const LockedPicture& source, const LockedPicture& overlay, const LockedPicture& mask,
                       const LockedPicture& result, const Placement& placement);
void CompositeMaskLoopReference(const LockedPicture& source, const LockedPicture& overlay, const LockedPicture& mask,
                                const LockedPicture& result, const Placement& placement);

REALpicture Composite(REALpicture source, REALpicture overlay, double fraction, int32_t left, int32_t top);
REALpicture CompositeWithMask(REALpicture source, REALpicture overlay, REALpicture mask, int32_t left, int32_t top);

}  // namespace vimo
