// Registration: records kept with their declarations in order, the data offset written back,
// loading, the version setting and RuntimeMsgBox messages.
#include <gtest/gtest.h>

#include "tests/runtime/test_plugin_host.h"
#include "tests/support/test_support.h"

namespace rt {
namespace {

using test::PluginHost;

// The uneven capitals in the first declaration are deliberate test data: the text must come back
// exactly as the plugin wrote it, not normalised.
TEST(Registry, KeepsEveryDeclarationExactlyAndInOrder) {
    Host& host = PluginHost();
    const std::vector<std::string> all = host.declarations();
    const std::vector<std::string> expected = {
        "Offset(dx as integer, dy As Integer)",
        "Pick(v as integer) as integer",
    };
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0], expected[0]);
    EXPECT_EQ(all[1], expected[1]);

    const auto registrations = host.registrations();
    // Both lists must have the same length, so a registration has one declaration.
    ASSERT_EQ(registrations.size(), all.size());
    // TestPoint's methods, then its properties; TestGrid; the picture extension; the globals.
    const std::vector<std::tuple<Host::Registration::Kind, std::string, std::string, std::string>> landmarks = {
        {Host::Registration::Kind::Class, "TestPoint", "method", "Missing()"},
        {Host::Registration::Kind::Class, "TestPoint", "property", "x as Integer"},
        {Host::Registration::Kind::Class, "TestPoint", "property", "outside as double"},
        {Host::Registration::Kind::Class, "TestGrid", "method", "Value(i as integer, j as integer) as double"},
        {Host::Registration::Kind::Extension, "picture", "method", "TestProbe(x as integer) as integer"},
        {Host::Registration::Kind::Extension, "picture", "property", "TestTag as integer"},
        {Host::Registration::Kind::GlobalMethod, "", "method", "Constructed() as integer"},
        {Host::Registration::Kind::GlobalMethod, "", "method", "MakeByReference() as TestPoint"},
        {Host::Registration::Kind::Control, "TestControl", "method", "Refresh()"},
        {Host::Registration::Kind::Control, "TestControl", "property", "Caption as String"},
        {Host::Registration::Kind::Control, "TestControl", "event", "Clicked(x As Integer, y As Integer) as Boolean"},
    };
    // The position moves forward only and is not reset between landmarks, so a declaration
    // registered before the previous landmark is not found and fails as out of order. Entries
    // between landmarks are skipped, so the plugin can register more without changing this list.
    size_t at = 0;
    for (const auto& [kind, owner, what, declaration] : landmarks) {
        while (at < registrations.size() && registrations[at].declaration != declaration) {
            ++at;
        }
        ASSERT_LT(at, registrations.size()) << declaration << " missing or out of order";
        EXPECT_EQ(registrations[at].kind, kind) << declaration;
        EXPECT_EQ(registrations[at].owner, owner) << declaration;
        EXPECT_EQ(registrations[at].what, what) << declaration;
    }
    // Landmarks alone would allow further entries at the end; this pins the control's event as the
    // last one.
    EXPECT_EQ(registrations.back().declaration, "Clicked(x As Integer, y As Integer) as Boolean");
}

TEST(Registry, WritesTheDataOffsetIntoControlsAndLeavesTheirSpareWords) {
    Host& host = PluginHost();
    std::vector<Value> none;
    EXPECT_EQ(host.callGlobal("ControlOffset", none).value.integer, 32);
    // Two spare words are read back by index and must still hold the values 24 and 104, which
    // shows that writing the offset did not spill into them.
    for (const auto& [index, preset] : {std::pair{0, 24}, std::pair{1, 104}}) {
        std::vector<Value> args = {Value::integerValue(index)};
        EXPECT_EQ(host.callGlobal("ControlSpare", args).value.integer, preset);
    }
}

