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

// Averages the blocks of edge `n` (≥ 1) whose starts lie in the selection, in place in `result`
// (already a copy of the source). Typed for the result's format; the reference goes through the
// codecs. Block edges and channel sums are 64-bit, so any edge and any block size sum exactly.
void PixelateBlocks(const LockedPicture& result, const Selection& selection, int32_t n);
void PixelateBlocksReference(const LockedPicture& result, const Selection& selection, int32_t n);

REALpicture Pixelate(REALpicture source, REALobject rectangle, int32_t pixelation);

}  // namespace vimo
