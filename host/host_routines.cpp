// Lazy, cached binding of each host routine by name, through the resolver REALPluginMain stored.
#include "host/host_routines.h"

namespace {

REALResolver g_resolver = nullptr;

template <typename Signature>
class HostRoutine;

// One host routine: looked up on first use while a resolver exists, then cached (found or not).
// An unresolved routine is skipped and gives the value-initialised result (0, nil, 0.0).
template <typename Result, typename... Args>
class HostRoutine<Result(Args...)> {
public:
    explicit HostRoutine(const char* name) : name_(name) {}

    Result operator()(Args... args) {
        if (!looked_up_ && g_resolver != nullptr) {
            address_ = reinterpret_cast<Result (*)(Args...)>(g_resolver(name_));
            looked_up_ = true;
        }
        if (address_ == nullptr) {
            return Result();
        }
        return address_(args...);
    }

private:
    const char* name_;
    Result (*address_)(Args...) = nullptr;
    bool looked_up_ = false;
};

}  // namespace

void HostSetResolver(REALResolver resolver) { g_resolver = resolver; }

bool HostRoutineAvailable(const char* routineName) {
    return g_resolver != nullptr && g_resolver(routineName) != nullptr;
}

void RegisterPluginVersion(int32_t version) {
    static HostRoutine<void(int32_t)> routine("RegisterPluginVersion");
    return routine(version);
}

double REALGetRBVersion() {
    static HostRoutine<double()> routine("REALGetRBVersion");
    return routine();
}

void PluginRegisterClass(REALclassDefinition* definition) {
    static HostRoutine<void(REALclassDefinition*)> routine("PluginRegisterClass");
    return routine(definition);
}

void PluginRegisterClassExtension(REALclassExtension* extension) {
    static HostRoutine<void(REALclassExtension*)> routine("PluginRegisterClassExtension");
    return routine(extension);
}

void PluginRegisterMethod(REALmethodDefinition* method) {
    static HostRoutine<void(REALmethodDefinition*)> routine("PluginRegisterMethod");
    return routine(method);
}

void PluginRegisterControl(REALcontrol* control) {
    static HostRoutine<void(REALcontrol*)> routine("PluginRegisterControl");
    return routine(control);
}

REALobject PluginNewInstance(const char* className) {
    static HostRoutine<REALobject(const char*)> routine("PluginNewInstance");
    return routine(className);
}

REALclassRef pluginObjectType(const char* className) {
    static HostRoutine<REALclassRef(const char*)> routine("pluginObjectType");
    return routine(className);
}

REALobject CreateInstance(REALclassRef classRef) {
    static HostRoutine<REALobject(REALclassRef)> routine("CreateInstance");
    return routine(classRef);
}

void REALLockObject(REALobject object) {
    static HostRoutine<void(REALobject)> routine("REALLockObject");
    return routine(object);
}

void REALUnlockObject(REALobject object) {
    static HostRoutine<void(REALobject)> routine("REALUnlockObject");
    return routine(object);
}

void RuntimeMsgBox(REALstring message) {
    static HostRoutine<void(REALstring)> routine("RuntimeMsgBox");
    return routine(message);
}

REALstring REALBuildString(const char* bytes, int32_t length) {
    static HostRoutine<REALstring(const char*, int32_t)> routine("REALBuildString");
    return routine(bytes, length);
}

void REALLockString(REALstring string) {
    static HostRoutine<void(REALstring)> routine("REALLockString");
    return routine(string);
}

void REALUnlockString(REALstring string) {
    static HostRoutine<void(REALstring)> routine("REALUnlockString");
    return routine(string);
}

REALstring StringStr(double value) {
    static HostRoutine<REALstring(double)> routine("StringStr");
    return routine(value);
}

const char* REALGetStringContents(REALstring string, size_t* byteCount) {
    static HostRoutine<const char*(REALstring, size_t*)> routine("REALGetStringContents");
    return routine(string, byteCount);
}

uint32_t REALGetStringEncoding(REALstring string) {
    static HostRoutine<uint32_t(REALstring)> routine("REALGetStringEncoding");
    return routine(string);
}

void lockPictureDescription(REALpicture picture, REALpictureDescription* description) {
    static HostRoutine<void(REALpicture, REALpictureDescription*)> routine("lockPictureDescription");
    return routine(picture, description);
}

