// DrawFrameControl check boxes: the sunken edge, the inside for each state, the check mark.
#include <gtest/gtest.h>

#include "platform/win32.h"
#include "tests/platform/user/leak_guard.h"

namespace {

class FrameControl : public platform::test::LeakGuard {
protected:
    void SetUp() override {
        LeakGuard::SetUp();
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(dc_, 20, 16);
        old_ = SelectObject(dc_, bitmap_);
    }
    void TearDown() override {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        LeakGuard::TearDown();
    }
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// A 14 x 14 box: edges at 0 and 1 from each side, the inside 2..11, the check mark's first
// column at x 3 covering rows 5..7, its lowest pixel at (5, 9).
TEST_F(FrameControl, CheckBoxesDrawEachState) {
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    struct Case {
        UINT state;
        COLORREF inside;
        COLORREF check;  // what the check mark's pixels show
    };
    const Case cases[] = {
        {DFCS_BUTTONCHECK, window, window},
        {DFCS_BUTTONCHECK | DFCS_CHECKED, window, text},
        {DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_PUSHED, face, text},
        {DFCS_BUTTONCHECK | DFCS_PUSHED, face, face},
        {DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, face, shadow},
        {DFCS_BUTTON3STATE, window, window},
    };
    for (const Case& c : cases) {
        RECT box{0, 0, 14, 14};
        ASSERT_TRUE(DrawFrameControl(dc_, &box, DFC_BUTTON, c.state));
        EXPECT_EQ(GetPixel(dc_, 0, 0), shadow) << c.state;
        EXPECT_EQ(GetPixel(dc_, 13, 13), GetSysColor(COLOR_3DHILIGHT)) << c.state;
        EXPECT_EQ(GetPixel(dc_, 1, 1), GetSysColor(COLOR_3DDKSHADOW)) << c.state;
        EXPECT_EQ(GetPixel(dc_, 12, 12), GetSysColor(COLOR_3DLIGHT)) << c.state;
        EXPECT_EQ(GetPixel(dc_, 2, 2), c.inside) << c.state;
        EXPECT_EQ(GetPixel(dc_, 3, 4), c.inside) << c.state;
        EXPECT_EQ(GetPixel(dc_, 3, 5), c.check) << c.state;
        EXPECT_EQ(GetPixel(dc_, 5, 9), c.check) << c.state;
        EXPECT_EQ(GetPixel(dc_, 9, 3), c.check) << c.state;
        EXPECT_EQ(GetPixel(dc_, 9, 6), c.inside) << c.state;
    }
}

// The mixed state at {left, 1, left + 14, 15}: the inside (left + 2 .. left + 11, rows 3..12)
// is face where x + y is even in the DC and window where odd, whatever the box's place; the
// grey mark covers rows 4..10 only.
TEST_F(FrameControl, TheMixedStateDithersItsInside) {
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (const LONG left : {1, 2}) {
        RECT box{left, 1, left + 14, 15};
        ASSERT_TRUE(DrawFrameControl(dc_, &box, DFC_BUTTON, DFCS_BUTTON3STATE | DFCS_CHECKED));
        for (const int y : {3, 12}) {
            for (int x = left + 2; x < left + 12; ++x) {
                EXPECT_EQ(GetPixel(dc_, x, y), (x + y) % 2 == 0 ? face : window) << left << ": " << x << "," << y;
            }
        }
        EXPECT_EQ(GetPixel(dc_, left + 3, 7), GetSysColor(COLOR_BTNSHADOW));  // the mark's first column
        EXPECT_EQ(GetPixel(dc_, left + 12, 3), GetSysColor(COLOR_3DLIGHT));   // the inner edge
    }
    // Pushed, the inside is plain face.
    RECT box{1, 1, 15, 15};
    ASSERT_TRUE(DrawFrameControl(dc_, &box, DFC_BUTTON, DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_PUSHED));
    EXPECT_EQ(GetPixel(dc_, 4, 3), face);
    EXPECT_EQ(GetPixel(dc_, 3, 3), face);
}

TEST_F(FrameControl, TheBoxIsTheLargestCentredSquare) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 20, 16};
    FillRect(dc_, &all, red);
    DeleteObject(red);
    RECT wide{0, 0, 20, 14};
    ASSERT_TRUE(DrawFrameControl(dc_, &wide, DFC_BUTTON, DFCS_BUTTONCHECK));
    EXPECT_EQ(GetPixel(dc_, 2, 5), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc_, 3, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(dc_, 16, 13), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(GetPixel(dc_, 17, 5), RGB(255, 0, 0));
}

TEST_F(FrameControl, OtherControlsAndBadArgumentsAreRefused) {
    RECT box{0, 0, 14, 14};
    EXPECT_FALSE(DrawFrameControl(dc_, &box, 1, DFCS_BUTTONCHECK));
    EXPECT_FALSE(DrawFrameControl(dc_, &box, DFC_BUTTON, 0x10));
    EXPECT_FALSE(DrawFrameControl(dc_, nullptr, DFC_BUTTON, DFCS_BUTTONCHECK));
    EXPECT_FALSE(DrawFrameControl(nullptr, &box, DFC_BUTTON, DFCS_BUTTONCHECK));
    RECT flipped{10, 10, 0, 0};
    EXPECT_TRUE(DrawFrameControl(dc_, &flipped, DFC_BUTTON, DFCS_BUTTONCHECK));
}

}  // namespace
