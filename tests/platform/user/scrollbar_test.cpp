// Scroll bar controls: range, page and position rules, the messages each kind of click and
// drag sends to the parent, and the bar's drawing (thumb placement, disabled look).
#include <gtest/gtest.h>

#include <array>

#include "platform/win32.h"
#include "tests/platform/user/leak_guard.h"
#include "tests/platform/user/recorder.h"

namespace {

using platform::test::g_seen;
using platform::test::PictureOf;
using platform::test::Seen;
using platform::test::Xrgb;

// A parent at screen (100, 100) with a vertical bar 16 x 116 at its left edge: arrows of 16,
// a track of 84, and with the range 0..100 and no page a square thumb whose top lies at
// 16 + 68 * position / 100 (68 being the track less the thumb).
class ScrollBars : public platform::test::LeakGuard {
protected:
    void SetUp() override {
        LeakGuard::SetUp();
        platform::test::RegisterRecorderClass();
        parent_ = CreateWindowExW(0, WIDE_TEXT("RecorderClass"), nullptr, WS_VISIBLE, 100, 100, 200, 200, nullptr,
                                  nullptr, nullptr, nullptr);
        bar_ = CreateWindowExA(0, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16, 116, parent_,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(bar_, nullptr);
        SetScrollRange(bar_, SB_CTL, 0, 100, FALSE);
        g_seen.clear();
    }
    void TearDown() override {
        DestroyWindow(parent_);
        UnregisterClassW(WIDE_TEXT("RecorderClass"), nullptr);
        LeakGuard::TearDown();
    }
    // The scroll messages the parent got, as (code, position).
    std::vector<std::pair<int, int>> Scrolls(UINT message = WM_VSCROLL) {
        std::vector<std::pair<int, int>> out;
        for (const Seen& seen : g_seen) {
            if (seen.window == parent_ && seen.message == message) {
                EXPECT_EQ(seen.lParam, reinterpret_cast<LPARAM>(bar_));
                out.emplace_back(LOWORD(seen.wParam), HIWORD(seen.wParam));
            }
        }
        g_seen.clear();
        return out;
    }
    void Click(LONG x, LONG y) {
        PlatformMouseButton(100 + x, 100 + y, 0, TRUE);
        PlatformMouseButton(100 + x, 100 + y, 0, FALSE);
    }
    // GetScrollInfo's min, max, page, pos and track position.
    static std::array<int, 5> Values(HWND bar) {
        SCROLLINFO read{sizeof(SCROLLINFO), SIF_ALL, -1, -1, 7, -1, -1};
        EXPECT_TRUE(GetScrollInfo(bar, SB_CTL, &read));
        return {read.nMin, read.nMax, int(read.nPage), read.nPos, read.nTrackPos};
    }
    int TrackPos() {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        EXPECT_TRUE(GetScrollInfo(bar_, SB_CTL, &info));
        return info.nTrackPos;
    }

    HWND parent_ = nullptr;
    HWND bar_ = nullptr;
};

using Scroll = std::vector<std::pair<int, int>>;

TEST_F(ScrollBars, ANewBarHasAnEmptyRangeAndNoThumb) {
    HWND bar = CreateWindowExA(0, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 20, 0, 16, 116, parent_,
                               nullptr, nullptr, nullptr);
    EXPECT_EQ(Values(bar), (std::array<int, 5>{0, 0, 0, 0, 0}));
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 5, TRUE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
    EXPECT_EQ(PictureOf(bar).At(8, 58), Xrgb(GetSysColor(COLOR_SCROLLBAR)));  // track, no thumb
    DestroyWindow(bar);
}

TEST_F(ScrollBars, PositionsStayWithinTheRangeAndPage) {
    EXPECT_TRUE(SetScrollRange(bar_, SB_CTL, 1, 82, TRUE));
    EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 1);  // the position follows the range
    struct Case {
        int set;
        int previous;
        int kept;
    };
    const Case cases[] = {{40, 1, 40}, {83, 40, 82}, {INT32_MAX, 82, 82}, {0, 82, 1}, {INT32_MIN, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(SetScrollPos(bar_, SB_CTL, c.set, TRUE), c.previous) << c.set;
        EXPECT_EQ(GetScrollPos(bar_, SB_CTL), c.kept) << c.set;
    }

    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0};
    EXPECT_EQ(SetScrollInfo(bar_, SB_CTL, &info, TRUE), 90);  // the page's last row is 99
    EXPECT_EQ(Values(bar_), (std::array<int, 5>{0, 99, 10, 90, 90}));
    info = SCROLLINFO{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 1000, 0, 0};
    SetScrollInfo(bar_, SB_CTL, &info, TRUE);  // a page larger than the range is cut to it
    EXPECT_EQ(Values(bar_), (std::array<int, 5>{0, 99, 100, 0, 0}));
}

// From 0..50, page 20, position 25, a minimum above the maximum leaves 0..0 with a page of 1
// and the position 0, whether SetScrollRange or SetScrollInfo sets it.
TEST_F(ScrollBars, InvertedRangesEmptyTheBar) {
    const SCROLLINFO start{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 50, 20, 25, 0};
    const std::array<int, 5> empty{0, 0, 1, 0, 0};
    SetScrollInfo(bar_, SB_CTL, &start, TRUE);
    EXPECT_TRUE(SetScrollRange(bar_, SB_CTL, 40, 10, TRUE));
    EXPECT_EQ(Values(bar_), empty);
    EXPECT_EQ(SetScrollPos(bar_, SB_CTL, 9, TRUE), 0);
    EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 0);

