// The compose entries of the "picture" extension: compare and difference before the contrast
// adjustments, and the composite-to-trim run as the last methods, in the host's order.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/effects/effects_tests.h"

namespace {

// Pins the exact text and order of the declarations that the core registers for the picture type.
// Both tests take the ordered list from fxtest::EntriesOf; one looks for an unbroken run anywhere
// in it, the other compares its tail. Strings are matched character for character, so a changed
// parameter name or space fails as surely as a moved method.
TEST(ComposeRegistration, CompareBeforeTheContrastAdjustments) {
    const std::vector<std::string> expected = {
        "Vimo_Compare(compare as picture) as boolean",
        "Vimo_Compare(compare as picture, accelerated as boolean) as boolean",
        "Vimo_Difference(compare as picture) as picture",
    };
    const std::vector<std::string> picture = fxtest::EntriesOf("picture");
    // std::search needs the three entries side by side, so another entry registered between them
    // fails the test just as a missing one does.
    const auto at = std::search(picture.begin(), picture.end(), expected.begin(), expected.end());
    ASSERT_NE(at, picture.end());
    // The entry after the run has to exist before at[3] is read below.
    ASSERT_NE(at + 3, picture.end());
    // With start position 0, rfind can match at index 0 alone, which makes this a prefix test: the
    // parameters of the contrast method may change freely.
    EXPECT_EQ(at[3].rfind("Vimo_AdjustContrast(", 0), 0u) << at[3];
}

// Anchored to the end of the list: an entry registered after Vimo_BitDepth fails here, while one
// added ahead of Vimo_Composite does not.
TEST(ComposeRegistration, CompositeToTrimLast) {
    // Long declarations are split into adjacent literals that the compiler joins, so dropping a
    // comma between two entries would merge them and shorten the list of 19.
    const std::vector<std::string> expected = {
        "Vimo_Composite(overlay as picture, overlay_fraction as double, left as integer, top as integer) as picture",
        "Vimo_Composite(overlay as picture, overlay_fraction as double, left as integer, top as integer, accelerated "
        "as boolean) as picture",
        "Vimo_CompositeWithMask(overlay as picture, mask as picture, left as integer, top as integer) as picture",
        "Vimo_CompositeWithMask(overlay as picture, mask as picture, left as integer, top as integer, accelerated as "
        "boolean) as picture",
        "Vimo_CrawlingAnts(rect as Vimo_Rectangle, ant_color as color, shadow_color as color, ant_size as integer, "
        "ant_state as integer) as picture",
        "Vimo_CrawlingAnts(rect as Vimo_Rectangle, ant_color as color, shadow_color as color, ant_size as integer, "
        "ant_state as integer, accelerated as boolean) as picture",
        "Vimo_Downsample(bits_per_channel as integer) as picture",
        "Vimo_Downsample(bits_per_channel as integer, accelerated as boolean) as picture",
        "Vimo_Pixelate(rect as Vimo_Rectangle, pixelation as integer) as picture",
        "Vimo_Pixelate(rect as Vimo_Rectangle, pixelation as integer, accelerated as boolean) as picture",
        "Vimo_Threshold(rect as Vimo_Rectangle, darker as boolean, and_threshold as boolean, threshold as color, "
        "target as color) as picture",
        "Vimo_Threshold(rect as Vimo_Rectangle, darker as boolean, and_threshold as boolean, threshold as color, "
        "target as color,accelerated as boolean) as picture",
        "Vimo_ThresholdWithMask(mask as picture, darker as boolean, and_threshold as boolean, threshold as color, "
        "target as color) as picture",
        "Vimo_ThresholdWithMask(mask as picture, darker as boolean, and_threshold as boolean, threshold as color, "
        "target as color, accelerated as boolean) as picture",
        "Vimo_Transition(overlay_a as picture, overlay_b as picture, overlay_a_fraction as double) as picture",
        "Vimo_Transition(overlay_a as picture, overlay_b as picture, overlay_a_fraction as double, accelerated as "
        "boolean) as picture",
        "Vimo_Trim(trim_rect as Vimo_Rectangle, frame_color as color) as picture",
        "Vimo_Trim(trim_rect as Vimo_Rectangle, frame_color as color, accelerated as boolean) as picture",
        "Vimo_BitDepth as integer",
    };
    const std::vector<std::string> picture = fxtest::EntriesOf("picture");
    // Without this guard, a shorter list would put the start iterator below before begin().
    ASSERT_GE(picture.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(picture.end() - ptrdiff_t(expected.size()), picture.end()), expected);
}

}  // namespace
