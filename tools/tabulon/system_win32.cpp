// The tool's system on Windows: the system's own clock (a wait sleeps), settings and scroll bars,
// reached through the ordinary Win32 calls.
#include <filesystem>

#include "runtime/runtime.h"
#include "tools/tabulon/system.h"

namespace tabulon_tool {
namespace {

// The first child scroll bar of `parent` with that orientation, or null.
HWND ChildScrollBar(HWND parent, bool vertical) {
    for (HWND child = FindWindowExW(parent, nullptr, L"ScrollBar", nullptr); child != nullptr;
         child = FindWindowExW(parent, child, L"ScrollBar", nullptr)) {
        const bool isVertical = (GetWindowLongW(child, GWL_STYLE) & SBS_VERT) != 0;
        if (isVertical == vertical) return child;
    }
    return nullptr;
}

// Scroll bars draw themselves when their window is painted: every visible one under `window`
// is painted now, so that a picture shows them as they stand. Nothing else is repainted: the
// control's drawing stays as it drew it.
BOOL CALLBACK PaintScrollBar(HWND child, LPARAM) {
    wchar_t name[16] = {};
    if (IsWindowVisible(child) && GetClassNameW(child, name, 16) > 0 && lstrcmpiW(name, L"ScrollBar") == 0) {
        RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    }
    return TRUE;
}

}  // namespace

// The clock, the version and the double-click time are the system's; visual styles are turned
// off for this process alone, which makes every theme open as none.
void PrepareSystem(bool /*frozenClock: the clock is the system's*/, bool visualStyles) {
    if (!visualStyles) {
        if (HMODULE uxTheme = LoadLibraryW(L"UxTheme.dll")) {
            using SetProperties = void(WINAPI*)(DWORD);
            if (auto set = reinterpret_cast<SetProperties>(
                    reinterpret_cast<void*>(GetProcAddress(uxTheme, "SetThemeAppProperties")))) {
                set(0);
            }
        }
    }
    rt::Host& host = rt::Host::get();
    host.setVersion(5.5);
    host.setInRuntime(true);
}

void Wait(DWORD milliseconds) { Sleep(milliseconds); }

LRESULT SendScroll(HWND parent, bool vertical, int code, int trackPos) {
    const WPARAM request = MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(trackPos));
    return SendMessageW(parent, vertical ? WM_VSCROLL : WM_HSCROLL, request,
                        reinterpret_cast<LPARAM>(ChildScrollBar(parent, vertical)));
}

std::string PluginFile(const std::string& name, const char* built) {
    wchar_t self[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        std::error_code error;
        const std::filesystem::path beside = std::filesystem::path(self).parent_path() / (name + ".dll");
        if (std::filesystem::exists(beside, error)) return beside.string();
    }
    return built;
}

// The host window's own background is erased where no child covers it (the window clips its
// children), as a host repaints what a moved control uncovered; then the scroll bars paint.
void PaintSystemParts(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_NOCHILDREN);
    EnumChildWindows(window, &PaintScrollBar, 0);
}

}  // namespace tabulon_tool
