// Calls through libffi: BASIC overload resolution, every argument and result type, ByRef
// parameters, field and indexed properties, the assignment form, and explained failures.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "tests/runtime/test_plugin_host.h"
#include "tests/support/test_support.h"

namespace rt {
namespace {

using namespace test;

// GoogleTest builds a new fixture for each test, so every test starts with its own TestPoint,
// while the host behind the reference outlives them. The members initialise in declaration order:
// host has to stand before point, whose initialiser uses it.
class Calls : public testing::Test {
protected:
    Host& host = PluginHost();
    Value point = Obj(host.newInstance("TestPoint"));

    // Takes the arguments by value so that a test can pass a braced list. Whatever the call writes
    // back into ByRef slots is lost with that copy, so tests that need those values call host.call
    // with a vector of their own.
    CallResult call(const char* method, std::vector<Value> args) { return host.call(point, method, args); }
};

TEST_F(Calls, OverloadsResolveAsBasicDoes) {
    ObjectRef picture = host.newPicture(2, 2, 24);
    ASSERT_TRUE(picture);
    // Each pair holds an argument list and the number that the expected overload of Pick returns,
    // so the result itself tells which one ran.
    const std::pair<std::vector<Value>, int> cases[] = {
        {{Int(3)}, 1},                        // Integer: integer first
        {{Dbl(3.0)}, 2},                      // Double: double only
        {{Hex(0xFF0000)}, 3},                 // Hex: color first
        {{Bool(true)}, 4},
        {{Str("s")}, 5},
        {{Obj(host.newInstance("TestPoint"))}, 6},
        {{Obj(picture)}, 7},                  // a picture fits "picture"
        {{Nil()}, 6},                         // nil fits every object parameter: the first registered
        {{Int(1), Int(2)}, 8},                // exact integer beats integer-as-double
        {{Int(1), Dbl(2.0)}, 8},
        {{Dbl(1.0), Int(2)}, 9},
        {{Dbl(1.0), Dbl(2.0)}, 9},
        {{Int(INT32_MAX)}, 1},
        {{Int(int64_t{INT32_MAX} + 1)}, 2},  // beyond int32: only a double takes it
        {{Int(INT32_MIN)}, 1},
    };
    for (const auto& [args, expected] : cases) {
        // The name is given in lower case although the declaration says Pick, so this also checks
        // that method lookup ignores case.
        const CallResult result = call("pick", args);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.value.kind, Value::Kind::Integer);
        EXPECT_EQ(result.value.integer, expected) << result.declaration;
    }
}

TEST_F(Calls, AcceleratedAndFrameColourOverloadsAreTold) {
    const Value picture = Obj(host.newPicture(4, 4, 24));
    const std::pair<std::vector<Value>, int> cases[] = {
        {{Int(4), Int(4), Dbl(0.5)}, 1},
        {{Int(4), Int(4), Int(1)}, 1},                       // an Integer shear fits the double
        {{Int(4), Int(4), Dbl(0.5), Bool(true)}, 2},
        {{Int(4), Int(4), Dbl(0.5), Hex(0x000000)}, 3},
        {{Int(4), Int(4), Dbl(0.5), Int(0)}, 3},             // an Integer is a colour, never a boolean
        {{Int(4), Int(4), Dbl(0.5), Hex(0xFF00FF), Bool(false)}, 4},
        {{Hex(4), Hex(4), Dbl(0.5)}, 1},                     // Hex fits an integer
    };
    // Binds by copy, not by const reference: host.call can write into its argument vector and so
    // needs one it may change.
    for (auto [args, expected] : cases) {
        const CallResult result = host.call(picture, "TestShear", args);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.value.integer, expected) << result.declaration;
    }
    // The first three arguments are the ones that fit above, so the refusal can come only from the
    // Double in fourth place.
    std::vector<Value> wrong = {Int(4), Int(4), Dbl(0.5), Dbl(1.0)};
    EXPECT_FALSE(host.call(picture, "TestShear", wrong).ok);  // a Double is neither colour nor boolean
}

