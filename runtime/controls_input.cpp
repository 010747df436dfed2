// The host's window procedures: input the system delivers to a host window or to a control's
// own window becomes the control's behaviour callbacks and host events, and the wheel reaches
// a control exactly once.
#include <algorithm>

#ifdef _WIN32
#include <windowsx.h>  // GET_X_LPARAM, GET_Y_LPARAM
#endif

#include "runtime/classes.h"
#include "runtime/controls.h"

namespace rt {

// How a wheel notch reaches a control, once:
// - as the wheel callback, one call per notch with delta +1 (toward the user) or -1, when the
//   host is 5.5 or later and the control's behaviour has a wheel callback;
// - otherwise as one WM_MOUSEWHEEL (120 per notch away from the user, as Windows counts) sent
//   to the control's own window, where a subclassing control sees it.
// The system's wheel arrives at the focus window. At the host window (where a control that takes
// the focus puts it) it goes to that window's control while the control has the host's focus, by
// the rule above. The control window's own procedure, the one a subclassing control passes
// messages on to, swallows WM_MOUSEWHEEL: it neither calls back nor lets the default procedure
// hand the message up to the host window, which would deliver it a second time.
// A turn counts at most the notches one WM_MOUSEWHEEL can carry (273 each way).
void DeliverWheel(ControlRecord& record, int32_t x, int32_t y, int32_t notches) {
    constexpr int32_t kMostNotches = INT16_MAX / WHEEL_DELTA;
    notches = std::clamp(notches, -kMostNotches, kMostNotches);
    const REALcontrolBehaviour* behaviour = record.control->behaviour;
    if (Host::get().version() >= 5.5 && behaviour != nullptr && behaviour->mouseWheelFunction != nullptr) {
        const int32_t step = notches > 0 ? 1 : -1;
        for (int32_t i = 0; i < notches * step; ++i) {
            if (FindControlRecord(record.instance) == nullptr) {
                return;
            }
            behaviour->mouseWheelFunction(record.instance, x, y, step);
        }
        return;
    }
    if (record.child == nullptr || notches == 0) {
        return;
    }
    const int16_t delta = static_cast<int16_t>(-notches * WHEEL_DELTA);
    POINT point{x, y};
    ClientToScreen(record.top, &point);
    SendMessageW(record.child, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(point.x, point.y));
}

namespace {

// The control's own handler of a host event ("mousemove", "mouseexit"), null when it has none.
REALproc EventInstanceFunction(const ControlRecord& record, const char* lowerName) {
    const REALcontrol& control = *record.control;
    for (uint32_t i = 0; control.eventInstances != nullptr && i < control.eventInstanceCount; ++i) {
        const REALeventInstance& entry = control.eventInstances[i];
        if (entry.name != nullptr && Lower(entry.name) == lowerName) {
            return entry.function;
        }
    }
    return nullptr;
}

}  // namespace

void RaiseMouseMove(ControlRecord& record, int32_t x, int32_t y) {
    record.mouseInside = true;
    if (REALproc function = EventInstanceFunction(record, "mousemove")) {
        reinterpret_cast<void (*)(REALcontrolInstance, int32_t, int32_t)>(function)(record.instance, x, y);
    }
}

void RaiseMouseExit(ControlRecord& record) {
    record.mouseInside = false;
    if (REALproc function = EventInstanceFunction(record, "mouseexit")) {
        reinterpret_cast<void (*)(REALcontrolInstance)>(function)(record.instance);
    }
}

namespace {

int32_t MouseModifiers(WPARAM keys) {
    return ((keys & MK_SHIFT) != 0 ? kModifierShift : 0) | ((keys & MK_CONTROL) != 0 ? kModifierCommand : 0);
}

// A message's point in the control's window as parent (host window) coordinates, which stop at
// the ends of 32 bits.
int32_t Parent(int32_t origin, int offset) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(origin) + offset, INT32_MIN, INT32_MAX));
}
int32_t ParentX(const ControlRecord& record, LPARAM lParam) { return Parent(record.bounds.left, GET_X_LPARAM(lParam)); }
int32_t ParentY(const ControlRecord& record, LPARAM lParam) { return Parent(record.bounds.top, GET_Y_LPARAM(lParam)); }

const REALcontrolBehaviour* Behaviour(const ControlRecord& record) { return record.control->behaviour; }

// Keys reach the focused control as key-down callbacks: the virtual key is both the character
// code and the key code (the arrow keys are 0x25 to 0x28).
LRESULT KeyDown(ControlRecord& record, WPARAM key) {
    const REALcontrolBehaviour* behaviour = Behaviour(record);
    const int32_t virtualKey = static_cast<int32_t>(key & 0xFFFF);
    if (behaviour != nullptr && behaviour->keyDownFunction != nullptr) {
        behaviour->keyDownFunction(record.instance, virtualKey, virtualKey, 0);
    }
    return 0;
}

LRESULT CALLBACK HostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ControlRecord* record = FindControlByWindow(window);
    if (record == nullptr || record->top != window) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
        case WM_MOUSEMOVE:
            if (record->mouseInside) {
                RaiseMouseExit(*record);
            }
            return 0;
        case WM_MOUSEWHEEL:
            if (record->focused) {
                POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ScreenToClient(window, &point);
                DeliverWheel(*record, point.x, point.y, -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
            }
            return 0;
        case WM_KEYDOWN:
            return record->focused ? KeyDown(*record, wParam) : 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The control's own window: a click the control accepts holds the mouse until the button goes
// up, and the moves in between are drags; other moves are the control's mouse-move event.
LRESULT CALLBACK ControlWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ControlRecord* record = FindControlByWindow(window);
    if (record == nullptr || record->child != window) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    const REALcontrolBehaviour* behaviour = Behaviour(*record);
    switch (message) {
        case WM_LBUTTONDOWN:
            if (behaviour != nullptr && behaviour->clickFunction != nullptr &&
                behaviour->clickFunction(record->instance, ParentX(*record, lParam), ParentY(*record, lParam),
                                         MouseModifiers(wParam))) {
                if (ControlRecord* still = FindControlByWindow(window)) {
                    still->mouseHeld = true;
                    SetCapture(window);
                }
            }
            return 0;
        case WM_MOUSEMOVE:
            if (!record->mouseHeld) {
                RaiseMouseMove(*record, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            } else if (behaviour != nullptr && behaviour->mouseDragFunction != nullptr) {
                behaviour->mouseDragFunction(record->instance, ParentX(*record, lParam), ParentY(*record, lParam));
            }
            return 0;
        case WM_LBUTTONUP:
            if (record->mouseHeld) {
                record->mouseHeld = false;
                ReleaseCapture();
                if (behaviour != nullptr && behaviour->mouseUpFunction != nullptr) {
                    behaviour->mouseUpFunction(record->instance, ParentX(*record, lParam), ParentY(*record, lParam));
                }
            }
            return 0;
        case WM_MOUSEWHEEL:
            return 0;
        case WM_KEYDOWN:
            return KeyDown(*record, wParam);
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

LPCWSTR Registered(LPCWSTR name, WNDPROC procedure, int background) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(background + 1));
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
    return name;
}

}  // namespace

LPCWSTR HostWindowClass() {
    static LPCWSTR name = Registered(WIDE_TEXT("RuntimeHostWindow"), &HostWindowProcedure, COLOR_BTNFACE);
    return name;
}

LPCWSTR ControlWindowClass() {
    static LPCWSTR name = Registered(WIDE_TEXT("RuntimeControlWindow"), &ControlWindowProcedure, COLOR_WINDOW);
    return name;
}

}  // namespace rt
