// Reading BASIC declarations: names, parameters with ByRef, types in any case, results.
#include <gtest/gtest.h>

#include "runtime/runtime.h"

namespace rt {
namespace {

// Checks ParseDeclaration with two tables of one-line texts, one of declarations it must read and
// one of texts it must refuse. Accepted texts are compared field by field with the expected name,
// parameters and result, where an empty result stands for a declaration without one. Names keep
// the spelling of the source, but types are expected in lower case. Refused texts must produce an
// exact message with a column counted from 1.
struct GoodCase {
    const char* text;
    const char* name;
    std::vector<Parameter> parameters;
    const char* result;
};

TEST(Declarations, ReadsNamesParametersAndResults) {
    const GoodCase cases[] = {
        {"Name()", "Name", {}, ""},
        {"  IsValid ( )  as  Boolean ", "IsValid", {}, "boolean"},
        {"Vimo_AdjustRGB(rect as Vimo_Rectangle, red_delta as integer, green_delta as integer, blue_delta as integer) as picture",
         "Vimo_AdjustRGB",
         {{"rect", "vimo_rectangle", false}, {"red_delta", "integer", false}, {"green_delta", "integer", false},
          {"blue_delta", "integer", false}},
         "picture"},
        {"CellBounds(x as Integer,y as Integer,ByRef left as Integer,BYREF top As INTEGER)",
         "CellBounds",
         {{"x", "integer", false}, {"y", "integer", false}, {"left", "integer", true}, {"top", "integer", true}},
         ""},
        {"SelectionChanged(x As Integer,y As Integer)", "SelectionChanged",
         {{"x", "integer", false}, {"y", "integer", false}}, ""},
        {"Vimo_GetErrorMessage(error_code as integer) as String", "Vimo_GetErrorMessage",
         {{"error_code", "integer", false}}, "string"},
        {"F(ByVal s as string, c as Color, d as Double) as Color", "F",
         {{"s", "string", false}, {"c", "color", false}, {"d", "double", false}}, "color"},
        {"Mixed(byvalue as integer)", "Mixed", {{"byvalue", "integer", false}}, ""},
    };
    // The last entry guards keyword matching: "byvalue" merely starts with "byval", so it must
    // stay a parameter name.
    for (const GoodCase& c : cases) {
        Declaration declaration;
        std::string error;
        ASSERT_TRUE(ParseDeclaration(c.text, &declaration, &error)) << c.text << ": " << error;
        EXPECT_EQ(declaration.name, c.name) << c.text;
        EXPECT_EQ(declaration.resultType, c.result) << c.text;
        // This has to stop the test on a mismatch, because the loop below indexes both lists by
        // the expected count.
        ASSERT_EQ(declaration.parameters.size(), c.parameters.size()) << c.text;
        for (size_t i = 0; i < c.parameters.size(); ++i) {
            EXPECT_EQ(declaration.parameters[i].name, c.parameters[i].name) << c.text;
            EXPECT_EQ(declaration.parameters[i].type, c.parameters[i].type) << c.text;
            EXPECT_EQ(declaration.parameters[i].byRef, c.parameters[i].byRef) << c.text;
        }
    }
}

TEST(Declarations, RejectsMalformedTextWithItsColumn) {
    // A column is where the missing or unwanted token would start, after blanks. "Name(x as
    // integer" has 17 characters, so the absent delimiter is reported at 18, one past the end.
    const std::pair<const char*, const char*> cases[] = {
        {"", "expected a name at column 1"},
        {"Name", "expected '(' at column 5"},
        {"Name(", "expected a parameter name at column 6"},
        {"Name(x integer)", "expected 'as' after x at column 8"},
        {"Name(x as)", "expected the type of x at column 10"},
        {"Name(x as integer", "expected ',' or ')' at column 18"},
        {"Name(x as integer,)", "expected a parameter name at column 19"},
        {"Name() as", "expected the result type at column 10"},
        {"Name() as integer extra", "unexpected text at column 19"},
        {"Name() integer", "unexpected text at column 8"},
    };
    for (const auto& [text, message] : cases) {
        Declaration declaration;
        // A marker value, so that the check after the call can show that a refused text leaves the
        // caller's declaration as it was.
        declaration.name = "untouched";
        std::string error;
        EXPECT_FALSE(ParseDeclaration(text, &declaration, &error)) << text;
        EXPECT_EQ(error, message) << text;
        EXPECT_EQ(declaration.name, "untouched") << text;
    }
}

}  // namespace
}  // namespace rt
