// How an effect hands a function to the host: Routine<&f>() is f behind the C edge (an exception
// answers as f's failure: nil, 0, false) as a table entry's pointer; AcceleratedRoutine<&f>() is
// the same for the overload with a trailing `accelerated as boolean`, which has no effect.
// Every family includes this; it includes no family.
#pragma once

#include "host/c_edge.h"
#include "host/plugin_abi.h"

namespace vimo {

template <auto Function>
REALproc Routine() {
    return reinterpret_cast<REALproc>(CallbackEdge<Function>);
}

template <auto Function>
struct IgnoringAccelerated;

template <typename Result, typename... Args, Result (*Function)(Args...)>
struct IgnoringAccelerated<Function> {
    static Result Call(Args... args, bool) { return Function(args...); }
};

template <auto Function>
REALproc AcceleratedRoutine() {
    return Routine<&IgnoringAccelerated<Function>::Call>();
}

}  // namespace vimo
