// The host tabulon runs a grid on: the system it reports (tools/tabulon/system.h), the plug-ins
// it loads, and the picture of a window saved as an image file.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"
#include "tools/tabulon/system.h"

namespace tabulon_tool {

// Loads the grid plug-in, and the effects plug-in when it is there too (scripts may use both);
// false with a message when the grid's library cannot be loaded.
bool LoadPlugins(std::string* error);

// The window's picture (with its visible children) as a packed 24-bit DIB; empty when the
// window does not exist.
std::vector<uint8_t> WindowDib(HWND window);
// The window's picture in an image file of the kind its extension names.
bool SaveWindowPicture(HWND window, const std::string& path, std::string* error);

}  // namespace tabulon_tool
