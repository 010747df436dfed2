// The grid frame suites' shared pieces.
#include "tests/grid/frame/grid_tests.h"

#include "grid/frame/control.h"
#include "grid/frame/startup.h"
#include "grid/model/system_values.h"
#include "host/host_routines.h"
#include "runtime/strings.h"

namespace gridtest {

namespace {

// Starts the grid inside the test process and supplies the fixture's calls into the host. The grid
// asks for host routines by name through a resolver; here that resolver hands out recorders for
// three registration routines, which note the call in a shared list and pass it on to the host.
// This happens once per process, so all the suites share one host and one list. Around each test
// the fixture compares the number of live grid objects.
std::vector<std::string> g_calls;
// Null until GridHost saves the host's resolver; the recorders and RecordingResolver call through
// it without a check.
REALResolver g_hostResolver = nullptr;

template <typename Signature>
Signature* HostRoutine(const char* name) {
    // The cast checks nothing, so Signature must match the host routine exactly.
    return reinterpret_cast<Signature*>(g_hostResolver(name));
}

void RecordClass(REALclassDefinition* definition) {
    g_calls.push_back(std::string("class ") + definition->name);
    HostRoutine<void(REALclassDefinition*)>("PluginRegisterClass")(definition);
}

void RecordControl(REALcontrol* control) {
    g_calls.push_back(std::string("control ") + control->name);
    HostRoutine<void(REALcontrol*)>("PluginRegisterControl")(control);
}

REALclassRef RecordType(const char* name) {
    g_calls.push_back(std::string("type ") + name);
    // The host's own reference is returned, so the start-up works with the real class.
    return HostRoutine<REALclassRef(const char*)>("pluginObjectType")(name);
}

// The host's resolver, with the registration routines recorded on their way through.
void* RecordingResolver(const char* name) {
    const std::string routine = name;
    if (routine == "PluginRegisterClass") return reinterpret_cast<void*>(&RecordClass);
    if (routine == "PluginRegisterControl") return reinterpret_cast<void*>(&RecordControl);
    if (routine == "pluginObjectType") return reinterpret_cast<void*>(&RecordType);
    return g_hostResolver(name);
}

}  // namespace

rt::Host& GridHost() {
    rt::Host& host = rt::Host::get();
    // The initialiser of a local static runs only on the first call. Its steps depend on their
    // order: the real resolver is saved before the recording one needs it, and that one is
    // installed before the start-up looks up its routines.
    static const bool started = [&host] {
        g_hostResolver = host.resolver();
        HostSetResolver(RecordingResolver);
        tabulon::StartUp();
        return true;
    }();
    (void)started;
    return host;
}

const std::vector<std::string>& StartUpCalls() { return g_calls; }

void GridTest::SetUp() {
    host_ = &GridHost();
    // The version belongs to the shared host, so it is set here and again in TearDown, lest a test
    // that changes it affect the next.
    host_->setVersion(5.5);
    // Counted after GridHost, so objects that the start-up keeps are part of the starting number
    // and not taken for leaks.
    gridObjects_ = tabulon::LiveGridObjects();
}

void GridTest::TearDown() {
    host_->setVersion(5.5);
    EXPECT_EQ(tabulon::LiveGridObjects(), gridObjects_) << "grid objects left behind";
}

std::unique_ptr<rt::Control> GridTest::MakeGrid(const rt::Control::Events& events) {
    auto grid = rt::Control::create("Tabulon", {10, 20, 200, 120}, 0, 0, events);
    // ASSERT_NE needs a function returning void, so a failure is only recorded and the caller
    // receives a null pointer.
    EXPECT_NE(grid, nullptr);
    return grid;
}

void GridTest::GiveData(rt::Control& control) { control.open(); }

tabulon::GridState* GridTest::State(const rt::Control& grid) const { return tabulon::GridOf(grid.instance()); }

rt::Value GridTest::Get(const rt::Value& object, const std::string& property) {
    rt::CallResult result = host_->getProperty(object, property);
    // A failed call marks the test as failed but lets it go on. A test that expects a refusal has
    // to call host_ itself, as these helpers all require success.
    EXPECT_TRUE(result.ok) << property << ": " << result.error;
    return result.value;
}

void GridTest::Set(const rt::Value& object, const std::string& property, const rt::Value& value) {
    rt::CallResult result = host_->setProperty(object, property, value);
    EXPECT_TRUE(result.ok) << property << ": " << result.error;
}

rt::Value GridTest::Call(const rt::Value& object, const std::string& method, std::vector<rt::Value> args) {
    rt::CallResult result = host_->call(object, method, args);
    EXPECT_TRUE(result.ok) << method << ": " << result.error;
    return result.value;
}

void GridTest::Assign(const rt::Value& object, const std::string& method, std::vector<rt::Value> args,
                      const rt::Value& value) {
    rt::CallResult result = host_->assign(object, method, args, value);
    EXPECT_TRUE(result.ok) << method << ": " << result.error;
}

rt::Value GridTest::New(const std::string& className, std::vector<rt::Value> args) {
    rt::ObjectRef object = host_->newInstance(className);
    EXPECT_TRUE(object) << className;
    rt::Value value = rt::Value::objectValue(object);
    if (!args.empty()) {
        // A constructor is called as a method named after the class, once the instance exists.
        Call(value, className, std::move(args));
    }
    return value;
}

}  // namespace gridtest
