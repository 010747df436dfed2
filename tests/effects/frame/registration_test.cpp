// What the plug-in registers at an accepted host version, in order, and Vimo_MakeFolderItem.
#include <gtest/gtest.h>

#include "tests/effects/effects_tests.h"

namespace {

using Kind = rt::Host::Registration::Kind;

TEST(Registration, EveryEntryInOrder) {
    rt::Host& host = fxtest::Host();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Vimo_Rectangle", "IsValid() as Boolean"},
        {"Vimo_Rectangle", "Equals(rect as Vimo_Rectangle) as Boolean"},
        {"Vimo_Rectangle", "CopyFrom(rect as Vimo_Rectangle)"},
        {"Vimo_Rectangle", "OffsetBy(h as integer, v as integer)"},
        {"Vimo_Rectangle", "MoveTo(left as integer, top as integer)"},
        {"Vimo_Rectangle", "Resize(width as integer, height as integer)"},
        {"Vimo_Rectangle", "InsetBy(h as integer, v as integer)"},
        {"Vimo_Rectangle", "ScaleBy(factor as double)"},
        {"Vimo_Rectangle", "Area() as integer"},
        {"Vimo_Rectangle", "UnionWith(rect as Vimo_Rectangle)"},
        {"Vimo_Rectangle", "IntersectWith(rect as Vimo_Rectangle)"},
        {"Vimo_Rectangle", "Contains(rect as Vimo_Rectangle) as Boolean"},
        {"Vimo_Rectangle", "Intersects(rect as Vimo_Rectangle) as Boolean"},
        {"Vimo_Rectangle", "MessageBox()"},
        {"Vimo_Rectangle", "left as integer"},
        {"Vimo_Rectangle", "top as integer"},
        {"Vimo_Rectangle", "width as integer"},
        {"Vimo_Rectangle", "height as integer"},
        {"Vimo_Rectangle", "right as integer"},
        {"Vimo_Rectangle", "bottom as integer"},
        {"Vimo_ColorMatrix", "Value(i as integer, j as integer) as double"},
        {"Vimo_ColorMatrix", "CopyFrom(source as Vimo_ColorMatrix)"},
        {"Vimo_ColorMatrix", "Multiply(factor as double) as Vimo_ColorMatrix"},
        {"Vimo_ColorMatrix", "Multiply(source as Vimo_ColorMatrix) as Vimo_ColorMatrix"},
        {"Vimo_ColorMatrix", "Invert(source as Vimo_ColorMatrix) as Vimo_ColorMatrix"},
        {"Vimo_ColorMatrix", "MessageBox()"},
        {"picture", "Vimo_AdjustRGB(rect as Vimo_Rectangle, red_delta as integer, green_delta as integer, "
                    "blue_delta as integer) as picture"},
        {"picture", "Vimo_AdjustRGB(rect as Vimo_Rectangle, red_delta as integer, green_delta as integer, "
                    "blue_delta as integer, accelerated as boolean) as picture"},
        {"picture", "Vimo_AdjustRGBWithMask(mask as picture, red_delta as integer, green_delta as integer, "
                    "blue_delta as integer) as picture"},
        {"picture", "Vimo_AdjustRGBWithMask(mask as picture, red_delta as integer, green_delta as integer, "
                    "blue_delta as integer, accelerated as boolean) as picture"},
        {"picture", "Vimo_BitDepth as integer"},
        {"", "Vimo_GetLastError() as integer"},
        {"", "Vimo_GetErrorMessage(error_code as integer) as String"},
        {"", "Vimo_MakeFolderItem(vRefNum as integer, parID as integer, name as string) as FolderItem"},
    };
    std::vector<std::pair<std::string, std::string>> registered;
    for (const rt::Host::Registration& entry : host.registrations()) {
        registered.emplace_back(entry.owner, entry.declaration);
    }
    EXPECT_EQ(registered, expected);
    EXPECT_EQ(host.pluginVersions(), std::vector<int32_t>{6});
    EXPECT_TRUE(host.messages().empty());
}

TEST(Registration, MakeFolderItemGivesNilAndLeavesTheError) {
    rt::Host& host = fxtest::Host();
    fxtest::Call(rt::ObjectRef(), "Vimo_AdjustRGB", {rt::Value::nil(), rt::Value::integerValue(0),
                                                    rt::Value::integerValue(0), rt::Value::integerValue(0)});
    ASSERT_EQ(fxtest::LastError(), 2);
    for (int32_t value : {0, -1, INT32_MIN, INT32_MAX}) {
        std::vector<rt::Value> args = {rt::Value::integerValue(value), rt::Value::integerValue(value),
                                       rt::Value::string("name")};
        const rt::CallResult result = host.callGlobal("Vimo_MakeFolderItem", args);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.value.kind, rt::Value::Kind::Nil);
    }
    EXPECT_EQ(fxtest::LastError(), 2);
}

}  // namespace