void REALLockPictureDescription(REALpicture picture, REALpictureDescription* description, int32_t type) {
    static HostRoutine<void(REALpicture, REALpictureDescription*, int32_t)> routine("REALLockPictureDescription");
    return routine(picture, description, type);
}

void unlockPictureDescription(REALpicture picture) {
    static HostRoutine<void(REALpicture)> routine("unlockPictureDescription");
    return routine(picture);
}

REALpicture newPicture(int32_t width, int32_t height, int32_t depth) {
    static HostRoutine<REALpicture(int32_t, int32_t, int32_t)> routine("newPicture");
    return routine(width, height, depth);
}

REALpicture REALGetPictureMask(REALpicture picture, bool create) {
    static HostRoutine<REALpicture(REALpicture, bool)> routine("REALGetPictureMask");
    return routine(picture, create);
}

REALpicture REALBuildPictureFromBuffer(int32_t width, int32_t height, int32_t format, const void* buffer, int32_t rowBytes) {
    static HostRoutine<REALpicture(int32_t, int32_t, int32_t, const void*, int32_t)> routine("REALBuildPictureFromBuffer");
    return routine(width, height, format, buffer, rowBytes);
}

REALgraphics pluginPictureGraphicsGetter(REALpicture picture) {
    static HostRoutine<REALgraphics(REALpicture)> routine("pluginPictureGraphicsGetter");
    return routine(picture);
}

void RuntimeGraphicsDrawPicture(REALgraphics graphics, REALpicture picture, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight) {
    static HostRoutine<void(REALgraphics, REALpicture, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)> routine("RuntimeGraphicsDrawPicture");
    return routine(graphics, picture, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight);
}

bool REALinRuntime() {
    static HostRoutine<bool()> routine("REALinRuntime");
    return routine();
}

REALproc GetEventInstance(REALcontrolInstance instance, REALevent* event) {
    static HostRoutine<REALproc(REALcontrolInstance, REALevent*)> routine("GetEventInstance");
    return routine(instance, event);
}

void GetControlBounds(REALcontrolInstance instance, REALrect16* bounds) {
    static HostRoutine<void(REALcontrolInstance, REALrect16*)> routine("GetControlBounds");
    return routine(instance, bounds);
}

bool GetControlVisible(REALcontrolInstance instance) {
    static HostRoutine<bool(REALcontrolInstance)> routine("GetControlVisible");
    return routine(instance);
}

bool GetTabPanelVisible(REALcontrolInstance instance) {
    static HostRoutine<bool(REALcontrolInstance)> routine("GetTabPanelVisible");
    return routine(instance);
}

bool REALGetControlFocus(REALcontrolInstance instance) {
    static HostRoutine<bool(REALcontrolInstance)> routine("REALGetControlFocus");
    return routine(instance);
}

void REALSetControlFocus(REALcontrolInstance instance, bool focus) {
    static HostRoutine<void(REALcontrolInstance, bool)> routine("REALSetControlFocus");
    return routine(instance, focus);
}

bool controlEnabledGetter(REALcontrolInstance instance, intptr_t param) {
    static HostRoutine<bool(REALcontrolInstance, intptr_t)> routine("controlEnabledGetter");
    return routine(instance, param);
}

bool controlActiveGetter(REALcontrolInstance instance, intptr_t param) {
    static HostRoutine<bool(REALcontrolInstance, intptr_t)> routine("controlActiveGetter");
    return routine(instance, param);
}

void REALInvalidateControl(REALcontrolInstance instance) {
    static HostRoutine<void(REALcontrolInstance)> routine("REALInvalidateControl");
    return routine(instance);
}

REALgraphics REALGetControlGraphics(REALcontrolInstance instance) {
    static HostRoutine<REALgraphics(REALcontrolInstance)> routine("REALGetControlGraphics");
    return routine(instance);
}

void* REALGraphicsDC(REALgraphics graphics) {
    static HostRoutine<void*(REALgraphics)> routine("REALGraphicsDC");
    return routine(graphics);
}

REALwindow getControlWindow(REALcontrolInstance instance) {
    static HostRoutine<REALwindow(REALcontrolInstance)> routine("getControlWindow");
    return routine(instance);
}

void* REALGetWindowHandle(REALwindow window) {
    static HostRoutine<void*(REALwindow)> routine("REALGetWindowHandle");
    return routine(window);
}

int32_t REALGetWin32Charset() {
    static HostRoutine<int32_t()> routine("REALGetWin32Charset");
    return routine();
}
