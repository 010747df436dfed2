// What the geometry operations share around their drawing: argument checks where the last
// failing one sets the code, a picture locked together with its own mask (greyscale) and the
// stages made from it, and the angle and corner arithmetic of the rotations.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "effects/frame/last_error.h"
#include "effects/frame/portable_math.h"
#include "effects/pictures/locked_picture.h"
#include "effects/pictures/operation_frame.h"
#include "host/host_routines.h"

namespace vimo {

// Runs every check; LastError takes the code of the last one that failed. True when none did.
inline bool PassEveryCheck(std::initializer_list<Check> checks) {
    bool passed = true;
    for (const Check& check : checks) {
        if (check.failed) {
            LastError = check.code;
            passed = false;
        }
    }
    return passed;
}

// A picture and its mask, locked together. The mask (the host's, fetched with create = true,
// locked as greyscale and never owned) is unlocked before its picture, which may own it.
struct MaskedPicture {
    LockedPicture picture;
    LockedPicture mask;

    // Locks the picture's mask; false when the host gives none, it does not lock, or its size is
    // not the picture's (it could not be drawn in step with the picture).
    bool LockMask() {
        return mask.Lock(REALGetPictureMask(picture.picture(), true), true) && mask.width() == picture.width() &&
               mask.height() == picture.height();
    }

    // Makes a picture (owned until Detach) and locks it with its mask; false, with nothing left
    // behind, when either fails.
    bool LockNew(int32_t width, int32_t height, int32_t depth) {
        if (!LockNewResult(picture, width, height, depth) || !LockMask()) {
            Unlock();
            return false;
        }
        return true;
    }

    void Unlock() {
        mask.Unlock();
        picture.Unlock();
    }

    // Unlocks both and hands the picture's reference to the caller.
    REALpicture Detach() {
        mask.Unlock();
        return picture.Detach();
    }
};

// Locks the receiver (indexed, not owned) and, when `withMask`, its mask; LastError 3 when
// either does not lock.
inline bool LockReceiver(MaskedPicture& source, REALpicture picture, bool withMask) {
    if (!LockSource(source.picture, picture)) {
        return false;
    }
    if (withMask && !source.LockMask()) {
        LastError = kErrorSourceLock;
        return false;
    }
    return true;
}

// Makes one stage's picture, with its mask when `withMask`; LastError = `code` when it cannot be
// made (a side outside 1..INT32_MAX cannot).
inline bool MakeStage(MaskedPicture& stage, bool withMask, int64_t width, int64_t height, int32_t depth,
                      int32_t code) {
    const bool sized = width >= 1 && width <= INT32_MAX && height >= 1 && height <= INT32_MAX;
    const int32_t w = sized ? int32_t(width) : 0;
    const int32_t h = sized ? int32_t(height) : 0;
    if (!(withMask ? stage.LockNew(w, h, depth) : LockNewResult(stage.picture, w, h, depth))) {
        LastError = code;
        return false;
    }
    return true;
}

// The rotations take π as 3.14159 and 2π as 6.28318.
constexpr double kRotationPi = 3.14159;
constexpr double kRotationTwoPi = 6.28318;

// Brought into 0..2π once: below 0 add 2π, then above 2π subtract it.
inline double AngleInRange(double angle) {
    if (angle < 0) {
        angle += kRotationTwoPi;
    }
    if (angle > kRotationTwoPi) {
        angle -= kRotationTwoPi;
    }
    return angle;
}

// A w × h rectangle turned by r radians about its centre: its diagonal D = 2 × sqrt((w² + h²) / 4)
// (the sum in 64 bits) and the angles of its corners, each brought into range.
struct TurnedCorners {
    double diagonal;
    double a1;  // θ + r
    double a2;  // π − θ + r
    double a3;  // θ + π + r
    double a4;  // r − θ
};

inline TurnedCorners TurnedCornersOf(int64_t w, int64_t h, double r) {
    const double theta = portable::Atan(double(h) / double(w));
    return {2.0 * portable::Sqrt(double(w * w + h * h) / 4.0), AngleInRange(theta + r),
            AngleInRange(kRotationPi - theta + r), AngleInRange(theta + kRotationPi + r), AngleInRange(r - theta)};
}

}  // namespace vimo
