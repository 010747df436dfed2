// The platform's own entries beyond the Win32 subset, for tests and the runtime (never the
// plug-ins): what the real system would decide, set by hand; the DC entries the runtime's
// graphics need; and the counts a test build checks for leaks.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/types.h"
#endif

extern "C" {
// Memory handles.
size_t PlatformLiveGlobalHandles();     // allocated and not yet freed
size_t PlatformLockedGlobalHandles();   // with a lock count above zero
UINT PlatformGlobalLockCount(HGLOBAL memory);
// A handle that refuses to lock: GlobalLock gives null for it while set.
void PlatformSetGlobalLockRefused(HGLOBAL memory, BOOL refused);
// Released blocks are kept and handed to later allocations of the same size, so that a new
// block does not pay for first-touch page faults (on a virtual machine that hands freed memory
// back to its host, up to 4 ms a MiB a few seconds after the release). Off under AddressSanitizer (a use after
// release must be caught); a settable switch otherwise. The kept blocks are freed at exit.
// Blocks in use and kept stay within twice the most the process has had in use at once, and what
// is kept within a quarter of the machine's memory; the blocks released longest ago go first.
void PlatformSetMemoryReuse(BOOL reuse);
BOOL PlatformMemoryReuse();
void PlatformReleaseReusableMemory();
SIZE_T PlatformReusableBytes();      // bytes of released blocks kept for reuse
SIZE_T PlatformMostReusableBytes();  // the most that is ever kept; a larger block is not
SIZE_T PlatformLiveGlobalBytes();    // bytes of the blocks allocated and not yet freed
SIZE_T PlatformPeakGlobalBytes();    // the most of those at once since the start or the last reset
void PlatformResetPeakGlobalBytes();  // to what is in use now
// Whether the block's memory was a released block's (else it is fresh from the system, just
// cleared by it and, for a large block, still partly in the caches).
BOOL PlatformGlobalBlockReused(HGLOBAL memory);

// GDI (platform/gdi). Objects made through CreatePen, CreateSolidBrush, CreateRectRgn,
// CreateCompatibleBitmap and fonts, not yet gone (stock objects are not counted); DCs made
// by any means and not yet deleted or released.
size_t PlatformLiveGdiObjects();
size_t PlatformLiveDcs();
// A DC drawing straight into the packed DIB (information header, colour table, rows) in
// `dib`: 24-bit, or 32-bit BI_RGB or BI_BITFIELDS with the masks 0xFF0000, 0xFF00, 0xFF; rows
// bottom-up or top-down. The memory is locked only during each drawing call and must outlive
// the DC. Null when the DIB is not such a bitmap. Ended with DeleteDC.
HDC PlatformCreateDibDC(HGLOBAL dib);
// Repaints the pixels of [left, right) x [top, bottom) that the DC may draw (its clip box and
// surface), row by row: `shade` gets each one's position and colour (0x00RRGGBB) and, when it
// returns TRUE, the colour it left there is written. FALSE when the DC has no pixels.
typedef BOOL (*PlatformPixelShader)(void* context, int32_t x, int32_t y, uint32_t* xrgb);
BOOL PlatformShadeDcPixels(HDC dc, int64_t left, int64_t top, int64_t right, int64_t bottom, PlatformPixelShader shade,
                           void* context);

// System information (platform/system). The Windows version GetVersion and GetVersionExA
// report: `nt` picks the NT family (platform 2) over Windows 9x (platform 1). At first 5.1
// build 2600, NT.
void PlatformSetWindowsVersion(DWORD major, DWORD minor, DWORD build, BOOL nt);
// GetTickCount: frozen at `now` after PlatformSetTickCount (and moved by PlatformAdvanceTicks);
// the real millisecond clock again after PlatformUseRealTicks. Real at first.
void PlatformSetTickCount(DWORD now);
void PlatformAdvanceTicks(DWORD milliseconds);
void PlatformUseRealTicks();
// GetDoubleClickTime; 500 at first.
void PlatformSetDoubleClickTime(UINT milliseconds);

// Windows, input and the desktop (platform/user). Windows made and not yet destroyed (the
// desktop is not counted).
size_t PlatformLiveWindows();
// The desktop window's size (GetWindowRect of GetDesktopWindow, the display DC); 1024 x 768
// at first.
void PlatformSetDesktopSize(LONG width, LONG height);
// A window's picture: its own drawing with its visible children on top (for the desktop, the
// visible top-level windows), 0x00RRGGBB rows top-down. With null `pixels` only the size is
// given; false when the window does not exist or `count` is too small.
BOOL PlatformWindowPicture(HWND window, DWORD* pixels, size_t count, LONG* width, LONG* height);
// Moves on whenever anything shown may have changed.
uint64_t PlatformPictureGeneration();
// Delivers the timers that are due by GetTickCount (SetTimer); the display's pump runs it.
void PlatformRunTimers();
// Input as the system delivers it, at screen coordinates: mouse messages to the capture or the
// window under the mouse; `button` 0 left, 1 right, 2 middle.
void PlatformMouseMove(LONG x, LONG y);
void PlatformMouseButton(LONG x, LONG y, int button, BOOL down);
// WM_MOUSEWHEEL (`delta` 120 a notch away from the user) to the focus window, or while
// PlatformSetWheelToFocus(FALSE) (or without a focus) to the window under the mouse.
void PlatformMouseWheel(LONG x, LONG y, int delta);
void PlatformSetWheelToFocus(BOOL toFocus);
// WM_VSCROLL (`vertical`) or WM_HSCROLL sent to `parent` as its first child scroll bar of that
// orientation sends it (lParam null when it has none): `code` in the low word of wParam,
// `trackPos` in the high word and reported by GetScrollInfo's SIF_TRACKPOS while it is handled.
LRESULT PlatformSendScroll(HWND parent, BOOL vertical, int code, int trackPos);
// WM_KEYDOWN / WM_KEYUP and WM_CHAR to the focus window.
void PlatformKey(UINT virtualKey, BOOL down);
void PlatformCharacter(UINT character);

// Visual styles (platform/theme). Off: "UxTheme.dll" cannot be loaded and OpenThemeData
// gives null (on at first). The header theme failing: OpenThemeData of "HEADER" gives null
// while the others open. Themes opened and not yet closed.
void PlatformSetVisualStyles(BOOL present);
void PlatformSetHeaderThemeFails(BOOL fails);
size_t PlatformLiveThemes();
}
