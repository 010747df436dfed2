// user32 as the plug-ins and the runtime call it: window classes, windows and their procedures,
// messages, positions, focus, window DCs, scroll bar controls and check-box frame controls.
#pragma once

#include "platform/types.h"

// Gives callers the user32 types, message numbers, flags and function prototypes that the window,
// input and scroll bar code shares. Input arrives at a window procedure as a message whose wParam
// and lParam are packed with the MAKE macros and unpacked with LOWORD, HIWORD and the GET macros.
// A scroll bar control turns mouse input into WM_HSCROLL or WM_VSCROLL for its parent, which can
// call GetScrollInfo while handling it to read the full position. The A and W forms differ in
// their string types.
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef WORD ATOM;
typedef void* HICON;
typedef void* HCURSOR;
typedef void* HMENU;
typedef int* LPINT;
typedef ULONG_PTR DWORD_PTR;

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xFFFF))
// The mask after the shift drops anything above bit 31, so a 64-bit argument still yields just its
// second 16-bit word.
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xFFFF))
// Each half is cut to 16 bits before joining, so a negative low half cannot spill into the high
// one: MAKELONG(-1, 2) is 0x0002FFFF. The high half is widened to DWORD so that the shift is
// unsigned.
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xFFFF)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xFFFF))) << 16))
// Going through DWORD zero-extends the result where WPARAM is 64 bits wide. A wheel delta of -120
// becomes 0xFF88 in the high word, with no sign bits above it.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
// The cast to short restores the sign: a high word of 0xFF88 reads as -120, not 65416.
#define GET_WHEEL_DELTA_WPARAM(w) ((short)HIWORD(w))
// Client coordinates go negative when a captured mouse moves left of or above the window, so the
// word is sign-extended: 0xFFFB is -5. Values outside -32768..32767 do not survive the packing.
#define GET_X_LPARAM(l) ((int)(short)LOWORD(l))
#define GET_Y_LPARAM(l) ((int)(short)HIWORD(l))
#define WHEEL_DELTA 120

// Last-error codes of user32.
#define ERROR_INVALID_WINDOW_HANDLE 1400u
#define ERROR_TLW_WITH_WSCHILD 1406u
#define ERROR_CANNOT_FIND_WND_CLASS 1407u
#define ERROR_CLASS_ALREADY_EXISTS 1410u
#define ERROR_CLASS_DOES_NOT_EXIST 1411u
#define ERROR_INVALID_INDEX 1413u
// Set when a scroll call names a bar other than SB_CTL, or a window that has no scroll bar state.
#define ERROR_NO_SCROLLBARS 1447u
// SetScrollRange fails with this when maximum - minimum exceeds INT32_MAX, as with -1..2147483647.
// SetScrollInfo skips such a range without setting it.
#define ERROR_INVALID_SCROLLBAR_RANGE 1448u

// Messages.
#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_MOVE 0x0003u
#define WM_SIZE 0x0005u
#define WM_SETFOCUS 0x0007u
#define WM_KILLFOCUS 0x0008u
#define WM_ENABLE 0x000Au
#define WM_CLOSE 0x0010u
#define WM_SHOWWINDOW 0x0018u
#define WM_NCCREATE 0x0081u
#define WM_NCDESTROY 0x0082u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_CHAR 0x0102u
#define WM_TIMER 0x0113u
#define WM_HSCROLL 0x0114u
// The low word of wParam is the SB_ code and the high word holds just 16 bits of the position, so
// 70000 arrives as 4464. Handlers of long ranges need SIF_TRACKPOS instead.
#define WM_VSCROLL 0x0115u
#define WM_MOUSEMOVE 0x0200u
#define WM_LBUTTONDOWN 0x0201u
#define WM_LBUTTONUP 0x0202u
#define WM_RBUTTONDOWN 0x0204u
#define WM_RBUTTONUP 0x0205u
#define WM_MBUTTONDOWN 0x0207u
#define WM_MBUTTONUP 0x0208u
// Unlike the move and button messages, lParam carries the point in screen coordinates.
#define WM_MOUSEWHEEL 0x020Au
// lParam is the window gaining the capture. A scroll bar that sees another window there drops its
// press and stops repeating.
#define WM_CAPTURECHANGED 0x0215u
#define WM_USER 0x0400u

// Mouse key states in wParam.
#define MK_LBUTTON 0x0001u
#define MK_RBUTTON 0x0002u
#define MK_SHIFT 0x0004u
#define MK_CONTROL 0x0008u
#define MK_MBUTTON 0x0010u

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u

