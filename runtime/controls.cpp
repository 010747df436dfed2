// Control instances: a host class per registered control, the record of each instance, its
// host window with the control's own child window at the control's bounds, the host routines
// a control calls, and the client's Control, which drives the behaviour callbacks.
#include <algorithm>
#include <deque>

#include "platform/extensions.h"
#include "runtime/classes.h"
#include "runtime/controls.h"
#include "runtime/objects.h"
#include "runtime/routines.h"

namespace rt {

namespace {

// The three members depend on each other: `controls` is keyed by the address of an entry in
// `definitions`, so an entry must keep its address for as long as its class is registered.
// `records` is keyed by the plain instance handle; an entry is added when the instance is
// constructed and erased when it is destroyed.
struct ControlTables {
    std::map<const REALclassDefinition*, REALcontrol*> controls;  // by the class record made for each
    std::deque<REALclassDefinition> definitions;                  // those records, never moved
    std::map<REALobject, std::unique_ptr<ControlRecord>> records;
};

ControlTables& Tables() {
    static auto* tables = new ControlTables;  // plug-ins may reach their controls until the end
    return *tables;
}

// Where the next constructed control goes; instances made by PluginNewInstance have none and
// take the control's default size at (0, 0) without windows.
struct Placement {
    ControlBounds bounds;
    HWND top = nullptr;
    HWND child = nullptr;
    REALobject window = nullptr;
    std::map<std::string, EventHandler> handlers;
};
// Non-null only while `Control::create` is inside `NewInstance`, or until the first control
// constructed there takes it. It points at a local variable of `create`, so it must be null again
// before `create` returns.
Placement* g_placement = nullptr;

// The host window object behind getControlWindow.
struct WindowData {
    HWND handle;
};

// Made once, on first use. The class gets no destroy function, so releasing a window object leaves
// its HWND alone; `DestroyWindows` is what destroys the window and clears the handle.
ClassInfo* WindowClass() {
    static ClassInfo* cls = BuiltinClass("Window", sizeof(WindowData), nullptr);
    return cls;
}

// Class constructor shared by all control classes. It finds the control through the address of the
// class record; an object without a class, or a class without a record, looks up null, which is
// never a key, and the function returns without making a record.
void ControlConstructed(REALobject instance) {
    const ClassInfo* cls = ClassOf(instance);
    auto found = Tables().controls.find(cls != nullptr ? cls->definition : nullptr);
    if (found == Tables().controls.end()) {
        return;
    }
    REALcontrol* control = found->second;
    auto record = std::make_unique<ControlRecord>();
    record->control = control;
    record->instance = instance;
    if (g_placement != nullptr) {
        record->bounds = g_placement->bounds;
        record->top = g_placement->top;
        record->child = g_placement->child;
        record->window = g_placement->window;
        record->handlers = std::move(g_placement->handlers);
        // Cleared before the plug-in's constructor runs, so a control which that constructor
        // creates gets default bounds rather than the same windows. The null also tells `create`
        // that the placement was taken.
        g_placement = nullptr;
    } else {
        record->bounds = {0, 0, control->defaultWidth, control->defaultHeight};
    }
    // The record must be in the table before the plug-in's constructor is called, because the host
    // routines it may call, such as `GetControlBounds`, look the instance up here.
    Tables().records[instance] = std::move(record);
    if (control->behaviour != nullptr && control->behaviour->constructorFunction != nullptr) {
        control->behaviour->constructorFunction(instance);
    }
}

// May run twice for one control, first from `close` and later from `ControlDestroyed`. The handles
// are set to null the first time, so the second call destroys nothing.
void DestroyWindows(ControlRecord& record) {
    if (record.top != nullptr) {
        DestroyWindow(record.top);  // the control's window goes with it
    } else if (record.child != nullptr) {
        DestroyWindow(record.child);
    }
    record.top = nullptr;
    record.child = nullptr;
    // Someone may still hold the window object after its window is gone. Clearing the handle makes
    // `REALGetWindowHandle` answer null instead of a stale HWND.
    if (WindowData* data = static_cast<WindowData*>(BuiltinData(record.window)); data != nullptr) {
        data->handle = nullptr;
    }
}

// Class destructor shared by all control classes. The plug-in's destructor goes first, while the
// record can still be found; then the windows go, then the record's reference to the window
// object, and last the record itself, since `record` refers into the entry being erased.
void ControlDestroyed(REALobject instance) {
    auto found = Tables().records.find(instance);
    if (found == Tables().records.end()) {
        return;
    }
    ControlRecord& record = *found->second;
    if (record.control->behaviour != nullptr && record.control->behaviour->destructorFunction != nullptr) {
        record.control->behaviour->destructorFunction(instance);
    }
    DestroyWindows(record);
    ReleaseObject(record.window);
    Tables().records.erase(found);  // frees the event closures
}

const REALcontrolBehaviour* Behaviour(const ControlRecord& record) { return record.control->behaviour; }

void SetFocusOf(ControlRecord& record, bool focused) {
    // Setting the focus to the value it already has does nothing, so gained and lost callbacks
    // alternate. The flag is stored before `SetFocus` and the callbacks, so a nested call with the
    // same value stops here instead of recursing.
    if (record.focused == focused) {
        return;
    }
    record.focused = focused;
    if (focused && record.top != nullptr) {
        SetFocus(record.top);  // keys go to the host window, which hands them to its focused control
    }
    const REALcontrolBehaviour* behaviour = Behaviour(record);
    if (behaviour == nullptr) {
        return;
    }
    if (focused && behaviour->gainedFocusFunction != nullptr) {
        behaviour->gainedFocusFunction(record.instance);
    } else if (!focused && behaviour->lostFocusFunction != nullptr) {
        behaviour->lostFocusFunction(record.instance);
    }
}

// Callers store the new value in the record first, so a control that asks the host from inside
// this callback reads the new state.
void StateChanged(ControlRecord& record, uint32_t bits) {
    const REALcontrolBehaviour* behaviour = Behaviour(record);
    if (behaviour != nullptr && behaviour->stateChangedFunction != nullptr) {
        behaviour->stateChangedFunction(record.instance, bits);
    }
}

}  // namespace

// Host routines.
void served::GetControlBounds(REALcontrolInstance instance, REALrect16* bounds) {
    const ControlRecord* record = FindControlRecord(instance);
    if (record == nullptr || bounds == nullptr) {
        return;
    }
    // Rectangle edges are 16-bit while bounds are wider, so each edge is clamped instead of
    // wrapping. Right and bottom are summed in 64 bits first: left 32000 with width 1000 gives
    // 33000, reported as 32767.
    auto edge = [](int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); };
    const ControlBounds& b = record->bounds;
    *bounds = {edge(b.top), edge(b.left), edge(int64_t(b.top) + b.height), edge(int64_t(b.left) + b.width)};
}

