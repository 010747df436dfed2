// Vimo_CrawlingAnts: a copy of the receiver with a one-pixel dashed outline along the border of
// the selection, dashes of ant_size pixels in the ant and shadow colours, shifted by ant_state.
#pragma once

#include <cstdint>
#include <span>

#include "effects/pictures/row_copy.h"
#include "effects/pictures/locked_picture.h"
#include "effects/pictures/pixel_loops.h"
#include "host/plugin_abi.h"

namespace vimo {

// The two entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> CrawlingAntsMethods();

// The dash pattern: period 2 × size (64 bits, for any size), counter values below size in the ant
// colour; the counter falls by one after each pixel and wraps from −1 to period − 1.
struct AntPattern {
    int64_t size;
    int64_t state;
    uint32_t ant;
    uint32_t shadow;
};

// Draws the four edges into `result` in order: top and right with one counter, left and bottom
// with another, both starting at the state.
void DrawAnts(const LockedPicture& result, const Selection& selection, const AntPattern& pattern);

// The receiver copied into `result` of its size row by row (CopyRowPixels with `stores`), then
// the ants over it. The reference copies every pixel with the codecs.
void CrawlingAntsLoop(const LockedPicture& source, const LockedPicture& result, const Selection& selection,
                      const AntPattern& pattern, RowStores stores);
void CrawlingAntsLoopReference(const LockedPicture& source, const LockedPicture& result, const Selection& selection,
                               const AntPattern& pattern);

REALpicture CrawlingAnts(REALpicture source, REALobject rectangle, uint32_t antColor, uint32_t shadowColor,
                         int32_t antSize, int32_t antState);

}  // namespace vimo
