// kernel32 and user32 system information: the version in both forms, and the two libraries
// loaded by name with the routines the grid looks up in them.
#include <cstdio>

#include "tests/conformance/report.h"

namespace conformance {
namespace {

// Prints what the system says about itself, one call per line. SystemChecks starts with the
// version, goes on to the libraries, and ends with system colours, screen capabilities and a few
// timing and arithmetic calls. Some calls are meant to fail: a wrong structure size, an unknown
// routine and an unknown library. Before each of these the last error is set to 0, so that the
// code printed afterwards comes from that call and not from an earlier one.
void Version() {
    const DWORD version = GetVersion();
    // The low byte is the major version and the next byte the minor: 0x0A280105 gives major 5,
    // minor 1 and high word 2600.
    Line("version.major", version & 0xFFu);
    Line("version.minor", (version >> 8) & 0xFFu);
    Line("version.high_word", version >> 16);

    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    Flag("version_ex.ok", GetVersionExA(&info) != FALSE);
    Line("version_ex.major", info.dwMajorVersion);
    Line("version_ex.minor", info.dwMinorVersion);
    Line("version_ex.build", info.dwBuildNumber);
    Line("version_ex.platform", info.dwPlatformId);
    Line("version_ex.csd", info.szCSDVersion);

    OSVERSIONINFOA small = {};
    // One byte short on purpose, a size that fits no form of the structure, to show how the call
    // refuses it.
    small.dwOSVersionInfoSize = sizeof small - 1;
    SetLastError(0);
    Flag("version_ex.short_size.ok", GetVersionExA(&small) != FALSE);
    LastError("version_ex.short_size.error");
}

// Prints whether the library loads, then one flag per routine found by name. If loading fails only
// the ".loaded" line appears, so the outputs then differ in length as well.
void Module(const char* module, const char* label, const std::vector<const char*>& routines) {
    const std::string name = std::string("module.") + label;
    HMODULE handle = LoadLibraryA(module);
    Flag(name + ".loaded", handle != nullptr);
    if (handle == nullptr) {
        return;
    }
    for (const char* routine : routines) {
        Flag(name + "." + routine, GetProcAddress(handle, routine) != nullptr);
    }
    SetLastError(0);
    Flag(name + ".NoSuchRoutine", GetProcAddress(handle, "NoSuchRoutine") != nullptr);
    LastError(name + ".NoSuchRoutine.error");
    Flag(name + ".freed", FreeLibrary(handle) != FALSE);
}

}  // namespace

void SystemChecks() {
    Version();
    Module("User32.dll", "user32",
           {"SetWindowLongA", "SetWindowLongW", "GetWindowLongA", "GetWindowLongW", "CallWindowProcA",
            "CallWindowProcW", "DrawTextA", "DrawTextW"});
    Module("UxTheme.dll", "uxtheme", {"OpenThemeData", "CloseThemeData", "DrawThemeBackground"});
    // The same library without its extension: LoadLibraryA adds ".dll" to a name that has none.
    Module("user32", "user32_short", {"DrawTextW"});
    SetLastError(0);
    Flag("module.missing.loaded", LoadLibraryA("NoSuchLibrary.dll") != nullptr);
    LastError("module.missing.error");
    for (int index = 0; index <= COLOR_MENUBAR; ++index) {
        char name[16];
        char colour[8];
        const DWORD value = GetSysColor(index);
        std::snprintf(name, sizeof name, "syscolour.%d", index);
        // GetSysColor returns 0x00BBGGRR, while the text has red first: 0x00C8D0D4 prints as
        // D4D0C8. Six digits and the terminator fit in the 8 bytes.
        std::snprintf(colour, sizeof colour, "%02X%02X%02X", static_cast<unsigned>(GetRValue(value)),
                      static_cast<unsigned>(GetGValue(value)), static_cast<unsigned>(GetBValue(value)));
        Line(name, colour);
    }
    HDC screen = GetDC(nullptr);
    const struct {
        const char* name;
        int index;
    } caps[] = {{"LOGPIXELSX", LOGPIXELSX}, {"LOGPIXELSY", LOGPIXELSY}, {"BITSPIXEL", BITSPIXEL},
                {"PLANES", PLANES},         {"HORZRES", HORZRES},       {"VERTRES", VERTRES}};
    for (const auto& cap : caps) {
        Line(std::string("device_caps.") + cap.name, GetDeviceCaps(screen, cap.index));
    }
    Line("device_caps.screen_dc_type", GetObjectType(screen));
    ReleaseDC(nullptr, screen);
    Line("double_click_time", GetDoubleClickTime());
    // The count differs from run to run, so only its being nonzero is printed.
    Flag("tick_count.moves_or_runs", GetTickCount() != 0);
    // MulDiv rounds to the nearest whole number, halves away from zero: 21 / 2 = 10.5 gives 11,
    // and -10.5 gives -11. A divisor of 0 gives -1.
    Line("muldiv.round", MulDiv(7, 3, 2));
    Line("muldiv.negative", MulDiv(-7, 3, 2));
    Line("muldiv.zero", MulDiv(5, 3, 0));
}

}  // namespace conformance