TEST_F(Calls, ArgumentsThatFitNoOverloadAreExplained) {
    const std::vector<Value> cases[] = {
        {},                           // no Pick() without arguments
        {Ref()},                      // a ByRef slot fits only ByRef parameters
        {Obj(host.newInstance("TestGrid"))},
        {Int(1), Int(2), Int(3)},
    };
    for (const std::vector<Value>& args : cases) {
        const CallResult result = call("Pick", args);
        EXPECT_FALSE(result.ok);
        // rfind with position 0 looks for the text at the very start and nowhere else, so this is
        // a prefix test. The list of argument types after the bracket differs from case to case
        // and is left out of the comparison.
        EXPECT_EQ(result.error.rfind("no overload of Pick fits (", 0), 0u) << result.error;
        // The candidates follow one per line, indented by two spaces. The first two are enough to
        // fix their format and order.
        EXPECT_NE(result.error.find("\n  Pick(v as integer) as integer\n  Pick(v as double) as integer"),
                  std::string::npos)
            << result.error;
    }
    // The lambda gives the call a named vector to work on and keeps it out of the rest of the
    // test. 1.5 is a Double, and a Double is not narrowed to the integer parameter of Twice.
    CallResult twice = [&] {
        std::vector<Value> args = {Dbl(1.5)};
        return host.callGlobal("Twice", args);
    }();
    EXPECT_EQ(twice.error, "no overload of Twice fits (Double); candidates:\n  Twice(x as integer) as integer");
    // A name that does not exist and a name that is declared without a routine are different
    // failures with different messages. The second is found by lookup and fails only when it is to
    // be called.
    EXPECT_EQ(call("NoSuchMethod", {}).error, "unknown method NoSuchMethod");
    EXPECT_EQ(call("Missing", {}).error, "Missing() has no routine");
    std::vector<Value> none;
    EXPECT_EQ(host.callGlobal("Pick", none).error, "unknown method Pick");  // class methods are not global
    EXPECT_EQ(host.call(Int(3), "Pick", none).error, "the receiver is not an object");
    EXPECT_EQ(host.call(Nil(), "Offset", none).error, "unknown method Offset of nil");  // only extensions take nil
}

TEST_F(Calls, EveryArgumentTypeArrivesAsItsCType) {
    const CallResult result = call("Describe", {Int(-7), Dbl(0.1), Bool(true), Hex(0x12AB34), Str("x y")});
    ASSERT_TRUE(result.ok) << result.error;
    // The double comes back with 17 significant digits, which shows that it crossed the call in
    // full: a pass through single precision would have left about 0.100000001.
    EXPECT_EQ(result.value.text, "1 -7 0.10000000000000001 1 12AB34 x y");
    // Integer into double and color; Hex into integer (two's complement).
    EXPECT_EQ(call("Describe", {Int(3), Int(-2), Bool(false), Int(255), Str("")}).value.text, "1 3 -2 0 0000FF ");
    // As a 32-bit two's complement integer 0xFFFFFFFF is -1, and twice that is -2.
    std::vector<Value> args = {Hex(0xFFFFFFFF)};
    EXPECT_EQ(host.callGlobal("Twice", args).value.integer, -2);
    EXPECT_EQ(call("RawBoolean", {Bool(true)}).value.integer, 1);
    EXPECT_EQ(call("RawBoolean", {Bool(false)}).value.integer, 0);
}

TEST_F(Calls, NarrowResultsIgnoreTheRegisterBytesBeyondTheirType) {
    // The routine leaves 0xABCDEF00 in the register. Read as 32 bits that is not zero, but the
    // boolean is the low byte, 00, and so false.
    EXPECT_EQ(call("Truth", {Int(0)}).value.kind, Value::Kind::Boolean);
    EXPECT_EQ(call("Truth", {Int(0)}).value.integer, 0);  // 0xABCDEF00: false
    EXPECT_EQ(call("Truth", {Int(1)}).value.integer, 1);
    // The 32-bit result has to be sign-extended into the wider integer of Value. Zero extension
    // would turn -5, which is 0xFFFFFFFB, into 4294967291.
    EXPECT_EQ(call("Narrow", {Int(-5)}).value.integer, -5);
    EXPECT_EQ(call("Narrow", {Int(INT32_MIN)}).value.integer, INT32_MIN);
    // A color goes the other way: the same 32 bits are widened without a sign, so -1 comes back as
    // 0xFFFFFFFF and not as -1. Six hex digits are the least that toString prints, not the most.
    const CallResult colour = call("NarrowColor", {Int(-1)});
    EXPECT_EQ(colour.value.kind, Value::Kind::Hex);
    EXPECT_EQ(colour.value.integer, 0xFFFFFFFF);
    EXPECT_EQ(colour.value.toString(), "&hFFFFFFFF");
}

