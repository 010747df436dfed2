// The X11 display under a private Xvfb server: the X window shows the window's picture pixel
// for pixel and follows its changes; X buttons, wheel, keys and closing reach the window.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <memory>
#include <string>

#include "platform/display/display.h"
#include "platform/win32.h"
#include "tests/support/xvfb.h"
#include "tests/platform/user/leak_guard.h"
#include "tests/platform/user/recorder.h"

namespace {

using platform::test::g_seen;
using platform::test::Messages;
using platform::test::Seen;

// Connects a platform window to an X server and checks both directions: pixels read back from the
// X window against the window's own picture, and X events sent to it against the messages recorded
// in g_seen. One Xvfb serves the whole run, and its name is kept here for the tests to open. The
// display under test and the test's own client reach that server separately, so picture and resize
// checks pump and poll instead of comparing once. g_seen is shared, so it is cleared before the
// input whose messages are checked.
std::string g_displayName;

// The suite's own Xvfb, for as long as it runs.
class Xvfb : public ::testing::Environment {
public:
    void SetUp() override {
        server_ = std::make_unique<test_support::Xvfb>();
        // On failure g_displayName stays empty, which the fixture's SetUp checks before it opens
        // anything.
        ASSERT_FALSE(server_->name().empty()) << "Xvfb did not start (apt-get install xvfb)";
        g_displayName = server_->name();
    }
    void TearDown() override { server_.reset(); }

private:
    std::unique_ptr<test_support::Xvfb> server_;
};

// The variable exists so that registration runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment and deletes it.
const auto* const g_xvfb = ::testing::AddGlobalTestEnvironment(new Xvfb);

class Displays : public platform::test::LeakGuard {
protected:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 80;

    void SetUp() override {
        // The guard is set up first and torn down last, so everything the fixture creates and
        // destroys falls between the two.
        LeakGuard::SetUp();
        ASSERT_FALSE(g_displayName.empty());
        platform::test::RegisterRecorderClass();
        window_ = CreateWindowExW(0, WIDE_TEXT("RecorderClass"), nullptr, WS_VISIBLE, 300, 200, kWidth, kHeight,
                                  nullptr, nullptr, nullptr, nullptr);
        // The bar covers x 104 to 119 over the full height. As a child of window_, it sends its
        // scroll messages there.
        bar_ = CreateWindowExA(0, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, kWidth - 16, 0, 16, kHeight,
                               window_, nullptr, nullptr, nullptr);
        Paint(RGB(40, 120, 200));
        x_ = XOpenDisplay(g_displayName.c_str());
        ASSERT_NE(x_, nullptr);
        display_ = PlatformDisplayOpen(window_, g_displayName.c_str(), "display test");
        ASSERT_NE(display_, nullptr);
        xWindow_ = PlatformDisplayXWindow(display_);
        WaitUntilShown();
        // Drops the messages of creation and first painting, so a test sees only what it causes.
        g_seen.clear();
    }
    void TearDown() override {
        PlatformDisplayClose(display_);
        // TearDown also runs after an ASSERT has stopped SetUp, so x_ may still be null.
        if (x_ != nullptr) {
            XCloseDisplay(x_);
        }
        DestroyWindow(window_);
        // A window class can be unregistered only once no window of it is left, hence after
        // DestroyWindow.
        UnregisterClassW(WIDE_TEXT("RecorderClass"), nullptr);
        LeakGuard::TearDown();
    }

    void Paint(COLORREF colour) {
        HDC dc = GetDC(window_);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        SetBkMode(dc, TRANSPARENT);
        // The text starts at x = 4 and ends 20 pixels before the right edge, so it stays off the
        // bar and leaves x = 2 plain background for the colour checks.
        RECT text{4, 4, kWidth - 20, kHeight};
        DrawTextA(dc, "Shown on X", -1, &text, DT_WORDBREAK | DT_NOPREFIX);
        ReleaseDC(window_, dc);
    }
    // The X window's pixels as 0x00RRGGBB; empty before it can be read.
    std::vector<DWORD> Screen() {
        XImage* image = XGetImage(x_, xWindow_, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        std::vector<DWORD> pixels;
        if (image == nullptr) {
            return pixels;
        }
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                pixels.push_back(DWORD(XGetPixel(image, x, y) & 0xFFFFFF));
            }
        }
        XDestroyImage(image);
        return pixels;
    }
    std::vector<DWORD> Picture() {
        return platform::test::PictureOf(window_).pixels;
    }
    // Pumps until the X window shows the picture (or gives up after a few seconds).
    bool WaitUntilShown() {
        for (int i = 0; i < 100; ++i) {
            PlatformDisplayPump(display_, 20);
            XSync(x_, False);
            // An X window that cannot be read yet gives an empty vector, which differs from the
            // picture and simply costs another round.
            if (Screen() == Picture()) {
                return true;
            }
        }
        return false;
    }
    // The event is taken by value, so the caller can change its copy and send it again, as the key
    // test does.
    void Send(XEvent event, long mask) {
        event.xany.display = x_;
        event.xany.window = xWindow_;
        XSendEvent(x_, xWindow_, False, mask, &event);
        XSync(x_, False);  // the server has passed it on
        PlatformDisplayPump(display_, 1000);
    }
    void Button(int button, int x, int y, bool down) {
        XEvent event{};
        event.xbutton.type = down ? ButtonPress : ButtonRelease;
        event.xbutton.root = DefaultRootWindow(x_);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = unsigned(button);
        event.xbutton.same_screen = True;
        Send(event, down ? ButtonPressMask : ButtonReleaseMask);
    }

