// The geometry entries of the "picture" extension: the first ones, in the host's order.
#include <gtest/gtest.h>

#include "tests/effects/effects_tests.h"

namespace {

// Compares the start of the list of "picture" entries with declarations written out as text.
// EntriesOf supplies the whole list, its length is checked, and then its leading part must match
// the text word for word and in sequence. Entries further on are not looked at, so one added at
// the end leaves the test passing, while one inserted before or among these breaks it.
TEST(GeometryRegistration, FirstEntriesOfThePictureExtension) {
    // Each overload with "accelerated" comes right after the same overload without it.
    // Neighbouring literals with no comma between them form one declaration.
    const std::vector<std::string> expected = {
        "Vimo_FlipRotate(flip_h as boolean, flip_v as boolean, rotation as integer) as picture",
        "Vimo_FlipRotate(flip_h as boolean, flip_v as boolean, rotation as integer, accelerated as boolean) as picture",
        "Vimo_Stretch(width as integer, height as integer) as picture",
        "Vimo_Stretch(width as integer, height as integer, accelerated as boolean) as picture",
        "Vimo_ShearHorizontal(width as integer, height as integer, shear as double) as picture",
        "Vimo_ShearHorizontal(width as integer, height as integer, shear as double, accelerated as boolean) as picture",
        "Vimo_ShearHorizontal(width as integer, height as integer, shear as double, frame_color as color) as picture",
        "Vimo_ShearHorizontal(width as integer, height as integer, shear as double, frame_color as color, accelerated "
        "as boolean) as picture",
        "Vimo_ShearVertical(width as integer, height as integer, shear as double) as picture",
        "Vimo_ShearVertical(width as integer, height as integer, shear as double, accelerated as boolean) as picture",
        "Vimo_ShearVertical(width as integer, height as integer, shear as double, frame_color as color) as picture",
        "Vimo_ShearVertical(width as integer, height as integer, shear as double, frame_color as color, accelerated as "
        "boolean) as picture",
        "Vimo_FreeRotateByShear(rotation as double) as picture",
        "Vimo_FreeRotateByShear(rotation as double, accelerated as boolean) as picture",
        "Vimo_FreeRotateByShear(rotation as double, frame_color as color) as picture",
        "Vimo_FreeRotateByShear(rotation as double, frame_color as color, accelerated as boolean) as picture",
        "Vimo_FreeRotateDirect(rotation as double, frame_color as color) as picture",
        "Vimo_FreeRotateDirect(rotation as double, frame_color as color, accelerated as boolean) as picture",
    };
    const std::vector<std::string> picture = fxtest::EntriesOf("picture");
    // A comma lost above would join two declarations into one and leave 17 here.
    ASSERT_EQ(expected.size(), 18u);
    // Must stop the test on a shorter list, since begin() + 18 would then pass its end.
    ASSERT_GE(picture.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(picture.begin(), picture.begin() + ptrdiff_t(expected.size())), expected);
}

}  // namespace
