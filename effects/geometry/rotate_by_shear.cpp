// The rotation by shears: checks (source 2, rotation 22, the later one kept); the source (and in
// the mask variant its mask) locked (3); the quarter-turned picture and the two sheared ones made
// (4) and released as soon as the next stage has been drawn from them; the result made (5).
#include "effects/geometry/rotate_by_shear.h"

#include <cmath>
#include <cstdlib>

#include "effects/frame/portable_math.h"
#include "effects/frame/routine.h"
#include "effects/geometry/checks_and_stages.h"
#include "effects/geometry/shear.h"

namespace vimo {

namespace {

// (|k| × across + along × 65536 + 65535) / 65536 with k = shear × 65536 truncated: `along` grown
// by the shear's reach over `across`, rounded up.
int64_t ShearedSide(double shear, int64_t across, int64_t along) {
    // The shear becomes a 16.16 fixed-point number and its sign is dropped, since leaning either
    // way lengthens the side equally. With shear 0.5, across 5 and along 10, k is 32768 and the
    // sum 884735 / 65536 gives 13, the exact 12.5 rounded up.
    const int64_t k = std::llabs(int64_t(shear * 65536.0));
    return (k * across + along * 65536 + 65535) / 65536;
}

// The three shears, drawn with the frame colour or with the masks.
struct ShearStages {
    bool masked;
    // Read only when `masked` is false.
    uint32_t frame;

