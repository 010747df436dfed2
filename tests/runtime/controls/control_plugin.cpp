// A small plug-in with one control, "Probe": every behaviour callback writes a line to a log
// (read and cleared by the global method ProbeLog) and raises a BASIC event with its
// arguments; a few methods reach the host's control routines and subclass the control's window.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/host_routines.h"
#include "platform/win32.h"

namespace {

// One log for all instances, living as long as the plug-in stays loaded. It keeps growing until
// ProbeLog empties it, so lines of one test reach the next unless the log is read in between.
std::string g_log;

void Log(const std::string& line) { g_log += line + "\n"; }

// The enumerators index both g_events and ProbeData::handlers, so their order must be that of the
// declarations in g_events. kEventCount has to stay last, as it gives both arrays their size.
enum Event {
    kMouseDown, kMouseDrag, kMouseUp, kKeyDown, kScrolled, kGotFocus, kLostFocus, kStateChanged, kMeasure,
    kDescribe, kOpened, kEventCount
};

// These texts fix the C signature of each handler: the instance comes first, then Integer as
// int32_t, Color as uint32_t, ByRef Integer as int32_t* and so on. A change here needs the same
// change in the matching Handler<...> call. The host is asked for a handler by the address of its
// entry in this table.
REALevent g_events[kEventCount] = {
    {"MouseDown(x as Integer, y as Integer, modifiers as Integer) as Boolean"},
    {"MouseDrag(x as Integer, y as Integer)"},
    {"MouseUp(x as Integer, y as Integer)"},
    {"KeyDown(charCode as Integer, keyCode as Integer) as Boolean"},
    {"Scrolled(delta as Integer)"},
    {"GotFocus"},
    {"LostFocus"},
    {"StateChanged(bits as Integer, enabled as Boolean, visible as Boolean, active as Boolean)"},
    {"Measure(scale as Double, tint as Color, ByRef size as Integer) as Double"},
    {"Describe(value as String) as String"},
    {"Opened"},
};

// The plug-in's part of each instance; g_control tells the host its size. The window is filled in
// by Redraw, so whatever uses it requires a paint first.
struct ProbeData {
    REALproc handlers[kEventCount];
    WNDPROC previous;  // the window procedure replaced by Subclass
    HWND window;       // the control's window, known from the first paint
};

// Declared ahead of its definition because the callbacks need g_control to find their data, while
// g_control in turn refers to the callbacks.
REALcontrol& ProbeControl();
ProbeData* Probe(REALobject instance) { return REALInstanceData<ProbeData>(instance, ProbeControl()); }

// Turns the stored pointer into a callable one, or null when the event has no handler, so callers
// test it before the call. The compiler cannot check the signature against the declaration in
// g_events.
template <typename Signature>
Signature* Handler(REALobject instance, Event event) {
    return reinterpret_cast<Signature*>(Probe(instance)->handlers[event]);
}

std::string Text(const char* format, int a = 0, int b = 0, int c = 0) {
    char line[128];
    // Formats with fewer than three conversions are fine, since printf functions ignore surplus
    // arguments. The size limit makes snprintf cut a long line instead of overrunning the buffer.
    std::snprintf(line, sizeof line, format, a, b, c);
    return line;
}

// The handlers are fetched at construction on hosts before 5.5, at open on later ones.
void FetchHandlers(REALobject instance) {
    for (int i = 0; i < kEventCount; ++i) {
        Probe(instance)->handlers[i] = GetEventInstance(instance, &g_events[i]);
    }
}

void Constructor(REALobject instance) {
    ProbeControl().spare[1] = ProbeControl().forSystemUse;
    // controls_test.cpp expects "construct offset 32" here, so the host must have placed the
    // instance data before it runs a constructor.
    Log(Text("construct offset %d", int(ProbeControl().forSystemUse)));
    // This test and the one in Open are exact opposites, so the handlers are fetched once on
    // either kind of host.
    if (REALGetRBVersion() < 5.5) {
        FetchHandlers(instance);
    }
}

void Destructor(REALobject) { Log("destroy"); }

void Open(REALobject instance) {
    // The fetch has to come before the Opened event is raised below, since that reads the table
    // just filled.
    if (REALGetRBVersion() >= 5.5) {
        FetchHandlers(instance);
    }
    Log("open");
    if (auto* opened = Handler<void(REALobject)>(instance, kOpened)) {
        opened(instance);
    }
}

void Close(REALobject) { Log("close"); }

// Fills the window red (COLORREF 0x0000FF) and reports the bounds the host gives.
void Redraw(REALobject instance, REALgraphics graphics) {
    const HDC dc = static_cast<HDC>(REALGraphicsDC(graphics));
    // The device context is the only way by which the control learns its own window. HostInfo,
    // Subclass and ProbeWindowProc rely on the handle kept here.
    Probe(instance)->window = WindowFromDC(dc);
    REALrect16 bounds{};
    GetControlBounds(instance, &bounds);
    // The bounds are in the coordinates of the host window, but drawing starts at the control's
    // own corner, so only the differences count: left 10 and right 50 give a width of 40.
    const RECT area{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    const HBRUSH red = CreateSolidBrush(0x0000FF);
    FillRect(dc, &area, red);
    DeleteObject(red);
    Log(Text("redraw %dx%d", area.right, area.bottom));
}

bool Click(REALobject instance, int32_t x, int32_t y, int32_t modifiers) {
    Log(Text("click %d,%d m%d", x, y, modifiers));
    auto* mouseDown = Handler<bool(REALobject, int32_t, int32_t, int32_t)>(instance, kMouseDown);
    // The result is the reverse of the handler's: true from BASIC means that the event was dealt
    // with, and the callback then answers false, which ends the click without drag or mouse-up.
    // With no handler the answer is true.
    return !(mouseDown != nullptr && mouseDown(instance, x, y, modifiers));
}

void Drag(REALobject instance, int32_t x, int32_t y) {
    Log(Text("drag %d,%d", x, y));
    if (auto* mouseDrag = Handler<void(REALobject, int32_t, int32_t)>(instance, kMouseDrag)) {
        mouseDrag(instance, x, y);
    }
}

void MouseUp(REALobject instance, int32_t x, int32_t y) {
    Log(Text("up %d,%d", x, y));
    if (auto* mouseUp = Handler<void(REALobject, int32_t, int32_t)>(instance, kMouseUp)) {
        mouseUp(instance, x, y);
    }
}

bool KeyDown(REALobject instance, int32_t charCode, int32_t keyCode, int32_t modifiers) {
    Log(Text("key %d %d m%d", charCode, keyCode, modifiers));
    auto* keyDown = Handler<bool(REALobject, int32_t, int32_t)>(instance, kKeyDown);
    // Unlike in Click the handler's answer is passed on unchanged, and no handler means false. The
    // modifiers appear in the log alone, as the event does not declare them.
    return keyDown != nullptr && keyDown(instance, charCode, keyCode);
}

bool Wheel(REALobject instance, int32_t x, int32_t y, int32_t delta) {
    Log(Text("wheel %d,%d d%d", x, y, delta));
    if (auto* scrolled = Handler<void(REALobject, int32_t)>(instance, kScrolled)) {
        scrolled(instance, delta);
    }
    // Reports the wheel as handled whether or not Scrolled has a handler.
    return true;
}

void GainedFocus(REALobject instance) {
    // Logs the focus as the host reports it during the callback. The tests expect 1 here and 0 in
    // LostFocus, so the host has to update its state before it calls.
    Log(Text("gained focus %d", REALGetControlFocus(instance)));
    if (auto* gotFocus = Handler<void(REALobject)>(instance, kGotFocus)) {
        gotFocus(instance);
    }
}

void LostFocus(REALobject instance) {
    Log(Text("lost focus %d", REALGetControlFocus(instance)));
    if (auto* lostFocus = Handler<void(REALobject)>(instance, kLostFocus)) {
        lostFocus(instance);
    }
}

void StateChanged(REALobject instance, uint32_t bits) {
    const bool enabled = controlEnabledGetter(instance, 0);
    // A control counts as visible when both it and its tab panel are, so hiding either one gives
    // false.
    const bool visible = GetControlVisible(instance) && GetTabPanelVisible(instance);
    const bool active = controlActiveGetter(instance, 0);
    Log(Text("state %d", int(bits)));
    if (auto* changed = Handler<void(REALobject, int32_t, bool, bool, bool)>(instance, kStateChanged)) {
        changed(instance, int32_t(bits), enabled, visible, active);
    }
}

// MouseMove and MouseExit are not part of the behaviour table. The host finds them by name through
// g_eventInstances, and they raise no BASIC event.
void MouseMove(REALobject, int32_t x, int32_t y) { Log(Text("move %d,%d", x, y)); }
void MouseExit(REALobject) { Log("exit"); }

// Methods.
REALstring ProbeLog() {
    // Copies the log before clearing it, so each line is handed out once.
    const std::string text = g_log;
    g_log.clear();
    return REALBuildString(text.data(), int32_t(text.size()));
}

double RaiseMeasure(REALobject instance) {
    auto* measure = Handler<double(REALobject, double, uint32_t, int32_t*)>(instance, kMeasure);
    // -1.0 tells the test that there was no handler, which a handler returning 0 could not be
    // confused with.
    if (measure == nullptr) {
        return -1.0;
    }
    // The handler sees this 7 in its ByRef argument and may replace it; the line logged after the
    // call shows what came back.
    int32_t size = 7;
    const double result = measure(instance, 1.5, 0x123456, &size);
    Log(Text("size %d", size));
    return result;
}

REALstring RaiseDescribe(REALobject instance, REALstring value) {
    auto* describe = Handler<REALstring(REALobject, REALstring)>(instance, kDescribe);
    return describe != nullptr ? describe(instance, value) : nullptr;
}

// Marks the control for painting and returns. Redraw runs later, when the host updates it.
void Repaint(REALobject instance) { REALInvalidateControl(instance); }
void FocusMe(REALobject instance) { REALSetControlFocus(instance, true); }

// Whether the host window handle is the control window's parent, the run-time flag and charset.
REALstring HostInfo(REALobject instance) {
    const HWND top = static_cast<HWND>(REALGetWindowHandle(getControlWindow(instance)));
    // The null test matters: GetParent gives null for a null window, so without it two missing
    // handles would count as a match.
    const bool parent = top != nullptr && GetParent(Probe(instance)->window) == top;
    const std::string text = Text("parent %d runtime %d charset %d", parent, REALinRuntime(), REALGetWin32Charset());
    return REALBuildString(text.data(), int32_t(text.size()));
}

// Paints a green 4 x 3 block at (1, 2) through the control's own graphics.
void PaintBlock(REALobject instance) {
    REALgraphics graphics = REALGetControlGraphics(instance);
    const HDC dc = static_cast<HDC>(REALGraphicsDC(graphics));
    // The right and bottom edges are exclusive, so this covers columns 1 to 4 and rows 2 to 4.
    const RECT block{1, 2, 5, 5};
    const HBRUSH green = CreateSolidBrush(0x00FF00);
    FillRect(dc, &block, green);
    DeleteObject(green);
    // Gives back the reference obtained above, after the last use of the device context that
    // belongs to it.
    REALUnlockObject(graphics);
}

LRESULT CALLBACK ProbeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const REALobject instance = reinterpret_cast<REALobject>(GetWindowLongW(window, GWL_USERDATA));
    if (message == WM_MOUSEWHEEL) {
        Log(Text("wm wheel %d", GET_WHEEL_DELTA_WPARAM(wParam)));
    }
    // Every message goes on to the replaced procedure, the logged wheel messages included. A
    // procedure obtained from SetWindowLongW has to be called through CallWindowProcW, as it may
    // be a handle rather than a plain function address.
    return CallWindowProcW(Probe(instance)->previous, window, message, wParam, lParam);
}

void Subclass(REALobject instance) {
    ProbeData* data = Probe(instance);
    // Stored before the procedure is replaced, because ProbeWindowProc finds its instance here
    // from the first message on.
    SetWindowLongW(data->window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(instance));
    data->previous = reinterpret_cast<WNDPROC>(
        SetWindowLongW(data->window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ProbeWindowProc)));
}

