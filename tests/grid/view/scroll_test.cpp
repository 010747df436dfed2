// Scroll bars and scrolling: the ranges from rows painted and column widths, line moves that skip
// hidden rows, the BASIC setters, every scroll code of both bars, the wheel a row per notch, and
// the window procedures put back at close.
#include "grid/model/system_values.h"
#include "grid/view/layout.h"
#include "grid/view/render.h"
#include "grid/view/scrollbar.h"
#include "host/host_routines.h"
#include "platform/extensions.h"
#include "tests/grid/view/view_tests.h"

namespace {

using namespace tabulon;

int g_vScrolls = 0;
int g_hScrolls = 0;
void CountVScroll(REALcontrolInstance) { ++g_vScrolls; }
void CountHScroll(REALcontrolInstance) { ++g_hScrolls; }

class Scrolling : public viewtest::ViewTest {
protected:
    // `rows` rows of 16 in a control 350 high: 20 rows painted; five columns of 50 in 199.
    void Open(int32_t rows, int32_t width = 215, int32_t height = 350, int32_t cols = 5) {
        MakeGrid(width, height, rows, cols, 50);
        grid.events[kEventOnVScoll] = reinterpret_cast<REALproc>(&CountVScroll);
        grid.events[kEventOnHScoll] = reinterpret_cast<REALproc>(&CountHScroll);
        FirstPaint();
        g_vScrolls = g_hScrolls = 0;
    }
    LRESULT Send(bool vertical, int code, int trackPos = 0) {
        return PlatformSendScroll(grid.hwnd, vertical, code, trackPos);
    }
    int32_t VMax() const { return grid.vBar->Max(); }
    int32_t HMax() const { return grid.hBar->Max(); }
};

// A new bar has the range 0..0, so its position 1 is kept as 0 until the first layout's range
// brings it to 1.
TEST_F(Scrolling, NewBarsStandAtZeroUntilTheFirstRange) {
    MakeGrid(215, 150, 10, 4, 50);
    CreateScrollbars(&grid);
    for (const CScrollbar* bar : {grid.vBar, grid.hBar}) {
        EXPECT_EQ(bar->Min(), 0);
        EXPECT_EQ(bar->Max(), 0);
        EXPECT_EQ(bar->Pos(), 0);
        EXPECT_FALSE(IsWindowVisible(bar->hwnd));
    }
    Layout(&grid, nullptr);
    EXPECT_EQ(grid.vBar->Pos(), 1);
    EXPECT_EQ(grid.hBar->Pos(), 1);
}

TEST_F(Scrolling, VerticalRangeFollowsTheRowsPainted) {
    Open(100);
    EXPECT_EQ(grid.visibleRowCount, 20);
    EXPECT_EQ(grid.vBar->Min(), 1);
    EXPECT_EQ(VMax(), 82);
    EXPECT_TRUE(IsWindowEnabled(grid.vBar->hwnd));
    // All rows fit: the maximum is 1 (the bar disabled) unless the bar stands on row 2 or more.
    SetRowCount(grid.matrix, 5);
    UpdateScrollbars(&grid);
    EXPECT_EQ(VMax(), 1);
    EXPECT_FALSE(IsWindowEnabled(grid.vBar->hwnd));
    SetRowCount(grid.matrix, 100);
    UpdateScrollbars(&grid);
    grid.vBar->SetPos(50);
    SetRowCount(grid.matrix, 8);
    UpdateScrollbars(&grid);
    EXPECT_EQ(VMax(), 8);
    EXPECT_EQ(grid.vBar->Pos(), 8);  // the range moved the position to its nearer end
}

// No rows under a bar standing on row 2 or more: the range stays 1..1 (never 1..0, which the
// system takes as 0..0 and whose position 0 names no row), so an end-of-scroll message repaints
// from row 1.
TEST_F(Scrolling, NoRowsLeftKeepTheRangeAtRowOne) {
    Open(100);
    grid.vBar->SetPos(50);
    SetRowCount(grid.matrix, 0);
    UpdateScrollbars(&grid);
    EXPECT_EQ(grid.vBar->Min(), 1);
    EXPECT_EQ(VMax(), 1);
    EXPECT_EQ(grid.vBar->Pos(), 1);
    EXPECT_EQ(Send(true, SB_ENDSCROLL), 0);
    EXPECT_EQ(grid.VScrollValue, 1);
}

TEST_F(Scrolling, HorizontalRangeIsOneMoreThanTheColumnsToScrollAway) {
    Open(5, 136, 150, 4);  // an area 120 wide for 4 x 50
    EXPECT_EQ(grid.areaWidth, 120);
    EXPECT_EQ(MaxHScroll(&grid), 2);
    EXPECT_EQ(grid.hBar->Min(), 1);
    EXPECT_EQ(HMax(), 3);
    SetHScrollValue(&grid, 2);
    EXPECT_EQ(grid.HScrollValue, 2);
    g_hScrolls = 0;
    // Everything fits again: back to column 1 with HScrolled, then the range 1..1.
    for (int32_t c = 0; c < 4; ++c) {
        ColumnAt(grid.matrix, c)->width = 20;
    }
    UpdateScrollbars(&grid);
    EXPECT_EQ(grid.HScrollValue, 1);
    EXPECT_EQ(g_hScrolls, 1);
    EXPECT_EQ(HMax(), 1);
}

TEST_F(Scrolling, LineMovesSkipHiddenRows) {
    Open(100);
    RowAt(grid.matrix, 1)->visible = 0;
    RowAt(grid.matrix, 2)->visible = 0;
    Send(true, SB_LINEDOWN);
    EXPECT_EQ(grid.VScrollValue, 4);
    EXPECT_EQ(grid.vBar->Pos(), 4);
    EXPECT_EQ(g_vScrolls, 1);
    RowAt(grid.matrix, 0)->visible = 0;
    Send(true, SB_LINEUP);
    EXPECT_EQ(grid.VScrollValue, 1);  // rows 1-3 hidden: it stops on row 1
    Send(true, SB_LINEUP);
    EXPECT_EQ(g_vScrolls, 2);  // at the top nothing moves or is raised
    EXPECT_FALSE(ScrollUp(&grid, 1, 1));
    EXPECT_FALSE(ScrollDown(&grid, 82, 82));
    // The last rows hidden: a line down never passes the row count.
    for (int32_t r = 95; r < 100; ++r) {
        RowAt(grid.matrix, r)->visible = 0;
    }
    EXPECT_TRUE(ScrollDown(&grid, 200, 95));
    EXPECT_EQ(grid.VScrollValue, 82);  // row 100 asked for, the bar's range keeps 82
}

TEST_F(Scrolling, SettersClampAndAreIgnoredBeforeTheFirstPaint) {
    MakeGrid(215, 350, 100, 5, 50);
    SetVScrollValue(&grid, 30);
    EXPECT_EQ(grid.VScrollValue, 1);
    grid.events[kEventOnVScoll] = reinterpret_cast<REALproc>(&CountVScroll);
    grid.events[kEventOnHScoll] = reinterpret_cast<REALproc>(&CountHScroll);
    FirstPaint();
    g_vScrolls = g_hScrolls = 0;
    struct Case {
        int32_t value, expected;
    };
    for (const Case& c : {Case{30, 30}, Case{0, 1}, Case{10000, 82}, Case{-5, 1}, Case{1, 1}}) {
        SetVScrollValue(&grid, c.value);
        EXPECT_EQ(grid.VScrollValue, c.expected) << c.value;
        EXPECT_EQ(grid.vBar->Pos(), c.expected) << c.value;
    }
    EXPECT_EQ(g_vScrolls, 4);  // the bar already on row 1: nothing moves the last time
    SetHScrollValue(&grid, 10000);
    EXPECT_EQ(grid.HScrollValue, 3);  // five columns of 50 in 199: two to scroll away
    EXPECT_EQ(g_hScrolls, 1);
}

TEST_F(Scrolling, VerticalScrollCodes) {
    struct Case {
        int code;
        int32_t start, track;
        bool live;
        int32_t expected;
        int events;
    };
    const Case cases[] = {
        {SB_PAGEUP, 20, 0, false, 10, 1},     {SB_PAGEDOWN, 20, 0, false, 30, 1},
        {SB_PAGEUP, 5, 0, false, 1, 1},       {SB_PAGEDOWN, 78, 0, false, 82, 1},  // kept within the range
        {SB_PAGEUP, 1, 0, false, 1, 0},       {SB_PAGEDOWN, 82, 0, false, 82, 0},  // at the limits: nothing
        {SB_THUMBPOSITION, 20, 44, false, 44, 1},
        {SB_THUMBTRACK, 20, 44, false, 20, 1},  // without LiveScroll the rows stay
        {SB_THUMBTRACK, 20, 44, true, 44, 1},   // with it they follow the thumb
        {SB_ENDSCROLL, 20, 0, false, 20, 1},
    };
    Open(100);
    for (const Case& c : cases) {
        grid.LiveScroll = c.live;
        SetVScrollValue(&grid, c.start);
        g_vScrolls = 0;
        EXPECT_EQ(Send(true, c.code, c.track), 0);
        EXPECT_EQ(grid.VScrollValue, c.expected) << c.code << " from " << c.start;
        EXPECT_EQ(grid.vBar->Pos(), c.expected) << c.code << " from " << c.start;
        EXPECT_EQ(g_vScrolls, c.events) << c.code << " from " << c.start;
    }
}

TEST_F(Scrolling, HorizontalScrollCodes) {
    struct Case {
        int code;
        int32_t start, track, expected;
        int events;
    };
    const Case cases[] = {
        {SB_LINEDOWN, 1, 0, 2, 1},       {SB_LINEDOWN, 7, 0, 7, 0},  {SB_LINEUP, 2, 0, 1, 1},
        {SB_LINEUP, 1, 0, 1, 0},         {SB_PAGEDOWN, 1, 0, 7, 1},  {SB_PAGEUP, 7, 0, 1, 1},
        {SB_PAGEUP, 1, 0, 1, 0},         {SB_PAGEDOWN, 7, 0, 7, 0},
        {SB_THUMBPOSITION, 1, 4, 4, 1},
        {SB_THUMBTRACK, 2, 4, 2, 1},  // no new position, yet HScrolled runs
        {SB_ENDSCROLL, 3, 0, 3, 1},
    };
    Open(10, 215, 150, 9);  // nine columns of 50 in 199: six to scroll away, range 1..7
    ASSERT_EQ(HMax(), 7);
    for (const Case& c : cases) {
        SetHScrollValue(&grid, c.start);
        g_hScrolls = 0;
        EXPECT_EQ(Send(false, c.code, c.track), 0);
        EXPECT_EQ(grid.HScrollValue, c.expected) << c.code << " from " << c.start;
        EXPECT_EQ(g_hScrolls, c.events) << c.code << " from " << c.start;
    }
    // Without the horizontal bar HScrolled does nothing.
    SetHScrollValue(&grid, 1);
    grid.HorizontalScrollbar = false;
    g_hScrolls = 0;
    Send(false, SB_LINEDOWN);
    EXPECT_EQ(grid.HScrollValue, 1);
    EXPECT_EQ(g_hScrolls, 0);
}

TEST_F(Scrolling, ScrollingRepaintsTheRows) {
    Open(100);
    CCell* cell = WritableCell(grid.matrix, 0, RowAt(grid.matrix, 1));
    cell->backColor = RGB(200, 0, 0);
    cell->hasBackColor = 1;
    EXPECT_EQ(Pixels().at(10, 20), 0xFFFFFFu);
    Send(true, SB_LINEDOWN);
    EXPECT_EQ(Pixels().at(10, 20), 0xC80000u);  // row 2 now first
}

// A notch turned toward the user comes as WM_MOUSEWHEEL with -120: one row down, however the
// message reaches the grid.
TEST_F(Scrolling, OneWheelNotchScrollsOneRow) {
    Open(100);
    SendMessageW(grid.hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(grid.VScrollValue, 2);
    SendMessageW(grid.hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-360)), 0);
    EXPECT_EQ(grid.VScrollValue, 5);
    SendMessageW(grid.hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(240)), 0);
    EXPECT_EQ(grid.VScrollValue, 3);
    SendMessageW(grid.hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(100)), 0);
    EXPECT_EQ(grid.VScrollValue, 3);  // less than a notch
    WheelStep(&grid, 1);
    EXPECT_EQ(grid.VScrollValue, 4);
    WheelStep(&grid, -1);
    EXPECT_EQ(grid.VScrollValue, 3);
    // A host before 5.5 sends the wheel to the control's window; it passes on and is not
    // counted twice.
    rt::Host::get().setVersion(5.0);
    control->wheel(5, 5, 1);
    EXPECT_EQ(grid.VScrollValue, 4);
    control->wheel(5, 5, -2);
    EXPECT_EQ(grid.VScrollValue, 2);
}