    void Horizontal(const MaskedPicture& from, const MaskedPicture& to, double shear) const {
        if (masked) {
            DrawHorizontalShear(from.picture, to.picture, from.mask, to.mask, shear);
        } else {
            DrawHorizontalShear(from.picture, to.picture, shear, frame);
        }
    }
    void Vertical(const MaskedPicture& from, const MaskedPicture& to, double shear) const {
        if (masked) {
            DrawVerticalShear(from.picture, to.picture, from.mask, to.mask, shear);
        } else {
            DrawVerticalShear(from.picture, to.picture, shear, frame);
        }
    }
};

// A null `frameColour` selects the mask variant, so a frame colour of 0 is still a real colour.
// Each stage reads only the one before it.
REALpicture Rotate(REALpicture sourcePicture, double rotation, const uint32_t* frameColour) {
    LastError = kErrorNone;
    // The range test is negated so that a NaN rotation, for which both comparisons are false, is
    // rejected too.
    if (!PassEveryCheck(
            {{sourcePicture == nullptr, kErrorSourceNil}, {!(rotation >= 0.0 && rotation < 360.0), kErrorRotation}})) {
        return nullptr;
    }
    const ShearStages stages{frameColour == nullptr, frameColour != nullptr ? *frameColour : 0};
    const bool masked = stages.masked;
    MaskedPicture source;
    if (!LockReceiver(source, sourcePicture, masked)) {
        return nullptr;
    }
    const ShearRotation plan = PlanShearRotation(rotation, source.picture.width(), source.picture.height());
    const int32_t depth = RaisedDepth(source.picture.bitCount());

    MaskedPicture turned;
    if (!MakeStage(turned, masked, plan.turnedWidth, plan.turnedHeight, depth, kErrorIntermediateLock)) {
        return nullptr;
    }
    // Picture and mask get the same turn, and later the same shears, so that they stay aligned
    // pixel for pixel.
    CopyOriented(source.picture, turned.picture, plan.turn);
    if (masked) {
        CopyOriented(source.mask, turned.mask, plan.turn);
    }
    MaskedPicture first;
    // A horizontal shear only slides rows sideways, so the height stays that of the turned
    // picture.
    if (!MakeStage(first, masked, plan.firstWidth, plan.turnedHeight, depth, kErrorIntermediateLock)) {
        return nullptr;
    }
    stages.Horizontal(turned, first, plan.firstShear);
    // Nothing after the first shear reads `turned`, so it is let go before the next stage is made.
    turned.Unlock();
    MaskedPicture second;
    if (!MakeStage(second, masked, plan.firstWidth, plan.secondHeight, depth, kErrorIntermediateLock)) {
        return nullptr;
    }
    stages.Vertical(first, second, plan.secondShear);
    first.Unlock();
    MaskedPicture result;
    // The result has the size of the bounding box, not that of a further sheared side, and its
    // failure reports a different error from the intermediate stages.
    if (!MakeStage(result, masked, plan.width, plan.height, depth, kErrorResultLock)) {
        return nullptr;
    }
    stages.Horizontal(second, result, plan.firstShear);
    second.Unlock();
    return result.Detach();
}

const REALmethodDefinition kMethods[] = {
    {Routine<&FreeRotateByShear>(), nullptr, "Vimo_FreeRotateByShear(rotation as double) as picture"},
    {AcceleratedRoutine<&FreeRotateByShear>(), nullptr,
     "Vimo_FreeRotateByShear(rotation as double, accelerated as boolean) as picture"},
    {Routine<&FreeRotateByShearFramed>(), nullptr,
     "Vimo_FreeRotateByShear(rotation as double, frame_color as color) as picture"},
    {AcceleratedRoutine<&FreeRotateByShearFramed>(), nullptr,
     "Vimo_FreeRotateByShear(rotation as double, frame_color as color, accelerated as boolean) as picture"},
};

}  // namespace

std::span<const REALmethodDefinition> FreeRotateByShearMethods() { return kMethods; }

ShearRotation PlanShearRotation(double rotation, int32_t sourceWidth, int32_t sourceHeight) {
    static constexpr Orientation kTurns[4] = {Orientation::Identity, Orientation::RotateClockwise,
                                              Orientation::Rotate180, Orientation::RotateCounterClockwise};
    // Rounds to the nearest quarter turn, halves upward: 100 gives q = 1 and a = 10, while 45
    // gives q = 1 and a = -45.
    const int32_t q = int32_t(std::floor((rotation + 45.0) / 90.0));
    const int32_t qm = q % 4;
    // Must use q, not qm: at 350, q is 4 and a is -10, whereas the wrapped 0 would leave a = 350.
    const double a = rotation - 90.0 * q;
    const double r = a * kRotationPi / 180.0;
    ShearRotation plan{};
    plan.turn = kTurns[qm];
    const bool swapped = qm % 2 == 1;
    const int64_t w = swapped ? sourceHeight : sourceWidth;
    const int64_t h = swapped ? sourceWidth : sourceHeight;
    plan.turnedWidth = w;
    plan.turnedHeight = h;

    // The bounding box of the turned rectangle, rounded up.
    const TurnedCorners corners = TurnedCornersOf(w, h, r);
    const double d = corners.diagonal;
    if (a > 0) {
        plan.width = int64_t(std::ceil(d * portable::Cos(corners.a4)));
        plan.height = int64_t(std::ceil(d * portable::Sin(corners.a1)));
    } else if (a < 0) {
        plan.width = int64_t(std::ceil(d * portable::Cos(corners.a1)));
        plan.height = int64_t(std::ceil(d * portable::Sin(corners.a2)));
    } else {
        // Without a residual angle the sides are taken as they are, so rounding up an inexact
        // product cannot add a pixel.
        plan.width = w;
        plan.height = h;
    }
    plan.firstShear = portable::Tan(r / 2.0);
    plan.secondShear = portable::Sin(-r);
    plan.firstWidth = ShearedSide(plan.firstShear, h, w);
    // The vertical shear runs across the already widened picture, hence `firstWidth`. A 200 × 100
    // picture turned by 30 degrees gets a first width of 227 and a second height of 214.
    plan.secondHeight = ShearedSide(plan.secondShear, plan.firstWidth, h);
    return plan;
}

REALpicture FreeRotateByShear(REALpicture source, double rotation) { return Rotate(source, rotation, nullptr); }

// `Rotate` copies the colour during the call, so the address of this parameter is not kept.
REALpicture FreeRotateByShearFramed(REALpicture source, double rotation, uint32_t frameColour) {
    return Rotate(source, rotation, &frameColour);
}

}  // namespace vimo
