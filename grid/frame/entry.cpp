// REALPluginMain, the library's one export: keep the resolver and announce interface version 5.
#include "host/host_routines.h"

#ifdef _WIN32
#define TABULON_EXPORT extern "C" __declspec(dllexport)
#else
#define TABULON_EXPORT extern "C" __attribute__((visibility("default")))
#endif

TABULON_EXPORT void REALPluginMain(REALResolver resolver) {
    HostSetResolver(resolver);
    RegisterPluginVersion(5);
    // The control and its classes are registered here once the grid frame exists.
}
