// REALPluginMain, the library's one export: keep the resolver, announce interface version 5,
// then start up. Nothing thrown inside may reach the host.
#include "grid/frame/startup.h"
#include "host/host_routines.h"

#ifdef _WIN32
#define TABULON_EXPORT extern "C" __declspec(dllexport)
#else
#define TABULON_EXPORT extern "C" __attribute__((visibility("default")))
#endif

TABULON_EXPORT void REALPluginMain(REALResolver resolver) {
    HostSetResolver(resolver);
    RegisterPluginVersion(5);
    try {
        tabulon::StartUp();
    } catch (...) {
        // Out of memory while starting: the plug-in stays inert.
    }
}
