// Host objects: built-in classes, plug-in instances with constructors and destructors,
// reference counts, and pointers the host did not hand out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "runtime/objects.h"
#include "tests/runtime/test_plugin_host.h"
#include "tests/support/test_support.h"

namespace rt {
namespace {

using test::Int;
using test::PluginHost;

// The destroy callback is a plain function without captures, so it reports through this global.
// Tests that use it set it to zero first, since the count carries over from one test to the next.
int g_destroyed = 0;
// The first byte shows that the callback receives the object's own data while its contents are
// still intact. A test must therefore store 0xAB there before the last release, or this
// expectation fails.
void CountDestroy(void* data) {
    ++g_destroyed;
    EXPECT_EQ(static_cast<unsigned char*>(data)[0], 0xAB);
}

// The plug-in's counters keep running across tests, so callers take a reading first and compare
// differences. A failed call is recorded as a test failure, but the function still returns.
int64_t Global(const char* name) {
    std::vector<Value> none;
    const CallResult result = PluginHost().callGlobal(name, none);
    EXPECT_TRUE(result.ok) << result.error;
    return result.value.integer;
}

TEST(Objects, BuiltinObjectsAreZeroedAlignedCountedAndDestroyedOnce) {
    ClassInfo* cls = BuiltinClass("RuntimeTestThing", 24, &CountDestroy);
    ASSERT_NE(cls, nullptr);
    // Names match without regard to case, and a second request returns the existing class. The 24
    // bytes read below and the counted destruction show that the first size and callback stay in
    // force, not the 8 and null given here.
    EXPECT_EQ(BuiltinClass("runtimetestTHING", 8, nullptr), cls);
    // Later counts are relative to this reading, so objects already alive do not disturb the test.
    const size_t live = Host::get().liveObjects();
    g_destroyed = 0;

    REALobject object = NewBuiltinObject(cls);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Host::get().liveObjects(), live + 1);
    EXPECT_EQ(Host::get().className(object), "RuntimeTestThing");
    EXPECT_TRUE(IsLiveObject(object));
    EXPECT_TRUE(IsInstanceOf(object, cls));
    auto* data = static_cast<unsigned char*>(BuiltinData(object));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 16, 0u);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(data[i], 0) << i;
    }
    // Written only after the zero check above, as the mark that CountDestroy looks for.
    data[0] = 0xAB;

    // A new object starts with one reference. Retaining makes two, the first release leaves one
    // and destroys nothing, and the second reaches zero and runs the callback.
    RetainObject(object);
    ReleaseObject(object);
    EXPECT_EQ(g_destroyed, 0);
    ReleaseObject(object);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_FALSE(IsLiveObject(object));
    EXPECT_EQ(BuiltinData(object), nullptr);
    EXPECT_EQ(Host::get().liveObjects(), live);
}

TEST(Objects, UnknownPointersAreIgnored) {
    // Aligned like a real object and filled with zeros, so that a write by the calls below would
    // show up.
    alignas(16) unsigned char fake[64] = {};
    auto* stranger = reinterpret_cast<REALobject>(fake);
    const size_t live = Host::get().liveObjects();
    RetainObject(stranger);
    ReleaseObject(stranger);
    ReleaseObject(nullptr);
    VIMO_SERVED_ROUTINE(REALUnlockObject)(stranger);
    EXPECT_FALSE(IsLiveObject(stranger));
    EXPECT_EQ(BuiltinData(stranger), nullptr);
    EXPECT_EQ(Host::get().className(stranger), "");
    EXPECT_EQ(NewBuiltinObject(nullptr), nullptr);
    EXPECT_EQ(VIMO_SERVED_ROUTINE(CreateInstance)(reinterpret_cast<REALclassRef>(fake)), nullptr);
    EXPECT_EQ(VIMO_SERVED_ROUTINE(CreateInstance)(nullptr), nullptr);
    // Unchanged bytes prove that retain, release and unlock did not keep a count inside memory the
    // host does not own.
    for (unsigned char byte : fake) {
        EXPECT_EQ(byte, 0);
    }
    EXPECT_EQ(Host::get().liveObjects(), live);
}

TEST(Objects, ObjectRefsCountTheirReferences) {
    // Asking for the class again finds it or creates it, so this test works alone as well as after
    // the first one.
    ClassInfo* cls = BuiltinClass("RuntimeTestThing", 24, &CountDestroy);
    g_destroyed = 0;
    REALobject object = NewBuiltinObject(cls);
    static_cast<unsigned char*>(BuiltinData(object))[0] = 0xAB;
    {
        // Adopting takes over the reference from creation without adding one. The count is then 1
        // with owner, 2 with copy, still 2 after the move, and 3 after the assignment below.
        ObjectRef owner = ObjectRef::adopt(object);
        ObjectRef copy = owner;
        ObjectRef moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(moved.get(), object);
        copy = moved;  // three references now
        // Releasing empties the reference without lowering the count, so the raw pointer now
        // carries that share and has to be given back by hand. That leaves two, held by owner and
        // copy.
        REALobject released = moved.release();
        EXPECT_FALSE(moved);
        ReleaseObject(released);
        EXPECT_EQ(g_destroyed, 0);
        // The temporary adds a reference of its own and drops it at the end of the statement, so
        // the two remaining holders still decide when the object dies.
        EXPECT_EQ(Value::objectValue(ObjectRef::retain(object)).kind, Value::Kind::Object);
    }
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_FALSE(ObjectRef::adopt(object));  // no longer live: adopted as nil
    EXPECT_EQ(Value::objectValue(ObjectRef()).kind, Value::Kind::Nil);
}