bool served::GetControlVisible(REALcontrolInstance instance) {
    const ControlRecord* record = FindControlRecord(instance);
    // Reports the control's own flag only; a control on a hidden tab panel still answers true
    // here, and `GetTabPanelVisible` gives the other half.
    return record != nullptr && record->visible;
}

bool served::GetTabPanelVisible(REALcontrolInstance instance) {
    const ControlRecord* record = FindControlRecord(instance);
    return record != nullptr && record->tabPanelVisible;
}

bool served::REALGetControlFocus(REALcontrolInstance instance) {
    const ControlRecord* record = FindControlRecord(instance);
    return record != nullptr && record->focused;
}

void served::REALSetControlFocus(REALcontrolInstance instance, bool focused) {
    if (ControlRecord* record = FindControlRecord(instance)) {
        SetFocusOf(*record, focused);
    }
}

bool served::controlEnabledGetter(REALcontrolInstance instance, intptr_t) {
    const ControlRecord* record = FindControlRecord(instance);
    return record != nullptr && record->enabled;
}

bool served::controlActiveGetter(REALcontrolInstance instance, intptr_t) {
    const ControlRecord* record = FindControlRecord(instance);
    return record != nullptr && record->active;
}

void served::REALInvalidateControl(REALcontrolInstance instance) {
    if (ControlRecord* record = FindControlRecord(instance)) {
        // Only marks the control; nothing is drawn until `Control::update` or `Control::paint`.
        // Three calls in a row raise the count by 3 but lead to one repaint at the next `update`.
        record->invalidated = true;
        ++record->invalidations;
    }
}

