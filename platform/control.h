// What the real system would decide, set by tests and the runtime (never by the plug-ins),
// and the counts a test build checks for leaks.
#pragma once

#include "platform/types.h"

extern "C" {
// Memory handles.
size_t PlatformLiveGlobalHandles();     // allocated and not yet freed
size_t PlatformLockedGlobalHandles();   // with a lock count above zero
UINT PlatformGlobalLockCount(HGLOBAL memory);
// A handle that refuses to lock: GlobalLock gives null for it while set.
void PlatformSetGlobalLockRefused(HGLOBAL memory, BOOL refused);
// Released blocks are kept and handed to later allocations of the same size, so that a new
// block does not pay for first-touch page faults. Off in sanitizer builds (a use after release
// must be caught); a settable switch otherwise.
void PlatformSetMemoryReuse(BOOL reuse);
BOOL PlatformMemoryReuse();
void PlatformReleaseReusableMemory();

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
}
