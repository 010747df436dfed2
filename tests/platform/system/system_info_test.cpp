// GetVersion / GetVersionExA as the control header sets them, the clock, the double-click
// time, the classic system colours and MulDiv's rounding and overflow.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/extensions.h"
#include "platform/win32.h"

namespace {

class SystemInfoTest : public ::testing::Test {
protected:
    // The version, clock and double-click time outlive a test, so each is put back here;
    // ClockAndDoubleClickTime relies on finding 500 before it sets its own value.
    void TearDown() override {
        PlatformSetWindowsVersion(5, 1, 2600, TRUE);
        PlatformUseRealTicks();
        PlatformSetDoubleClickTime(500);
    }
};

TEST_F(SystemInfoTest, VersionAsEachFamilyReportsIt) {
    struct Case {
        DWORD major, minor, build;
        BOOL nt;
        DWORD version;
        DWORD platform;
    };
    // On NT the build fills the high word, the minor version the second byte and the major the
    // lowest: 2600 is 0x0A28, so 5.1 gives 0x0A280105. The last case sets the top bit and leaves
    // its build, 2222, out of GetVersion; GetVersionExA still reports it.
    const Case cases[] = {
        {5, 1, 2600, TRUE, 0x0A280105u, VER_PLATFORM_WIN32_NT},
        {5, 0, 2195, TRUE, 0x08930005u, VER_PLATFORM_WIN32_NT},
        {6, 0, 6000, TRUE, 0x17700006u, VER_PLATFORM_WIN32_NT},
        {4, 10, 2222, FALSE, 0x80000A04u, VER_PLATFORM_WIN32_WINDOWS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        PlatformSetWindowsVersion(c.major, c.minor, c.build, c.nt);
        EXPECT_EQ(GetVersion(), c.version);
        EXPECT_EQ(GetVersion() < 0x80000000u, c.nt != FALSE) << "the NT test the grid makes";
        OSVERSIONINFOA info;
        // The 0x55 fill makes a field the call failed to write show up as a wrong value.
        std::memset(&info, 0x55, sizeof info);
        info.dwOSVersionInfoSize = sizeof info;
        ASSERT_TRUE(GetVersionExA(&info));
        EXPECT_EQ(info.dwMajorVersion, c.major);
        EXPECT_EQ(info.dwMinorVersion, c.minor);
        EXPECT_EQ(info.dwBuildNumber, c.build);
        EXPECT_EQ(info.dwPlatformId, c.platform);
        EXPECT_EQ(info.szCSDVersion[0], '\0');
    }
    // One byte short of the structure must be refused. The zeroed start lets the major version
    // show that nothing was written there.
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info - 1;
    EXPECT_FALSE(GetVersionExA(&info));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(info.dwMajorVersion, 0u);
    EXPECT_FALSE(GetVersionExA(nullptr));
}

TEST_F(SystemInfoTest, ClockAndDoubleClickTime) {
    PlatformSetTickCount(0xFFFFFF00u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u) << "frozen";
    // 0xFFFFFF00 + 0x200 is 0x100000100, and the 32-bit count keeps 0x100.
    PlatformAdvanceTicks(0x200);
    EXPECT_EQ(GetTickCount(), 0x100u) << "wraps";
    PlatformUseRealTicks();
    const DWORD first = GetTickCount();
    // Unsigned subtraction gives the true elapsed time even if the real clock wraps between the
    // two reads.
    EXPECT_LT(GetTickCount() - first, 1000u);
    EXPECT_EQ(GetDoubleClickTime(), 500u);
    PlatformSetDoubleClickTime(250);
    EXPECT_EQ(GetDoubleClickTime(), 250u);
}

TEST_F(SystemInfoTest, ClassicSystemColours) {
    struct Case {
        int index;
        COLORREF colour;
    };
    // A COLORREF holds red in its low byte, so 0x00C8D0D4 is RGB(212, 208, 200). Indices without a
    // colour give 0, which is also the black of COLOR_WINDOWTEXT, so the result alone cannot tell
    // them apart.
    const Case cases[] = {
        {COLOR_BTNFACE, 0x00C8D0D4u},       {COLOR_BTNSHADOW, 0x00808080u}, {COLOR_3DHILIGHT, 0x00FFFFFFu},
        {COLOR_HIGHLIGHT, RGB(10, 36, 106)}, {COLOR_WINDOW, 0x00FFFFFFu},    {COLOR_WINDOWTEXT, 0},
        {COLOR_3DDKSHADOW, RGB(64, 64, 64)}, {COLOR_INFOBK, RGB(255, 255, 225)}, {COLOR_MENUBAR, 0x00C8D0D4u},
        {25, 0}, {31, 0}, {-1, 0}, {INT_MAX, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetSysColor(c.index), c.colour) << c.index;
    }
}

TEST(MulDiv, RoundsHalfAwayFromZeroAndRefusesOverflow) {
    struct Case {
        int number, numerator, denominator, result;
    };
    // Halves move away from zero: 3 * 1 / 2 is 1.5 and gives 2, its negative gives -2. A zero
    // denominator or a quotient outside int gives -1, as INT_MIN * -1 is one past INT_MAX. Only
    // the quotient has to fit: 65536 * 65536 passes 32 bits, yet dividing by 65536 brings it back.
    const Case cases[] = {
        {8, 96, 72, 11},  // 10.67: the grid's point-to-pixel height of an 8-point font
        {9, 96, 72, 12},
        {10, 96, 72, 13},  // 13.33
        {3, 1, 2, 2},       {-3, 1, 2, -2},   {3, -1, 2, -2},  {-3, -1, -2, -2}, {5, 1, 3, 2},
        {1, 1, 3, 0},       {7, 0, 5, 0},     {1, 1, 0, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, 1, 1, INT_MIN}, {INT_MIN, -1, 1, -1},
        {INT_MAX, 2, 1, -1},  {INT_MIN, INT_MIN, -1, -1}, {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {65536, 65536, 65536, 65536},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
    }
}

}  // namespace
