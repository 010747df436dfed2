// Showing a top-level window on a real X11 display, for a person to use what it draws: the
// window's picture repainted whenever it changes, mouse buttons, motion, wheel and keys
// delivered to it as the system would, and a resized X window resizing it. For tools and tests,
// never for plug-ins.
#pragma once

#include "platform/types.h"

struct PlatformDisplay;

extern "C" {
// An X window of the window's size on `displayName` (null: $DISPLAY); null when no display
// can be opened or the window does not exist.
PlatformDisplay* PlatformDisplayOpen(HWND window, const char* displayName, const char* title);
// Handles the X events that arrive within `timeoutMs` (0: only those pending), then repaints
// when the picture changed. FALSE once the person closed the X window or the window is gone.
BOOL PlatformDisplayPump(PlatformDisplay* display, int timeoutMs);
void PlatformDisplayClose(PlatformDisplay* display);
// The X window's id, for tests that send it events or read it back.
unsigned long PlatformDisplayXWindow(const PlatformDisplay* display);
}
