// tabulon's live window under a private Xvfb server: the CSV file shown, scrolled by its bar
// and the wheel, a cell selected by a click and moved by a key, laid out again when the window
// is resized, and closing the window ends the program. Skipped only when no X server starts.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/xvfb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 300;
constexpr int kHeight = 200;

// The tool running with DISPLAY set; killed if a test ends before it does.
class Running {
public:
    Running(const std::vector<std::string>& args, const std::string& display, const fs::path& dir) {
        std::vector<std::string> all = {TABULON_TOOL};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> environment = {"DISPLAY=" + display};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (std::string(*entry).rfind("DISPLAY=", 0) != 0) environment.emplace_back(*entry);
        }
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Running() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    // The exit status once it has ended within `seconds`, else -1.
    int waitForExit(int seconds) {
        for (int i = 0; i < seconds * 50 && pid_ > 0; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

bool Eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class Screen {
public:
    explicit Screen(Display* x) : x_(x) {}

    // The top-level window named `title`, 0 until it exists.
    Window find(const std::string& title) const {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count) == 0) return 0;
        for (unsigned i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            if (XFetchName(x_, children[i], &name) != 0 && name != nullptr) {
                if (title == name) found = children[i];
                XFree(name);
            }
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    // The window's pixels as 0x00RRGGBB rows; empty when it cannot be read at that size.
    std::vector<uint32_t> pixels(Window window, int width, int height) const {
        XSync(x_, False);
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(x_, window, &attributes) == 0 || attributes.width != width ||
            attributes.height != height || attributes.map_state != IsViewable) {
            return {};
        }
        XImage* image = XGetImage(x_, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (image == nullptr) return {};
        std::vector<uint32_t> out;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) out.push_back(uint32_t(XGetPixel(image, x, y) & 0xFFFFFF));
        }
        XDestroyImage(image);
        return out;
    }

    void send(Window window, XEvent event, long mask) const {
        event.xany.display = x_;
        event.xany.window = window;
        XSendEvent(x_, window, False, mask, &event);
        XSync(x_, False);
    }
    void button(Window window, unsigned button, int x, int y) const {
        for (const bool down : {true, false}) {
            XEvent event{};
            event.xbutton.type = down ? ButtonPress : ButtonRelease;
            event.xbutton.root = DefaultRootWindow(x_);
            event.xbutton.x = x;
            event.xbutton.y = y;
            event.xbutton.button = button;
            event.xbutton.same_screen = True;
            send(window, event, down ? ButtonPressMask : ButtonReleaseMask);
        }
    }
    void key(Window window, KeySym symbol) const {
        for (const bool down : {true, false}) {
            XEvent event{};
            event.xkey.type = down ? KeyPress : KeyRelease;
            event.xkey.root = DefaultRootWindow(x_);
            event.xkey.keycode = XKeysymToKeycode(x_, symbol);
            event.xkey.same_screen = True;
            send(window, event, down ? KeyPressMask : KeyReleaseMask);
        }
    }
    void close(Window window) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(x_, "WM_DELETE_WINDOW", False));
        send(window, event, NoEventMask);
    }

private:
    Display* x_;
};

// The rows' strip of a picture kWidth wide: rows y0 .. y1 - 1.
std::vector<uint32_t> Strip(const std::vector<uint32_t>& pixels, int width, int y0, int y1) {
    if (pixels.empty()) return {};
    return std::vector<uint32_t>(pixels.begin() + y0 * width, pixels.begin() + y1 * width);
}

// The 16 x 16 box at (left, top) of a picture `width` wide; empty for an empty picture.
std::vector<uint32_t> Box(const std::vector<uint32_t>& pixels, int width, int left, int top) {
    std::vector<uint32_t> box;
    for (int y = top; y < top + 16 && !pixels.empty(); ++y) {
        box.insert(box.end(), pixels.begin() + y * width + left, pixels.begin() + y * width + left + 16);
    }
    return box;
}