// A new graphics the caller owns, drawing into the control's window; null without a window.
REALgraphics served::REALGetControlGraphics(REALcontrolInstance instance) {
    const ControlRecord* record = FindControlRecord(instance);
    return record != nullptr && record->child != nullptr ? NewWindowGraphics(record->child) : nullptr;
}

// The host window object holding the control, borrowed: the control keeps it.
REALwindow served::getControlWindow(REALcontrolInstance instance) {
    const ControlRecord* record = FindControlRecord(instance);
    return record != nullptr ? record->window : nullptr;
}

void* served::REALGetWindowHandle(REALwindow window) {
    // The class is checked before the data is read as `WindowData`, so an object of another class
    // gives null rather than a misread handle.
    const WindowData* data = IsInstanceOf(window, WindowClass()) ? static_cast<WindowData*>(BuiltinData(window))
                                                                 : nullptr;
    return data != nullptr ? data->handle : nullptr;
}

bool served::REALinRuntime() { return Host::get().inRuntime(); }
int32_t served::REALGetWin32Charset() { return Host::get().win32Charset(); }

bool AddControlClass(REALcontrol* control) {
    ControlTables& tables = Tables();
    // The record is put in the deque before registration because its final address is what gets
    // registered and what later serves as the key. Adding and removing at the end of a deque
    // leaves the addresses of the other records unchanged.
    REALclassDefinition& definition = tables.definitions.emplace_back();
    definition.version = control->version;
    definition.name = control->name;
    definition.dataSize = control->dataSize;
    definition.constructor = &ControlConstructed;
    definition.destructor = &ControlDestroyed;
    if (AddPluginClass(&definition) == nullptr) {
        // The class name was already taken. The failed record is still the last one, so removing
        // it leaves the earlier registrations as they were.
        tables.definitions.pop_back();
        return false;
    }
    tables.controls[&definition] = control;
    return true;
}

ControlRecord* FindControlRecord(REALobject instance) {
    auto found = Tables().records.find(instance);
    return found == Tables().records.end() ? nullptr : found->second.get();
}

ControlRecord* FindControlByWindow(HWND window) {
    // Records without windows, such as those of closed controls, hold null handles, so a null
    // argument would otherwise match one of them.
    if (window == nullptr) {
        return nullptr;
    }
    for (auto& entry : Tables().records) {
        if (entry.second->child == window || entry.second->top == window) {
            return entry.second.get();
        }
    }
    return nullptr;
}

// Counts instances that have a record, including those made without windows and closed ones that
// something still references.
size_t Host::liveControls() const { return Tables().records.size(); }
size_t Host::liveEventClosures() const { return LiveEventClosureCount(); }

// The client's control.
namespace {

// Sides a window can have (at least 1, at most what a message's 16-bit coordinates reach).
int32_t Side(int64_t side) { return static_cast<int32_t>(std::clamp<int64_t>(side, 1, 32767)); }

}  // namespace

