// Windows: classes, creation and destruction messages, pointer-sized longs and subclassing,
// positions, visibility, enabling, focus, window DCs, pictures and input routing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/extensions.h"
#include "platform/win32.h"
#include "tests/platform/user/leak_guard.h"
#include "tests/platform/user/recorder.h"

namespace {

using platform::test::Messages;
using platform::test::Recorder;
using platform::test::Seen;
using platform::test::g_seen;

// Fixture for the window tests. LeakGuard compares the live window, DC and GDI object counts in
// TearDown, so a test must destroy its top-level windows and release its DCs before it ends.
// Children need no call of their own, as they go with their parent.
class Windows : public platform::test::LeakGuard {
protected:
    void SetUp() override {
        // The base goes first so that its counts are taken before the test makes anything.
        LeakGuard::SetUp();
        platform::test::RegisterRecorderClass();
        // g_seen is shared by all tests in the program, so messages left by an earlier one would
        // otherwise appear in this test's lists.
        g_seen.clear();
    }
    void TearDown() override {
        // Dropping the class lets the next SetUp register the same name again, which would be
        // refused while it is still registered.
        UnregisterClassW(WIDE_TEXT("RecorderClass"), nullptr);
        LeakGuard::TearDown();
    }
    // Makes a parentless window, so x and y are screen coordinates. It is visible unless the
    // caller passes 0 as the style. The caller destroys it.
    HWND Top(int x, int y, int width, int height, DWORD style = WS_VISIBLE) {
        return CreateWindowExW(0, WIDE_TEXT("RecorderClass"), nullptr, style, x, y, width, height, nullptr, nullptr,
                               nullptr, nullptr);
    }
    // Goes through the ANSI call with a lower-case name although the class was registered as
    // RecorderClass through the wide one, so each child also checks that both calls share one
    // class table that ignores case. WS_CHILD is always added; a style of 0 gives a hidden child,
    // and x and y count from the parent's corner.
    HWND Child(HWND parent, int x, int y, int width, int height, DWORD style = WS_VISIBLE) {
        return CreateWindowExA(0, "recorderclass", nullptr, WS_CHILD | style, x, y, width, height, parent, nullptr,
                               nullptr, nullptr);
    }
    // Paints a rectangle of the window in one colour through its window DC.
    static void Paint(HWND window, RECT rect, COLORREF colour) {
        // The rectangle is in the window's own coordinates and leaves out its right and bottom
        // edges. Parts beyond the window are clipped, which lets callers pass a larger rectangle.
        HDC dc = GetWindowDC(window);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
        ReleaseDC(window, dc);
    }
};

TEST_F(Windows, ClassesAreRegisteredOnce) {
    // The name differs from the fixture's class only in case, so it counts as taken and the call
    // returns 0.
    WNDCLASSA again{};
    again.lpfnWndProc = Recorder;
    again.lpszClassName = "RECORDERCLASS";
    EXPECT_EQ(RegisterClassA(&again), 0);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", nullptr, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_FALSE(UnregisterClassA("NoSuchClass", nullptr));
}

TEST_F(Windows, CreationAndDestructionSendTheirMessagesInOrder) {
    HWND parent = Top(0, 0, 100, 100);
    HWND child = Child(parent, 10, 10, 20, 20);
    // Read after the child was made, so this also shows that creating a child sends its parent
    // nothing.
    EXPECT_EQ(Messages(parent), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SHOWWINDOW}));
    EXPECT_EQ(Messages(child), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SHOWWINDOW}));
    g_seen.clear();
    EXPECT_TRUE(DestroyWindow(parent));
    // WM_DESTROY goes down from the parent to the child, WM_NCDESTROY comes back up from the child
    // to the parent. Comparing all of g_seen, and not one window's messages, checks the order
    // between the two windows.
    const std::vector<Seen> expected = {
        {parent, WM_DESTROY, 0, 0}, {child, WM_DESTROY, 0, 0}, {child, WM_NCDESTROY, 0, 0}, {parent, WM_NCDESTROY, 0, 0}};
    EXPECT_EQ(g_seen, expected);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(DestroyWindow(parent));
    // Sending to a destroyed window reaches no procedure: the result is 0 and the last error tells
    // it from a procedure that returned 0.
    EXPECT_EQ(SendMessageW(child, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(Windows, BadArgumentsAreRefused) {
    // A value that no creation call returned. Calls given it must fail with their null, zero or
    // FALSE result and not follow it as a pointer.
    HWND forged = reinterpret_cast<HWND>(0x12345678);
    EXPECT_EQ(Child(forged, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(Child(nullptr, 0, 0, 1, 1), nullptr);  // a child needs a parent
    EXPECT_EQ(GetWindowLongW(forged, GWL_USERDATA), 0);
    EXPECT_EQ(SetWindowLongW(forged, GWL_USERDATA, 5), 0);
    EXPECT_FALSE(ShowWindow(forged, SW_SHOW));
    EXPECT_EQ(GetDC(forged), nullptr);
    EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
    HWND window = Top(0, 0, 10, 10);
    // The class asks for no extra window bytes, so an index of 1000 lies outside what the window
    // stores.
    EXPECT_EQ(GetWindowLongW(window, 1000), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    DestroyWindow(window);
}

// The procedure a subclass puts in front, passing everything on to the one it replaced.
WNDPROC g_previous = nullptr;
// Messages that Subclass received, in order. It is shared state, so it is cleared before each step
// that checks it.
std::vector<UINT> g_subclassed;

// Answers WM_USER + 1 itself with 77, so the replaced procedure never sees it, and forwards the
// rest. It reads g_previous on each call, so that must hold the replaced procedure before a
// message is sent.
LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_subclassed.push_back(message);
    if (message == WM_USER + 1) {
        return 77;
    }
    return CallWindowProcW(g_previous, window, message, wParam, lParam);
}

TEST_F(Windows, LongsArePointerSizedAndSubclassingChains) {
    HWND window = Top(0, 0, 10, 10);
    // On a 64-bit build the value fills the upper half too, so storing it in 32 bits would lose
    // 0x7FEDCBA9. On a 32-bit build the mask cuts it to 0x87654321, which still fits the slot.
    const LONG_PTR data = LONG_PTR(uintptr_t(0x7FEDCBA987654321ull & UINTPTR_MAX));
    EXPECT_EQ(SetWindowLongW(window, GWL_USERDATA, data), 0);
    // The wide and ANSI calls share one slot: what one stores the other reads, and each set
    // returns the value it replaced.
    EXPECT_EQ(GetWindowLongA(window, GWL_USERDATA), data);
    EXPECT_EQ(SetWindowLongA(window, GWL_USERDATA, 1), data);

    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
    // The stored procedure comes back as the plain function address, so it can be compared with
    // Recorder and passed to CallWindowProcW.
    EXPECT_EQ(g_previous, &Recorder);
    EXPECT_EQ(GetWindowLongW(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&Subclass));
    g_seen.clear();
    g_subclassed.clear();
    // Travels from Subclass to Recorder to DefWindowProcW, whose 0 comes back up the chain. The
    // next message stops at Subclass and returns 77.
    EXPECT_EQ(SendMessageW(window, WM_USER, 1, 2), 0);
    EXPECT_EQ(SendMessageA(window, WM_USER + 1, 0, 0), 77);
    EXPECT_EQ(g_subclassed, (std::vector<UINT>{WM_USER, WM_USER + 1}));
    EXPECT_EQ(g_seen, (std::vector<Seen>{{window, WM_USER, 1, 2}}));  // the first one only

    // Restoring the procedure ends the subclass.
    SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
    g_subclassed.clear();
    SendMessageW(window, WM_USER, 0, 0);
    EXPECT_TRUE(g_subclassed.empty());
    // A null procedure is not called; the result is simply 0.
    EXPECT_EQ(CallWindowProcA(nullptr, window, WM_USER, 0, 0), 0);
    DestroyWindow(window);
}

TEST_F(Windows, PositionsAndRectangles) {
    HWND top = Top(100, 50, 300, 200);
    HWND child = Child(top, 10, 20, 50, 40);
    HWND inner = Child(child, 5, 6, 10, 10);
    RECT rect{};
    // Offsets add up through the parents: left is 100 + 10 + 5 = 115 and top is 50 + 20 + 6 = 76.
    // The size of 10 then gives 125 and 86.
    ASSERT_TRUE(GetWindowRect(inner, &rect));
    EXPECT_EQ(rect.left, 115);
    EXPECT_EQ(rect.top, 76);
    EXPECT_EQ(rect.right, 125);
    EXPECT_EQ(rect.bottom, 86);
    ASSERT_TRUE(GetClientRect(child, &rect));
    EXPECT_EQ(rect.right, 50);
    EXPECT_EQ(rect.bottom, 40);
    // The child's corner is at screen (110, 70), so client (1, 2) becomes (111, 72), and the way
    // back must restore it exactly.
    POINT point{1, 2};
    ClientToScreen(child, &point);
    EXPECT_EQ(point.x, 111);
    EXPECT_EQ(point.y, 72);
    ScreenToClient(child, &point);
    EXPECT_EQ(point.x, 1);
    EXPECT_EQ(point.y, 2);
    EXPECT_EQ(GetParent(inner), child);
    // A top-level window reports no parent, not the desktop window.
    EXPECT_EQ(GetParent(top), nullptr);
    // Left and top edges inside, right and bottom outside.
    const RECT box{10, 20, 30, 40};
    struct Case {
        POINT point;
        BOOL inside;
    };
    for (const Case& c : {Case{{10, 20}, TRUE}, Case{{29, 39}, TRUE}, Case{{30, 25}, FALSE}, Case{{15, 40}, FALSE},
                          Case{{9, 25}, FALSE}, Case{{15, 19}, FALSE}}) {
        EXPECT_EQ(PtInRect(&box, c.point), c.inside) << c.point.x << "," << c.point.y;
    }
    EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));

    g_seen.clear();
    EXPECT_TRUE(SetWindowPos(child, nullptr, 30, 40, 70, 80, SWP_NOZORDER));
    // WM_MOVE comes before WM_SIZE, so the last message seen is the size, with the new width 70 in
    // the low word of lParam and the height 80 in the high word.
    EXPECT_EQ(Messages(child), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
    EXPECT_EQ(g_seen.back().lParam, MAKELPARAM(70, 80));
    // The new place is relative to the parent at (100, 50): left is 100 + 30.
    GetWindowRect(child, &rect);
    EXPECT_EQ(rect.left, 130);
    EXPECT_EQ(rect.bottom, 50 + 40 + 80);
    g_seen.clear();
    // With SWP_NOMOVE and SWP_NOSIZE the numbers are ignored, so nothing changes and neither
    // message is sent.
    SetWindowPos(child, nullptr, 0, 0, 5, 5, SWP_NOZORDER | SWP_NOSIZE | SWP_NOMOVE);
    EXPECT_TRUE(Messages(child).empty());
    // Sizes are never negative.
    SetWindowPos(child, nullptr, 0, 0, -5, -5, SWP_NOZORDER | SWP_NOMOVE);
    GetClientRect(child, &rect);
    EXPECT_EQ(rect.right, 0);

    GetWindowRect(GetDesktopWindow(), &rect);
    EXPECT_EQ(rect.right, 1024);
    EXPECT_EQ(rect.bottom, 768);
    DestroyWindow(top);
}

TEST_F(Windows, VisibilityEnablingAndFocus) {
    HWND top = Top(0, 0, 100, 100, 0);
    HWND child = Child(top, 0, 0, 10, 10);
    EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
    // ShowWindow returns whether the window was visible before, not whether it worked: FALSE for
    // this first call, TRUE for the same call below.
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(ShowWindow(top, SW_SHOW));

    g_seen.clear();
    // EnableWindow returns whether the window was disabled before. The second disable changes
    // nothing and sends nothing, so three calls leave two WM_ENABLE messages.
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_TRUE(EnableWindow(child, FALSE));
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_TRUE(EnableWindow(child, TRUE));
    EXPECT_EQ(g_seen, (std::vector<Seen>{{child, WM_ENABLE, FALSE, 0}, {child, WM_ENABLE, TRUE, 0}}));

    g_seen.clear();
    // The null result relies on no earlier test leaving the focus set. SetFocus returns the window
    // that had it before.
    EXPECT_EQ(SetFocus(top), nullptr);
    EXPECT_EQ(SetFocus(child), top);
    EXPECT_EQ(GetFocus(), child);
    // The old window loses the focus before the new one gains it, and each message names the other
    // window in wParam, with 0 where there was none.
    const std::vector<Seen> expected = {{top, WM_SETFOCUS, 0, 0},
                                        {top, WM_KILLFOCUS, reinterpret_cast<WPARAM>(child), 0},
                                        {child, WM_SETFOCUS, reinterpret_cast<WPARAM>(top), 0}};
    EXPECT_EQ(g_seen, expected);
    EnableWindow(child, FALSE);  // a disabled window loses the focus
    EXPECT_EQ(GetFocus(), nullptr);
    SetFocus(top);
    DestroyWindow(top);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Windows, WindowDcsDrawIntoThePictureWithChildrenOnTop) {
    HWND top = Top(0, 0, 8, 6);
    ASSERT_NE(Child(top, 2, 1, 3, 2), nullptr);
    HWND hidden = Child(top, 5, 3, 2, 2, 0);
    HDC dc = GetDC(top);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(WindowFromDC(dc), top);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 8, 6};
    FillRect(dc, &all, red);
    EXPECT_EQ(ReleaseDC(top, dc), 1);
    // The first release ended the DC, so a second one finds nothing to release and returns 0.
    EXPECT_EQ(ReleaseDC(top, dc), 0);
    HDC hiddenDc = GetWindowDC(hidden);
    FillRect(hiddenDc, &all, red);
    ReleaseDC(hidden, hiddenDc);
    DeleteObject(red);

    // Room for 8 x 6 pixels, row by row. The picture call further down is refused with room for
    // 47, one pixel short.
    std::vector<DWORD> pixels(48);
    LONG width = 0;
    LONG height = 0;
    ASSERT_TRUE(PlatformWindowPicture(top, pixels.data(), pixels.size(), &width, &height));
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 6);
    const DWORD window = 0xFFFFFF;  // the class background, COLOR_WINDOW
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The child covers columns 2..4 and rows 1..2. It keeps its white background although
            // the fill of its parent ran over the whole 8 x 6 area.
            const bool inChild = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(pixels[size_t(y * 8 + x)], inChild ? window : 0xFF0000u) << x << "," << y;
        }
    }
    EXPECT_FALSE(PlatformWindowPicture(top, pixels.data(), 47, nullptr, nullptr));

    // The desktop shows the top-level window at its place.
    SetWindowPos(top, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    std::vector<DWORD> desktop(1024 * 768);
    ASSERT_TRUE(PlatformWindowPicture(GetDesktopWindow(), desktop.data(), desktop.size(), &width, &height));
    // With the window at (10, 20), its corner is desktop pixel (10, 20), its child's corner at (2,
    // 1) is (12, 21), and column 9 is just outside it.
    EXPECT_EQ(desktop[20 * 1024 + 10], 0xFF0000u);
    EXPECT_EQ(desktop[21 * 1024 + 12], window);
    EXPECT_EQ(desktop[20 * 1024 + 9], 0x3A6EA5u);  // the classic desktop colour
    DestroyWindow(top);
}

