// LoadLibraryA, GetProcAddress and FreeLibrary over the libraries platform/ provides: each
// has a name, a table of routines its parts added, and a load count behind a handle.
#include <cctype>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "platform/system/handle_table.h"
#include "platform/system/last_error.h"
#include "platform/system/modules.h"
#include "platform/system/system.h"

namespace platform::system {
namespace {

struct Module {
    std::map<std::string, FARPROC> exports;  // by exact name, as GetProcAddress compares
    bool present = true;
    uint32_t loads = 0;
    void* handle = nullptr;  // while loaded
};

struct LoadedModule {
    Module* module = nullptr;
};

struct Modules {
    std::map<std::string, Module> byName;  // by canonical name
    HandleTable<LoadedModule, 3> handles;
};

Modules& State() {
    static Modules modules;
    return modules;
}

// Upper case, with ".DLL" added when the name has no extension: "user32" is "USER32.DLL".
std::string Canonical(const char* name) {
    std::string canonical;
    for (const char* c = name; *c != '\0'; ++c) {
        canonical += char(std::toupper(static_cast<unsigned char>(*c)));
    }
    if (canonical.find('.') == std::string::npos) {
        canonical += ".DLL";
    }
    return canonical;
}

}  // namespace

bool AddModuleExport(const char* module, const char* name, FARPROC routine) {
    State().byName[Canonical(module)].exports[name] = routine;
    return true;
}

void SetModulePresent(const char* module, bool present) { State().byName[Canonical(module)].present = present; }

}  // namespace platform::system

using namespace platform::system;

extern "C" {

// LoadLibraryA: a library of platform/ that is present; each call counts one load and gives
// the same handle while any load remains.
HMODULE WINAPI LoadLibraryA(LPCSTR name) {
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try {
        Modules& state = State();
        const auto found = state.byName.find(Canonical(name));
        if (found == state.byName.end() || !found->second.present || found->second.exports.empty()) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        Module& module = found->second;
        if (module.loads == 0) {
            module.handle = state.handles.Add(std::make_unique<LoadedModule>(LoadedModule{&module}));
            if (module.handle == nullptr) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
        }
        ++module.loads;
        return static_cast<HMODULE>(module.handle);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

// GetProcAddress: by name, case-sensitive as Windows compares export names.
FARPROC WINAPI GetProcAddress(HMODULE handle, LPCSTR name) {
    const LoadedModule* loaded = State().handles.Find(handle);
    if (loaded == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (name == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    try {
        const auto found = loaded->module->exports.find(name);
        if (found == loaded->module->exports.end()) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
        return found->second;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

// FreeLibrary: drops one load; the handle goes with the last.
BOOL WINAPI FreeLibrary(HMODULE handle) {
    const LoadedModule* loaded = State().handles.Find(handle);
    if (loaded == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Module& module = *loaded->module;
    if (--module.loads == 0) {
        State().handles.Remove(handle);
        module.handle = nullptr;
    }
    return TRUE;
}

}  // extern "C"
