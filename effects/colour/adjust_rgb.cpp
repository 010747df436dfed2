// The RGB delta adjustment: checks in order (source 2, mask 6, red 31, green 32, blue 33), then
// the operation frame with the delta per channel.
#include "effects/colour/adjust_rgb.h"

#include "effects/frame/routine.h"
#include "effects/pictures/operation_frame.h"

namespace vimo {

namespace {

// Both ends are accepted: -255 takes a channel to 0 and 255 takes it to 255. Code further down
// relies on this range: DeltaOp holds its deltas in 16 bits, and the clamp table of DeltaMaskOp
// ends at index 255 + 510 = 765.
bool OutOfRange(int32_t delta) { return delta < -255 || delta > 255; }

// The source picture is the first C++ parameter but does not appear in the declaration texts; the
// remaining parameters must keep the same order in both.
const REALmethodDefinition kMethods[] = {
    {Routine<&AdjustRgb>(), nullptr,
     "Vimo_AdjustRGB(rect as Vimo_Rectangle, red_delta as integer, green_delta as integer, blue_delta as integer) "
     "as picture"},
    {AcceleratedRoutine<&AdjustRgb>(), nullptr,
     "Vimo_AdjustRGB(rect as Vimo_Rectangle, red_delta as integer, green_delta as integer, blue_delta as integer, "
     "accelerated as boolean) as picture"},
    {Routine<&AdjustRgbWithMask>(), nullptr,
     "Vimo_AdjustRGBWithMask(mask as picture, red_delta as integer, green_delta as integer, blue_delta as integer) "
     "as picture"},
    {AcceleratedRoutine<&AdjustRgbWithMask>(), nullptr,
     "Vimo_AdjustRGBWithMask(mask as picture, red_delta as integer, green_delta as integer, blue_delta as integer, "
     "accelerated as boolean) as picture"},
};

}  // namespace

std::span<const REALmethodDefinition> AdjustRgbDeltaMethods() { return kMethods; }

REALpicture AdjustRgb(REALpicture source, REALobject rectangle, int32_t red, int32_t green, int32_t blue) {
    LastError = kErrorNone;
    if (!PassChecks({{source == nullptr, kErrorSourceNil},
                     {OutOfRange(red), kErrorRed},
                     {OutOfRange(green), kErrorGreen},
                     {OutOfRange(blue), kErrorBlue}})) {
        return nullptr;
    }
    // The casts lose nothing, because the checks above have limited each delta to -255..255.
    return RunSelectionOperation(source, rectangle, DeltaOp{int16_t(red), int16_t(green), int16_t(blue)});
}

REALpicture AdjustRgbWithMask(REALpicture source, REALpicture mask, int32_t red, int32_t green, int32_t blue) {
    LastError = kErrorNone;
    if (!PassChecks({{source == nullptr, kErrorSourceNil},
                     {mask == nullptr, kErrorMaskNil},
                     {OutOfRange(red), kErrorRed},
                     {OutOfRange(green), kErrorGreen},
                     {OutOfRange(blue), kErrorBlue}})) {
        return nullptr;
    }
    // Built only after the checks, since a larger delta would index outside its tables. Red delta
    // -100 at weight 128 gives floor(-12800 / 255) = -51, stored as 204; channel 200 then reads
    // entry 404, which holds 149.
    return RunMaskOperation(source, mask, DeltaMaskOp(red, green, blue));
}

}  // namespace vimo
