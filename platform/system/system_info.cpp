// GetVersion, GetVersionExA, GetTickCount, GetDoubleClickTime, GetSysColor and MulDiv, with
// the settings of the control header deciding what a real system would.
#include <chrono>
#include <cstring>

#include "platform/extensions.h"
#include "platform/system/last_error.h"
#include "platform/system/system.h"

namespace {

struct Version {
    DWORD major = 5;
    DWORD minor = 1;
    DWORD build = 2600;
    bool nt = true;
};

Version g_version;
bool g_ticksFrozen = false;
DWORD g_ticks = 0;
UINT g_doubleClickTime = 500;

// The classic ("Windows Standard") scheme, by colour index; 25 has no colour.
constexpr COLORREF kSysColours[] = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    0,                   // (none)
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),    // COLOR_MENUHILIGHT
    RGB(212, 208, 200),  // COLOR_MENUBAR
};

DWORD RealTicks() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return DWORD(uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

}  // namespace

extern "C" {

void PlatformSetWindowsVersion(DWORD major, DWORD minor, DWORD build, BOOL nt) {
    g_version = Version{major, minor, build, nt != FALSE};
}

void PlatformSetTickCount(DWORD now) {
    g_ticksFrozen = true;
    g_ticks = now;
}

void PlatformAdvanceTicks(DWORD milliseconds) {
    if (!g_ticksFrozen) {
        PlatformSetTickCount(RealTicks());
    }
    g_ticks += milliseconds;  // wraps as the real counter does after 49.7 days
}

void PlatformUseRealTicks() { g_ticksFrozen = false; }

void PlatformSetDoubleClickTime(UINT milliseconds) { g_doubleClickTime = milliseconds; }

// GetVersion: major in the low byte, minor in the next; the NT family has the build in the
// high word, Windows 9x sets the top bit instead (the rest of its high word reserved, 0).
DWORD WINAPI GetVersion() {
    const DWORD low = (g_version.major & 0xFFu) | (g_version.minor & 0xFFu) << 8;
    return g_version.nt ? low | (g_version.build & 0x7FFFu) << 16 : low | 0x80000000u;
}

// GetVersionExA: refused unless the caller has set dwOSVersionInfoSize to the record's size.
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    info->dwMajorVersion = g_version.major;
    info->dwMinorVersion = g_version.minor;
    info->dwBuildNumber = g_version.nt ? g_version.build : (g_version.build & 0xFFFFu);
    info->dwPlatformId = g_version.nt ? VER_PLATFORM_WIN32_NT : VER_PLATFORM_WIN32_WINDOWS;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

DWORD WINAPI GetTickCount() { return g_ticksFrozen ? g_ticks : RealTicks(); }

UINT WINAPI GetDoubleClickTime() { return g_doubleClickTime; }

// GetSysColor: 0 for an index without a colour.
DWORD WINAPI GetSysColor(int index) {
    if (index < 0 || index >= int(sizeof kSysColours / sizeof kSysColours[0])) {
        return 0;
    }
    return kSysColours[index];
}

// MulDiv: number x numerator / denominator from a 64-bit product, rounded half away from
// zero; -1 when the denominator is 0 or the result does not fit 32 bits.
int WINAPI MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    const int64_t product = int64_t(number) * int64_t(numerator);
    const bool negative = (product < 0) != (denominator < 0);
    const uint64_t magnitude = product < 0 ? uint64_t(0) - uint64_t(product) : uint64_t(product);
    const uint64_t divisor = denominator < 0 ? uint64_t(0) - uint64_t(int64_t(denominator)) : uint64_t(denominator);
    const uint64_t quotient = (magnitude + divisor / 2) / divisor;
    if (negative ? quotient > uint64_t(INT32_MAX) + 1 : quotient > uint64_t(INT32_MAX)) {
        return -1;
    }
    return negative ? int(-int64_t(quotient)) : int(quotient);
}

}  // extern "C"
