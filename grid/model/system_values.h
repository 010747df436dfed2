// Process-wide values the grid's drawing reads: screen metrics for fonts, and the Windows
// routines loaded at run time with the theme handles. The grid's open step fills them in.
#pragma once

#include <cstdint>

#include "platform/win32.h"

namespace tabulon {

struct SystemValues {
    int32_t logPixelsY = 96;     // GetDeviceCaps(desktop DC, LOGPIXELSY)
    uint8_t defaultCharset = 0;  // low byte of REALGetWin32Charset
    // "User32.dll"'s DrawTextW on the NT family; null elsewhere.
    int(WINAPI* drawTextW)(HDC, LPCWSTR, int, LPRECT, UINT) = nullptr;
    // "UxTheme.dll"'s routine, when it was loaded.
    HRESULT(WINAPI* drawThemeBackground)(HTHEME, HDC, int, int, const RECT*, const RECT*) = nullptr;
    HTHEME(WINAPI* openThemeData)(HWND, LPCWSTR) = nullptr;
    HRESULT(WINAPI* closeThemeData)(HTHEME) = nullptr;
    // "User32.dll"'s window-long routines: the wide ones on the NT family, the ANSI ones elsewhere.
    LONG_PTR(WINAPI* getWindowLong)(HWND, int) = nullptr;
    LONG_PTR(WINAPI* setWindowLong)(HWND, int, LONG_PTR) = nullptr;
    HTHEME headerTheme = nullptr;
    HTHEME progressTheme = nullptr;
    HTHEME buttonTheme = nullptr;
    // The theme routines were found and the header theme opened.
    bool visualStyles = false;
};

SystemValues& System();

}  // namespace tabulon