// Scroll bar styles, bars and commands.
#define SBS_HORZ 0x0000u
// Horizontal is the absence of this bit; SBS_HORZ is zero and cannot be tested with a mask.
#define SBS_VERT 0x0001u
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_LINEUP 0
// Shares its value with SB_LINEUP because the message, not the code, tells the orientation.
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
// Follows the button's release, after SB_THUMBPOSITION if the thumb was dragged. A press ended by
// losing the capture sends neither.
#define SB_ENDSCROLL 8

#define SIF_RANGE 0x0001u
#define SIF_PAGE 0x0002u
#define SIF_POS 0x0004u
#define SIF_DISABLENOSCROLL 0x0008u
#define SIF_TRACKPOS 0x0010u
// GetScrollInfo returns FALSE if the mask has none of these bits.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

// cbSize must be set before either call: 28, or 24 for the form without nTrackPos. Other sizes
// fail with ERROR_INVALID_PARAMETER.
struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    // Capped at nMax - nMin + 1. It also lowers the highest position to nMax - (nPage - 1): range
    // 0..100 with page 10 stops at 91.
    UINT nPage;
    int nPos;
    int nTrackPos;
};
typedef SCROLLINFO* LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;
static_assert(sizeof(SCROLLINFO) == 28, "SCROLLINFO size");

// Window longs.
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_SHOWNA 8

// SetWindowPos.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define SWP_NOSIZE 0x0001u
#define SWP_NOMOVE 0x0002u
#define SWP_NOZORDER 0x0004u
#define SWP_NOREDRAW 0x0008u
#define SWP_NOACTIVATE 0x0010u
#define SWP_SHOWWINDOW 0x0040u
#define SWP_HIDEWINDOW 0x0080u

#define CW_USEDEFAULT ((int)0x80000000)

// Frame controls.
#define DFC_BUTTON 4u
#define DFCS_BUTTONCHECK 0x0000u
// The low byte of the state is compared as a whole to pick the kind; the flags below lie above it.
#define DFCS_BUTTON3STATE 0x0008u
#define DFCS_INACTIVE 0x0100u
#define DFCS_PUSHED 0x0200u
#define DFCS_CHECKED 0x0400u

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;  // a brush, or a system colour index + 1
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

// Sizes and positions run cy, cx, y, x, the reverse of CreateWindowEx's arguments, so filling this
// by position in argument order would swap them.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

extern "C" {
// Classes and windows. The window-long routines are pointer-sized (in a 32-bit process the
// same as Windows' LONG forms): a window procedure or user data is never cut to 32 bits.
ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass);
ATOM WINAPI RegisterClassW(const WNDCLASSW* windowClass);
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance);
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI IsWindowEnabled(HWND window);
HWND WINAPI GetParent(HWND window);
HWND WINAPI GetDesktopWindow();
LONG_PTR WINAPI GetWindowLongA(HWND window, int index);
LONG_PTR WINAPI GetWindowLongW(HWND window, int index);
LONG_PTR WINAPI SetWindowLongA(HWND window, int index, LONG_PTR value);
LONG_PTR WINAPI SetWindowLongW(HWND window, int index, LONG_PTR value);

// Messages.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Position, visibility, state.
BOOL WINAPI SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);
// Inside means left <= x < right and top <= y < bottom.
BOOL WINAPI PtInRect(const RECT* rect, POINT point);
HWND WINAPI WindowFromPoint(POINT point);
HWND WINAPI SetFocus(HWND window);
HWND WINAPI GetFocus();
HWND WINAPI SetCapture(HWND window);
// The scroll bar clears its pressed part before calling this, so the resulting WM_CAPTURECHANGED
// finds nothing to cancel.
BOOL WINAPI ReleaseCapture();
HWND WINAPI GetCapture();

// Timers: WM_TIMER (or the procedure) once `elapse` milliseconds of GetTickCount have passed,
// delivered by PlatformRunTimers (the system's message loop here).
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
BOOL WINAPI KillTimer(HWND window, UINT_PTR id);

// Window DCs.
HDC WINAPI GetDC(HWND window);
HDC WINAPI GetWindowDC(HWND window);
// Anything drawing through the DC must be finished first; the scroll bar's painter is scoped to
// end before this call.
int WINAPI ReleaseDC(HWND window, HDC dc);
HWND WINAPI WindowFromDC(HDC dc);

// Scroll bar controls (SB_CTL).
int WINAPI SetScrollPos(HWND window, int bar, int position, BOOL redraw);
int WINAPI GetScrollPos(HWND window, int bar);
BOOL WINAPI SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
BOOL WINAPI GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum);
// Range, page and position are applied in that order, then the position is clamped to the new
// limits.
int WINAPI SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL WINAPI GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);

// Check boxes drawn the classic way.
BOOL WINAPI DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state);
}