    SetScrollInfo(bar_, SB_CTL, &start, TRUE);
    const SCROLLINFO inverted{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, 10, 0, 0, 50, 0};
    EXPECT_EQ(SetScrollInfo(bar_, SB_CTL, &inverted, TRUE), 0);
    EXPECT_EQ(Values(bar_), empty);
}

TEST_F(ScrollBars, BadRequestsFail) {
    EXPECT_FALSE(SetScrollRange(bar_, SB_CTL, INT32_MIN, INT32_MAX, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_SCROLLBAR_RANGE);
    int minimum = 0;
    int maximum = 0;
    EXPECT_FALSE(GetScrollRange(bar_, SB_VERT, &minimum, &maximum));
    EXPECT_EQ(GetLastError(), ERROR_NO_SCROLLBARS);
    EXPECT_FALSE(GetScrollRange(parent_, SB_CTL, &minimum, &maximum));
    // A handle that names no window, or a destroyed one.
    HWND dead = CreateWindowExA(0, "SCROLLBAR", nullptr, WS_CHILD, 0, 0, 16, 116, parent_, nullptr, nullptr, nullptr);
    DestroyWindow(dead);
    for (HWND gone : {reinterpret_cast<HWND>(0x4321), dead}) {
        SetLastError(0);
        EXPECT_EQ(SetScrollPos(gone, SB_CTL, 3, TRUE), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        SetLastError(0);
        EXPECT_EQ(GetScrollPos(gone, SB_CTL), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    }
    SCROLLINFO info{20, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_FALSE(GetScrollInfo(bar_, SB_CTL, &info));
    EXPECT_EQ(SetScrollInfo(bar_, SB_CTL, nullptr, TRUE), 0);
    // A range wider than MAXLONG in SetScrollInfo leaves the range as it was.
    info = SCROLLINFO{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, INT32_MIN, INT32_MAX, 0, 50, 0};
    EXPECT_EQ(SetScrollInfo(bar_, SB_CTL, &info, TRUE), 50);
    GetScrollRange(bar_, SB_CTL, &minimum, &maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 100);
}

TEST_F(ScrollBars, ArrowAndTrackClicksSendLineAndPageCommands) {
    SetScrollPos(bar_, SB_CTL, 50, TRUE);  // the thumb covers 50..65
    Click(8, 5);
    EXPECT_EQ(Scrolls(), (Scroll{{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}));
    Click(8, 110);
    EXPECT_EQ(Scrolls(), (Scroll{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    Click(8, 49);
    EXPECT_EQ(Scrolls(), (Scroll{{SB_PAGEUP, 0}, {SB_ENDSCROLL, 0}}));
    Click(8, 66);
    EXPECT_EQ(Scrolls(), (Scroll{{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 50);  // the bar leaves moving to the parent
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBars, ThumbDragsTrackAndReleasePositions) {
    SetScrollPos(bar_, SB_CTL, 50, TRUE);
    PlatformMouseButton(108, 155, 0, TRUE);  // 5 pixels into the thumb
    EXPECT_TRUE(Scrolls().empty());
    EXPECT_EQ(GetCapture(), bar_);
    PlatformMouseMove(108, 172);  // the thumb's top at 67: 16 + 68 * 75.5 / 100
    EXPECT_EQ(Scrolls(), (Scroll{{SB_THUMBTRACK, 75}}));
    EXPECT_EQ(TrackPos(), 75);
    EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 50);
    PlatformMouseMove(108, 172);  // no change, no message
    EXPECT_TRUE(Scrolls().empty());
    // Within two thicknesses beyond the ends (y -32..147) the thumb follows, held in the track;
    // farther, or eight thicknesses aside (x -128..143), it goes back to where it began.
    PlatformMouseMove(108, 245);
    EXPECT_EQ(Scrolls(), (Scroll{{SB_THUMBTRACK, 100}}));
    PlatformMouseMove(108, 248);
    EXPECT_EQ(Scrolls(), (Scroll{{SB_THUMBTRACK, 50}}));
    PlatformMouseMove(108, 68);
    EXPECT_EQ(Scrolls(), (Scroll{{SB_THUMBTRACK, 0}}));
    PlatformMouseMove(243, 68);
    EXPECT_TRUE(Scrolls().empty());
    PlatformMouseMove(244, 68);
    EXPECT_EQ(Scrolls(), (Scroll{{SB_THUMBTRACK, 50}}));
    PlatformMouseMove(108, 155);  // top at 16 + 34: the middle, already reported
    EXPECT_TRUE(Scrolls().empty());
    PlatformMouseMove(108, 159);  // top at 54: 38 * 100 / 68 = 55.9
    PlatformMouseButton(108, 159, 0, FALSE);
    EXPECT_EQ(Scrolls(), (Scroll{{SB_THUMBTRACK, 56}, {SB_THUMBPOSITION, 56}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(TrackPos(), 50);  // no drag: the track position is the position
    EXPECT_EQ(GetCapture(), nullptr);
}

// Held down, an arrow repeats after 200 ms and then every 50 ms while the mouse stays on it;
// a page area repeats until the thumb reaches the mouse.
TEST_F(ScrollBars, HeldPartsRepeatTheirCommand) {
    PlatformSetTickCount(1000);
    PlatformMouseButton(108, 210, 0, TRUE);  // the down arrow
    EXPECT_EQ(Scrolls(), (Scroll{{SB_LINEDOWN, 0}}));
    PlatformAdvanceTicks(199);
    PlatformRunTimers();
    EXPECT_TRUE(Scrolls().empty());
    PlatformAdvanceTicks(1);
    PlatformRunTimers();
    PlatformAdvanceTicks(50);
    PlatformRunTimers();
    EXPECT_EQ(Scrolls(), (Scroll{{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}}));
    PlatformMouseMove(108, 150);  // off the arrow: no repeats, and none lost when it comes back
    PlatformAdvanceTicks(50);
    PlatformRunTimers();
    EXPECT_TRUE(Scrolls().empty());
    PlatformMouseMove(108, 212);
    PlatformAdvanceTicks(50);
    PlatformRunTimers();
    PlatformMouseButton(108, 212, 0, FALSE);
    PlatformAdvanceTicks(500);
    PlatformRunTimers();
    EXPECT_EQ(Scrolls(), (Scroll{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));

    PlatformMouseButton(108, 180, 0, TRUE);  // below the thumb at 16..31
    EXPECT_EQ(Scrolls(), (Scroll{{SB_PAGEDOWN, 0}}));
    PlatformAdvanceTicks(200);
    PlatformRunTimers();
    EXPECT_EQ(Scrolls(), (Scroll{{SB_PAGEDOWN, 0}}));
    SetScrollPos(bar_, SB_CTL, 100, TRUE);  // the thumb passes the mouse: the repeats stop
    PlatformAdvanceTicks(50);
    PlatformRunTimers();
    PlatformMouseButton(108, 180, 0, FALSE);
    EXPECT_EQ(Scrolls(), (Scroll{{SB_ENDSCROLL, 0}}));
    PlatformUseRealTicks();
}

// The grid's way: the parent is subclassed, reads the track position while it handles
// SB_THUMBTRACK and SB_THUMBPOSITION, and sets the bar's position itself.
WNDPROC g_parentProcedure = nullptr;
std::vector<std::pair<int, int>> g_tracked;  // (code, track position read then)

LRESULT CALLBACK Subclassed(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_VSCROLL) {
        HWND bar = reinterpret_cast<HWND>(lParam);
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(bar, SB_CTL, &info);
        g_tracked.emplace_back(LOWORD(wParam), info.nTrackPos);
        if (LOWORD(wParam) == SB_THUMBPOSITION) {
            SetScrollPos(bar, SB_CTL, info.nTrackPos, TRUE);
        }
        return 0;
    }
    return CallWindowProcW(g_parentProcedure, window, message, wParam, lParam);
}

TEST_F(ScrollBars, TheTrackPositionHoldsUntilTheDragHasEnded) {
    g_parentProcedure =
        reinterpret_cast<WNDPROC>(SetWindowLongW(parent_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclassed)));
    g_tracked.clear();
    SetScrollPos(bar_, SB_CTL, 50, TRUE);
    PlatformMouseButton(108, 155, 0, TRUE);
    PlatformMouseMove(108, 172);
    PlatformMouseButton(108, 172, 0, FALSE);
    EXPECT_EQ(g_tracked, (Scroll{{SB_THUMBTRACK, 75}, {SB_THUMBPOSITION, 75}, {SB_ENDSCROLL, 75}}));
    EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 75);
    EXPECT_EQ(TrackPos(), 75);
    SetWindowLongW(parent_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_parentProcedure));
}

// A scroll message sent for a client comes from the bar of its orientation, reports the track
// position only while it is handled, and reaches a parent without such a bar with no bar.
TEST_F(ScrollBars, SentScrollMessagesComeFromTheBarOfTheirOrientation) {
    g_parentProcedure =
        reinterpret_cast<WNDPROC>(SetWindowLongW(parent_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclassed)));
    g_tracked.clear();
    SetScrollPos(bar_, SB_CTL, 20, TRUE);
    PlatformSendScroll(parent_, TRUE, SB_THUMBTRACK, 64);
    PlatformSendScroll(parent_, TRUE, SB_THUMBPOSITION, 90);
    EXPECT_EQ(g_tracked, (Scroll{{SB_THUMBTRACK, 64}, {SB_THUMBPOSITION, 90}}));
    EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 90);
    EXPECT_EQ(TrackPos(), 90) << "not tracking afterwards: the position";
    SetScrollPos(bar_, SB_CTL, 30, TRUE);
    EXPECT_EQ(TrackPos(), 30);
    SetWindowLongW(parent_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_parentProcedure));

    g_seen.clear();
    PlatformSendScroll(parent_, TRUE, SB_LINEDOWN, -1);
    PlatformSendScroll(parent_, FALSE, SB_PAGEUP, 7);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0], (Seen{parent_, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0xFFFF), reinterpret_cast<LPARAM>(bar_)}));
    EXPECT_EQ(g_seen[1], (Seen{parent_, WM_HSCROLL, MAKEWPARAM(SB_PAGEUP, 7), 0}));
}

TEST_F(ScrollBars, HorizontalBarsSendHorizontalMessages) {
    DestroyWindow(bar_);
    bar_ = CreateWindowExA(0, "ScrollBar", nullptr, WS_CHILD | WS_VISIBLE, 0, 100, 116, 16, parent_, nullptr, nullptr,
                           nullptr);
    SetScrollRange(bar_, SB_CTL, 0, 100, FALSE);
    g_seen.clear();
    Click(5, 108);
    Click(110, 108);
    Click(40, 108);
    EXPECT_EQ(Scrolls(WM_HSCROLL), (Scroll{{SB_LINELEFT, 0},
                                          {SB_ENDSCROLL, 0},
                                          {SB_LINERIGHT, 0},
                                          {SB_ENDSCROLL, 0},
                                          {SB_PAGERIGHT, 0},
                                          {SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollBars, ADisabledBarSendsNothing) {
    EnableWindow(bar_, FALSE);
    g_seen.clear();
    Click(8, 5);
    Click(8, 30);
    EXPECT_TRUE(Scrolls().empty());
}

TEST_F(ScrollBars, TheBarDrawsArrowsTrackAndThumb) {
    const DWORD face = Xrgb(GetSysColor(COLOR_BTNFACE));
    // The classic scheme's 3-D highlight is the window colour, so the track is a checkerboard
    // of face and highlight from the bar's origin, highlight where x + y is odd.
    ASSERT_EQ(GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_WINDOW));
    const DWORD highlight = Xrgb(GetSysColor(COLOR_3DHILIGHT));
    const DWORD text = Xrgb(GetSysColor(COLOR_BTNTEXT));
    SetScrollPos(bar_, SB_CTL, 50, TRUE);
    auto picture = PictureOf(bar_);
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 116);
    EXPECT_EQ(picture.At(8, 30), face);
    EXPECT_EQ(picture.At(9, 30), highlight);
    EXPECT_EQ(picture.At(8, 49), highlight);
    EXPECT_EQ(picture.At(0, 17), highlight);
    EXPECT_EQ(picture.At(15, 17), face);
    EXPECT_EQ(picture.At(8, 52), face);  // thumb rows 50..65, two rows of edge at each end
    EXPECT_EQ(picture.At(8, 63), face);
    EXPECT_EQ(picture.At(8, 66), face);
    EXPECT_EQ(picture.At(8, 67), highlight);
    // The up arrow: four rows from y 6, one pixel wide at the tip, seven at the base.
    EXPECT_EQ(picture.At(8, 6), text);
    EXPECT_EQ(picture.At(7, 6), face);
    // An arrow of an enabled bar: the light outside the highlight at its top-left.
    EXPECT_EQ(picture.At(0, 0), Xrgb(GetSysColor(COLOR_3DLIGHT)));
    EXPECT_EQ(picture.At(1, 1), highlight);
    EXPECT_EQ(picture.At(5, 9), text);
    EXPECT_EQ(picture.At(11, 9), text);
    EXPECT_EQ(picture.At(8, 109), text);  // the down arrow's tip: rows 106..109
    // The parent's picture shows the bar at its place.
    EXPECT_EQ(PictureOf(parent_).At(8, 6), text);

    SetScrollPos(bar_, SB_CTL, 100, TRUE);
    picture = PictureOf(bar_);
    EXPECT_EQ(picture.At(7, 66), highlight);
    EXPECT_EQ(picture.At(8, 86), face);  // the thumb at the end: 84..99

    EnableWindow(bar_, FALSE);
    picture = PictureOf(bar_);
    EXPECT_EQ(picture.At(8, 90), face);  // no thumb
    EXPECT_EQ(picture.At(8, 91), highlight);
    EXPECT_EQ(picture.At(8, 6), Xrgb(GetSysColor(COLOR_GRAYTEXT)));
    EXPECT_EQ(picture.At(9, 10), Xrgb(GetSysColor(COLOR_3DHILIGHT)));  // the embossed shadow
    // A disabled bar's arrows are soft push buttons: the highlight outside the light.
    EXPECT_EQ(picture.At(0, 0), highlight);
    EXPECT_EQ(picture.At(1, 1), Xrgb(GetSysColor(COLOR_3DLIGHT)));
    EXPECT_EQ(picture.At(0, 100), highlight);  // the down arrow's top-left
}

// A bar too short for two full arrows and a track of 4 keeps that track and shares the rest: 28
// long, arrows of 12; 4 long or less, no arrows at all.
TEST_F(ScrollBars, AShortBarKeepsATrackBetweenShorterArrows) {
    const DWORD face = Xrgb(GetSysColor(COLOR_BTNFACE));
    const DWORD dark = Xrgb(GetSysColor(COLOR_3DDKSHADOW));
    const DWORD highlight = Xrgb(GetSysColor(COLOR_3DHILIGHT));
    struct Case {
        int length;
        int darkRow;     // the up arrow's bottom edge
        int trackRow;    // a row of the track, its first pixel highlight (x + y odd)
    };
    const Case cases[] = {{28, 11, 13}, {36, 15, 17}, {37, 15, 17}};
    for (const Case& c : cases) {
        SetWindowPos(bar_, nullptr, 0, 0, 16, c.length, SWP_NOMOVE | SWP_NOZORDER);
        EnableWindow(bar_, FALSE);
        const auto picture = PictureOf(bar_);
        EXPECT_EQ(picture.At(8, c.darkRow), dark) << c.length;
        EXPECT_EQ(picture.At(0, c.trackRow), highlight) << c.length;
        EXPECT_EQ(picture.At(8, c.length - 1), dark) << c.length;  // the down arrow's bottom edge
    }
    SetWindowPos(bar_, nullptr, 0, 0, 16, 4, SWP_NOMOVE | SWP_NOZORDER);
    const auto track = PictureOf(bar_);
    EXPECT_EQ(track.At(0, 0), face);
    EXPECT_EQ(track.At(1, 0), highlight);
    EXPECT_EQ(track.At(8, 3), highlight);
}

TEST_F(ScrollBars, APageSizesTheThumb) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 50, 0, 0};
    SetScrollInfo(bar_, SB_CTL, &info, TRUE);
    const auto picture = PictureOf(bar_);
    // Half the range in a page: a thumb of 42 of the 84 track pixels, from 16 to 57.
    const DWORD face = Xrgb(GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(picture.At(8, 20), face);
    EXPECT_EQ(picture.At(8, 55), face);
    EXPECT_EQ(picture.At(8, 58), Xrgb(GetSysColor(COLOR_SCROLLBAR)));
}

}  // namespace