TEST(TabulonLiveWindow, OpensScrollsSelectsResizesAndCloses) {
    test_support::Xvfb xvfb;
    if (xvfb.name().empty()) GTEST_SKIP() << "no X server could be started (Xvfb, from scripts/deps.sh)";
    char pattern[] = "/tmp/tabulon-live-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    {
        std::ofstream csv(dir / "rows.csv", std::ios::binary);
        csv << "the number column,the word column\r\n";
        for (int i = 1; i <= 200; ++i) csv << i << ",word " << i << "\r\n";
    }
    Display* x = XOpenDisplay(xvfb.name().c_str());
    ASSERT_NE(x, nullptr);
    const Screen screen(x);
    {
        Running tabulon({"rows.csv", "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)}, xvfb.name(), dir);
        ASSERT_TRUE(tabulon.started());
        Window window = 0;
        ASSERT_TRUE(Eventually([&] { return (window = screen.find("tabulon - rows.csv")) != 0; }));
        std::vector<uint32_t> shown;
        // Shown: the header's background above white cells.
        ASSERT_TRUE(Eventually([&] {
            shown = screen.pixels(window, kWidth, kHeight);
            return !shown.empty() && shown[size_t(40 * kWidth + 60)] == 0xFFFFFF && shown[size_t(8 * kWidth + 2)] != 0;
        }));
        // Painting has finished once two captures in a row agree.
        ASSERT_TRUE(Eventually([&] {
            std::vector<uint32_t> again = screen.pixels(window, kWidth, kHeight);
            const bool settled = again == shown;
            shown = std::move(again);
            return settled;
        }));
        const std::vector<uint32_t> firstRows = Strip(shown, kWidth, 17, 64);
        const auto rowsShown = [&] { return Strip(screen.pixels(window, kWidth, kHeight), kWidth, 17, 64); };

        // The bar's down arrow scrolls; the wheel toward the person scrolls back. On a loaded
        // machine the arrow's press may last long enough to repeat, so up to three notches.
        screen.button(window, Button1, kWidth - 8, kHeight - 16 - 8);
        EXPECT_TRUE(Eventually([&] { return rowsShown() != firstRows; }));
        bool back = false;
        for (int notch = 0; notch < 3 && !back; ++notch) {
            screen.button(window, Button4, 60, 60);
            back = Eventually([&] { return rowsShown() == firstRows; });
        }
        EXPECT_TRUE(back);

        // A click selects the cell under it; the down arrow key moves the selection a row.
        const auto at = [&](int px, int py) {
            const std::vector<uint32_t> now = screen.pixels(window, kWidth, kHeight);
            return now.empty() ? 0xDEADBEEFu : now[size_t(py * kWidth + px)];
        };
        screen.button(window, Button1, 60, 56);  // row 3 of the first column
        EXPECT_TRUE(Eventually([&] { return at(60, 56) != 0xFFFFFF; })) << "row 3 selected";
        const uint32_t selected = at(60, 56);
        screen.key(window, XK_Down);
        EXPECT_TRUE(Eventually([&] { return at(60, 72) == selected && at(60, 56) == 0xFFFFFF; })) << "row 4 selected";

        // Resized, the grid lays out again: the vertical bar's up arrow moves to the new right edge.
        const std::vector<uint32_t> arrow = Box(screen.pixels(window, kWidth, kHeight), kWidth, kWidth - 16, 17);
        ASSERT_FALSE(arrow.empty());
        XResizeWindow(x, window, kWidth + 100, kHeight + 50);
        XSync(x, False);
        EXPECT_TRUE(Eventually([&] {
            const std::vector<uint32_t> resized = screen.pixels(window, kWidth + 100, kHeight + 50);
            return Box(resized, kWidth + 100, kWidth + 84, 17) == arrow && Box(resized, kWidth + 100, kWidth - 16, 17) != arrow;
        }));

        screen.close(window);
        EXPECT_EQ(tabulon.waitForExit(10), 0) << "closing the window ends the program";
    }
    XCloseDisplay(x);
    fs::remove_all(dir);
}

}  // namespace
