// The host routines the plug-ins call, under their host names, one callable per line of
// host_routine_list.h. Each is looked up through the resolver on first use and cached; one that
// does not resolve is skipped and yields the value-initialised result (0, nil, 0.0).
#pragma once

#include "host/host_routine_list.h"

// Stores the resolver that every later lookup goes through (REALPluginMain's first step).
void HostSetResolver(REALResolver resolver);
// Whether the host offers a routine (for the callers that pick a fallback when it does not).
bool HostRoutineAvailable(const char* routineName);
// Whether REALPluginMain has stored a resolver yet, and its answer for a name (null if absent).
bool HostResolverSet();
void* HostResolve(const char* routineName);

template <typename Signature>
class HostRoutine;

// One host routine, called like the C function it stands for.
template <typename Result, typename... Args>
class HostRoutine<Result(Args...)> {
public:
    constexpr explicit HostRoutine(const char* name) : name_(name) {}

    Result operator()(Args... args) {
        // Before a resolver exists nothing is cached, so a call made that early looks again later.
        if (!lookedUp_ && HostResolverSet()) {
            address_ = reinterpret_cast<Result (*)(Args...)>(HostResolve(name_));
            lookedUp_ = true;
        }
        if (address_ == nullptr) {
            return Result();
        }
        return address_(args...);
    }

private:
    const char* name_;
    Result (*address_)(Args...) = nullptr;
    bool lookedUp_ = false;
};

#define VIMO_DECLARE_HOST_ROUTINE(name, signature) extern HostRoutine<signature> name;
VIMO_HOST_ROUTINES(VIMO_DECLARE_HOST_ROUTINE)
#undef VIMO_DECLARE_HOST_ROUTINE