// Nothing validates a window, so each stays due for erasing: a new size erases the sized window's
// parent (itself when top-level) and all under it with their class backgrounds; a move, or
// SWP_NOREDRAW, keeps what they show.
TEST_F(Windows, ANewSizeErasesTheWindowsDueForErasing) {
    // One SetWindowPos call: sizeTheChild picks the child or the top-level window, x and y count
    // unless SWP_NOMOVE is set, width and height unless SWP_NOSIZE is. The erased field tells
    // whether all three windows turn white or stay red.
    struct Case {
        const char* what;
        bool sizeTheChild;
        int x, y, width, height;
        UINT flags;
        bool erased;
    };
    const Case cases[] = {
        {"child moved", true, 1, 1, 0, 0, SWP_NOSIZE, false},
        {"child sized", true, 0, 0, 2, 2, SWP_NOMOVE, true},
        {"child sized, not redrawn", true, 0, 0, 2, 2, SWP_NOMOVE | SWP_NOREDRAW, false},
        {"top moved", false, 3, 4, 0, 0, SWP_NOSIZE, false},
        {"top sized", false, 0, 0, 9, 7, SWP_NOMOVE, true},
    };
    const DWORD red = 0xFF0000;
    const DWORD window = 0xFFFFFF;  // the class background, COLOR_WINDOW
    for (const Case& c : cases) {
        HWND top = Top(0, 0, 8, 6);
        HWND child = Child(top, 2, 1, 3, 2);
        HWND sibling = Child(top, 5, 3, 2, 2);
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        // A fill through one window's DC does not colour its children, so each window is painted
        // by itself. The 9 x 7 rectangle covers the largest of them and is clipped on the others.
        for (HWND painted : {top, child, sibling}) {
            HDC dc = GetWindowDC(painted);
            RECT all{0, 0, 9, 7};
            FillRect(dc, &all, brush);
            ReleaseDC(painted, dc);
        }
        DeleteObject(brush);
        ASSERT_TRUE(SetWindowPos(c.sizeTheChild ? child : top, nullptr, c.x, c.y, c.width, c.height,
                                 c.flags | SWP_NOZORDER))
            << c.what;
        // Large enough for the one case that grows the window to 9 x 7. The others give 8 x 6
        // pixels, so the indexes below use the returned width as the row length.
        std::vector<DWORD> pixels(9 * 7);
        LONG width = 0;
        LONG height = 0;
        ASSERT_TRUE(PlatformWindowPicture(top, pixels.data(), pixels.size(), &width, &height)) << c.what;
        const DWORD expected = c.erased ? window : red;
        EXPECT_EQ(pixels[0], expected) << c.what << ": the top-level window";
        // The picture is relative to the top-level window, so the child's corner changes only when
        // the child itself moves; moving the top-level window leaves it at (2, 1).
        const int childLeft = c.sizeTheChild && (c.flags & SWP_NOMOVE) == 0 ? c.x : 2;
        const int childTop = c.sizeTheChild && (c.flags & SWP_NOMOVE) == 0 ? c.y : 1;
        EXPECT_EQ(pixels[size_t(childTop * width + childLeft)], expected) << c.what << ": the child";
        // The sibling covers columns 5..6 and rows 3..4, so (6, 4) is its last pixel. It shows
        // that sizing one child erases the windows beside it too.
        EXPECT_EQ(pixels[size_t(4 * width + 6)], expected) << c.what << ": its sibling";
        DestroyWindow(top);
    }
}