TEST_F(Calls, ByRefSlotsReceiveTheirValues) {
    // The two slots start without a type. The call gives each one the type of its declared
    // parameter and then the value the routine stored there: 7 / 2 gives the integer 3 and the
    // double 3.5.
    std::vector<Value> args = {Int(7), Int(2), Ref(), Ref()};
    const CallResult result = host.call(point, "Divide", args);
    ASSERT_TRUE(result.ok) << result.error;
    // A method declared without a result yields nil, while ok still says that the call took place.
    EXPECT_EQ(result.value.kind, Value::Kind::Nil);
    EXPECT_EQ(result.declaration,
              "Divide(a as integer, b as integer, ByRef quotient as integer, ByRef ratio as double)");
    EXPECT_TRUE(args[2].byRef);
    EXPECT_EQ(args[2].kind, Value::Kind::Integer);
    EXPECT_EQ(args[2].integer, 3);
    EXPECT_EQ(args[3].kind, Value::Kind::Double);
    EXPECT_EQ(args[3].real, 3.5);
    // The two plain values have just the types of the parameters, so it is the missing slot that
    // makes the call fail.
    std::vector<Value> plain = {Int(7), Int(2), Int(0), Dbl(0)};
    EXPECT_FALSE(host.call(point, "Divide", plain).ok);  // ByRef parameters take only slots
}

TEST_F(Calls, ReceiversAndObjectResults) {
    // 11 - 10 is 1 and -18 + 20 is 2: the call combined its arguments with what the receiver
    // already held, so it reached this instance and its fields.
    ASSERT_TRUE(call("Offset", {Int(10), Int(-20)}).ok);
    EXPECT_EQ(host.getProperty(point, "first").value.integer, 11);
    EXPECT_EQ(host.getProperty(point, "second").value.integer, -18);
    // No partner has been set yet, and a null object result becomes nil rather than an Object
    // value with a null pointer.
    EXPECT_EQ(call("Partner", {}).value.kind, Value::Kind::Nil);
    ASSERT_TRUE(host.setProperty(point, "other", Obj(host.newInstance("TestPoint"))).ok);
    const CallResult partner = call("Partner", {});
    ASSERT_EQ(partner.value.kind, Value::Kind::Object);  // adopted: released with the value
    EXPECT_EQ(host.className(partner.value.object.get()), "TestPoint");

    // TestProbe and TestTag extend Picture, a class of the host itself, and are found through a
    // picture or through nil.
    ObjectRef picture = host.newPicture(3, 1, 32);
    std::vector<Value> args = {Int(41)};
    EXPECT_EQ(host.call(Obj(picture), "testprobe", args).value.integer, 42);
    EXPECT_EQ(host.call(Nil(), "TestProbe", args).value.integer, -1);  // nil receiver reaches the routine
    EXPECT_EQ(host.getProperty(Obj(picture), "TestTag").value.integer, 42);
    // The argument 41 would fit Pick(v as integer), so the refusal comes from the class of the
    // receiver.
    EXPECT_FALSE(host.call(Obj(picture), "Pick", args).ok);  // TestPoint's method, not Picture's
}

