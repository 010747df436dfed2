// The runtime, the host that stands in for REALbasic, as its clients (tests, tools, benchmarks)
// see it: load plug-ins, call what they registered the way a BASIC program would, make and
// inspect pictures, and inject faults.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/plugin_abi.h"
#ifdef _WIN32
#include <windows.h>
#else
#include "platform/types.h"
#endif

namespace rt {

// One reference to a host object; releases it (REALUnlockObject) when destroyed.
class ObjectRef {
public:
    ObjectRef() = default;
    static ObjectRef adopt(REALobject object);   // takes over a reference the caller owns
    static ObjectRef retain(REALobject object);  // takes a new reference
    ObjectRef(const ObjectRef& other);
    ObjectRef(ObjectRef&& other) noexcept;
    ObjectRef& operator=(ObjectRef other) noexcept;
    ~ObjectRef();

    REALobject get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    REALobject release();  // gives the reference to the caller

private:
    REALobject object_ = nullptr;
};

// A BASIC value as a call's argument or result. The literal kinds decide overloads:
// an Integer fits integer, double and color; a Hex literal (&h...) fits color and integer;
// a Double fits double only; a Boolean fits boolean only; Nil fits any object parameter.
struct Value {
    enum class Kind { Nil, Integer, Hex, Double, Boolean, String, Object };
    Kind kind = Kind::Nil;
    int64_t integer = 0;  // Integer, Hex, Boolean (0/1)
    double real = 0.0;    // Double
    std::string text;     // String (bytes as the host stores them)
    uint32_t encoding = kREALEncodingUTF8;
    ObjectRef object;     // Object
    bool byRef = false;   // a ByRef slot: accepts the parameter's type, receives its value back

    static Value nil();
    static Value integerValue(int64_t v);
    static Value hex(uint32_t v);
    static Value realValue(double v);
    static Value boolean(bool v);
    static Value string(std::string v);
    static Value objectValue(ObjectRef v);
    static Value byRefSlot();  // `?` in a tool's call: any ByRef parameter

    std::string toString() const;  // as a tool prints it (doubles read back exactly)
};

// One registered routine with its parsed declaration.
struct Parameter {
    std::string name;
    std::string type;  // lower-case BASIC type name: integer, double, boolean, color, string, or a class
    bool byRef = false;
};
struct Declaration {
    std::string name;
    std::vector<Parameter> parameters;
    std::string resultType;  // empty when the routine returns nothing
};
bool ParseDeclaration(const std::string& text, Declaration* out, std::string* error);

struct CallResult {
    bool ok = false;
    std::string error;  // why no routine was called (unknown name, no overload fits)
    Value value;        // the routine's result (Nil when it returns nothing)
    std::string declaration;  // the declaration of the overload that ran
};

enum class LockFault {
    None,
    WrongType,       // the description comes back with a type other than 5
    HandleWontLock,  // the DIB handle refuses GlobalLock
};

class Host {
public:
    static Host& get();  // one host per process, as the plug-ins' resolver is one plain function

    // Settings.
    void setVersion(double version);  // what REALGetRBVersion reports; default 5.5
    double version() const;
    void setPictureByteLimit(uint64_t bytes);  // pixel data allowed per picture; default 1 GiB
    // Bytes all live pictures may hold together (SetPictureMemoryLimit); default 4 GiB.
    void setPictureMemoryLimit(uint64_t bytes);
    void setInRuntime(bool inRuntime);  // what REALinRuntime reports: false at design time; default true
    bool inRuntime() const;
    void setWin32Charset(int32_t charset);  // what REALGetWin32Charset reports; default 0
    int32_t win32Charset() const;
    REALResolver resolver() const;

    // Plug-ins. Loading a library already loaded does nothing more and succeeds.
    bool load(const std::string& path, std::string* error);
    const std::vector<int32_t>& pluginVersions() const;  // RegisterPluginVersion calls, in order

    // Registrations, with declaration strings exactly as registered.
    struct Registration {
        enum class Kind { Class, Extension, GlobalMethod, Control } kind;
        std::string owner;  // class or extended class name; empty for global methods
        std::string what;   // "method", "property", "class", "event", ...
        std::string declaration;
    };
    std::vector<Registration> registrations() const;
    std::vector<std::string> declarations() const;  // every declaration, in registration order

    // RuntimeMsgBox messages: recorded, and passed to the sink when one is set.
    const std::vector<std::string>& messages() const;
    void clearMessages();
    void setMessageSink(std::function<void(const std::string&)> sink);

    // Calls. `receiver` is the object (method of a class or extension); ByRef arguments
    // receive their values back in `args`.
    CallResult call(const Value& receiver, const std::string& method, std::vector<Value>& args);
    CallResult callGlobal(const std::string& method, std::vector<Value>& args);
    CallResult getProperty(const Value& object, const std::string& name);
    CallResult setProperty(const Value& object, const std::string& name, const Value& value);
    // The assignment form of a method: object.method(args) = value.
    CallResult assign(const Value& object, const std::string& method, std::vector<Value>& args, const Value& value);

    // Objects.
    ObjectRef newInstance(const std::string& className);  // constructor run; null if unknown
    std::string className(REALobject object) const;
    size_t liveObjects() const;
    size_t liveStrings() const;
    size_t liveControls() const;       // control instances not yet destroyed
    size_t liveEventClosures() const;  // event handlers handed to plug-ins, not yet freed

