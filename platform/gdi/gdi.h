// gdi32 as the plug-ins call it: device contexts, bitmaps, pens, brushes, clip regions,
// solid fills and frames, lines, blits and reading a bitmap's pixels as a DIB.
#pragma once

#include "platform/types.h"

// Kept apart from null because SelectObject also gives null, for a dead DC or object handle, even
// when a region was meant.
#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)
// Zero cannot signal failure in SetTextAlign or GetTextAlign, since it is the valid TA_LEFT with
// TA_TOP.
#define GDI_ERROR 0xFFFFFFFFu

// Raster operation.
#define SRCCOPY 0x00CC0020u

// GetDIBits colour use.
#define DIB_RGB_COLORS 0u

// Pen styles.
#define PS_SOLID 0
#define PS_NULL 5

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Text alignment flags.
#define TA_LEFT 0u
#define TA_TOP 0u
#define TA_NOUPDATECP 0u
#define TA_UPDATECP 1u
#define TA_RIGHT 2u
// Contains the TA_RIGHT bit (6 & 2 is 2), so mask with TA_CENTER and compare; TA_BASELINE likewise
// contains TA_BOTTOM.
#define TA_CENTER 6u
#define TA_BOTTOM 8u
#define TA_BASELINE 24u

// Region complexity, as SelectClipRgn reports it.
#define ERROR 0
// An empty region still clips: selecting (5, 5, 5, 9) leaves nothing drawable, whereas a null
// region lifts the clip.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

// Object types.
#define OBJ_PEN 1u
// Object values must match ObjectKind, which GetObjectType casts straight to its result.
#define OBJ_BRUSH 2u
#define OBJ_DC 3u
#define OBJ_FONT 6u
#define OBJ_BITMAP 7u
#define OBJ_REGION 8u
#define OBJ_MEMDC 10u

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
// The highest stock index; it sizes the stock handle array, so a larger one needs that bound
// raised.
#define DEFAULT_GUI_FONT 17

// Device capabilities.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

extern "C" {
HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* mode);
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
// Needs a live DC: null is refused here, though CreateCompatibleDC accepts it.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
HPEN WINAPI CreatePen(int style, int width, COLORREF colour);
HBRUSH WINAPI CreateSolidBrush(COLORREF colour);
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
// Repeated calls give the same handle; unused indexes such as 9 give null without setting the last
// error.
HGDIOBJ WINAPI GetStockObject(int index);
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
DWORD WINAPI GetObjectType(HGDIOBJ object);
int WINAPI SelectClipRgn(HDC dc, HRGN region);

COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour);
COLORREF WINAPI GetTextColor(HDC dc);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour);
COLORREF WINAPI GetBkColor(HDC dc);
int WINAPI SetBkMode(HDC dc, int mode);
int WINAPI GetBkMode(HDC dc);
UINT WINAPI SetTextAlign(HDC dc, UINT align);
UINT WINAPI GetTextAlign(HDC dc);

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI LineTo(HDC dc, int x, int y);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
BOOL WINAPI BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                   DWORD rop);
int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                     UINT usage);
// HORZRES and VERTRES acquire the desktop surface on each call, and give 0 when there is none.
int WINAPI GetDeviceCaps(HDC dc, int index);
}