TEST(Registry, LoadsEachLibraryOnceAndExplainsFailures) {
    Host& host = PluginHost();
    const size_t count = host.declarations().size();
    std::string error;
    // The library is already loaded by PluginHost, so a second load reports success but registers
    // nothing again: the declaration count stays the same and the version list keeps its single
    // entry.
    EXPECT_TRUE(host.load(RUNTIME_TEST_PLUGIN, &error)) << error;
    EXPECT_EQ(host.declarations().size(), count);
    EXPECT_EQ(host.pluginVersions(), std::vector<int32_t>{7});

    EXPECT_FALSE(host.load("/nonexistent/libNothing.so", &error));
    EXPECT_NE(error.find("/nonexistent/libNothing.so"), std::string::npos) << error;
    // A real library without the plugin entry point gives a different error from a path that
    // cannot be opened, and its text is compared in full.
    EXPECT_FALSE(host.load("libm.so.6", &error));
    EXPECT_EQ(error, "libm.so.6 has no REALPluginMain");
}

TEST(Registry, RefusesATakenClassNameAndLeavesItsRecordAlone) {
    Host& host = PluginHost();
    const size_t count = host.declarations().size();
    REALmethodDefinition method = {nullptr, nullptr, "Impostor()"};
    // The name differs from TestPoint in case alone, so the comparison has to ignore case. The
    // method is there to be noticed: had the class been accepted, Impostor() would raise the
    // declaration count.
    REALclassDefinition twin = {7, "testpoint", nullptr, 4, 0, nullptr, nullptr, nullptr, 0, &method, 1,
                                nullptr, 0, nullptr, 0};
    VIMO_SERVED_ROUTINE(PluginRegisterClass)(&twin);
    // Null definitions are ignored by all four registration routines, which the unchanged count
    // below also covers.
    VIMO_SERVED_ROUTINE(PluginRegisterClass)(nullptr);
    VIMO_SERVED_ROUTINE(PluginRegisterClassExtension)(nullptr);
    VIMO_SERVED_ROUTINE(PluginRegisterMethod)(nullptr);
    VIMO_SERVED_ROUTINE(PluginRegisterControl)(nullptr);
    // The refused definition is not written to: its system field keeps the 0 it was given.
    EXPECT_EQ(twin.forSystemUse, 0u);
    EXPECT_EQ(host.declarations().size(), count);
}

TEST(Registry, VersionSettingIsWhatThePluginAsks) {
    Host& host = PluginHost();
    std::vector<Value> none;
    EXPECT_EQ(host.version(), 5.5);
    EXPECT_EQ(host.callGlobal("Version", none).value.real, 5.5);
    // The doubles are compared exactly. 5.51 has no exact binary form, so a detour through float
    // on the way to the plugin would show.
    for (double version : {5.0, 5.51, 0.0}) {
        host.setVersion(version);
        EXPECT_EQ(host.callGlobal("Version", none).value.real, version);
    }
    // Puts back the value this test expects at its start, for others that use the host.
    host.setVersion(5.5);
}

TEST(Registry, MessagesAreRecordedAndPassedToTheSink) {
    Host& host = PluginHost();
    host.clearMessages();
    std::vector<std::string> seen;
    // The sink captures the local vector by reference, so it is removed below before the vector
    // goes out of scope.
    host.setMessageSink([&](const std::string& text) { seen.push_back(text); });
    std::vector<Value> args = {Value::string("left: 0\nvalid")};
    ASSERT_TRUE(host.callGlobal("Say", args).ok);
    // An empty string is still a message: it is recorded and passed on, unlike the null further
    // down.
    args = {Value::string("")};
    ASSERT_TRUE(host.callGlobal("Say", args).ok);
    host.setMessageSink(nullptr);
    VIMO_SERVED_ROUTINE(RuntimeMsgBox)(nullptr);  // not a string: nothing shown
    // The list holds the two texts in order, with the line break kept, and nothing for the null
    // call.
    EXPECT_EQ(host.messages(), (std::vector<std::string>{"left: 0\nvalid", ""}));
    EXPECT_EQ(seen, host.messages());
    host.clearMessages();
    EXPECT_TRUE(host.messages().empty());
}

}  // namespace
}  // namespace rt