// Undoes Subclass and is valid only after it, since it puts back the procedure saved there. The
// instance pointer stays in the window's user data.
void Unsubclass(REALobject instance) {
    ProbeData* data = Probe(instance);
    SetWindowLongW(data->window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(data->previous));
}

template <typename Function>
REALproc Routine(Function* function) {
    return reinterpret_cast<REALproc>(function);
}

// The host calls each routine as its text declares it, so text and C++ signature must agree. The
// instance comes first and is not mentioned in the text.
REALmethodDefinition g_methods[] = {
    {Routine(&RaiseMeasure), nullptr, "RaiseMeasure() as Double"},
    {Routine(&RaiseDescribe), nullptr, "RaiseDescribe(value as String) as String"},
    {Routine(&Repaint), nullptr, "Repaint()"},
    {Routine(&FocusMe), nullptr, "FocusMe()"},
    {Routine(&HostInfo), nullptr, "HostInfo() as String"},
    {Routine(&PaintBlock), nullptr, "PaintBlock()"},
    {Routine(&Subclass), nullptr, "Subclass()"},
    {Routine(&Unsubclass), nullptr, "Unsubclass()"},
};

// A global method: its routine takes no instance.
REALmethodDefinition g_logMethod = {Routine(&ProbeLog), nullptr, "ProbeLog() as String"};

