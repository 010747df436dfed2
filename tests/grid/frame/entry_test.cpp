// The grid plug-in as the host loads it: one export, interface version 5, nothing registered yet.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/host.h"

namespace {

TEST(GridEntryTest, LoadsAnnouncesVersionFiveAndRegistersNothingYet) {
    rt::Host& host = rt::Host::get();
    const size_t registrations = host.registrations().size();
    std::string error;
    ASSERT_TRUE(host.load(TABULON_PLUGIN, &error)) << error;
    const std::vector<int32_t>& versions = host.pluginVersions();
    EXPECT_NE(std::find(versions.begin(), versions.end(), 5), versions.end());
    EXPECT_EQ(host.registrations().size(), registrations);
}

TEST(GridEntryTest, ExportsItsEntryAlone) {
    void* library = dlopen(TABULON_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_NE(dlsym(library, "REALPluginMain"), nullptr);
    EXPECT_EQ(dlsym(library, "HostSetResolver"), nullptr);
    EXPECT_EQ(dlsym(library, "_ZN7tabulon15LiveGridObjectsEv"), nullptr);
    dlclose(library);
}

}  // namespace
