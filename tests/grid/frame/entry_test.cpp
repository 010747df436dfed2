// The grid plug-in as the host loads it: one export, interface version 5, and its classes and
// control registered.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/runtime.h"

namespace {

// Loads the built plug-in through the host and then opens it directly as a shared library to look
// at its exports. The first test makes an instance of each companion class and a control, which
// succeeds only once the plug-in has registered them.
TEST(GridEntryTest, LoadsAnnouncesVersionFiveAndRegistersItsClassesAndControl) {
    rt::Host& host = rt::Host::get();
    std::string error;
    ASSERT_TRUE(host.load(TABULON_PLUGIN, &error)) << error;
    const std::vector<int32_t>& versions = host.pluginVersions();
    // The host's list may hold other versions too, so only the presence of 5 is checked.
    EXPECT_NE(std::find(versions.begin(), versions.end(), 5), versions.end());
    for (const char* name : {"TabulonPicture", "TabulonStyle", "TabulonCell", "TabulonRow", "TabulonColumn",
                             "TabulonMatrix"}) {
        EXPECT_TRUE(host.newInstance(name)) << name;
    }
    auto grid = rt::Control::create("Tabulon", {0, 0, 150, 100});
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(host.getProperty(grid->value(), "Rows").value.integer, 3);
}

TEST(GridEntryTest, ExportsItsEntryAlone) {
    void* library = dlopen(TABULON_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_NE(dlsym(library, "REALPluginMain"), nullptr);
    // This routine and the mangled tabulon::LiveGridObjects() below must stay hidden; a null
    // result from dlsym shows that neither name can be found.
    EXPECT_EQ(dlsym(library, "HostSetResolver"), nullptr);
    EXPECT_EQ(dlsym(library, "_ZN7tabulon15LiveGridObjectsEv"), nullptr);
    dlclose(library);
}

}  // namespace
