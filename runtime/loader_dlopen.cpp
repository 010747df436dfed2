// Loading a plug-in on POSIX systems: dlopen it, find its one export REALPluginMain and enter
// it with the host's resolver, once per library; where the running executable lies.
#include <dlfcn.h>

#include <filesystem>
#include <set>

#include "runtime/runtime.h"

namespace rt {

bool Host::load(const std::string& path, std::string* error) {
    static std::set<void*> entered;  // libraries stay loaded: nothing is released at unload
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        if (error != nullptr) {
            const char* reason = dlerror();
            *error = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown reason");
        }
        return false;
    }
    if (entered.count(library) != 0) {
        dlclose(library);  // gives back the reference this call took
        return true;
    }
    auto main = reinterpret_cast<REALPluginMainProc>(dlsym(library, "REALPluginMain"));
    if (main == nullptr) {
        if (error != nullptr) {
            *error = path + " has no REALPluginMain";
        }
        dlclose(library);
        return false;
    }
    entered.insert(library);
    main(resolver());
    return true;
}

std::string ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

std::string PluginFileName(const std::string& plugin) { return "lib" + plugin + ".so"; }

}  // namespace rt
