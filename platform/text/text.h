// Text in gdi32 and user32 as the plug-ins call it: fonts made from a LOGFONT, DrawText with
// the formats the grid passes, and the extent of a string.
#pragma once

#include "platform/types.h"

// Font weights.
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700

// Output precision.
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4

// Character sets.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1

// DrawText formats.
#define DT_TOP 0x00000000u
#define DT_LEFT 0x00000000u
#define DT_CENTER 0x00000001u
#define DT_RIGHT 0x00000002u
#define DT_VCENTER 0x00000004u
#define DT_BOTTOM 0x00000008u
#define DT_WORDBREAK 0x00000010u
#define DT_SINGLELINE 0x00000020u
#define DT_NOPREFIX 0x00000800u
#define DT_END_ELLIPSIS 0x00008000u

extern "C" {
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font);
int WINAPI DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
int WINAPI DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size);
BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
}
