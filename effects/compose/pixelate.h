// Vimo_Pixelate: a copy of the receiver whose selection is covered by square blocks, each the
// average colour of the pixels it covers, on a grid anchored at the selection's top-left corner.
#pragma once

#include <cstdint>
#include <span>

#include "effects/pictures/locked_picture.h"
#include "effects/pictures/pixel_loops.h"
#include "host/plugin_abi.h"

namespace vimo {

// The two entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> PixelateMethods();

// The result of pixelating `source` into `result` (same size) with blocks of edge `n` (≥ 1)
// whose starts lie in the selection. The reference copies the source through the codecs and then
// averages each block of the copy in place. When both pictures share a format, the loop copies
// only what no block covers and averages each block straight from the source, whose colours are
// the copy's. Block edges and channel sums are 64-bit, so any edge and any block size sum exactly.
void PixelateLoop(const LockedPicture& source, const LockedPicture& result, const Selection& selection, int32_t n);
void PixelateLoopReference(const LockedPicture& source, const LockedPicture& result, const Selection& selection,
                           int32_t n);

REALpicture Pixelate(REALpicture source, REALobject rectangle, int32_t pixelation);

}  // namespace vimo
