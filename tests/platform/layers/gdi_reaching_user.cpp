// A gdi source as it would look if it reached up into user's internals. Linked as part of gdi
// it must fail: gdi declares only memory and system beneath it. Without the wrong-way call
// (VIMO_RIGHT_WAY) the same source links, so the failure is the layering's and nothing else.
#include "platform/gdi/dc_internal.h"
#ifndef VIMO_RIGHT_WAY
#include "platform/user/window_internal.h"
#endif

bool GdiAsksAboutAWindow(HWND window) {
#ifdef VIMO_RIGHT_WAY
    return platform::gdi::FindDc(reinterpret_cast<HDC>(window)) != nullptr;
#else
    return platform::user::Find(window) != nullptr;
#endif
}
