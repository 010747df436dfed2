// uxtheme as the grid calls it: theme data for the header, progress and button classes and
// their backgrounds, drawn in a clean flat look of our own.
#pragma once

#include "platform/types.h"

typedef HANDLE HTHEME;
typedef LONG HRESULT;

#define S_OK ((HRESULT)0)
#define E_HANDLE ((HRESULT)0x80070006)
#define E_INVALIDARG ((HRESULT)0x80070057)

// Header parts and states.
#define HP_HEADERITEM 1
#define HP_HEADERITEMRIGHT 3
#define HIS_NORMAL 1
#define HIS_HOT 2
#define HIS_PRESSED 3

// Progress parts.
#define PP_BAR 1
#define PP_CHUNK 3

// Button parts and check-box states: unchecked 1..4, checked 5..8, mixed 9..12, each as
// normal, hot, pressed, disabled.
#define BP_CHECKBOX 3
#define CBS_UNCHECKEDNORMAL 1
#define CBS_UNCHECKEDHOT 2
#define CBS_UNCHECKEDPRESSED 3
#define CBS_UNCHECKEDDISABLED 4
#define CBS_CHECKEDNORMAL 5
#define CBS_CHECKEDHOT 6
#define CBS_CHECKEDPRESSED 7
#define CBS_CHECKEDDISABLED 8
#define CBS_MIXEDNORMAL 9
#define CBS_MIXEDHOT 10
#define CBS_MIXEDPRESSED 11
#define CBS_MIXEDDISABLED 12

extern "C" {
// Theme data for the first class of a semicolon-separated list that has a look; null when
// none has one or visual styles are off.
HTHEME WINAPI OpenThemeData(HWND window, LPCWSTR classList);
HRESULT WINAPI CloseThemeData(HTHEME theme);
HRESULT WINAPI DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
}
