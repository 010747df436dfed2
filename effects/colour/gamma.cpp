// The gamma adjustment: checks in order (source 2, mask 6, factors 31, 32, 33), the three
// curves as tables, then the operation frame; the mask form mixes with Blend255.
#include "effects/colour/gamma.h"

#include "effects/colour/channel_tables.h"
#include "effects/colour/parameters.h"
#include "effects/frame/routine.h"

namespace vimo {

namespace {

// Gives the host gamma adjustment as four picture methods backed by two functions, for a rectangle
// or a mask. GammaCurve is evaluated only while the shared templates fill the channel tables,
// after the argument checks pass; pixels then cost lookups, not divisions. Each signature string
// must agree with the parameters of the function beside it.
const REALmethodDefinition kMethods[] = {
    {Routine<&AdjustGamma>(), nullptr,
     "Vimo_AdjustGamma(rect as Vimo_Rectangle, center as color, red_factor as double, green_factor as double, "
     "blue_factor as double) as picture"},
    {AcceleratedRoutine<&AdjustGamma>(), nullptr,
     "Vimo_AdjustGamma(rect as Vimo_Rectangle, center as color, red_factor as double, green_factor as double, "
     "blue_factor as double, accelerated as boolean) as picture"},
    {Routine<&AdjustGammaWithMask>(), nullptr,
     "Vimo_AdjustGammaWithMask(mask as picture, center as color, red_factor as double, green_factor as double, "
     "blue_factor as double) as picture"},
    {AcceleratedRoutine<&AdjustGammaWithMask>(), nullptr,
     "Vimo_AdjustGammaWithMask(mask as picture, center as color, red_factor as double, green_factor as double, "
     "blue_factor as double, accelerated as boolean) as picture"},
};

}  // namespace

// Callers get a view of the static array, not a copy.
std::span<const REALmethodDefinition> GammaMethods() { return kMethods; }

REALpicture AdjustGamma(REALpicture source, REALobject rectangle, uint32_t center, double red, double green,
                        double blue) {
    // With centre 128 and factor 1.5 (384), 100 lies below the centre and becomes 150; 200 lies
    // above it, where slope 126 and offset 32897 give 58097 / 256, truncated to 226.
    return AdjustByCurves<GammaCurve>(source, rectangle, center, red, green, blue);
}

REALpicture AdjustGammaWithMask(REALpicture source, REALpicture mask, uint32_t center, double red, double green,
                                double blue) {
    // Unlike contrast's mask form, this op has no early way out for a zero weight: the blend
    // result is what gets written.
    return AdjustByCurvesWithMask<GammaCurve, TableBlend255Op>(source, mask, center, red, green, blue);
}

}  // namespace vimo
