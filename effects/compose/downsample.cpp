// Downsampling: checks (source 2, bits per channel 39), then the frame's loop over the whole
// picture with the same rounding for the three channels.
#include "effects/compose/downsample.h"

#include "effects/frame/routine.h"
#include "effects/pictures/operation_frame.h"

namespace vimo {

namespace {

const REALmethodDefinition kMethods[] = {
    {Routine<&Downsample>(), nullptr, "Vimo_Downsample(bits_per_channel as integer) as picture"},
    {AcceleratedRoutine<&Downsample>(), nullptr,
     "Vimo_Downsample(bits_per_channel as integer, accelerated as boolean) as picture"},
};

}  // namespace

std::span<const REALmethodDefinition> DownsampleMethods() { return kMethods; }

REALpicture Downsample(REALpicture sourcePicture, int32_t bitsPerChannel) {
    LastError = kErrorNone;
    // Both arguments are checked before anything is locked. The range 1 to 8 keeps the shift below
    // between 7 and 0, so the step runs from 128 down to 1.
    if (!PassChecks({{sourcePicture == nullptr, kErrorSourceNil},
                     {bitsPerChannel < 1 || bitsPerChannel > 8, kErrorBitsPerChannel}})) {
        return nullptr;
    }
    LockedPicture source;
    if (!LockSource(source, sourcePicture)) {
        return nullptr;
    }
    LockedPicture result;
    if (!LockRaisedResult(result, source)) {
        return nullptr;
    }
    // For 3 bits the step is 32: a channel of 100 becomes (100 + 16) & −32 = 96, and 250 reaches
    // 256, stored as 255. For 8 bits the step is 1 and channels stay unchanged.
    const int16_t minusStep = int16_t(-(1 << (8 - bitsPerChannel)));
    // Selection edges are inclusive, hence the − 1 on width and height.
    RunSelectionLoop(source, result, Selection{0, 0, source.width() - 1, source.height() - 1},
                     DownsampleOp{minusStep, minusStep, minusStep});
    return result.Detach();
}

}  // namespace vimo
