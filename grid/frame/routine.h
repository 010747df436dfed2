// A routine of any signature as the registration records store it, behind the C edge (an
// exception answers as the routine's failure: nil, 0, false), and the accessors of the
// companion classes' properties, which read or write the object a wrapper holds.
#pragma once

#include <cstdint>

#include "host/c_edge.h"
#include "host/plugin_abi.h"

namespace tabulon {

template <auto Function>
REALproc Routine() {
    return reinterpret_cast<REALproc>(CallbackEdge<Function>);
}

// `innerOf`(instance) is the object the wrapper holds, or null. The getter answers
// `read`(object), or the result type's zero for a wrapper that holds nothing.
template <auto innerOf, auto read>
auto InnerGetter(REALobject instance, intptr_t) {
    auto* inner = innerOf(instance);
    return inner != nullptr ? read(*inner) : decltype(read(*inner)){};
}

// The setter runs `write`(object, value) only when the wrapper holds an object.
template <auto innerOf, typename Value, auto write>
void InnerSetter(REALobject instance, intptr_t, Value value) {
    if (auto* inner = innerOf(instance)) {
        write(*inner, value);
    }
}

}  // namespace tabulon