// Nothing validates a window, so a moved child carries no pixels along: where it lands it shows
// what the screen showed there, its own old pixels where it overlaps its old place and its parent's
// elsewhere, until it is erased: by a new size at once, or, when the move brought a part its parent
// hid into view, by the next change under the parent. A top-level window and a scroll bar keep
// their own.
TEST_F(Windows, AMovedChildShowsWhatLayBeneathIt) {
    // The child starts at (fromX, 1) with a size of 4 x 3 in a 10 x 6 parent, so a fromX of 8
    // leaves its right half hidden. The two flags give the state at each check: right after the
    // move, and after a later change to another window.
    struct Case {
        const char* what;
        int fromX, x, y, width, height;
        UINT flags;
        bool erasedAtOnce;
        bool erasedByTheNextChange;
    };
    const Case cases[] = {
        {"moved right and down", 1, 3, 2, 0, 0, SWP_NOSIZE, false, false},
        {"moved up and left, past the parent's edge", 1, -1, 0, 0, 0, SWP_NOSIZE, false, false},
        {"moved, not redrawn", 1, 4, 1, 0, 0, SWP_NOSIZE | SWP_NOREDRAW, false, false},
        {"moved and sized", 1, 3, 2, 5, 3, 0, true, true},
        {"moved into view from past the parent's edge", 8, 2, 1, 0, 0, SWP_NOSIZE, false, true},
        {"moved into view, not redrawn", 8, 2, 1, 0, 0, SWP_NOSIZE | SWP_NOREDRAW, false, false},
        {"moved wholly past the parent's right edge", 1, 12, 1, 0, 0, SWP_NOSIZE, false, false},
        {"moved wholly past the parent's left edge", 1, -6, 2, 0, 0, SWP_NOSIZE, false, false},
    };
    for (const Case& c : cases) {
        HWND top = Top(0, 0, 10, 6);
        HWND child = Child(top, c.fromX, 1, 4, 3);
        // A single pixel in the far corner, clear of the places where the child lands. It exists
        // to receive the next change without disturbing the pixels compared.
        HWND sibling = Child(top, 9, 5, 1, 1);
        for (int column = 0; column < 10; ++column) {
            // Every column of each window its own colour, so that a shifted copy shows.
            Paint(top, RECT{column, 0, column + 1, 6}, RGB(255, 0, 20 * column));
            Paint(child, RECT{column, 0, column + 1, 6}, RGB(0, 20 * column, 255));
        }
        // The parent lies at screen (0, 0), so picture and screen coordinates agree and the
        // rectangle from GetWindowRect can index the pictures directly. In the first case, pixel
        // (3, 2) must keep the child's old column 2, green 40; pixels carried along would show its
        // column 0, green 0.
        const platform::test::Picture before = platform::test::PictureOf(top);
        ASSERT_TRUE(SetWindowPos(child, nullptr, c.x, c.y, c.width, c.height, c.flags | SWP_NOZORDER)) << c.what;
        RECT placed{};
        GetWindowRect(child, &placed);
        const auto expect = [&](bool erased, const char* when) {
            const platform::test::Picture after = platform::test::PictureOf(top);
            // The bounds are cut to the parent's 10 x 6 area, as the picture holds nothing outside
            // it. For a child placed wholly past an edge no pixel is left to compare, and the case
            // checks that the calls succeed.
            for (LONG y = std::max<LONG>(placed.top, 0); y < std::min<LONG>(placed.bottom, 6); ++y) {
                for (LONG x = std::max<LONG>(placed.left, 0); x < std::min<LONG>(placed.right, 10); ++x) {
                    EXPECT_EQ(after.At(x, y), erased ? 0xFFFFFFu : before.At(x, y))
                        << c.what << ", " << when << ", at " << x << ", " << y;
                }
            }
        };
        expect(c.erasedAtOnce, "at once");
        // The flags leave place, size and order alone, yet the call still counts as a change under
        // the parent and carries out an erase that is due.
        ASSERT_TRUE(SetWindowPos(sibling, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER)) << c.what;
        expect(c.erasedByTheNextChange, "after the next change");
        DestroyWindow(top);
    }
}

