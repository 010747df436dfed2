// A routine of any signature as the registration records store it.
#pragma once

#include "host/plugin_abi.h"

namespace tabulon {

template <typename Function>
REALproc Routine(Function* function) {
    return reinterpret_cast<REALproc>(function);
}

}  // namespace tabulon
