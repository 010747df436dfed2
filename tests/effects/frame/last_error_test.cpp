// The error code table through Vimo_GetErrorMessage, and what leaves Vimo_GetLastError alone.
#include <gtest/gtest.h>

#include "effects/frame/last_error.h"
#include "tests/effects/effects_tests.h"

namespace {

// Checks the texts of the error codes and how long the last error lives. Message asks the host for
// the text of one code and fails the test if the call fails or gives no string. The last error is
// a single variable of the core that every test here shares, and it outlives each test, so a test
// that looks at it first runs something that sets it. The codes come partly from direct writes to
// that variable and partly from effects called with bad arguments.
std::string Message(int64_t code) {
    std::vector<rt::Value> args = {rt::Value::integerValue(code)};
    const rt::CallResult result = fxtest::Host().callGlobal("Vimo_GetErrorMessage", args);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.value.kind, rt::Value::Kind::String);
    return result.value.text;
}

// A direct call into the core and a call through the host see one LastError, both ways.
TEST(LastError, TheHostReadsTheCoreThatTestsCall) {
    // Loads the plug-in and binds it to the core before the variable is written directly.
    fxtest::Host();
    vimo::LastError = vimo::kErrorMaskSize;
    EXPECT_EQ(fxtest::LastError(), vimo::kErrorMaskSize);
    // The empty receiver makes the effect fail without a result picture. Its code must replace the
    // mask code written above, so the last check cannot pass on a leftover value.
    EXPECT_FALSE(fxtest::Call(rt::ObjectRef(), "Vimo_AdjustContrast",
                              {rt::Value::nil(), rt::Value::hex(0), rt::Value::realValue(1), rt::Value::realValue(1),
                               rt::Value::realValue(1)})
                     .value.object);
    EXPECT_EQ(vimo::LastError, vimo::kErrorSourceNil);
}

TEST(LastError, EveryMessageOfTheTable) {
    // Codes 0 to 41 are the table's own, and code 1 has the same text as a code outside it. 42 and
    // -1 lie just past the two ends, and the 32-bit limits catch a lookup that checks only one
    // end.
    const std::vector<std::pair<int64_t, std::string>> table = {
        {0, "General Error:No Error"},
        {1, "Unknown Error"},
        {2, "General Error:\"source\" parameter is nil"},
        {3, "General Error:can't lock \"source\" picture"},
        {4, "General Error:can't lock intermediate picture"},
        {5, "General Error:can't lock result picture"},
        {6, "General Error:\"mask\" parameter is nil"},
        {7, "General Error:can't lock \"mask\" picture"},
        {8, "General Error:\"mask\" is not same size as \"source\""},
        {9, "General Error:\"mask\" is not greyscale (1, 2, 4, or 8 bit)"},
        {10, "General Error:\"mask\" is not black and white (1 bit)"},
        {11, "General Error:\"overlay\" parameter is nil"},
        {12, "General Error:can't lock \"overlay\" picture"},
        {13, "General Error:\"overlay_fraction\" positioned out of bounds"},
        {14, "General Error:\"overlay\" positioned out of bounds"},
        {15, "General Error:\"overlay\" is wrong size"},
        {16, "General Error:\"color_matrix\" parameter is nil"},
        {17, "Vimo_Pixelate Error:\"start_row\" parameter is out of bounds"},
        {18, "Vimo_Pixelate Error:\"start_col\" parameter is out of bounds"},
        {19, "Vimo_Pixelate Error:\"row_count\" parameter is out of bounds"},
        {20, "Vimo_Pixelate Error:\"col_count\" parameter is out of bounds"},
        {21, "Vimo_Pixelate Error:\"pixelation\" parameter is out of bounds"},
        {22, "Rotate Error:\"rotation\" parameter is out of bounds"},
        {23, "Rotate Error:\"rotation_oversample\" parameter is out of bounds"},
        {24, "Shear Error:\"shear_pixels\" parameter is out of bounds"},
        {25, "Stretch Error:\"width\" parameter is out of bounds"},
        {26, "Stretch Error:\"height\" parameter is out of bounds"},
        {27, "Stretch Error:\"oversample\" parameter is out of bounds"},
        {28, "Stretch Error:\"blur\" parameter is out of bounds"},
        {29, "Color Error: invalid selection"},
        {30, "Color Error: invalid trim area"},
        {31, "Color Error: red parameter out of bounds"},
        {32, "Color Error: green parameter out of bounds"},
        {33, "Color Error: blue parameter out of bounds"},
        {34, "Color Error: degrees out of bounds"},
        {35, "Color Error: saturation factor out of bounds"},
        {36, "Color Error: brightness factor out of bounds"},
        {37, "Color Error: ant size out of bounds"},
        {38, "Color Error: ant state out of bounds"},
        {39, "Color Error: bits per channel out of bounds"},
        {40, "Compare Error:\"compare\" parameter is nil"},
        {41, "Compare Error:can't lock \"compare\" picture"},
        {42, "Unknown Error"},
        {-1, "Unknown Error"},
        {INT32_MIN, "Unknown Error"},
        {INT32_MAX, "Unknown Error"},
    };
    // The code goes into the failure text because several entries share one message.
    for (const auto& [code, message] : table) {
        EXPECT_EQ(Message(code), message) << "code " << code;
    }
}

TEST(LastError, KeptByMessagesAndRectangleMethodsResetByTheNextOperation) {
    const rt::ObjectRef source = fxtest::Host().newPicture(2, 2, 24);
    // Only red varies: 256 is refused with code 31, while 10 is accepted and gives a picture.
    auto adjust = [&](int64_t red) {
        return fxtest::Call(source, "Vimo_AdjustRGB", {rt::Value::nil(), rt::Value::integerValue(red),
                                                       rt::Value::integerValue(0), rt::Value::integerValue(0)});
    };
    adjust(256);
    // Asks for a code other than the pending 31, so that a lookup which stored its argument would
    // show up as 29.
    Message(29);
    const rt::ObjectRef rect = fxtest::Rect(0, 0, 1, 1);
    std::vector<rt::Value> none;
    // A rectangle method runs in the plug-in too, but it is no picture operation and must leave
    // the code alone.
    fxtest::Host().call(rt::Value::objectValue(rect), "IsValid", none);
    EXPECT_EQ(fxtest::LastError(), 31);
    // The second read shows that reading the code does not clear it.
    EXPECT_EQ(fxtest::LastError(), 31);
    // A successful operation has to put the code back to 0; otherwise the 31 of the earlier
    // failure would look like its own.
    EXPECT_TRUE(adjust(10).value.object);
    EXPECT_EQ(fxtest::LastError(), 0);
}

}  // namespace
