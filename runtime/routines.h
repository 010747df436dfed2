// The table behind the resolver: every host routine of host/host_routine_list.h, served by the
// runtime function `rt::served::<name>` of the same signature, behind an edge that stops exceptions.
#pragma once

#include <cstddef>
#include <type_traits>

#include "host/host_routine_list.h"

namespace rt {

// The runtime's definition of each host routine. A definition whose signature differs from the
// list's does not match its declaration and fails to compile.
namespace served {
#define VIMO_DECLARE_SERVED_ROUTINE(name, signature) std::type_identity_t<signature> name;
VIMO_HOST_ROUTINES(VIMO_DECLARE_SERVED_ROUTINE)
#undef VIMO_DECLARE_SERVED_ROUTINE
}  // namespace served

void* FindHostRoutine(const char* name);  // what the plug-ins' resolver answers; null if absent

// A served routine by its list name, with its declared type.
#define VIMO_SERVED_ROUTINE(name) \
    reinterpret_cast<std::add_pointer_t<decltype(::rt::served::name)>>(::rt::FindHostRoutine(#name))

// For tests: while on, every served routine throws (std::bad_alloc) before its work, so a test
// can see each edge answer as the routine's failure does.
void ThrowInServedRoutines(bool enabled);
size_t ServedRoutineThrows();  // how many times the switch has thrown

}  // namespace rt
