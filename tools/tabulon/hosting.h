// The host tabulon runs a grid on: the system it reports (host 5.5 at run time, Windows NT 5.1
// with visual styles, a 500 ms double-click time), the plug-ins it loads, and the picture of a
// window saved as a PNG file.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace tabulon_tool {

// Sets what the system and the host report; with `frozenClock` the tick count stands at 0 and
// moves only when told to. Runs before any plug-in is loaded.
void PrepareSystem(bool frozenClock);

// Loads the grid plug-in, and the effects plug-in when it is there too (scripts may use both);
// false with a message when the grid's library cannot be loaded.
bool LoadPlugins(std::string* error);

// The window's picture (with its visible children) as a packed 24-bit DIB; empty when the
// window does not exist.
std::vector<uint8_t> WindowDib(HWND window);
bool SaveWindowPng(HWND window, const std::string& path, std::string* error);

}  // namespace tabulon_tool