// Builds in an order that keeps failure cheap: class and events are checked first, then the
// windows, then the window object, and the instance last. Null is returned if any step fails,
// after undoing the earlier ones.
std::unique_ptr<Control> Control::create(const std::string& className, const ControlBounds& bounds,
                                         int32_t windowLeft, int32_t windowTop, const Events& events) {
    ClassInfo* cls = FindClass(className);
    auto control = Tables().controls.find(cls != nullptr ? cls->definition : nullptr);
    if (control == Tables().controls.end()) {
        return nullptr;
    }
    Placement placement;
    // An undeclared event is refused before any window exists, so this return has nothing to clean
    // up. Keys are lower-cased, so two names differing only in case share one entry and the later
    // one wins.
    for (const auto& [name, handler] : events) {
        if (!DeclaresEvent(*control->second, name)) {
            return nullptr;
        }
        placement.handlers[Lower(name)] = handler;
    }
    placement.bounds = bounds;
    // The host window leaves the same margin on both sides of the control: left 10 and width 100
    // give a host 120 wide. The sum is done in 64 bits so that large bounds are clamped by `Side`
    // rather than overflowing.
    placement.top = CreateWindowExW(0, HostWindowClass(), nullptr, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                    windowLeft, windowTop, Side(int64_t(bounds.left) * 2 + bounds.width),
                                    Side(int64_t(bounds.top) * 2 + bounds.height), nullptr, nullptr, nullptr,
                                    nullptr);
    placement.child = placement.top == nullptr
                          ? nullptr
                          : CreateWindowExW(0, ControlWindowClass(), nullptr, WS_CHILD | WS_VISIBLE, bounds.left,
                                            bounds.top, Side(bounds.width), Side(bounds.height), placement.top,
                                            nullptr, nullptr, nullptr);
    placement.window = placement.child == nullptr ? nullptr : NewBuiltinObject(WindowClass());
    // One test covers three failures, since a missing host window leaves the child null and a
    // missing child leaves the window object null. Destroying the host window also destroys the
    // child.
    if (placement.window == nullptr) {
        if (placement.top != nullptr) {
            DestroyWindow(placement.top);
        }
        return nullptr;
    }
    static_cast<WindowData*>(BuiltinData(placement.window))->handle = placement.top;
    // Hands the placement to `ControlConstructed`, which runs inside `NewInstance`. From then on
    // the record owns the windows and the window object reference.
    g_placement = &placement;
    REALobject instance = NewInstance(cls);
    if (g_placement != nullptr) {  // never constructed: nothing took the windows
        g_placement = nullptr;
        DestroyWindow(placement.top);
        ReleaseObject(placement.window);
        ReleaseObject(instance);
        return nullptr;
    }
    return std::unique_ptr<Control>(new Control(instance));
}

Control::Control(REALcontrolInstance instance) : instance_(instance) {}

// Closing first means the close callback and the removal of the windows happen now, even if other
// references keep the instance alive. The record stays until the last reference is released.
Control::~Control() {
    close();
    ReleaseObject(instance_);
}

REALcontrolInstance Control::instance() const { return instance_; }
Value Control::value() const { return Value::objectValue(ObjectRef::retain(instance_)); }

HWND Control::window() const {
    const ControlRecord* record = FindControlRecord(instance_);
    return record != nullptr ? record->child : nullptr;
}

HWND Control::hostWindow() const {
    const ControlRecord* record = FindControlRecord(instance_);
    return record != nullptr ? record->top : nullptr;
}

bool Control::implement(const std::string& eventName, EventHandler handler) {
    ControlRecord* record = FindControlRecord(instance_);
    if (record == nullptr || !DeclaresEvent(*record->control, eventName)) {
        return false;
    }
    // Replaces a handler given earlier for the same event, whatever the case of the name, because
    // `create` uses the same lower-case key.
    record->handlers[Lower(eventName)] = std::move(handler);
    return true;
}

void Control::open() {
    ControlRecord* record = FindControlRecord(instance_);
    if (record == nullptr || record->opened || record->child == nullptr) {
        return;
    }
    // Set before the callback, so an `open` made from inside it does not run it again. After
    // `close` the child is null, so a closed control cannot be reopened.
    record->opened = true;
    if (Behaviour(*record) != nullptr && Behaviour(*record)->openFunction != nullptr) {
        Behaviour(*record)->openFunction(instance_);
    }
}

