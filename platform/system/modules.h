// The libraries LoadLibraryA finds ("User32.dll", "UxTheme.dll") and the routines GetProcAddress
// finds in them, filled by the parts of platform/ that implement those routines.
#pragma once

#include "platform/types.h"

namespace platform::system {

// Makes `routine` findable as `name` in `module` (names compared without regard to case and
// to a missing ".dll"). Safe from a static initialiser; returns true so that it can initialise
// a constant: `const bool added = AddModuleExport("User32.dll", "DrawTextW", (FARPROC)&DrawTextW);`
bool AddModuleExport(const char* module, const char* name, FARPROC routine);

// The same for a routine of any signature (through void (*)(), the one function pointer type
// every other converts to without a warning).
template <typename Routine>
bool AddModuleExport(const char* module, const char* name, Routine* routine) {
    return AddModuleExport(module, name, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(routine)));
}

// Whether LoadLibraryA finds `module` (true at first). Handles already loaded stay usable.
void SetModulePresent(const char* module, bool present);

}  // namespace platform::system
