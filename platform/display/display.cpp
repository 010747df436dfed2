// The X11 display: one X window per shown top-level window, an XImage of its picture put
// whenever the picture's generation moves (or X asks), X input turned into the system's input
// at the window's screen position.
#include "platform/display/display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <sys/select.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/extensions.h"
#include "platform/user/user.h"

// Mirrors one window's picture into an X window and turns X events into the platform's input
// calls. PlatformDisplayOpen creates the record, PlatformDisplayPump is then called repeatedly,
// and PlatformDisplayClose releases the X side. Each pump drains events through Handle, runs due
// timers and then repaints, so changes made by either appear in the same pass. Handle doesn't
// draw: it leaves requests in the exposed and closed flags, which the pump reads. The stored width
// and height are shared by Handle and Repaint, so a resize from one side isn't echoed back by the
// other.
struct PlatformDisplay {
    Display* x = nullptr;
    Window xWindow = 0;
    Atom deleteWindow = 0;
    GC gc = nullptr;
    // Borrowed: closing the display leaves this window alone, and it may vanish during any event,
    // so the pump keeps checking it.
    HWND window = nullptr;
    // The size both sides last agreed on. A ConfigureNotify with the same numbers is ignored.
    LONG width = 0;
    LONG height = 0;
    uint64_t shown = 0;  // the picture generation on screen
    bool exposed = false;
    // Once set it stays set, so every later pump returns FALSE too.
    bool closed = false;
    // Kept between repaints so that its storage is reused.
    std::vector<DWORD> picture;
};

namespace {

// Windows virtual keys for the X keys that have one.
UINT VirtualKey(KeySym key) {
    // Both letter cases give the capital's code: XK_c is 'A' + 2, which is 'C'.
    if (key >= XK_a && key <= XK_z) {
        return UINT('A' + (key - XK_a));
    }
    if ((key >= XK_A && key <= XK_Z) || (key >= XK_0 && key <= XK_9)) {
        return UINT(key);
    }
    // Function keys are consecutive in both numberings: F5 gives 0x70 + 4 = 0x74.
    if (key >= XK_F1 && key <= XK_F12) {
        return UINT(0x70 + (key - XK_F1));
    }
    switch (key) {
        case XK_BackSpace: return 0x08;
        case XK_Tab: return 0x09;
        case XK_Return: return 0x0D;
        case XK_Shift_L:
        case XK_Shift_R: return 0x10;
        case XK_Control_L:
        case XK_Control_R: return 0x11;
        case XK_Escape: return 0x1B;
        case XK_space: return 0x20;
        case XK_Prior: return 0x21;
        case XK_Next: return 0x22;
        case XK_End: return 0x23;
        case XK_Home: return 0x24;
        case XK_Left: return 0x25;
        case XK_Up: return 0x26;
        case XK_Right: return 0x27;
        case XK_Down: return 0x28;
        case XK_Delete: return 0x2E;
        // Zero tells Handle to send no key message; the key may still produce a character.
        default: return 0;
    }
}

// One 8-bit channel placed under an X colour mask.
unsigned long Channel(DWORD value, unsigned long mask) {
    // An empty mask has no lowest set bit, and the shift below would be as wide as the type.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // Narrow channels drop low bits, wide ones gain zeros. With mask 0xF800, shift is 11 and bits
    // is 5, so 0xFF becomes 0x1F and ends as 0xF800.
    const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
    return (scaled << shift) & mask;
}

void Repaint(PlatformDisplay& d) {
    LONG width = 0;
    LONG height = 0;
    // Read before the pixels are fetched, so a later change still differs from the recorded number
    // and causes another repaint.
    const uint64_t generation = PlatformPictureGeneration();
    // The first call asks only for the size. This and the other early returns leave shown and
    // exposed untouched, so the next pump tries again.
    if (!PlatformWindowPicture(d.window, nullptr, 0, &width, &height) || width <= 0 || height <= 0) {
        return;
    }
    // The new size is stored before X is asked, so the resulting ConfigureNotify matches and
    // doesn't resize the window again.
    if (width != d.width || height != d.height) {
        d.width = width;
        d.height = height;
        XResizeWindow(d.x, d.xWindow, unsigned(width), unsigned(height));
    }
    d.picture.resize(size_t(width) * size_t(height));
    if (!PlatformWindowPicture(d.window, d.picture.data(), d.picture.size(), nullptr, nullptr)) {
        return;
    }
    const int screen = DefaultScreen(d.x);
    Visual* visual = DefaultVisual(d.x, screen);
    XImage* image = XCreateImage(d.x, visual, unsigned(DefaultDepth(d.x, screen)), ZPixmap, 0, nullptr,
                                 unsigned(width), unsigned(height), 32, 0);
    if (image == nullptr) {
        return;
    }
    std::vector<char> bytes(size_t(image->bytes_per_line) * size_t(height));
    // The image borrows the vector's buffer. XDestroyImage would free whatever data points to, so
    // the pointer must be cleared first.
    image->data = bytes.data();
    // When the visual's layout equals the picture's 0x00RRGGBB words, whole rows are copied;
    // otherwise each pixel is rebuilt from the visual's masks.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && visual->red_mask == 0xFF0000 &&
                        visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
    for (LONG y = 0; y < height; ++y) {
        const DWORD* row = d.picture.data() + size_t(y) * size_t(width);
        if (direct) {
            std::memcpy(bytes.data() + size_t(y) * size_t(image->bytes_per_line), row, size_t(width) * 4);
            continue;
        }
        for (LONG x = 0; x < width; ++x) {
            const DWORD p = row[x];
            XPutPixel(image, x, y,
                      Channel(p >> 16 & 0xFF, visual->red_mask) | Channel(p >> 8 & 0xFF, visual->green_mask) |
                          Channel(p & 0xFF, visual->blue_mask));
        }
    }
    XPutImage(d.x, d.xWindow, d.gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height));
    image->data = nullptr;  // the vector owns the pixels
    XDestroyImage(image);
    d.shown = generation;
    d.exposed = false;
}

