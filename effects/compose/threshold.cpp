// The two thresholds: checks (source 2, mask 6), then the operation frame with a selection or a
// mask, its per-pixel function instantiated for each of the four test modes.
#include "effects/compose/threshold.h"

#include "effects/frame/routine.h"
#include "effects/pictures/operation_frame.h"

namespace vimo {

namespace {

// Offers both threshold operations to the host, each with and without a trailing accelerated
// argument, and turns a call into one op object that decides a pixel's colour. An entry point
// clears LastError, checks its pictures for null, then lets WithMode settle the two flags once per
// call, so that no pixel has to test them. The op goes through a lambda to the selection or the
// mask operation, whose picture is returned as it comes.
const REALmethodDefinition kMethods[] = {
    {Routine<&Threshold>(), nullptr,
     "Vimo_Threshold(rect as Vimo_Rectangle, darker as boolean, and_threshold as boolean, threshold as color, "
     "target as color) as picture"},
    {AcceleratedRoutine<&Threshold>(), nullptr,
     "Vimo_Threshold(rect as Vimo_Rectangle, darker as boolean, and_threshold as boolean, threshold as color, "
     "target as color,accelerated as boolean) as picture"},
    {Routine<&ThresholdWithMask>(), nullptr,
     "Vimo_ThresholdWithMask(mask as picture, darker as boolean, and_threshold as boolean, threshold as color, "
     "target as color) as picture"},
    {AcceleratedRoutine<&ThresholdWithMask>(), nullptr,
     "Vimo_ThresholdWithMask(mask as picture, darker as boolean, and_threshold as boolean, threshold as color, "
     "target as color, accelerated as boolean) as picture"},
};

// Calls run(Op{test, target}) with the op template instantiated for the two flags.
template <template <bool, bool> class Op, typename Run>
REALpicture WithMode(bool darker, bool andThreshold, uint32_t threshold, uint32_t target, const Run& run) {
    // The top byte must go because r is a plain shift: 0x01000000 would give red 256, which every
    // channel passes when darker and none passes otherwise. 0x00FF8040 gives 255, 128, 64.
    const uint32_t t = threshold & 0xFFFFFF;
    const uint32_t r = t >> 16, g = (t >> 8) & 255, b = t & 255;
    // The ops merge whole words, so a top byte left in the target would travel into each replaced
    // colour.
    target &= 0xFFFFFF;
    if (darker) {
        return andThreshold ? run(Op<true, true>{{r, g, b}, target}) : run(Op<true, false>{{r, g, b}, target});
    }
    return andThreshold ? run(Op<false, true>{{r, g, b}, target}) : run(Op<false, false>{{r, g, b}, target});
}

}  // namespace

std::span<const REALmethodDefinition> ThresholdMethods() { return kMethods; }

REALpicture Threshold(REALpicture source, REALobject rectangle, bool darker, bool andThreshold, uint32_t threshold,
                      uint32_t target) {
    LastError = kErrorNone;
    if (!PassChecks({{source == nullptr, kErrorSourceNil}})) {
        return nullptr;
    }
    return WithMode<ThresholdOp>(darker, andThreshold, threshold, target,
                                 [&](const auto& op) { return RunSelectionOperation(source, rectangle, op); });
}

REALpicture ThresholdWithMask(REALpicture source, REALpicture mask, bool darker, bool andThreshold, uint32_t threshold,
                              uint32_t target) {
    LastError = kErrorNone;
    if (!PassChecks({{source == nullptr, kErrorSourceNil}, {mask == nullptr, kErrorMaskNil}})) {
        return nullptr;
    }
    // The lambda is generic because each of the four modes is a type of its own.
    return WithMode<ThresholdMaskOp>(darker, andThreshold, threshold, target,
                                     [&](const auto& op) { return RunMaskOperation(source, mask, op); });
}

}  // namespace vimo
