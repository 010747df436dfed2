// Loading a plug-in: dlopen it, find its one export REALPluginMain and enter it with the
// host's resolver, once per library.
#include <dlfcn.h>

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

}  // namespace rt
