// Vimo_BitDepth, the read-only "picture" property giving the bitmap's bits per pixel.
#pragma once

#include <span>

#include "host/plugin_abi.h"

namespace vimo {

// The property entry of the "picture" extension.
std::span<const REALproperty> BitDepthProperties();

// The locked bit count; 0 with LastError 2 for nil, 3 when the picture does not lock.
int32_t BitDepth(REALpicture picture, intptr_t param);

}  // namespace vimo
