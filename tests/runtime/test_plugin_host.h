// The host with the suites' test plug-in loaded (once per process); the host routines the
// plug-ins resolve are reached typed through VIMO_SERVED_ROUTINE (runtime/routines.h).
#pragma once

#include <gtest/gtest.h>

#include "runtime/runtime.h"
#include "runtime/routines.h"

namespace rt::test {

inline Host& PluginHost() {
    static const bool loaded = [] {
        std::string error;
        const bool ok = Host::get().load(RUNTIME_TEST_PLUGIN, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }();
    EXPECT_TRUE(loaded);
    return Host::get();
}

}  // namespace rt::test
