// The weighted average toward a colour: the frame of the curve adjustments (checks source 2,
// mask 6, weights 31, 32, 33) with the average as each channel's curve, computed by blocks in the
// rectangle form; the mask form mixes with Blend255.
#include "effects/colour/average_rgb.h"

#include "effects/colour/channel_tables.h"
#include "effects/colour/parameters.h"
#include "effects/frame/routine.h"

namespace vimo {

namespace {

// Plain and accelerated entries share one function, which has no parameter for the accelerated
// flag, so the flag cannot reach the calculation from here.
const REALmethodDefinition kMethods[] = {
    {Routine<&AverageRgb>(), nullptr,
     "Vimo_AverageRGB(rect as Vimo_Rectangle, center as color, red_weight as double, green_weight as double, "
     "blue_weight as double) as picture"},
    {AcceleratedRoutine<&AverageRgb>(), nullptr,
     "Vimo_AverageRGB(rect as Vimo_Rectangle, center as color, red_weight as double, green_weight as double, "
     "blue_weight as double, accelerated as boolean) as picture"},
    {Routine<&AverageRgbWithMask>(), nullptr,
     "Vimo_AverageRGBWithMask(mask as picture, center as color, red_weight as double, green_weight as double, "
     "blue_weight as double) as picture"},
    {AcceleratedRoutine<&AverageRgbWithMask>(), nullptr,
     "Vimo_AverageRGBWithMask(mask as picture, center as color, red_weight as double, green_weight as double, "
     "blue_weight as double, accelerated as boolean) as picture"},
};

}  // namespace

std::span<const REALmethodDefinition> AverageRgbMethods() { return kMethods; }

AverageOp::AverageOp(const ChannelTables* tables, uint32_t center, int32_t red, int32_t green, int32_t blue)
    : table{tables} {
    const Channels c = ChannelsOf(center);
    // Both arrays run blue, green, red, the reverse of the parameter order; they must stay in
    // step, or a centre would meet another channel's weight.
    const int centres[3] = {c.blue, c.green, c.red};
    const int32_t weights[3] = {blue, green, red};
    for (int i = 0; i < 3; ++i) {
        base[i] = float(centres[i] * weights[i]);
        divisor[i] = float(weights[i] + 256);
    }
    // The fourth entry belongs to no colour channel. Its base adds nothing, and a numerator below
    // 16777216 gives a quotient under 1.
    base[3] = 0.0f;
    divisor[3] = 16777216.0f;
}

REALpicture AverageRgb(REALpicture source, REALobject rectangle, uint32_t center, double red, double green,
                       double blue) {
    LastError = kErrorNone;
    // The false stands where the mask form would report a nil mask; this form has none.
    if (!PassFactorChecks(source == nullptr, false, red, green, blue)) {
        return nullptr;
    }
    // The operation is built from the address of this local, so it is declared first and lives
    // through the run. Tables and operation must get the same centre and weights.
    const ChannelTables tables = CentreTables<AverageCurve>(center, red, green, blue);
    const AverageOp op(&tables, center, FixedPoint(red, 256.0), FixedPoint(green, 256.0), FixedPoint(blue, 256.0));
    return RunSelectionOperation(source, rectangle, op);
}

REALpicture AverageRgbWithMask(REALpicture source, REALpicture mask, uint32_t center, double red, double green,
                               double blue) {
    // Nothing is checked and LastError is not touched before this call; nil pictures and unchecked
    // weights are passed on as they came.
    return AdjustByCurvesWithMask<AverageCurve, TableBlend255Op>(source, mask, center, red, green, blue);
}

}  // namespace vimo