TEST_F(Scrolling, CloseRestoresTheReplacedProcedures) {
    MakeGrid(215, 150, 10, 4, 50);
    HWND top = control->hostWindow();
    const LONG_PTR ownProcedure = GetWindowLongW(grid.hwnd, GWL_WNDPROC);
    const LONG_PTR topProcedure = GetWindowLongW(top, GWL_WNDPROC);
    const LONG_PTR topData = GetWindowLongW(top, GWL_USERDATA);
    rt::Host::get().setVersion(5.0);  // an old host on the NT family: the host window too
    FirstPaint();
    EXPECT_EQ(GetWindowLongW(grid.hwnd, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&ScrollWindowProc));
    EXPECT_EQ(GetWindowLongW(grid.hwnd, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&grid));
    EXPECT_EQ(GetWindowLongW(top, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&TopWindowProc));
    EXPECT_EQ(GetWindowLongW(top, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&grid));

    // Another message reaches the host window's own procedure and the grid's comes back.
    SendMessageW(top, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(GetWindowLongW(top, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&TopWindowProc));
    // The wheel at the host window scrolls the grid that has the focus, once.
    grid.focused = true;
    EXPECT_EQ(SendMessageW(top, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0), 0);
    EXPECT_EQ(grid.VScrollValue, 2);

    ReleaseScrollbars(&grid);
    EXPECT_EQ(GetWindowLongW(grid.hwnd, GWL_WNDPROC), ownProcedure);
    EXPECT_EQ(GetWindowLongW(top, GWL_WNDPROC), topProcedure);
    EXPECT_EQ(GetWindowLongW(top, GWL_USERDATA), topData);
}

TEST_F(Scrolling, OnlyOldHostsOnTheNtFamilySubclassTheHostWindow) {
    struct Case {
        double version;
        bool nt, subclassed;
    };
    for (const Case& c : {Case{5.0, true, true}, Case{5.5, true, false}, Case{5.0, false, false}}) {
        MakeGrid(215, 150, 10, 4, 50);
        rt::Host::get().setVersion(c.version);
        PlatformSetWindowsVersion(c.nt ? 5 : 4, c.nt ? 1 : 10, 2600, c.nt);
        FirstPaint();
        EXPECT_EQ(GetWindowLongW(control->hostWindow(), GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&TopWindowProc),
                  c.subclassed)
            << c.version << " " << c.nt;
        TearDown();
        SetUp();
    }
}

// A window whose user data names no open grid is not trusted with it.
TEST_F(Scrolling, UnknownUserDataIsNotTrusted) {
    Open(100);
    GridState stranger{};
    SetWindowLongW(grid.hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&stranger));
    Send(true, SB_LINEDOWN);
    EXPECT_EQ(grid.VScrollValue, 1);
    SetWindowLongW(grid.hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&grid));
    Send(true, SB_LINEDOWN);
    EXPECT_EQ(grid.VScrollValue, 2);
}

}  // namespace