TEST(Objects, PluginInstancesRunConstructorAndDestructorAtTheLastRelease) {
    Host& host = PluginHost();
    const int64_t constructed = Global("Constructed");
    const int64_t destructed = Global("Destructed");
    {
        ObjectRef point = host.newInstance("TESTPOINT");
        ASSERT_TRUE(point);
        EXPECT_EQ(host.className(point.get()), "TestPoint");
        EXPECT_EQ(Global("Constructed"), constructed + 1);
        EXPECT_EQ(host.getProperty(Value::objectValue(point), "x").value.integer, 1);  // set by the constructor
        // A plug-in instance is live but has no built-in data, so the answer is null just as for
        // an unknown pointer.
        EXPECT_EQ(BuiltinData(point.get()), nullptr);

        // The lock counts as a reference: point makes one, the lock two, copy three. Clearing
        // point and unlocking leave one, so the destructor must wait until copy goes out of scope.
        VIMO_SERVED_ROUTINE(REALLockObject)(point.get());
        ObjectRef copy = point;
        point = ObjectRef();
        VIMO_SERVED_ROUTINE(REALUnlockObject)(copy.get());
        EXPECT_EQ(Global("Destructed"), destructed);
    }
    EXPECT_EQ(Global("Destructed"), destructed + 1);
}

TEST(Objects, DataLiesAtTheOffsetWrittenIntoTheRecord) {
    Host& host = PluginHost();
    EXPECT_EQ(Global("DataOffset"), 32);
    ObjectRef point = host.newInstance("TestPoint");
    ASSERT_TRUE(point);
    ASSERT_TRUE(host.setProperty(Value::objectValue(point), "x", Int(77)).ok);
    int32_t x = 0;
    // This reads x straight from memory, past the property accessors, and relies on the offset of
    // 32 checked above and on x being the first field of the data. memcpy avoids reading the bytes
    // through a pointer of another type.
    std::memcpy(&x, reinterpret_cast<unsigned char*>(point.get()) + 32, sizeof x);
    EXPECT_EQ(x, 77);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(point.get()) % 16, 0u);
}

TEST(Objects, PluginMadeInstancesByNameAndByClassReference) {
    Host& host = PluginHost();
    std::vector<Value> args = {Int(5), Int(6)};
    CallResult made = host.callGlobal("MakePoint", args);  // PluginNewInstance("testpoint")
    ASSERT_TRUE(made.ok) << made.error;
    // The kind is checked before the property is read, because a call can succeed and still return
    // nil.
    ASSERT_EQ(made.value.kind, Value::Kind::Object);
    EXPECT_EQ(host.getProperty(made.value, "second").value.integer, 6);

    std::vector<Value> none;
    CallResult byReference = host.callGlobal("MakeByReference", none);  // CreateInstance(pluginObjectType)
    ASSERT_TRUE(byReference.ok) << byReference.error;
    ASSERT_EQ(byReference.value.kind, Value::Kind::Object);
    EXPECT_EQ(host.getProperty(byReference.value, "total").value.integer, 3);

    EXPECT_EQ(VIMO_SERVED_ROUTINE(PluginNewInstance)("NoSuchClass"), nullptr);
    EXPECT_EQ(VIMO_SERVED_ROUTINE(PluginNewInstance)(nullptr), nullptr);
    EXPECT_EQ(VIMO_SERVED_ROUTINE(pluginObjectType)("NoSuchClass"), nullptr);
    EXPECT_EQ(VIMO_SERVED_ROUTINE(PluginNewInstance)("RuntimeTestThing"), nullptr);  // built-in
    EXPECT_FALSE(host.newInstance("NoSuchClass"));
}

TEST(Objects, DestructorGivesBackWhatTheInstanceHolds) {
    Host& host = PluginHost();
    const int64_t destructed = Global("Destructed");
    {
        ObjectRef outer = host.newInstance("TestPoint");
        ObjectRef inner = host.newInstance("TestPoint");
        // The property takes its own reference to inner, which makes two; clearing the local
        // variable below leaves the one in the field.
        ASSERT_TRUE(host.setProperty(Value::objectValue(outer), "other", Value::objectValue(inner)).ok);
        ASSERT_TRUE(host.setProperty(Value::objectValue(outer), "label", Value::string("held")).ok);
        inner = ObjectRef();
        EXPECT_EQ(Global("Destructed"), destructed);  // the field still holds it
    }
    // Only outer is released at the end of the block, yet two destructors run: its destruction
    // gives up the last reference to inner.
    EXPECT_EQ(Global("Destructed"), destructed + 2);
}

}  // namespace
}  // namespace rt
