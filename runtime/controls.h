// Control instances inside the runtime: the record the host keeps for each one (its
// registration, bounds, state, windows, event handlers) and the pieces controls, events and
// the host window procedures share. Internal to the runtime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/plugin_abi.h"
#include "platform/win32.h"
#include "runtime/runtime.h"

namespace rt {

struct EventClosure;  // an event handler as a C function pointer (runtime/events.cpp)
void FreeEventClosure(EventClosure* closure);
struct EventClosureDeleter {
    void operator()(EventClosure* closure) const { FreeEventClosure(closure); }
};

struct ControlRecord {
    REALcontrol* control = nullptr;  // the registration
    REALobject instance = nullptr;   // not counted: the record lives exactly as long as it
    REALobject window = nullptr;     // the host window object; one reference
    HWND top = nullptr;              // the host window
    HWND child = nullptr;            // the control's own window
    ControlBounds bounds;
    bool visible = true;
    bool tabPanelVisible = true;
    bool enabled = true;
    bool active = true;
    bool focused = false;
    bool opened = false;
    bool invalidated = false;
    size_t invalidations = 0;
    bool mouseInside = false;  // the last mouse move was over the control's window
    bool mouseHeld = false;    // a click the control accepted, until the button goes up
    std::map<std::string, EventHandler> handlers;                        // by lower-case event name
    std::map<const REALevent*, std::unique_ptr<EventClosure, EventClosureDeleter>> closures;  // handed out
};

// Called when a plug-in registers a control: its instances become host objects of a class
// of the control's name. False when that name is taken.
bool AddControlClass(REALcontrol* control);

ControlRecord* FindControlRecord(REALobject instance);    // null unless a live control
ControlRecord* FindControlByWindow(HWND window);          // by its own or its host window

// The host's window classes and procedures (runtime/controls_input.cpp).
LPCWSTR HostWindowClass();
LPCWSTR ControlWindowClass();
// One wheel notch count to the control, by the rule written in controls_input.cpp.
void DeliverWheel(ControlRecord& record, int32_t x, int32_t y, int32_t notches);
// The control's own mouse-move (control coordinates) and mouse-exit handlers.
void RaiseMouseMove(ControlRecord& record, int32_t x, int32_t y);
void RaiseMouseExit(ControlRecord& record);

// Events (runtime/events.cpp): the handler of `event` for the record's instance as a C
// function, or null when the client implements no event of its name.
REALproc EventFunction(ControlRecord& record, const REALevent* event);
bool DeclaresEvent(const REALcontrol& control, const std::string& name);
size_t LiveEventClosureCount();

// A graphics object whose DC is the window's DC (runtime/graphics.cpp); one reference owned
// by the caller.
REALgraphics NewWindowGraphics(HWND window);

}  // namespace rt
