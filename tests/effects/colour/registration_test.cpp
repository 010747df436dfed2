// The colour entries of the "picture" extension: one run, in the host's order, from the
// contrast adjustment to the weighted average, each plain overload before its accelerated one.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/effects/effects_tests.h"

namespace {

// Compares the full text of the colour declarations with what the host lists for the "picture"
// extension. The expected list is first checked for its length, then looked for as one unbroken
// run, and at last each declaration is counted on its own. Other entries may stand before or after
// the run but not inside it. Because whole declarations are compared, a changed parameter name,
// type, ByRef mark or position fails the test just as a missing method does.
TEST(ColourRegistration, OneRunInTheHostsOrder) {
    // Fifteen declarations, each followed by its accelerated form, which differs only by a last
    // boolean parameter. Some names occur with two parameter lists, as Vimo_AdjustRGB does with
    // three deltas or a colour matrix, so a name alone would not identify an entry. Long
    // declarations are split into adjacent literals that the compiler joins; the comma after the
    // last piece is what separates one entry from the next.
    const std::vector<std::string> expected = {
        "Vimo_AdjustContrast(rect as Vimo_Rectangle, center as color, red_factor as double, green_factor as "
            "double, blue_factor as double) as picture",
        "Vimo_AdjustContrast(rect as Vimo_Rectangle, center as color, red_factor as double, green_factor as "
            "double, blue_factor as double, accelerated as boolean) as picture",
        "Vimo_AdjustContrastWithMask(mask as picture, center as color, red_factor as double, green_factor as "
            "double, blue_factor as double) as picture",
        "Vimo_AdjustContrastWithMask(mask as picture, center as color, red_factor as double, green_factor as "
            "double, blue_factor as double, accelerated as boolean) as picture",
        "Vimo_GetAverageContrast(rect as Vimo_Rectangle, center as color, ByRef red_contrast as integer, ByRef "
            "green_contrast as integer, ByRef blue_contrast as integer)",
        "Vimo_GetAverageContrast(rect as Vimo_Rectangle, center as color, ByRef red_contrast as integer, ByRef "
            "green_contrast as integer, ByRef blue_contrast as integer, accelerated as boolean)",
        "Vimo_AdjustGamma(rect as Vimo_Rectangle, center as color, red_factor as double, green_factor as double, "
            "blue_factor as double) as picture",
        "Vimo_AdjustGamma(rect as Vimo_Rectangle, center as color, red_factor as double, green_factor as double, "
            "blue_factor as double, accelerated as boolean) as picture",
        "Vimo_AdjustGammaWithMask(mask as picture, center as color, red_factor as double, green_factor as double, "
            "blue_factor as double) as picture",
        "Vimo_AdjustGammaWithMask(mask as picture, center as color, red_factor as double, green_factor as double, "
            "blue_factor as double, accelerated as boolean) as picture",
        "Vimo_AdjustHSV(rect as Vimo_Rectangle, hue_degrees as double, saturation_factor as double, "
            "brightness_factor as double, negative as boolean) as picture",
        "Vimo_AdjustHSV(rect as Vimo_Rectangle, hue_degrees as double, saturation_factor as double, "
            "brightness_factor as double, negative as boolean, accelerated as boolean) as picture",
        "Vimo_AdjustHSVWithMask(mask as picture, hue_degrees as double, saturation_factor as double, "
            "brightness_factor as double) as picture",
        "Vimo_AdjustHSVWithMask(mask as picture, hue_degrees as double, saturation_factor as double, "
            "brightness_factor as double, accelerated as boolean) as picture",
        "Vimo_GetAverageHSV(rect as Vimo_Rectangle, ByRef hue_degrees as double, ByRef saturation as double, "
            "ByRef brightness as double)",
        "Vimo_GetAverageHSV(rect as Vimo_Rectangle, ByRef hue_degrees as double, ByRef saturation as double, "
            "ByRef brightness as double, accelerated as boolean)",
        "Vimo_AdjustRGB(rect as Vimo_Rectangle, red_delta as integer, green_delta as integer, blue_delta as "
            "integer) as picture",
        "Vimo_AdjustRGB(rect as Vimo_Rectangle, red_delta as integer, green_delta as integer, blue_delta as "
            "integer, accelerated as boolean) as picture",
        "Vimo_AdjustRGBWithMask(mask as picture, red_delta as integer, green_delta as integer, blue_delta as "
            "integer) as picture",
        "Vimo_AdjustRGBWithMask(mask as picture, red_delta as integer, green_delta as integer, blue_delta as "
            "integer, accelerated as boolean) as picture",
        "Vimo_AdjustRGB(rect as Vimo_Rectangle, cm as Vimo_ColorMatrix) as picture",
        "Vimo_AdjustRGB(rect as Vimo_Rectangle, cm as Vimo_ColorMatrix, accelerated as boolean) as picture",
        "Vimo_AdjustRGBWithMask(mask as picture, cm as Vimo_ColorMatrix) as picture",
        "Vimo_AdjustRGBWithMask(mask as picture, cm as Vimo_ColorMatrix, accelerated as boolean) as picture",
        "Vimo_GetAverageRGB(rect as Vimo_Rectangle, ByRef red as integer, ByRef green as integer, ByRef blue as "
            "integer)",
        "Vimo_GetAverageRGB(rect as Vimo_Rectangle, ByRef red as integer, ByRef green as integer, ByRef blue as "
            "integer, accelerated as boolean)",
        "Vimo_AverageRGB(rect as Vimo_Rectangle, center as color, red_weight as double, green_weight as double, "
            "blue_weight as double) as picture",
        "Vimo_AverageRGB(rect as Vimo_Rectangle, center as color, red_weight as double, green_weight as double, "
            "blue_weight as double, accelerated as boolean) as picture",
        "Vimo_AverageRGBWithMask(mask as picture, center as color, red_weight as double, green_weight as double, "
            "blue_weight as double) as picture",
        "Vimo_AverageRGBWithMask(mask as picture, center as color, red_weight as double, green_weight as double, "
            "blue_weight as double, accelerated as boolean) as picture",
    };
    // The list is kept in the order the host gives it; sorting it would defeat the search for the
    // run.
    const std::vector<std::string> picture = fxtest::EntriesOf("picture");
    // Fifteen pairs make 30. A comma forgotten between two declarations would join them into one
    // string and leave 29, which is caught here with a clearer message than a failed search. The
    // test stops at this point, since an empty list would be found in any other list.
    ASSERT_EQ(expected.size(), 30u);
    // The search succeeds only if all 30 stand next to each other in this order. It does not say
    // where a run breaks, and it would still pass if one of the declarations turned up again
    // elsewhere in the list.
    EXPECT_NE(std::search(picture.begin(), picture.end(), expected.begin(), expected.end()), picture.end());
    // Every colour entry is registered once.
    for (const std::string& declaration : expected) {
        // Closes that gap: a declaration registered twice gives 2. When the run is not found, a
        // count of 0 names the entry that is absent, while counts of 1 throughout point to a wrong
        // order or a foreign entry in between.
        EXPECT_EQ(std::count(picture.begin(), picture.end(), declaration), 1) << declaration;
    }
}

}  // namespace
