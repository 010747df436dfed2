// The plug-in side's binding of each host routine by name, through the resolver REALPluginMain stored.
#include "host/host_routines.h"

namespace {

REALResolver g_resolver = nullptr;

}  // namespace

void HostSetResolver(REALResolver resolver) { g_resolver = resolver; }
bool HostResolverSet() { return g_resolver != nullptr; }
void* HostResolve(const char* routineName) { return g_resolver == nullptr ? nullptr : g_resolver(routineName); }
bool HostRoutineAvailable(const char* routineName) { return HostResolve(routineName) != nullptr; }

#define VIMO_DEFINE_HOST_ROUTINE(name, signature) constinit HostRoutine<signature> name{#name};
VIMO_HOST_ROUTINES(VIMO_DEFINE_HOST_ROUTINE)
#undef VIMO_DEFINE_HOST_ROUTINE