TEST_F(Calls, FieldAndIndexedProperties) {
    struct Case {
        const char* name;
        Value value;
        std::string expected;
    };
    // The rows run in order on one instance and leave their values behind: the total checked
    // further down counts on the 9 that the last row stores. Names in another case, such as
    // SECOND, reach the same property.
    const Case cases[] = {
        {"x", Int(-3), "-3"},
        {"weight", Dbl(0.1), "0.1"},
        {"weight", Int(2), "2"},
        {"flag", Bool(true), "true"},
        {"colour", Hex(0xABCDEF), "&hABCDEF"},
        {"label", Str("first"), "first"},
        {"label", Str("second"), "second"},  // the first string is given back
        {"first", Int(INT32_MIN), "-2147483648"},
        {"SECOND", Int(9), "9"},
    };
    for (const Case& c : cases) {
        const CallResult set = host.setProperty(point, c.name, c.value);
        ASSERT_TRUE(set.ok) << c.name << ": " << set.error;
        const CallResult got = host.getProperty(point, c.name);
        ASSERT_TRUE(got.ok) << c.name << ": " << got.error;
        EXPECT_EQ(got.value.toString(), c.expected) << c.name;
    }
    // 1.25 and 3.75 have exact binary forms, so comparing the doubles with EXPECT_EQ is sound
    // here.
    ASSERT_TRUE(host.setProperty(point, "weight", Dbl(1.25)).ok);
    EXPECT_EQ(host.getProperty(point, "triple").value.real, 3.75);  // getter(instance, 3)
    ASSERT_TRUE(host.setProperty(point, "x", Int(4)).ok);
    // 4 is the x set one line above and 9 is the value of second left by the table.
    EXPECT_EQ(host.getProperty(point, "total").value.integer, 4 + 9);
    EXPECT_EQ(host.setProperty(point, "total", Int(1)).error, "property total is read-only");
    EXPECT_EQ(host.getProperty(point, "outside").error, "property outside has no field in TestPoint");
    EXPECT_EQ(host.getProperty(point, "nothing").error, "unknown property nothing of TestPoint");
    // Property values convert by type as arguments do: a Double does not go into an integer field,
    // nor a picture into a property that takes a TestPoint.
    EXPECT_FALSE(host.setProperty(point, "x", Dbl(1.5)).ok);
    EXPECT_FALSE(host.setProperty(point, "other", Obj(host.newPicture(1, 1, 24))).ok);
    // Nil has no class to name, so the message ends after the property. An extension property such
    // as TestTag is still found for it.
    EXPECT_EQ(host.getProperty(Nil(), "x").error, "unknown property x");
    const CallResult nilTag = host.getProperty(Nil(), "TestTag");  // the getter sees the nil picture
    ASSERT_TRUE(nilTag.ok) << nilTag.error;
    EXPECT_EQ(nilTag.value.integer, 0);
}

TEST_F(Calls, AssignmentFormCallsTheSetter) {
    const Value grid = Obj(host.newInstance("TestGrid"));
    std::vector<Value> at = {Int(1), Int(0)};
    ASSERT_TRUE(host.assign(grid, "Value", at, Dbl(2.5)).ok);
    // The assignment inside the call refills the vector and passes it on as an lvalue. The integer
    // -4 is widened to the grid's double.
    ASSERT_TRUE(host.assign(grid, "value", at = {Int(0), Int(1)}, Int(-4)).ok);
    // The cells (1, 0) and (0, 1) hold different values, so indexes passed in the wrong order
    // would be noticed. (0, 0) was not written and still reads 0.
    EXPECT_EQ(host.call(grid, "Value", at = {Int(1), Int(0)}).value.real, 2.5);
    EXPECT_EQ(host.call(grid, "Value", at = {Int(0), Int(1)}).value.real, -4.0);
    EXPECT_EQ(host.call(grid, "Value", at = {Int(0), Int(0)}).value.real, 0.0);
    // The indexes are the valid (0, 0) left by the line before, so it is the string that does not
    // fit.
    EXPECT_FALSE(host.assign(grid, "Value", at, Str("no")).ok);
    EXPECT_EQ(host.assign(point, "Pick", at = {Int(1)}, Int(1)).error, "unknown method Pick");  // no setter
}

// Needs no host and no plug-in, hence TEST without the fixture. A double prints with the fewest
// digits that read back as the same number, and a string prints as it is, without quoting or
// escaping.
TEST(Values, PrintAsAToolShowsThem) {
    const std::pair<Value, std::string> cases[] = {
        {Nil(), "nil"},
        {Int(-12), "-12"},
        {Hex(0x00FF00), "&h00FF00"},
        {Hex(0), "&h000000"},
        {Dbl(0.1), "0.1"},
        {Dbl(1.0 / 3.0), "0.3333333333333333"},
        {Dbl(2.0), "2"},
        {Dbl(-1e300), "-1e+300"},
        {Dbl(5e-324), "5e-324"},
        {Dbl(std::nan("")), "NaN"},
        {Dbl(-INFINITY), "-INF"},
        {Bool(true), "true"},
        {Bool(false), "false"},
        {Str("a \"b\""), "a \"b\""},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(value.toString(), text);
        // The text must parse back to the identical double. NaN is left out because it compares
        // unequal even to itself, and infinity because the check is meant for finite values.
        if (value.kind == Value::Kind::Double && std::isfinite(value.real)) {
            EXPECT_EQ(std::strtod(text.c_str(), nullptr), value.real) << text;
        }
    }
}

}  // namespace
}  // namespace rt
