// REALPluginMain, the library's one export: keep the resolver, announce interface version 6,
// then start up. Nothing thrown inside may reach the host.
#include "effects/frame/registration.h"
#include "host/host_routines.h"

#ifdef _WIN32
#define VIMO_EXPORT extern "C" __declspec(dllexport)
#else
#define VIMO_EXPORT extern "C" __attribute__((visibility("default")))
#endif

VIMO_EXPORT void REALPluginMain(REALResolver resolver) {
    HostSetResolver(resolver);
    RegisterPluginVersion(6);
    try {
        vimo::StartUp();
    } catch (...) {
        // Out of memory while building the tables: the plug-in stays inert.
    }
}