void Control::paint() {
    ControlRecord* record = FindControlRecord(instance_);
    if (record == nullptr || record->child == nullptr) {
        return;
    }
    // Cleared before drawing, so an invalidation the control makes while it redraws is kept for
    // the next `update`.
    record->invalidated = false;
    const REALcontrolBehaviour* behaviour = Behaviour(*record);
    if (behaviour == nullptr || behaviour->redrawFunction == nullptr) {
        return;
    }
    REALgraphics graphics = NewWindowGraphics(record->child);
    behaviour->redrawFunction(instance_, graphics);
    // The graphics belongs to this call, not to the control; a control that wants it longer needs
    // its own reference.
    ReleaseObject(graphics);
}

bool Control::update() {
    const ControlRecord* record = FindControlRecord(instance_);
    if (record == nullptr || !record->invalidated) {
        return false;
    }
    paint();
    return true;
}

size_t Control::invalidations() const {
    const ControlRecord* record = FindControlRecord(instance_);
    // A running total of invalidation requests; painting clears the flag but not this count.
    return record != nullptr ? record->invalidations : 0;
}

// Close runs while the windows still exist (a control puts its window procedures back), then
// the windows go.
void Control::close() {
    ControlRecord* record = FindControlRecord(instance_);
    // A null child means the control was closed already or never had windows, so closing twice is
    // harmless and the close callback runs once per open.
    if (record == nullptr || record->child == nullptr) {
        return;
    }
    if (record->opened && Behaviour(*record) != nullptr && Behaviour(*record)->closeFunction != nullptr) {
        Behaviour(*record)->closeFunction(instance_);
    }
    record->opened = false;
    // The flag is dropped without calling the control's lost-focus callback.
    record->focused = false;
    DestroyWindows(*record);
}

// Returns the control's own answer, or false when it has no click callback. The answer is not
// stored, so `drag` and `mouseUp` reach the control whatever it was.
bool Control::click(int32_t x, int32_t y, int32_t modifiers) {
    ControlRecord* record = FindControlRecord(instance_);
    const REALcontrolBehaviour* behaviour = record != nullptr ? Behaviour(*record) : nullptr;
    return behaviour != nullptr && behaviour->clickFunction != nullptr &&
           behaviour->clickFunction(instance_, x, y, modifiers);
}

void Control::drag(int32_t x, int32_t y) {
    ControlRecord* record = FindControlRecord(instance_);
    const REALcontrolBehaviour* behaviour = record != nullptr ? Behaviour(*record) : nullptr;
    if (behaviour != nullptr && behaviour->mouseDragFunction != nullptr) {
        behaviour->mouseDragFunction(instance_, x, y);
    }
}

void Control::mouseUp(int32_t x, int32_t y) {
    ControlRecord* record = FindControlRecord(instance_);
    const REALcontrolBehaviour* behaviour = record != nullptr ? Behaviour(*record) : nullptr;
    if (behaviour != nullptr && behaviour->mouseUpFunction != nullptr) {
        behaviour->mouseUpFunction(instance_, x, y);
    }
}

bool Control::keyDown(int32_t charCode, int32_t keyCode, int32_t modifiers) {
    ControlRecord* record = FindControlRecord(instance_);
    const REALcontrolBehaviour* behaviour = record != nullptr ? Behaviour(*record) : nullptr;
    return behaviour != nullptr && behaviour->keyDownFunction != nullptr &&
           behaviour->keyDownFunction(instance_, charCode, keyCode, modifiers);
}

void Control::wheel(int32_t x, int32_t y, int32_t notches) {
    if (ControlRecord* record = FindControlRecord(instance_)) {
        DeliverWheel(*record, x, y, notches);
    }
}

// Calls the control's wheel callback directly, where `wheel` goes through `DeliverWheel`. True
// means only that the callback exists and was called, not that the control scrolled.
bool Control::wheelCallback(int32_t x, int32_t y, int32_t delta) {
    ControlRecord* record = FindControlRecord(instance_);
    const REALcontrolBehaviour* behaviour = record != nullptr ? Behaviour(*record) : nullptr;
    if (behaviour == nullptr || behaviour->mouseWheelFunction == nullptr) {
        return false;
    }
    behaviour->mouseWheelFunction(instance_, x, y, delta);
    return true;
}

