// What the tool asks of the system under the grid: the settings a host would find, the time a
// script waits, scroll-bar messages, the system's own drawing, and the plug-ins' file names. One source per
// system: system_platform.cpp over the project's platform (whose settings stand in for what a
// real system decides), system_win32.cpp over Windows itself.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

namespace tabulon_tool {

// Sets what the system and the host report before any plug-in is loaded: host 5.5 at run time;
// where the system is ours, Windows NT 5.1 with a 500 ms double-click time, and with
// `frozenClock` a tick count standing an hour after the system's start that only Wait moves
// (Windows keeps its own clock, and Wait sleeps). Without `visualStyles`, the look without
// visual styles: no theme opens.
void PrepareSystem(bool frozenClock, bool visualStyles = true);

// Lets `milliseconds` pass for the control (its double clicks).
void Wait(DWORD milliseconds);

// WM_VSCROLL (`vertical`) or WM_HSCROLL sent to `parent` as its first child scroll bar of that
// orientation sends it (lParam null when it has none), `code` in the low word of wParam and
// `trackPos` in the high word.
LRESULT SendScroll(HWND parent, bool vertical, int code, int trackPos);

// A plug-in's library: `name` ("TabulonControl") as the system names libraries, beside the
// executable when it is there, else `built`.
std::string PluginFile(const std::string& name, const char* built);

// Brings what the system draws in a host window up to date before a picture of it: the
// window's own background where a moved control uncovered it, and its visible scroll bars.
// Nothing a control drew is repainted.
void PaintSystemParts(HWND window);

}  // namespace tabulon_tool