// The window's screen position plus a point in the X window.
POINT ScreenPoint(const PlatformDisplay& d, int x, int y) {
    // The offset comes from the platform window, not from where the X window sits on the real
    // screen. With the window at (100, 50), X point (10, 20) becomes (110, 70).
    RECT rect{};
    GetWindowRect(d.window, &rect);
    return POINT{LONG(int64_t(rect.left) + x), LONG(int64_t(rect.top) + y)};
}

void Handle(PlatformDisplay& d, XEvent& event) {
    switch (event.type) {
        case Expose: d.exposed = true; break;
        case ConfigureNotify:  // the person resized the X window: the window takes its size
            // ConfigureNotify also reports moves, so only a changed size counts. If the window
            // ends up at another size, Repaint sees the difference and resizes the X window to
            // fit.
            if (event.xconfigure.width != d.width || event.xconfigure.height != d.height) {
                d.width = event.xconfigure.width;
                d.height = event.xconfigure.height;
                SetWindowPos(d.window, nullptr, 0, 0, d.width, d.height, SWP_NOMOVE | SWP_NOZORDER);
                d.exposed = true;
            }
            break;
        case ClientMessage:
            // The first data word names the window manager's request. Only a flag is set here;
            // destroying the window is left to the caller.
            if (Atom(event.xclient.data.l[0]) == d.deleteWindow) {
                d.closed = true;
            }
            break;
        case MotionNotify: {
            const POINT p = ScreenPoint(d, event.xmotion.x, event.xmotion.y);
            PlatformMouseMove(p.x, p.y);
            break;
        }
        case ButtonPress:
        case ButtonRelease: {
            const POINT p = ScreenPoint(d, event.xbutton.x, event.xbutton.y);
            const BOOL down = event.type == ButtonPress ? TRUE : FALSE;
            // X numbers the middle button 2 and the right one 3, while the platform uses 2 for
            // middle and 1 for right.
            switch (event.xbutton.button) {
                case Button1: PlatformMouseButton(p.x, p.y, 0, down); break;
                case Button2: PlatformMouseButton(p.x, p.y, 2, down); break;
                case Button3: PlatformMouseButton(p.x, p.y, 1, down); break;
                // X reports a wheel notch as a press and a release of button 4 or 5; acting on the
                // press alone counts it once.
                case Button4:
                    if (down) PlatformMouseWheel(p.x, p.y, WHEEL_DELTA);
                    break;
                case Button5:
                    if (down) PlatformMouseWheel(p.x, p.y, -WHEEL_DELTA);
                    break;
                default: break;
            }
            break;
        }
        case KeyPress:
        case KeyRelease: {
            char text[8] = {};
            KeySym key = NoSymbol;
            const int length = XLookupString(&event.xkey, text, sizeof text, &key, nullptr);
            if (const UINT virtualKey = VirtualKey(key); virtualKey != 0) {
                PlatformKey(virtualKey, event.type == KeyPress ? TRUE : FALSE);
            }
            // Unsigned, so that codes from 0x80 up don't turn negative and fail the 0x20 test.
            const auto character = static_cast<unsigned char>(text[0]);
            // Characters follow their key-down and are not sent on release. Of the codes below
            // 0x20, only return, tab and backspace pass, so Escape (0x1B) arrives as a key alone.
            if (event.type == KeyPress && length == 1 && (character >= 0x20 || character == '\r' || character == '\t' ||
                                                          character == '\b')) {
                PlatformCharacter(character);
            }
            break;
        }
        default: break;
    }
}

}  // namespace

