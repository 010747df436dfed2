// The tool's system over the project's platform: the settings a real system would decide set by
// hand, a clock that a script moves, and scroll messages through the platform's own entries.
#include <filesystem>

#include "platform/extensions.h"
#include "runtime/runtime.h"
#include "tools/tabulon/system.h"

namespace tabulon_tool {
namespace {

// Where the frozen clock starts: a system up for an hour. Windows counts from its start, so no
// control there sees a tick count within a double-click time of 0, which a never-clicked grid
// would take for the time of a click just before.
constexpr DWORD kFrozenClockStart = 60 * 60 * 1000;

}  // namespace

void PrepareSystem(bool frozenClock, bool visualStyles) {
    PlatformSetWindowsVersion(5, 1, 2600, TRUE);
    PlatformSetVisualStyles(visualStyles ? TRUE : FALSE);
    PlatformSetDoubleClickTime(500);
    if (frozenClock) {
        PlatformSetTickCount(kFrozenClockStart);
    } else {
        PlatformUseRealTicks();
    }
    rt::Host& host = rt::Host::get();
    host.setVersion(5.5);
    host.setInRuntime(true);
}

void Wait(DWORD milliseconds) { PlatformAdvanceTicks(milliseconds); }

LRESULT SendScroll(HWND parent, bool vertical, int code, int trackPos) {
    return PlatformSendScroll(parent, vertical ? TRUE : FALSE, code, trackPos);
}

std::string PluginFile(const std::string& name, const char* built) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / ("lib" + name + ".so");
        if (std::filesystem::exists(beside, error)) return beside.string();
    }
    return built;
}

// The platform keeps each window's own pixels apart, so what a moved child uncovers shows its
// parent's own drawing at once, and its scroll bars draw themselves at every change.
void PaintSystemParts(HWND) {}

}  // namespace tabulon_tool