// Filled by position, so the callbacks must stand in the order in which REALcontrolBehaviour
// declares them.
REALcontrolBehaviour g_behaviour = {
    Constructor, Destructor, Open, Close, Redraw, Click, Drag, MouseUp, KeyDown, Wheel, GainedFocus, LostFocus,
    StateChanged,
};

REALeventInstance g_eventInstances[] = {
    {"MouseMove", Routine(&MouseMove)},
    {"MouseExit", Routine(&MouseExit)},
};

// 40 and 30 are the size an instance has until it is given bounds. The counts must follow their
// tables: those of methods and events are computed, but the 2 for g_eventInstances is written by
// hand.
REALcontrol g_control = {
    1, "Probe", sizeof(ProbeData), 0, 0, 0, 0, 40, 30, nullptr, 0, g_methods,
    sizeof g_methods / sizeof g_methods[0], g_events, kEventCount, &g_behaviour, g_eventInstances, 2,
    nullptr, 0, nullptr, 0, {11, 22},
};

REALcontrol& ProbeControl() { return g_control; }

}  // namespace

// The resolver comes first, because the registration calls are themselves routines of the host. C
// linkage keeps the name unmangled, so that the loader can look it up. Control and method are
// registered by address and therefore have static storage.
extern "C" __attribute__((visibility("default"))) void REALPluginMain(REALResolver resolver) {
    HostSetResolver(resolver);
    PluginRegisterControl(&g_control);
    PluginRegisterMethod(&g_logMethod);
}
