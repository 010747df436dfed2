// The host with the suites' test plug-in loaded (once per process), and typed access to the
// host routines the plug-ins resolve.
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

// A host routine as the plug-ins see it.
template <typename Signature>
Signature* Routine(const char* name) {
    Host::get();
    return reinterpret_cast<Signature*>(FindHostRoutine(name));
}

}  // namespace rt::test
