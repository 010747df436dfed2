// The table of host routines by name, which the plug-ins' resolver answers from: one entry per
// line of the host routine list, each reached through the C edge.
#include "runtime/routines.h"

#include <cstring>
#include <new>

#include "host/c_edge.h"

namespace rt {
namespace {

struct ServedRoutine {
    const char* name;
    void* address;
};

bool g_throwInServedRoutines = false;
size_t g_servedThrows = 0;

// Runs a served routine; the test switch makes it throw first, as a failed allocation would.
template <auto Function>
struct WithThrowSwitch;

template <typename Result, typename... Args, Result (*Function)(Args...)>
struct WithThrowSwitch<Function> {
    static Result Call(Args... args) {
        if (g_throwInServedRoutines) {
            ++g_servedThrows;
            throw std::bad_alloc();
        }
        return Function(args...);
    }
};

#define VIMO_SERVED_ROUTINE_ENTRY(name, signature) \
    {#name, reinterpret_cast<void*>(CEdge<&WithThrowSwitch<&served::name>::Call>::Call)},
const ServedRoutine kServedRoutines[] = {VIMO_HOST_ROUTINES(VIMO_SERVED_ROUTINE_ENTRY)};
#undef VIMO_SERVED_ROUTINE_ENTRY

}  // namespace

void* FindHostRoutine(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (const ServedRoutine& routine : kServedRoutines) {
        if (std::strcmp(routine.name, name) == 0) {
            return routine.address;
        }
    }
    return nullptr;
}

void ThrowInServedRoutines(bool enabled) { g_throwInServedRoutines = enabled; }
size_t ServedRoutineThrows() { return g_servedThrows; }

}  // namespace rt
