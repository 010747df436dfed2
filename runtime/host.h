// The host as its clients (tests, tools, benchmarks) see it: load plug-ins, call what they
// registered the way a BASIC program would, make and inspect pictures, and inject faults.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/plugin_abi.h"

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
    size_t peakLivePictures() const;         // the most that lived at once since the last reset
    void resetPeakLivePictures();            // the peak starts again from what lives now

    // Faults on purpose.
    void setLockFault(REALpicture picture, LockFault fault);
    void failNextPictureCreations(int count);
    void failPictureCreationAfter(int successes);  // lets `successes` creations through, refuses the next

private:
    friend void RecordMessage(const std::string& text);
    friend void RecordPluginVersion(int32_t version);
    Host();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace rt