// A parent's erase paints over its scroll bars unless it clips its children, and the screen shows
// that until a bar draws again: a child moved meanwhile shows the erase where a bar was.
TEST_F(Windows, AMovedChildShowsItsBarsOnlyWhereTheyDrewSinceItsErase) {
    struct Case {
        const char* what;
        DWORD childStyle;
        bool barDrawsAgain;
        bool barShows;
    };
    const Case cases[] = {
        {"erased over", 0, false, false},
        {"drawn again since", 0, true, true},
        {"clipped from the erase", WS_CLIPCHILDREN, false, true},
    };
    for (const Case& c : cases) {
        HWND top = Top(0, 0, 40, 30);
        // The child's corner is at (2, 2) and the bar's at 4 within it, so the bar starts at
        // screen column 6, row 2.
        HWND child = Child(top, 2, 2, 20, 16, WS_VISIBLE | c.childStyle);
        HWND bar = CreateWindowExA(0, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 4, 0, 16, 16, child,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(bar, nullptr) << c.what;
        const platform::test::Picture barBefore = platform::test::PictureOf(bar);
        // One more column of width makes this a new size, which erases the window and all under
        // it, bar included unless the child clips it.
        ASSERT_TRUE(SetWindowPos(top, nullptr, 0, 0, 41, 30, SWP_NOMOVE | SWP_NOZORDER)) << c.what;
        if (c.barDrawsAgain) {
            // The position stays 0; the call is made for its TRUE argument, which draws the bar
            // again.
            SetScrollPos(bar, SB_CTL, 0, TRUE);
        }
        ASSERT_TRUE(SetWindowPos(child, nullptr, 3, 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER)) << c.what;
        const platform::test::Picture after = platform::test::PictureOf(top);
        // The bar's old left column, screen column 6, now lies in the child beside the bar.
        for (LONG y = 3; y < 18; ++y) {
            // The move by (1, 1) takes the bar to column 7, leaving column 6 to the child. Screen
            // row y held the bar's row y - 2, so rows 3..17 compare with rows 1..15 of the bar.
            EXPECT_EQ(after.At(6, y), c.barShows ? barBefore.At(0, y - 2) : 0xFFFFFFu) << c.what << " at row " << y;
        }
        DestroyWindow(top);
    }
}

TEST_F(Windows, AMovedTopLevelWindowAndAScrollBarKeepTheirPixels) {
    HWND top = Top(0, 0, 30, 20);
    HWND child = Child(top, 2, 2, 20, 16);
    HWND bar = CreateWindowExA(0, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 4, 0, 16, 16, child,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    const platform::test::Picture barBefore = platform::test::PictureOf(bar);
    ASSERT_TRUE(SetWindowPos(child, nullptr, 9, 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    const platform::test::Picture after = platform::test::PictureOf(top);
    for (LONG y = 0; y < 16; ++y) {
        for (LONG x = 0; x < 16; ++x) {
            // The bar's new corner is the child's place plus its own offset: 9 + 4 = 13 across and
            // 3 + 0 down.
            EXPECT_EQ(after.At(9 + 4 + x, 3 + y), barBefore.At(x, y)) << "the scroll bar at " << x << ", " << y;
        }
    }
    // One odd pixel in the corner, so that the window's picture differs from a freshly erased one.
    Paint(top, RECT{0, 0, 1, 1}, RGB(0, 128, 0));
    const platform::test::Picture topBefore = platform::test::PictureOf(top);
    ASSERT_TRUE(SetWindowPos(top, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_EQ(platform::test::PictureOf(top).pixels, topBefore.pixels);
    DestroyWindow(top);
}

// The screen as a capture sees it: the display DC shows the windows at their places,
// and a blit from the screen to the screen reads and writes one composed picture.
TEST_F(Windows, TheDisplayShowsTheWindows) {
    HWND top = Top(30, 40, 20, 10);
    HDC dc = GetDC(top);
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    RECT all{0, 0, 20, 10};
    FillRect(dc, &all, green);
    DeleteObject(green);
    ReleaseDC(top, dc);

    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);
    HDC memory = CreateCompatibleDC(display);
    // Made from the display DC, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(display, 100, 100);
    HGDIOBJ old = SelectObject(memory, bitmap);
    ASSERT_TRUE(BitBlt(memory, 0, 0, 100, 100, display, 0, 0, SRCCOPY));
    // The window covers columns 30..49 and rows 40..49: its first and last pixels are green, and
    // column 50 is desktop again.
    EXPECT_EQ(GetPixel(memory, 30, 40), RGB(0, 200, 0));
    EXPECT_EQ(GetPixel(memory, 49, 49), RGB(0, 200, 0));
    EXPECT_EQ(GetPixel(memory, 50, 49), GetSysColor(COLOR_DESKTOP));
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(WindowFromDC(screen), GetDesktopWindow());
    // Source and destination overlap on the same screen, so the blit must cope with reading what
    // it also writes.
    EXPECT_TRUE(BitBlt(screen, 0, 0, 50, 50, display, 20, 30, SRCCOPY));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    // The bitmap must leave the DC before it is deleted, or the objects would count as left
    // behind.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    DeleteDC(display);
    DestroyWindow(top);
}

TEST_F(Windows, TheZOrderDecidesWhichChildShows) {
    HWND top = Top(0, 0, 10, 10);
    HWND first = Child(top, 0, 0, 6, 6);
    HWND second = Child(top, 3, 3, 6, 6);  // created later: on top
    const auto paint = [](HWND window, COLORREF colour) {
        HDC dc = GetDC(window);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all{0, 0, 6, 6};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        ReleaseDC(window, dc);
    };
    paint(first, RGB(255, 0, 0));
    paint(second, RGB(0, 0, 255));
    // Pixel (4, 4) lies in the overlap, columns and rows 3..5, so its colour names the window on
    // top. WindowFromPoint must agree with the picture after each change of order.
    EXPECT_EQ(platform::test::PictureOf(top).At(4, 4), 0x0000FFu);
    EXPECT_EQ(WindowFromPoint(POINT{4, 4}), second);
    // SWP_NOZORDER is left out here, so the second argument takes effect; place and size stay.
    SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(platform::test::PictureOf(top).At(4, 4), 0xFF0000u);
    EXPECT_EQ(WindowFromPoint(POINT{4, 4}), first);
    SetWindowPos(first, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(platform::test::PictureOf(top).At(4, 4), 0x0000FFu);
    DestroyWindow(top);
}

TEST_F(Windows, MouseGoesToTheWindowUnderItOrTheCapture) {
    HWND top = Top(100, 100, 200, 200);
    HWND child = Child(top, 50, 50, 20, 20);
    g_seen.clear();
    PlatformMouseButton(155, 160, 0, TRUE);
    PlatformMouseButton(155, 160, 0, FALSE);
    PlatformMouseMove(101, 102);
    // Positions are relative to the receiving window: the child's corner is at screen (150, 150),
    // so (155, 160) arrives as (5, 10). On release wParam is 0, as the button no longer counts as
    // held.
    const std::vector<Seen> expected = {{child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10)},
                                        {child, WM_LBUTTONUP, 0, MAKELPARAM(5, 10)},
                                        {top, WM_MOUSEMOVE, 0, MAKELPARAM(1, 2)}};
    EXPECT_EQ(g_seen, expected);

    g_seen.clear();
    SetCapture(child);
    PlatformMouseMove(90, 95);  // outside everything: the capture still gets it
    // Under capture the position may be negative: 90 - 150 = -60 and 95 - 150 = -55, stored as
    // signed 16-bit halves.
    EXPECT_EQ(g_seen, (std::vector<Seen>{{child, WM_MOUSEMOVE, 0, MAKELPARAM(-60, -55)}}));
    ReleaseCapture();
    EnableWindow(child, FALSE);
    g_seen.clear();
    PlatformMouseButton(155, 160, 1, TRUE);  // a disabled child: its parent gets the click
    PlatformMouseButton(155, 160, 1, FALSE);
    EXPECT_EQ(Messages(top), (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
    DestroyWindow(top);
}

UINT_PTR g_timerFired = 0;

void CALLBACK TimerProcedure(HWND, UINT, UINT_PTR id, DWORD) { g_timerFired = id; }

TEST_F(Windows, TimersFireWhenDueUntilKilled) {
    // A fixed clock makes the due times exact. It outlives the test unless PlatformUseRealTicks is
    // called at the end.
    PlatformSetTickCount(5000);
    HWND window = Top(0, 0, 10, 10);
    EXPECT_EQ(SetTimer(window, 7, 100, nullptr), 7u);
    // A timer with a procedure calls it and sends no WM_TIMER, so at 99 ticks timer 8 has fired
    // while the window's message list is still empty.
    EXPECT_EQ(SetTimer(window, 8, 30, TimerProcedure), 8u);
    EXPECT_EQ(SetTimer(nullptr, 9, 30, nullptr), 0u);
    g_seen.clear();
    PlatformAdvanceTicks(99);
    PlatformRunTimers();
    EXPECT_EQ(g_timerFired, 8u);
    EXPECT_TRUE(Messages(window).empty());
    // This tick makes 100, when timer 7 falls due. It has no procedure, so the window gets
    // WM_TIMER with the id in wParam.
    PlatformAdvanceTicks(1);
    PlatformRunTimers();
    EXPECT_EQ(g_seen, (std::vector<Seen>{{window, WM_TIMER, 7, 0}}));
    EXPECT_TRUE(KillTimer(window, 7));
    EXPECT_FALSE(KillTimer(window, 7));
    g_seen.clear();
    PlatformAdvanceTicks(1000);
    PlatformRunTimers();
    EXPECT_TRUE(Messages(window).empty());
    DestroyWindow(window);  // its timers go with it
    EXPECT_FALSE(KillTimer(window, 8));
    PlatformUseRealTicks();
}

TEST_F(Windows, TheWheelReachesTheFocusOrTheWindowUnderTheMouse) {
    HWND top = Top(0, 0, 200, 200);
    HWND left = Child(top, 0, 0, 100, 100);
    HWND right = Child(top, 100, 0, 100, 100);
    SetFocus(left);
    g_seen.clear();
    // The point is over the right child, but the focus is on the left one. As an unsigned 16-bit
    // half, -120 is 65536 - 120 = 0xFF88, and lParam holds screen coordinates, so it stays the
    // same for the parent.
    PlatformMouseWheel(150, 50, -120);
    // The focus window gets it first; its default handling passes it to the parent.
    const std::vector<Seen> expected = {{left, WM_MOUSEWHEEL, MAKEWPARAM(0, 0xFF88), MAKELPARAM(150, 50)},
                                        {top, WM_MOUSEWHEEL, MAKEWPARAM(0, 0xFF88), MAKELPARAM(150, 50)}};
    EXPECT_EQ(g_seen, expected);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(g_seen[0].wParam), -120);
    PlatformSetWheelToFocus(FALSE);
    g_seen.clear();
    PlatformMouseWheel(150, 50, 240);
    EXPECT_EQ(g_seen.front().window, right);
    // The setting is shared, so later tests need it put back. The keys below go to the focus
    // window whatever it says.
    PlatformSetWheelToFocus(TRUE);

    g_seen.clear();
    PlatformKey(0x28, TRUE);
    PlatformCharacter('a');
    PlatformKey(0x28, FALSE);
    EXPECT_EQ(Messages(left), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    DestroyWindow(top);
}

}  // namespace

namespace {

TEST(User32, TheGridsRoutinesLoadByName) {
    HMODULE library = LoadLibraryA("User32.dll");
    ASSERT_NE(library, nullptr);
    struct Case {
        const char* name;
        FARPROC routine;
    };
    // Brings routines of different signatures to one type for the table. They are compared as
    // addresses and never called through it.
    const auto generic = [](auto routine) { return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(routine)); };
    const Case cases[] = {{"SetWindowLongW", generic(&SetWindowLongW)}, {"GetWindowLongW", generic(&GetWindowLongW)},
                          {"SetWindowLongA", generic(&SetWindowLongA)}, {"GetWindowLongA", generic(&GetWindowLongA)},
                          {"DrawTextW", generic(&DrawTextW)}};
    for (const Case& c : cases) {
        // Looking a routine up by name must give the very function the program links to, so that
        // both ways act on the same windows.
        EXPECT_EQ(GetProcAddress(library, c.name), c.routine) << c.name;
    }
    FreeLibrary(library);
}

}  // namespace
