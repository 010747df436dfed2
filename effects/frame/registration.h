// The plug-in's start-up: the version gate and the registration of every class, extension and
// global method, in the host's order.
#pragma once

#include "host/plugin_abi.h"

namespace vimo {

// The text shown when the host's version is refused.
const char* VersionMessage();

// Asks the host for its version; registers everything for 5.0, 5.1, 5.2 and 5.5, otherwise
// shows the version message and registers nothing.
void StartUp();

}  // namespace vimo