    HWND window_ = nullptr;
    HWND bar_ = nullptr;
    Display* x_ = nullptr;
    PlatformDisplay* display_ = nullptr;
    Window xWindow_ = 0;
};

TEST_F(Displays, TheXWindowShowsThePictureAndFollowsIt) {
    ASSERT_TRUE(WaitUntilShown());
    const std::vector<DWORD> first = Screen();
    // Index 40 * 120 + 2 is the pixel (2, 40). RGB(40, 120, 200) is 28, 78, C8 in hex, read here
    // with red highest.
    EXPECT_EQ(first[size_t(40 * kWidth + 2)], 0x2878C8u);
    Paint(RGB(200, 30, 30));
    // Moving the thumb changes the child's pixels too, so the next wait also covers a child
    // control's repaint.
    SetScrollPos(bar_, SB_CTL, 60, TRUE);
    ASSERT_TRUE(WaitUntilShown());
    EXPECT_EQ(Screen()[size_t(40 * kWidth + 2)], 0xC81E1Eu);
}

TEST_F(Displays, ButtonsWheelAndKeysReachTheWindow) {
    Button(Button1, kWidth - 8, kHeight - 4, true);  // the scroll bar's down arrow
    Button(Button1, kWidth - 8, kHeight - 4, false);
    std::vector<WPARAM> scrolls;
    for (const Seen& seen : g_seen) {
        if (seen.window == window_ && seen.message == WM_VSCROLL) {
            scrolls.push_back(seen.wParam);
        }
    }
    // The press gives the line step and the release gives the end of scrolling. Other recorded
    // messages were filtered out above.
    EXPECT_EQ(scrolls, (std::vector<WPARAM>{SB_LINEDOWN, SB_ENDSCROLL}));

    g_seen.clear();
    Button(Button4, 10, 10, true);
    Button(Button4, 10, 10, false);
    Button(Button5, 10, 10, true);
    // X reports the wheel as buttons 4 (up) and 5 (down). Three events give two messages, because
    // the release of button 4 adds none.
    ASSERT_EQ(Messages(window_), (std::vector<UINT>{WM_MOUSEWHEEL, WM_MOUSEWHEEL}));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(g_seen[0].wParam), 120);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(g_seen[1].wParam), -120);
    EXPECT_EQ(g_seen[0].lParam, MAKELPARAM(310, 210));  // screen coordinates of the window

    // Key messages go to the focus window, so focus is set first and the messages that causes are
    // cleared.
    SetFocus(window_);
    g_seen.clear();
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.root = DefaultRootWindow(x_);
    // Keycodes depend on the server's keyboard mapping, so the code is looked up and not written
    // as a number.
    key.xkey.keycode = XKeysymToKeycode(x_, XK_Down);
    key.xkey.same_screen = True;
    Send(key, KeyPressMask);
    key.xkey.type = KeyRelease;
    Send(key, KeyReleaseMask);
    // 0x28 is VK_DOWN. The low word of lParam is a repeat count of 1; on release, bits 30 and 31
    // say that the key was down and is going up.
    const std::vector<Seen> expected = {{window_, WM_KEYDOWN, 0x28, 1}, {window_, WM_KEYUP, 0x28, LPARAM(0xC0000001u)}};
    EXPECT_EQ(g_seen, expected);
    SetFocus(nullptr);
}

// The person resizing the X window resizes the window, whose new picture the X window shows.
TEST_F(Displays, ResizingTheXWindowResizesTheWindow) {
    XResizeWindow(x_, xWindow_, kWidth + 40, kHeight + 10);
    XSync(x_, False);
    RECT rect{};
    // The rectangle starts as all zeros, so at least one pump happens before the width can match.
    for (int i = 0; i < 100 && rect.right - rect.left != kWidth + 40; ++i) {
        PlatformDisplayPump(display_, 20);
        GetWindowRect(window_, &rect);
    }
    EXPECT_EQ(rect.left, 300);
    EXPECT_EQ(rect.top, 200);
    EXPECT_EQ(rect.right - rect.left, kWidth + 40);
    EXPECT_EQ(rect.bottom - rect.top, kHeight + 10);
}

TEST_F(Displays, ClosingTheXWindowEndsThePump) {
    EXPECT_TRUE(PlatformDisplayPump(display_, 0));
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(x_, "WM_DELETE_WINDOW", False));
    close.xany.display = x_;
    close.xany.window = xWindow_;
    // With an empty mask the X server sends the event to the client that created the window, which
    // is how a window manager's close request arrives.
    XSendEvent(x_, xWindow_, False, NoEventMask, &close);
    XFlush(x_);
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = PlatformDisplayPump(display_, 20) == FALSE;
    }
    EXPECT_TRUE(ended);
}

TEST(DisplayOpen, NeedsAWindowAndADisplay) {
    // The first open has a display but a handle that is no window; the second has a real window
    // but no server to reach.
    EXPECT_EQ(PlatformDisplayOpen(reinterpret_cast<HWND>(0x77), g_displayName.c_str(), "x"), nullptr);
    HWND window = CreateWindowExA(0, "SCROLLBAR", nullptr, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(PlatformDisplayOpen(window, ":4095", "x"), nullptr);
    EXPECT_FALSE(PlatformDisplayPump(nullptr, 0));
    DestroyWindow(window);
}

}  // namespace
