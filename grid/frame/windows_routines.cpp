// Loading the grid's optional Windows routines by name, and the version rules that pick them.
#include "grid/frame/windows_routines.h"

#include "grid/model/system_values.h"
#include "platform/win32.h"

namespace tabulon {

namespace {

// `routine` from `module`, or null when either is missing.
template <typename Routine>
Routine* Load(HMODULE module, const char* name) {
    // A failed LoadLibraryA arrives here as a null module, so each routine asked of that library
    // comes out null and LoadWindowsRoutines needs no check of its own.
    if (module == nullptr) {
        return nullptr;
    }
    // The step through void (*)() keeps compilers from warning about a cast between unlike
    // function types. Nothing checks Routine against the export, so the signature and WINAPI
    // convention given by the caller must match the real one.
    return reinterpret_cast<Routine*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Windows NT 5.1 (XP), or any system of a major version above 5: the systems with visual styles.
bool HasVisualStylesLibrary() {
    OSVERSIONINFOA info{};
    // GetVersionExA reads this size to tell which structure it was given, and fails when it is not
    // set.
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) {
        return false;
    }
    // Version 5.0 fails both tests, 5.1 passes the first and 6.0 the second, whatever its minor
    // number.
    return (info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion == 5 && info.dwMinorVersion >= 1) ||
           info.dwMajorVersion > 5;
}

}  // namespace

void LoadWindowsRoutines() {
    SystemValues& system = System();
    system.headerTheme = nullptr;
    system.progressTheme = nullptr;
    system.buttonTheme = nullptr;
    system.visualStyles = false;

    HMODULE user32 = LoadLibraryA("User32.dll");
    // GetVersion leaves the top bit clear on the NT family and sets it on Windows 95, 98 and Me.
    const bool ntFamily = GetVersion() < 0x80000000u;
    using SetWindowLongRoutine = LONG_PTR WINAPI(HWND, int, LONG_PTR);
    using GetWindowLongRoutine = LONG_PTR WINAPI(HWND, int);
    if (ntFamily) {
        system.setWindowLong = Load<SetWindowLongRoutine>(user32, "SetWindowLongW");
        system.getWindowLong = Load<GetWindowLongRoutine>(user32, "GetWindowLongW");
        system.drawTextW = Load<int WINAPI(HDC, LPCWSTR, int, LPRECT, UINT)>(user32, "DrawTextW");
    } else {
        system.setWindowLong = Load<SetWindowLongRoutine>(user32, "SetWindowLongA");
        system.getWindowLong = Load<GetWindowLongRoutine>(user32, "GetWindowLongA");
        system.drawTextW = nullptr;
    }

    // Cleared before the version test, so an older system ends with nulls and a repeated call
    // keeps no earlier pointers.
    system.openThemeData = nullptr;
    system.closeThemeData = nullptr;
    system.drawThemeBackground = nullptr;
    if (HasVisualStylesLibrary()) {
        // The module stays loaded, because the addresses taken from it are valid only as long as
        // it is.
        HMODULE uxTheme = LoadLibraryA("UxTheme.dll");
        system.openThemeData = Load<HTHEME WINAPI(HWND, LPCWSTR)>(uxTheme, "OpenThemeData");
        system.closeThemeData = Load<HRESULT WINAPI(HTHEME)>(uxTheme, "CloseThemeData");
        system.drawThemeBackground =
            Load<HRESULT WINAPI(HTHEME, HDC, int, int, const RECT*, const RECT*)>(uxTheme, "DrawThemeBackground");
    }
}

}  // namespace tabulon
