// The weighted average toward a colour: the frame of the curve adjustments (checks source 2,
// mask 6, weights 31, 32, 33) with the average as each channel's curve; the mask form mixes with
// Blend255.
#include "effects/colour/average_rgb.h"

#include "effects/colour/channel_tables.h"
#include "effects/colour/parameters.h"

namespace vimo {

namespace {

const REALmethodDefinition kMethods[] = {
    {Routine(&AverageRgb), nullptr,
     "Vimo_AverageRGB(rect as Vimo_Rectangle, center as color, red_weight as double, green_weight as double, "
     "blue_weight as double) as picture"},
    {Accelerated<&AverageRgb>::Routine(), nullptr,
     "Vimo_AverageRGB(rect as Vimo_Rectangle, center as color, red_weight as double, green_weight as double, "
     "blue_weight as double, accelerated as boolean) as picture"},
    {Routine(&AverageRgbWithMask), nullptr,
     "Vimo_AverageRGBWithMask(mask as picture, center as color, red_weight as double, green_weight as double, "
     "blue_weight as double) as picture"},
    {Accelerated<&AverageRgbWithMask>::Routine(), nullptr,
     "Vimo_AverageRGBWithMask(mask as picture, center as color, red_weight as double, green_weight as double, "
     "blue_weight as double, accelerated as boolean) as picture"},
};

}  // namespace

std::span<const REALmethodDefinition> AverageRgbMethods() { return kMethods; }

REALpicture AverageRgb(REALpicture source, REALobject rectangle, uint32_t center, double red, double green,
                       double blue) {
    return AdjustByCurves<AverageCurve>(source, rectangle, center, red, green, blue);
}

REALpicture AverageRgbWithMask(REALpicture source, REALpicture mask, uint32_t center, double red, double green,
                               double blue) {
    return AdjustByCurvesWithMask<AverageCurve, TableBlend255Op>(source, mask, center, red, green, blue);
}

}  // namespace vimo
