// The contrast adjustment: checks in order (source 2, mask 6, factors 31, 32, 33), the three
// curves as tables, then the operation frame; the mask form mixes with Blend256.
#include "effects/colour/contrast.h"

#include "effects/colour/channel_tables.h"
#include "effects/colour/parameters.h"
#include "effects/frame/routine.h"

namespace vimo {

namespace {

// Gives the host contrast adjustment as four picture methods backed by two functions, one working
// in a rectangle and one through a mask. Both pass ContrastCurve to shared templates, which check
// the arguments, build a 256-entry table per channel and run the pixels through them. The plain
// and accelerated entries name the same function, which has no parameter for the flag.
const REALmethodDefinition kMethods[] = {
    {Routine<&AdjustContrast>(), nullptr,
     "Vimo_AdjustContrast(rect as Vimo_Rectangle, center as color, red_factor as double, green_factor as double, "
     "blue_factor as double) as picture"},
    {AcceleratedRoutine<&AdjustContrast>(), nullptr,
     "Vimo_AdjustContrast(rect as Vimo_Rectangle, center as color, red_factor as double, green_factor as double, "
     "blue_factor as double, accelerated as boolean) as picture"},
    {Routine<&AdjustContrastWithMask>(), nullptr,
     "Vimo_AdjustContrastWithMask(mask as picture, center as color, red_factor as double, green_factor as double, "
     "blue_factor as double) as picture"},
    {AcceleratedRoutine<&AdjustContrastWithMask>(), nullptr,
     "Vimo_AdjustContrastWithMask(mask as picture, center as color, red_factor as double, green_factor as double, "
     "blue_factor as double, accelerated as boolean) as picture"},
};

}  // namespace

// The span views a static array, so it stays valid after the return.
std::span<const REALmethodDefinition> ContrastMethods() { return kMethods; }

REALpicture AdjustContrast(REALpicture source, REALobject rectangle, uint32_t center, double red, double green,
                           double blue) {
    // The curve may leave 0..255 and the tables clamp it: with centre 128 and factor 2.0 (512),
    // 100 becomes 72, while 200 gives 272, stored as 255.
    return AdjustByCurves<ContrastCurve>(source, rectangle, center, red, green, blue);
}

REALpicture AdjustContrastWithMask(REALpicture source, REALpicture mask, uint32_t center, double red, double green,
                                   double blue) {
    // Where Weight256 gives 0, this op returns the colour it was handed instead of recomposing it.
    return AdjustByCurvesWithMask<ContrastCurve, TableBlend256Op>(source, mask, center, red, green, blue);
}

}  // namespace vimo
