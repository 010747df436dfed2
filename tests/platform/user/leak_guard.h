// A test base for the text, window, theme and display suites: fails a test that leaves GDI
// objects, DCs, windows or themes behind.
#pragma once

#include <gtest/gtest.h>

#include "platform/extensions.h"

namespace platform::test {

class LeakGuard : public ::testing::Test {
protected:
    void SetUp() override {
        objects_ = PlatformLiveGdiObjects();
        dcs_ = PlatformLiveDcs();
        windows_ = PlatformLiveWindows();
        themes_ = PlatformLiveThemes();
    }
    void TearDown() override {
        EXPECT_EQ(PlatformLiveGdiObjects(), objects_) << "GDI objects left behind";
        EXPECT_EQ(PlatformLiveDcs(), dcs_) << "DCs left behind";
        EXPECT_EQ(PlatformLiveWindows(), windows_) << "windows left behind";
        EXPECT_EQ(PlatformLiveThemes(), themes_) << "themes left open";
    }

private:
    size_t objects_ = 0;
    size_t dcs_ = 0;
    size_t windows_ = 0;
    size_t themes_ = 0;
};

}  // namespace platform::test
