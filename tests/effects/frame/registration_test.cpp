// What the plug-in registers at an accepted host version, in order, and Vimo_MakeFolderItem.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/effects/effects_tests.h"

namespace {

using Kind = rt::Host::Registration::Kind;

using fxtest::EntriesOf;

TEST(Registration, RectangleClassEntries) {
    // The whole list is compared, so a missing, additional or moved declaration fails, as does a
    // changed parameter name. Methods come before properties, and right and bottom are registered
    // like the four stored fields.
    EXPECT_EQ(EntriesOf("Vimo_Rectangle"), (std::vector<std::string>{
                                               "IsValid() as Boolean",
                                               "Equals(rect as Vimo_Rectangle) as Boolean",
                                               "CopyFrom(rect as Vimo_Rectangle)",
                                               "OffsetBy(h as integer, v as integer)",
                                               "MoveTo(left as integer, top as integer)",
                                               "Resize(width as integer, height as integer)",
                                               "InsetBy(h as integer, v as integer)",
                                               "ScaleBy(factor as double)",
                                               "Area() as integer",
                                               "UnionWith(rect as Vimo_Rectangle)",
                                               "IntersectWith(rect as Vimo_Rectangle)",
                                               "Contains(rect as Vimo_Rectangle) as Boolean",
                                               "Intersects(rect as Vimo_Rectangle) as Boolean",
                                               "MessageBox()",
                                               "left as integer",
                                               "top as integer",
                                               "width as integer",
                                               "height as integer",
                                               "right as integer",
                                               "bottom as integer",
                                           }));
}

// Checks part of the picture extension: four neighbouring declarations and the final one. Other
// methods may be added around them without touching this test.
TEST(Registration, PictureExtensionEntries) {
    const std::vector<std::string> picture = EntriesOf("picture");
    const std::vector<std::string> rgbDeltas = {
        "Vimo_AdjustRGB(rect as Vimo_Rectangle, red_delta as integer, green_delta as integer, blue_delta as "
        "integer) as picture",
        "Vimo_AdjustRGB(rect as Vimo_Rectangle, red_delta as integer, green_delta as integer, blue_delta as "
        "integer, accelerated as boolean) as picture",
        "Vimo_AdjustRGBWithMask(mask as picture, red_delta as integer, green_delta as integer, blue_delta as "
        "integer) as picture",
        "Vimo_AdjustRGBWithMask(mask as picture, red_delta as integer, green_delta as integer, blue_delta as "
        "integer, accelerated as boolean) as picture",
    };
    // Looks for the four as one unbroken run. They may stand anywhere in the list, but an entry
    // between them, or an accelerated overload placed ahead of its plain one, makes the search
    // return the end.
    EXPECT_NE(std::search(picture.begin(), picture.end(), rgbDeltas.begin(), rgbDeltas.end()), picture.end());
    // The methods first, then the one property.
    ASSERT_FALSE(picture.empty());
    // Calling back() on an empty list is undefined, hence the fatal check just before it.
    EXPECT_EQ(picture.back(), "Vimo_BitDepth as integer");
}

TEST(Registration, GlobalMethodsLastAndVersionAnnounced) {
    const std::vector<rt::Host::Registration> all = fxtest::Host().registrations();
    // Fatal because the loop starts at size - 3: the size is unsigned, so with fewer than three
    // entries the start would wrap to a huge index.
    ASSERT_GE(all.size(), 3u);
    std::vector<std::string> last;
    for (size_t i = all.size() - 3; i < all.size(); ++i) {
        EXPECT_EQ(all[i].kind, Kind::GlobalMethod);
        last.push_back(all[i].declaration);
    }
    // The two lists come by different routes, one filtered by owner and one cut from the end.
    // Their equality shows that no other entry of that owner stands earlier in the list.
    EXPECT_EQ(EntriesOf(""), last);
    EXPECT_EQ(last, (std::vector<std::string>{
                        "Vimo_GetLastError() as integer",
                        "Vimo_GetErrorMessage(error_code as integer) as String",
                        "Vimo_MakeFolderItem(vRefNum as integer, parID as integer, name as string) as FolderItem",
                    }));
    // Classes before the extension.
    EXPECT_EQ(all.front().owner, "Vimo_Rectangle");
    // One element means that the version is announced once, not once per class or extension.
    EXPECT_EQ(fxtest::Host().pluginVersions(), std::vector<int32_t>{6});
    // Holds only if tests that ran earlier in the same process removed the messages they caused.
    EXPECT_TRUE(fxtest::Host().messages().empty());
}

TEST(Registration, MakeFolderItemGivesNilAndLeavesTheError) {
    rt::Host& host = fxtest::Host();
    // Called on a nil picture to leave a known non-zero code. Starting from 0, a function that
    // wrongly cleared the code could not be told from one that leaves it alone.
    fxtest::Call(rt::ObjectRef(), "Vimo_AdjustRGB", {rt::Value::nil(), rt::Value::integerValue(0),
                                                    rt::Value::integerValue(0), rt::Value::integerValue(0)});
    // Without this starting state the last check of the test would prove nothing, so a mismatch
    // ends it here.
    ASSERT_EQ(fxtest::LastError(), 2);
    for (int32_t value : {0, -1, INT32_MIN, INT32_MAX}) {
        std::vector<rt::Value> args = {rt::Value::integerValue(value), rt::Value::integerValue(value),
                                       rt::Value::string("name")};
        // The call itself has to succeed: nil is the function's ordinary answer, not the sign of a
        // refused call.
        const rt::CallResult result = host.callGlobal("Vimo_MakeFolderItem", args);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.value.kind, rt::Value::Kind::Nil);
    }
    // Read once after all four calls; a code set or cleared by any of them would normally still be
    // visible here.
    EXPECT_EQ(fxtest::LastError(), 2);
}

}  // namespace
