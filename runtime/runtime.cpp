// The one host of the process: its settings, the messages it was asked to show, the plug-ins'
// resolver, and the object queries its clients use.
#include "runtime/runtime.h"

#include "runtime/classes.h"
#include "runtime/controls.h"
#include "runtime/objects.h"
#include "runtime/pictures.h"
#include "runtime/registry.h"
#include "runtime/routines.h"
#include "runtime/strings.h"

namespace rt {

// Holds the host's settings and records behind the Host class and forwards other requests to the
// modules that do the work. Host::get creates the single instance on first use; the setters and
// getters act on this state, while object and picture calls pass straight through. The two Record
// functions are the way in for served routines, which append messages and plug-in versions here
// for clients to read back.
struct Host::State {
    double version = 5.5;
    bool inRuntime = true;
    int32_t win32Charset = 0;
    std::vector<std::string> messages;
    std::function<void(const std::string&)> sink;
    std::vector<int32_t> pluginVersions;
};

namespace {

// Plug-ins receive this as a plain C function pointer, which a member function could not be. An
// unknown name answers null.
extern "C" void* ResolveHostRoutine(const char* routineName) { return FindHostRoutine(routineName); }

}  // namespace

Host::Host() : state_(std::make_unique<State>()) {}

Host& Host::get() {
    static Host* host = new Host;  // never destroyed: clients may hold references until the end
    return *host;
}

void Host::setVersion(double version) { state_->version = version; }
double Host::version() const { return state_->version; }
void Host::setInRuntime(bool inRuntime) { state_->inRuntime = inRuntime; }
bool Host::inRuntime() const { return state_->inRuntime; }
void Host::setWin32Charset(int32_t charset) { state_->win32Charset = charset; }
int32_t Host::win32Charset() const { return state_->win32Charset; }
// Picture limits are kept by the picture code, not in State.
void Host::setPictureByteLimit(uint64_t bytes) { SetPictureByteLimit(bytes); }

void Host::setPictureMemoryLimit(uint64_t bytes) { SetPictureMemoryLimit(bytes); }
REALResolver Host::resolver() const { return &ResolveHostRoutine; }
const std::vector<int32_t>& Host::pluginVersions() const { return state_->pluginVersions; }

const std::vector<std::string>& Host::messages() const { return state_->messages; }
void Host::clearMessages() { state_->messages.clear(); }
void Host::setMessageSink(std::function<void(const std::string&)> sink) { state_->sink = std::move(sink); }

ObjectRef Host::newInstance(const std::string& className) {
    // Adopting takes over the reference that NewInstance returns; retaining it instead would leave
    // one reference too many and the object would never be released.
    return ObjectRef::adopt(NewInstance(FindClass(className)));
}

std::string Host::className(REALobject object) const {
    // An object without a known class gives an empty name instead of a null dereference.
    const ClassInfo* cls = ClassOf(object);
    return cls == nullptr ? "" : cls->name;
}

size_t Host::liveObjects() const { return LiveObjectCount(); }
size_t Host::liveStrings() const { return LiveStringCount(); }

void RecordMessage(const std::string& text) {
    Host::State& state = *Host::get().state_;
    // Stored before the sink runs, so a sink that reads messages() already finds this one. Without
    // a sink the message is still kept.
    state.messages.push_back(text);
    if (state.sink) {
        state.sink(text);
    }
}

void RecordPluginVersion(int32_t version) { Host::get().state_->pluginVersions.push_back(version); }

}  // namespace rt
