// Vimo_Rectangle: left, top, width and height with wrapping 32-bit arithmetic, its class record,
// and how operations read a rectangle argument through the host's data offset.
#pragma once

#include <cstdint>

#include "host/plugin_abi.h"

namespace vimo {

struct RectangleData {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

// The class record registered with the host; the host writes the data offset into it.
REALclassDefinition& RectangleClass();

// The data of a Vimo_Rectangle instance; null for a nil rectangle.
const RectangleData* RectangleOf(REALobject rectangle);

}  // namespace vimo
