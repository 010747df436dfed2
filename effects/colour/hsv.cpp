// The HSV adjustment: checks in order (source 2, mask 6, degrees 34, saturation 35, brightness
// 36), the fixed-point parameters, the operation frame with a memo of the colours a 16-bit picture
// can hold; a negative result is complemented in a second pass over the result.
#include "effects/colour/hsv.h"

#include <cmath>

#include "effects/colour/parameters.h"
#include "effects/frame/routine.h"
#include "effects/pictures/operation_frame.h"
#include "host/host_routines.h"

namespace vimo {

namespace {

bool FactorOutOfRange(double factor) { return !(factor >= 0.0 && factor < 1000.0); }

// The checks of both forms; sets LastError, true when all pass.
bool PassHsvChecks(bool sourceNil, bool maskNil, double hue, double saturation, double brightness) {
    return PassChecks({{sourceNil, kErrorSourceNil},
                       {maskNil, kErrorMaskNil},
                       {!(hue > -360.0 && hue < 360.0), kErrorDegrees},
                       {FactorOutOfRange(saturation), kErrorSaturation},
                       {FactorOutOfRange(brightness), kErrorBrightness}});
}

// The checked parameters in fixed point.
HsvOp MakeOp(double hue, double saturation, double brightness, HsvMemo* memo) {
    return {int(std::floor(hue * 1024.0 / 60.0)), FixedPoint(saturation, 1024.0), FixedPoint(brightness, 1024.0),
            memo};
}

// Every pixel of `picture` becomes its 24-bit complement, fourth byte 0. False when it does not lock.
bool Complement(REALpicture picture) {
    LockedPicture result;
    if (!result.Lock(picture)) {
        return false;
    }
    for (int32_t y = 0; y < result.height(); ++y) {
        uint8_t* row = result.RowAddress(y);
        for (int32_t x = 0; x < result.width(); ++x) {
            WriteColor(result, row, x, (ReadColor(result, row, x) ^ 0xFFFFFFu) & 0xFFFFFFu);
        }
    }
    return true;
}

const REALmethodDefinition kMethods[] = {
    {Routine<&AdjustHsv>(), nullptr,
     "Vimo_AdjustHSV(rect as Vimo_Rectangle, hue_degrees as double, saturation_factor as double, brightness_factor "
     "as double, negative as boolean) as picture"},
    {AcceleratedRoutine<&AdjustHsv>(), nullptr,
     "Vimo_AdjustHSV(rect as Vimo_Rectangle, hue_degrees as double, saturation_factor as double, brightness_factor "
     "as double, negative as boolean, accelerated as boolean) as picture"},
    {Routine<&AdjustHsvWithMask>(), nullptr,
     "Vimo_AdjustHSVWithMask(mask as picture, hue_degrees as double, saturation_factor as double, brightness_factor "
     "as double) as picture"},
    {AcceleratedRoutine<&AdjustHsvWithMask>(), nullptr,
     "Vimo_AdjustHSVWithMask(mask as picture, hue_degrees as double, saturation_factor as double, brightness_factor "
     "as double, accelerated as boolean) as picture"},
};

}  // namespace

std::span<const REALmethodDefinition> HsvMethods() { return kMethods; }

REALpicture AdjustHsv(REALpicture source, REALobject rectangle, double hue, double saturation, double brightness,
                      bool negative) {
    LastError = kErrorNone;
    if (!PassHsvChecks(source == nullptr, false, hue, saturation, brightness)) {
        return nullptr;
    }
    HsvMemo memo;
    WordTable words;
    HsvOp op = MakeOp(hue, saturation, brightness, &memo);
    op.words = &words;
    REALpicture result = RunSelectionOperation(source, rectangle, op);
    if (result != nullptr && negative && !Complement(result)) {
        REALUnlockObject(result);
        LastError = kErrorResultLock;
        return nullptr;
    }
    return result;
}

REALpicture AdjustHsvWithMask(REALpicture source, REALpicture mask, double hue, double saturation, double brightness) {
    LastError = kErrorNone;
    if (!PassHsvChecks(source == nullptr, mask == nullptr, hue, saturation, brightness)) {
        return nullptr;
    }
    HsvMemo memo;
    return RunMaskOperation(source, mask, HsvMaskOp{MakeOp(hue, saturation, brightness, &memo)});
}

}  // namespace vimo