    // Pictures: packed bottom-up DIBs in global-memory handles.
    ObjectRef newPicture(int32_t width, int32_t height, int32_t depth);  // 16, 24, 32; white
    // 1, 2, 4 or 8 bits with a colour table (0x00RRGGBB entries); pixels all index 0.
    ObjectRef newIndexedPicture(int32_t width, int32_t height, int32_t depth, const std::vector<uint32_t>& table);
    ObjectRef newGreyPicture(int32_t width, int32_t height);  // 8 bits, grey table, all 255 (white)
    ObjectRef pictureFromDib(const std::vector<uint8_t>& packedDib);  // null if malformed
    std::vector<uint8_t> pictureDib(REALpicture picture) const;      // header, table, rows
    // The colour of a pixel as ReadColor would give it (0x00RRGGBB), -1 outside the picture.
    int64_t pixel(REALpicture picture, int32_t x, int32_t y) const;
    bool setPixel(REALpicture picture, int32_t x, int32_t y, uint32_t colour);  // 16/24/32, 8-bit index
    REALpicture mask(REALpicture picture, bool create);  // borrowed: never released by callers
    void setMask(REALpicture picture, ObjectRef mask);
    size_t outstandingPictureLocks() const;  // lockPictureDescription calls not yet given back
    size_t livePictures() const;             // pictures (masks included) not yet destroyed
    uint64_t livePictureBytes() const;       // the bytes of their DIBs
    size_t peakLivePictures() const;         // the most that lived at once since the last reset
    void resetPeakLivePictures();            // the peak starts again from what lives now

    // Faults on purpose.
    void setLockFault(REALpicture picture, LockFault fault);
    void failNextPictureCreations(int count);
    void failPictureCreationAfter(int successes);  // lets `successes` creations through, refuses the next
    // Lets `successes` creations through untouched; the next picture made will not lock (-1: none).
    void failPictureLockAfter(int successes);

private:
    friend void RecordMessage(const std::string& text);
    friend void RecordPluginVersion(int32_t version);
    Host();
    struct State;
    std::unique_ptr<State> state_;
};

// The folder of the running executable ("" when unknown), and a plug-in's library file name on
// this system ("VimoEffects": libVimoEffects.so, VimoEffects.dll): where tools find the
// plug-ins they ship beside themselves.
std::string ExecutableFolder();
std::string PluginFileName(const std::string& plugin);

// A BASIC event handler: `args` holds the control instance, then the declared arguments;
// ByRef arguments are written back from it. The result must fit the declared result type
// (ignored when the event declares none).
using EventHandler = std::function<Value(std::vector<Value>& args)>;

// Modifier bits of clicks and keys, as the host passes them.
enum : int32_t {
    kModifierCommand = 0x100,  // the Ctrl key on Windows
    kModifierShift = 0x200,
    kModifierOption = 0x800,   // Alt
};

// Bits of the control's state-changed callback.
enum : uint32_t {
    kStateActivation = 1,  // the host window became active or inactive
    kStateEnabled = 2,
    kStateVisibility = 4,  // the control or its tab panel was shown or hidden
    kStateBounds = 8,
};

struct ControlBounds {
    int32_t left = 0;  // in the host window's client coordinates
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// A control of a registered control class in a visible host window of its own: the client
// drives its behaviour callbacks as the host would and implements its BASIC events. Going away
// closes the control (when opened), destroys its windows and gives up the instance.
class Control {
public:
    // Constructs a control of `className` at `bounds` in a new host window at (windowLeft,
    // windowTop) on the desktop, as wide and high as the bounds plus their left and top margin
    // again. `events` are implemented before the constructor runs (a control may fetch its
    // handlers there). Null when no control class has that name, it declares no event of one of
    // the names, or a window cannot be made.
    using Events = std::vector<std::pair<std::string, EventHandler>>;
    static std::unique_ptr<Control> create(const std::string& className, const ControlBounds& bounds,
                                           int32_t windowLeft = 0, int32_t windowTop = 0, const Events& events = {});
    ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    REALcontrolInstance instance() const;
    Value value() const;         // the instance as a receiver or argument of calls
    HWND window() const;         // the control's own child window (null once closed)
    HWND hostWindow() const;     // the top-level host window holding it (null once closed)

    // False when the control declares no event of that name.
    bool implement(const std::string& eventName, EventHandler handler);

    void open();
    void paint();           // the redraw callback, with a graphics drawing into the control's window
    bool update();          // paints when REALInvalidateControl asked for it; true if it did
    size_t invalidations() const;  // REALInvalidateControl calls so far
    void close();

    // Input as the host delivers it. Click, drag and mouse-up take parent coordinates;
    // mouse-move takes control coordinates. `notches` of the wheel: positive toward the user,
    // at most 273 each way (what one WM_MOUSEWHEEL carries).
    bool click(int32_t x, int32_t y, int32_t modifiers = 0);
    void drag(int32_t x, int32_t y);
    void mouseUp(int32_t x, int32_t y);
    bool keyDown(int32_t charCode, int32_t keyCode, int32_t modifiers = 0);
    void wheel(int32_t x, int32_t y, int32_t notches);
    // One call of the wheel callback with `delta` as given; false when there is none.
    bool wheelCallback(int32_t x, int32_t y, int32_t delta);
    void mouseMove(int32_t x, int32_t y);
    void mouseExit();
    void setFocus(bool focused);  // gained or lost focus, as REALSetControlFocus
    bool focused() const;

    // State the host reports; each change reaches the state-changed callback with its bit.
    void setBounds(const ControlBounds& bounds);
    ControlBounds bounds() const;
    void setVisible(bool visible);
    void setTabPanelVisible(bool visible);
    void setEnabled(bool enabled);
    void setActive(bool active);

    // The control window's picture (its drawing and visible children), 0x00RRGGBB top-down.
    std::vector<uint32_t> windowPixels(int32_t* width, int32_t* height) const;

private:
    explicit Control(REALcontrolInstance instance);
    REALcontrolInstance instance_;
};

}  // namespace rt
