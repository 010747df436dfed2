// Vimo_Trim: the trim rectangle cut out of the receiver as a new picture of its size, the parts
// outside the receiver filled with a frame colour (so trimming also pads).
#pragma once

#include <cstdint>
#include <span>

#include "effects/pictures/row_copy.h"
#include "effects/pictures/locked_picture.h"
#include "host/plugin_abi.h"

namespace vimo {

// The two entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> TrimMethods();

// The trim area as its rectangle holds it (nil: the whole receiver); edges in 64 bits.
struct TrimArea {
    int64_t left;
    int64_t top;
    int64_t width;
    int64_t height;
};

// Result pixel (x, y) from receiver pixel (left + x, top + y), or the frame colour (already
// masked) outside the receiver. Receiver rows are copied by CopyRowPixels with `stores`; frame
// runs repeat the colour converted once. The reference writes every pixel with the codecs.
void TrimLoop(const LockedPicture& source, const LockedPicture& result, const TrimArea& area, uint32_t frame,
              RowStores stores);
void TrimLoopReference(const LockedPicture& source, const LockedPicture& result, const TrimArea& area, uint32_t frame);

REALpicture Trim(REALpicture source, REALobject rectangle, uint32_t frameColor);

}  // namespace vimo
