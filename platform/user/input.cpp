// Mouse and keyboard input as the system delivers it: to the capture or the window under the
// mouse (client coordinates in lParam), the wheel to the focus or the window under the mouse,
// keys to the focus.
#include "platform/extensions.h"
#include "platform/user/window_internal.h"

namespace platform::user {

namespace {

struct InputState {
    UINT buttons = 0;  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON held
    bool shift = false;
    bool control = false;
    bool wheelToFocus = true;  // Windows XP sends the wheel to the focus window
};

InputState g_input;

constexpr UINT kVirtualShift = 0x10;
constexpr UINT kVirtualControl = 0x11;

WPARAM Keys() {
    return g_input.buttons | (g_input.shift ? MK_SHIFT : 0u) | (g_input.control ? MK_CONTROL : 0u);
}

// The capture, else the window under the point; null over the bare desktop.
HWND MouseTarget(LONG x, LONG y) {
    if (const HWND capture = GetCapture(); capture != nullptr) {
        return capture;
    }
    const HWND under = WindowFromPoint(POINT{x, y});
    return under == GetDesktopWindow() ? nullptr : under;
}

void SendMouse(UINT message, LONG x, LONG y) {
    const HWND target = MouseTarget(x, y);
    if (target == nullptr) {
        return;
    }
    POINT point{x, y};
    ScreenToClient(target, &point);
    Send(target, message, Keys(), MAKELPARAM(point.x, point.y));
}

}  // namespace

}  // namespace platform::user

namespace user = platform::user;

extern "C" {

void PlatformMouseMove(LONG x, LONG y) { user::SendMouse(WM_MOUSEMOVE, x, y); }

void PlatformMouseButton(LONG x, LONG y, int button, BOOL down) {
    static constexpr UINT kMasks[3] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
    static constexpr UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static constexpr UINT kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    if (button < 0 || button > 2) {
        return;
    }
    if (down != FALSE) {
        user::g_input.buttons |= kMasks[button];
        user::SendMouse(kDown[button], x, y);
    } else {
        user::g_input.buttons &= ~kMasks[button];
        user::SendMouse(kUp[button], x, y);
    }
}

void PlatformMouseWheel(LONG x, LONG y, int delta) {
    HWND target = nullptr;
    if (user::g_input.wheelToFocus) {
        target = GetFocus();
    }
    if (target == nullptr) {
        target = user::MouseTarget(x, y);
    }
    if (target != nullptr) {
        const auto notches = WORD(uint32_t(delta) & 0xFFFF);
        user::Send(target, WM_MOUSEWHEEL, MAKEWPARAM(user::Keys(), notches), MAKELPARAM(x, y));
    }
}

void PlatformKey(UINT virtualKey, BOOL down) {
    if (virtualKey == user::kVirtualShift) {
        user::g_input.shift = down != FALSE;
    } else if (virtualKey == user::kVirtualControl) {
        user::g_input.control = down != FALSE;
    }
    if (const HWND focus = GetFocus()) {
        user::Send(focus, down != FALSE ? WM_KEYDOWN : WM_KEYUP, virtualKey,
                   down != FALSE ? LPARAM(1) : LPARAM(0xC0000001u));
    }
}

void PlatformCharacter(UINT character) {
    if (const HWND focus = GetFocus()) {
        user::Send(focus, WM_CHAR, character, 1);
    }
}

void PlatformSetWheelToFocus(BOOL toFocus) { user::g_input.wheelToFocus = toFocus != FALSE; }

}  // extern "C"
