// Vimo_ScreenCapture, the "screen" extension's one method: the desktop, or the part of it a
// rectangle covers, copied through GDI into a new host picture.
#pragma once

#include <span>

#include "host/plugin_abi.h"

namespace vimo {

// The method entry of the "screen" extension.
std::span<const REALmethodDefinition> ScreenCaptureMethods();

// The capture rectangle (desktop coordinates) clipped to the desktop; nil captures the whole
// desktop. Nil with LastError 29 when the clip is empty, 5 when a GDI call or the host's
// picture fails; 0 otherwise (nil too when there is no desktop or no memory for the pixels).
REALpicture ScreenCapture(REALobject screen, REALobject captureRect);

}  // namespace vimo
