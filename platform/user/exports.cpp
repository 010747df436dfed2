// The user32 routines the grid loads by name at run time (LoadLibraryA("User32.dll") and
// GetProcAddress), made findable there.
#include "platform/system/modules.h"
#include "platform/text/text.h"
#include "platform/user/user.h"

namespace {

template <typename Routine>
bool Export(const char* name, Routine routine) {
    // Through the generic function type, which any function pointer may be cast to and from.
    return platform::system::AddModuleExport("User32.dll", name,
                                             reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(routine)));
}

const bool g_exported = Export("SetWindowLongA", &SetWindowLongA) && Export("SetWindowLongW", &SetWindowLongW) &&
                        Export("GetWindowLongA", &GetWindowLongA) && Export("GetWindowLongW", &GetWindowLongW) &&
                        Export("CallWindowProcA", &CallWindowProcA) && Export("CallWindowProcW", &CallWindowProcW) &&
                        Export("DrawTextA", &DrawTextA) && Export("DrawTextW", &DrawTextW);

}  // namespace
