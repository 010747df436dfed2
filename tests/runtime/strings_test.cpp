// Host strings: building, contents, encodings, reference counts, and StringStr's decimal text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/runtime/test_plugin_host.h"
#include "tests/support/test_support.h"

namespace rt {
namespace {


// Checks the host's string routines in two ways: directly through the served routine table, and
// through a loaded plug-in that takes and returns strings. The small accessors fetch typed routine
// pointers, and Text reads a string back for comparison. A string from Build carries one reference
// that the test gives back with Unlock, since the live count is shared by the whole process and is
// compared.
auto Build() { return VIMO_SERVED_ROUTINE(REALBuildString); }
auto Contents() { return VIMO_SERVED_ROUTINE(REALGetStringContents); }
auto Encoding() { return VIMO_SERVED_ROUTINE(REALGetStringEncoding); }
auto Lock() { return VIMO_SERVED_ROUTINE(REALLockString); }
auto Unlock() { return VIMO_SERVED_ROUTINE(REALUnlockString); }

std::string Text(REALstring string) {
    size_t length = 0;
    const char* bytes = Contents()(string, &length);
    return bytes == nullptr ? "<none>" : std::string(bytes, length);
}

TEST(Strings, BuildKeepsEveryByteAsUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "abc"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"", ""},
    };
    for (const auto& [bytes, expected] : cases) {
        REALstring string = Build()(bytes.data(), static_cast<int32_t>(bytes.size()));
        ASSERT_NE(string, nullptr);
        EXPECT_EQ(Text(string), expected);
        // Starts at a wrong value, so the comparison below depends on the routine writing the real
        // length.
        size_t length = 99;
        EXPECT_EQ(Contents()(string, &length)[length], '\0');  // terminated after its bytes
        EXPECT_EQ(Encoding()(string), kREALEncodingUTF8);
        Unlock()(string);
    }
    // A null pointer or a negative length yields a valid empty string, not a null one, so it still
    // has to be unlocked.
    const std::pair<const char*, int32_t> empty[] = {{nullptr, 5}, {"abc", -1}, {"abc", INT32_MIN}};
    for (const auto& [bytes, length] : empty) {
        REALstring string = Build()(bytes, length);
        EXPECT_EQ(Text(string), "") << length;
        Unlock()(string);
    }
}

TEST(Strings, CountedLikeObjectsAndUnknownPointersIgnored) {
    Host& host = Host::get();
    const size_t live = host.liveStrings();
    REALstring string = Build()("x", 1);
    EXPECT_EQ(host.liveStrings(), live + 1);
    // Build's reference plus this one makes two: the first Unlock leaves the text readable, the
    // second ends the string.
    Lock()(string);
    Unlock()(string);
    EXPECT_EQ(Text(string), "x");
    Unlock()(string);
    EXPECT_EQ(host.liveStrings(), live);

    // An address the host never handed out. Lock and Unlock leave the count alone, and Contents
    // answers null and resets the length from 7 to 0.
    char fake[32] = {};
    auto* stranger = reinterpret_cast<REALstring>(fake);
    Lock()(stranger);
    Unlock()(stranger);
    Unlock()(nullptr);
    size_t length = 7;
    EXPECT_EQ(Contents()(stranger, &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(Contents()(nullptr, nullptr), nullptr);
    EXPECT_EQ(Encoding()(stranger), 0u);
    EXPECT_EQ(host.liveStrings(), live);
}

TEST(Strings, StrWritesIntegersWithoutDecimals) {
    // Negative zero loses its sign, a third is cut to seven significant digits, and 1e20 takes
    // exponent form although it is whole.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-2.0, "-2"},
        {123456789.0, "123456789"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {-0.25, "-0.25"},
        {1.0 / 3.0, "0.3333333"},
        {1e20, "1e+20"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& [value, expected] : cases) {
        REALstring string = VIMO_SERVED_ROUTINE(StringStr)(value);
        EXPECT_EQ(Text(string), expected) << value;
        Unlock()(string);
    }
}

TEST(Strings, ArgumentsKeepTheirEncodingAndResultsComeBackAsValues) {
    Host& host = test::PluginHost();
    // The length is explicit because the four bytes, "hi" in little-endian UTF-16, contain NULs
    // that would end a plain literal early.
    Value utf16 = Value::string(std::string("h\0i\0", 4));
    utf16.encoding = kREALEncodingUTF16;
    std::vector<Value> args = {utf16};
    CallResult encoding = host.callGlobal("EncodingOf", args);
    ASSERT_TRUE(encoding.ok) << encoding.error;
    EXPECT_EQ(encoding.value.integer, static_cast<int64_t>(kREALEncodingUTF16));
    EXPECT_EQ(utf16.toString(), "hi");

    // Echo builds a new string from the bytes, so the result is tagged UTF-8 by the build and not
    // by the argument.
    args = {Value::string("caf\xC3\xA9")};
    CallResult echo = host.callGlobal("Echo", args);
    ASSERT_TRUE(echo.ok) << echo.error;
    ASSERT_EQ(echo.value.kind, Value::Kind::String);
    EXPECT_EQ(echo.value.text, "caf\xC3\xA9");
    EXPECT_EQ(echo.value.encoding, kREALEncodingUTF8);

    args = {Value::realValue(2.5)};
    CallResult str = host.callGlobal("Str", args);
    ASSERT_TRUE(str.ok) << str.error;
    EXPECT_EQ(str.value.text, "2.5");
}

}  // namespace
}  // namespace rt