extern "C" {

PlatformDisplay* PlatformDisplayOpen(HWND window, const char* displayName, const char* title) {
    RECT rect{};
    // Checked before connecting, so failure leaves nothing to release.
    if (!GetWindowRect(window, &rect)) {
        return nullptr;
    }
    Display* x = XOpenDisplay(displayName);
    if (x == nullptr) {
        return nullptr;
    }
    auto* d = new PlatformDisplay;
    d->x = x;
    d->window = window;
    // X rejects a window with a zero side, hence the minimum of 1.
    d->width = std::max<LONG>(1, rect.right - rect.left);
    d->height = std::max<LONG>(1, rect.bottom - rect.top);
    const int screen = DefaultScreen(x);
    d->xWindow = XCreateSimpleWindow(x, RootWindow(x, screen), 0, 0, unsigned(d->width), unsigned(d->height), 0,
                                     BlackPixel(x, screen), WhitePixel(x, screen));
    XStoreName(x, d->xWindow, title != nullptr ? title : "");
    // Events are selected before the window is mapped, so the first Expose, which triggers the
    // first paint, isn't missed.
    XSelectInput(x, d->xWindow,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                     KeyReleaseMask | StructureNotifyMask);
    // Without this registration a window manager may cut the connection on close, and Xlib would
    // then end the process.
    d->deleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(x, d->xWindow, &d->deleteWindow, 1);
    d->gc = XCreateGC(x, d->xWindow, 0, nullptr);
    XMapWindow(x, d->xWindow);
    XFlush(x);
    return d;
}

BOOL PlatformDisplayPump(PlatformDisplay* d, int timeoutMs) {
    if (d == nullptr || !IsWindow(d->window)) {
        return FALSE;
    }
    // Xlib may already hold events it has read, in which case the socket stays silent; waiting
    // without this check could delay them for the full timeout.
    if (XPending(d->x) == 0 && timeoutMs > 0) {
        const int fd = ConnectionNumber(d->x);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        // Seconds and microseconds: 1500 ms gives 1 and 500000. The wait ends early at the first
        // data from X.
        timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
    while (XPending(d->x) > 0 && !d->closed) {
        XEvent event;
        XNextEvent(d->x, &event);
        Handle(*d, event);
        // The input just delivered may have destroyed the window, so the remaining events must not
        // be handled.
        if (!IsWindow(d->window)) {
            return FALSE;
        }
    }
    // Timers run once per pump, after the wait, so a long timeout also delays them.
    PlatformRunTimers();
    // An expose needs a repaint even when the picture itself hasn't changed.
    if (d->exposed || d->shown != PlatformPictureGeneration()) {
        Repaint(*d);
    }
    XFlush(d->x);
    return d->closed ? FALSE : TRUE;
}

void PlatformDisplayClose(PlatformDisplay* d) {
    if (d == nullptr) {
        return;
    }
    // The context and window go before the connection they belong to.
    XFreeGC(d->x, d->gc);
    XDestroyWindow(d->x, d->xWindow);
    XCloseDisplay(d->x);
    delete d;
}

unsigned long PlatformDisplayXWindow(const PlatformDisplay* d) { return d == nullptr ? 0 : d->xWindow; }

}  // extern "C"
