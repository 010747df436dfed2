// The binary interface between the host and its plug-ins: object handles, the registration
// records a plug-in hands over, and the signatures of the routines each record points to.
// Both sides include this header; its layouts are ours and fixed here.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

typedef struct REALstringOpaque* REALstring;
typedef struct REALobjectOpaque* REALobject;
typedef REALobject REALpicture;
typedef REALobject REALgraphics;
typedef REALobject REALcontrolInstance;
typedef REALobject REALwindow;
typedef struct REALclassRefOpaque* REALclassRef;

// A routine of any signature: the declaration string beside it says how it is called.
typedef void (*REALproc)(void);

// The host's routine lookup handed to REALPluginMain: name -> address, or null.
typedef void* (*REALResolver)(const char* routineName);
typedef void (*REALPluginMainProc)(REALResolver resolver);

// Host string encodings (REALGetStringEncoding).
enum : uint32_t {
    kREALEncodingASCII = 0x600,
    kREALEncodingWindowsLatin1 = 0x500,
    kREALEncodingUTF8 = 0x08000100,
    kREALEncodingUTF16 = 0x100,
};

// Picture description filled by lockPictureDescription. Type 5: pictureData is the
// global-memory handle (HGLOBAL) of a packed device-independent bitmap.
enum : int32_t { kREALPictureTypeDIB = 5 };
struct REALpictureDescription {
    int32_t pictureType;
    void* pictureData;
    int32_t width;
    int32_t height;
    int32_t depth;
};

// Bounds of a control as GetControlBounds reports them: 16-bit edges, right and bottom exclusive.
struct REALrect16 {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// One method, global method or class method. `function` takes the receiver first (class
// methods, extension methods), then the declared arguments in order. `setterFunction`, when
// present, is the assignment form: receiver, the declared arguments, then the assigned value.
struct REALmethodDefinition {
    REALproc function;
    REALproc setterFunction;
    const char* declaration;
};

// A property. getter(instance, param) returns the value of the declared type;
// setter(instance, param, value). A null getter or setter means the host reads or writes the
// field that lies `param` bytes into the instance's plug-in data.
struct REALproperty {
    const char* group;
    const char* name;
    const char* type;
    int32_t flags;
    REALproc getter;
    REALproc setter;
    intptr_t param;
};

// A BASIC event the plug-in raises; the host implements it with the client's handler.
struct REALevent {
    const char* declaration;
};

// A host event the plug-in itself handles (the control's mouse-move and mouse-exit).
struct REALeventInstance {
    const char* name;
    REALproc function;
};

struct REALconstant {
    const char* declaration;
};

typedef void (*REALconstructorProc)(REALobject instance);
typedef void (*REALdestructorProc)(REALobject instance);

struct REALclassDefinition {
    int32_t version;
    const char* name;
    const char* superName;
    uint32_t dataSize;
    uintptr_t forSystemUse;  // written by the host: offset of the plug-in data in each instance
    REALconstructorProc constructor;
    REALdestructorProc destructor;
    REALproperty* properties;
    uint32_t propertyCount;
    REALmethodDefinition* methods;
    uint32_t methodCount;
    REALevent* events;
    uint32_t eventCount;
    REALconstant* constants;
    uint32_t constantCount;
};

// Properties and methods added to a class the host owns ("picture", "screen").
struct REALclassExtension {
    int32_t version;
    const char* className;
    REALproperty* properties;
    uint32_t propertyCount;
    REALmethodDefinition* methods;
    uint32_t methodCount;
};

// Behaviour callbacks of a control, all taking the instance first. Coordinates are in the
// parent window's space; modifiers are the host's key-modifier bits.
struct REALcontrolBehaviour {
    void (*constructorFunction)(REALcontrolInstance instance);
    void (*destructorFunction)(REALcontrolInstance instance);
    void (*openFunction)(REALcontrolInstance instance);
    void (*closeFunction)(REALcontrolInstance instance);
    void (*redrawFunction)(REALcontrolInstance instance, REALgraphics context);
    bool (*clickFunction)(REALcontrolInstance instance, int32_t x, int32_t y, int32_t modifiers);
    void (*mouseDragFunction)(REALcontrolInstance instance, int32_t x, int32_t y);
    void (*mouseUpFunction)(REALcontrolInstance instance, int32_t x, int32_t y);
    bool (*keyDownFunction)(REALcontrolInstance instance, int32_t charCode, int32_t keyCode, int32_t modifiers);
    bool (*mouseWheelFunction)(REALcontrolInstance instance, int32_t x, int32_t y, int32_t delta);
    void (*gainedFocusFunction)(REALcontrolInstance instance);
    void (*lostFocusFunction)(REALcontrolInstance instance);
    void (*stateChangedFunction)(REALcontrolInstance instance, uint32_t changedField);
};

struct REALcontrol {
    int32_t version;
    const char* name;
    uint32_t dataSize;
    uintptr_t forSystemUse;  // written by the host: offset of the plug-in data in each instance
    int32_t flags;
    int32_t toolbarPicture;
    int32_t toolbarDownPicture;
    int32_t defaultWidth;
    int32_t defaultHeight;
    REALproperty* properties;
    uint32_t propertyCount;
    REALmethodDefinition* methods;
    uint32_t methodCount;
    REALevent* events;
    uint32_t eventCount;
    REALcontrolBehaviour* behaviour;
    REALeventInstance* eventInstances;
    uint32_t eventInstanceCount;
    const char** interfaces;
    uint32_t interfaceCount;
    REALconstant* constants;
    uint32_t constantCount;
    uintptr_t spare[2];  // preset for other plug-ins; the second receives the data offset
};

}  // extern "C"

// The plug-in data of an instance lies at the offset the host wrote into its record.
template <typename Data, typename Record>
inline Data* REALInstanceData(REALobject instance, const Record& record) {
    return reinterpret_cast<Data*>(reinterpret_cast<unsigned char*>(instance) + record.forSystemUse);
}
