// The demo window, themed and classic, pixel for pixel against the references kept beside
// this file (made by platform_demo_window and looked at); the pictures drawn are saved in the
// build folder for comparison.
#include <gtest/gtest.h>

#include "tests/platform/user/demo_window.h"
#include "tests/platform/user/leak_guard.h"

namespace {

class Demo : public platform::test::LeakGuard {};

TEST_F(Demo, BothLooksMatchTheirReferences) {
    for (const bool themed : {true, false}) {
        const std::string name = themed ? "demo_themed.png" : "demo_classic.png";
        HWND window = platform::test::BuildDemoWindow(themed);
        const platform::test::Image drawn = platform::test::WindowImage(window);
        DestroyWindow(window);
        EXPECT_TRUE(platform::test::SavePng(drawn, std::string(VIMO_DEMO_OUTPUT) + "/" + name));
        platform::test::Image reference;
        ASSERT_TRUE(platform::test::LoadPng(std::string(VIMO_DEMO_REFERENCE) + "/" + name, &reference)) << name;
        ASSERT_EQ(drawn.width, reference.width) << name;
        ASSERT_EQ(drawn.height, reference.height) << name;
        size_t differing = 0;
        for (size_t i = 0; i < drawn.pixels.size(); ++i) {
            differing += drawn.pixels[i] != reference.pixels[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << name << ": see " << VIMO_DEMO_OUTPUT;
    }
}

}  // namespace