void Control::mouseMove(int32_t x, int32_t y) {
    if (ControlRecord* record = FindControlRecord(instance_)) {
        RaiseMouseMove(*record, x, y);
    }
}

void Control::mouseExit() {
    if (ControlRecord* record = FindControlRecord(instance_)) {
        RaiseMouseExit(*record);
    }
}

void Control::setFocus(bool focused) {
    if (ControlRecord* record = FindControlRecord(instance_)) {
        SetFocusOf(*record, focused);
    }
}

void Control::setBounds(const ControlBounds& bounds) {
    ControlRecord* record = FindControlRecord(instance_);
    if (record == nullptr) {
        return;
    }
    // Bounds are kept as given and only the window's sides are clamped: with width 0 the child
    // window is 1 wide while `bounds` still reports 0. The host window keeps its size.
    record->bounds = bounds;
    if (record->child != nullptr) {
        // `SWP_NOZORDER` makes the null second argument ignored; without it null means the top of
        // the z-order and the control would be raised.
        SetWindowPos(record->child, nullptr, bounds.left, bounds.top, Side(bounds.width), Side(bounds.height),
                     SWP_NOZORDER);
    }
    StateChanged(*record, kStateBounds);
}

ControlBounds Control::bounds() const {
    const ControlRecord* record = FindControlRecord(instance_);
    return record != nullptr ? record->bounds : ControlBounds{};
}

namespace {

// Sets one of the record's flags; on a change the control's window follows and the control
// hears of it with the flag's bit.
void ChangeFlag(REALobject instance, bool ControlRecord::*flag, bool value, uint32_t bit) {
    ControlRecord* record = FindControlRecord(instance);
    // No callback for a value that is already set, unlike `setBounds`, which reports every call.
    if (record == nullptr || record->*flag == value) {
        return;
    }
    record->*flag = value;
    if (record->child != nullptr) {
        // Both flags must be true for the window to show. Turning the tab panel on for a control
        // whose `visible` is false leaves the window hidden, yet the control still hears of the
        // change.
        ShowWindow(record->child, record->visible && record->tabPanelVisible ? SW_SHOW : SW_HIDE);
        EnableWindow(record->child, record->enabled ? TRUE : FALSE);
    }
    StateChanged(*record, bit);
}

}  // namespace

bool Control::focused() const { return served::REALGetControlFocus(instance_); }

void Control::setVisible(bool visible) { ChangeFlag(instance_, &ControlRecord::visible, visible, kStateVisibility); }

void Control::setTabPanelVisible(bool visible) {
    ChangeFlag(instance_, &ControlRecord::tabPanelVisible, visible, kStateVisibility);
}

void Control::setEnabled(bool enabled) { ChangeFlag(instance_, &ControlRecord::enabled, enabled, kStateEnabled); }
void Control::setActive(bool active) { ChangeFlag(instance_, &ControlRecord::active, active, kStateActivation); }

std::vector<uint32_t> Control::windowPixels(int32_t* width, int32_t* height) const {
    std::vector<uint32_t> pixels;
    LONG w = 0;
    LONG h = 0;
    const HWND child = window();
    // The first call passes no buffer and only fetches the size; the second fills the buffer made
    // from it. If either fails the result is empty, and after a failed second call the size is
    // reset to 0 by 0 to match. Both out pointers are written on every path, so neither may be
    // null.
    if (child != nullptr && PlatformWindowPicture(child, nullptr, 0, &w, &h)) {
        pixels.resize(size_t(w) * size_t(h));
        if (!PlatformWindowPicture(child, reinterpret_cast<DWORD*>(pixels.data()), pixels.size(), &w, &h)) {
            pixels.clear();
            w = h = 0;
        }
    }
    *width = w;
    *height = h;
    return pixels;
}

}  // namespace rt
