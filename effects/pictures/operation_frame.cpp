// The non-template steps of the operation frame: checks, clipping, result creation, mask checks.
#include "effects/pictures/operation_frame.h"

#include <algorithm>

#include "effects/frame/rectangle.h"
#include "host/host_routines.h"

namespace vimo {

// Runs the steps that come before an operation's pixel loop, each reporting failure through its
// return value. ClipSelection, NewResultPicture and LockNewResult leave LastError alone, so that
// their callers choose the code; the other steps set it themselves, and only on failure.
// PassChecks stops at the first failed check, so the order of the list decides which code is
// reported. Every condition has been evaluated before the call, so an earlier check cannot guard
// the expression of a later one.
bool PassChecks(std::initializer_list<Check> checks) {
    for (const Check& check : checks) {
        if (check.failed) {
            LastError = check.code;
            return false;
        }
    }
    return true;
}

// Edges are inclusive, and *selection is written only on success. In a picture 100 wide, left -5
// and width 20 give 0..14, because the right edge is counted from the unclipped left. A width of 0
// puts right before left and selects nothing.
bool ClipSelection(REALobject rectangle, int32_t width, int32_t height, Selection* selection) {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = int64_t(width) - 1;
    int64_t bottom = int64_t(height) - 1;
    if (const RectangleData* r = RectangleOf(rectangle)) {
        left = std::max<int64_t>(r->left, 0);
        top = std::max<int64_t>(r->top, 0);
        right = std::min(right, int64_t(r->left) + r->width - 1);
        bottom = std::min(bottom, int64_t(r->top) + r->height - 1);
    }
    if (left > right || top > bottom) {
        return false;
    }
    // Every edge now lies inside 0..width-1 or 0..height-1.
    *selection = {int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
    return true;
}

REALpicture NewResultPicture(int32_t width, int32_t height, int32_t depth) {
    if (width < 1 || height < 1 || (depth != 16 && depth != 24 && depth != 32)) {
        return nullptr;
    }
    return newPicture(width, height, depth);
}

bool LockNewResult(LockedPicture& result, int32_t width, int32_t height, int32_t depth) {
    REALpicture picture = NewResultPicture(width, height, depth);
    if (picture == nullptr) {
        return false;
    }
    if (!result.Lock(picture, false, true)) {
        // Lock keeps hold of an owned picture even when it fails, so this drops the new reference
        // at once instead of when result is next unlocked.
        result.Unlock();
        return false;
    }
    return true;
}

bool LockSource(LockedPicture& source, REALpicture picture) {
    if (!source.Lock(picture)) {
        LastError = kErrorSourceLock;
        return false;
    }
    return true;
}

bool LockSourceAndOther(LockedPicture& source, REALpicture sourcePicture, LockedPicture& other,
                        REALpicture otherPicture, ErrorCode code) {
    if (!LockSource(source, sourcePicture)) {
        return false;
    }
    // If this fails the source stays locked, until its destructor or next Lock releases it.
    if (!other.Lock(otherPicture)) {
        LastError = code;
        return false;
    }
    return true;
}

bool LockSelectedSource(LockedPicture& source, REALpicture picture, REALobject rectangle, Selection* selection) {
    if (!LockSource(source, picture)) {
        return false;
    }
    if (!ClipSelection(rectangle, source.width(), source.height(), selection)) {
        LastError = kErrorInvalidSelection;
        return false;
    }
    return true;
}

bool LockRaisedResult(LockedPicture& result, const LockedPicture& source) {
    if (!LockNewResult(result, source.width(), source.height(), RaisedDepth(source.bitCount()))) {
        LastError = kErrorResultLock;
        return false;
    }
    return true;
}

bool MaskFits(const LockedPicture& mask, const LockedPicture& source) {
    bool fits = true;
    if (mask.width() != source.width() || mask.height() != source.height()) {
        LastError = kErrorMaskSize;
        fits = false;
    }
    switch (mask.bitCount()) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32: break;
        // Reached by depths such as 0 or 3, which Lock itself does not refuse.
        default:
            LastError = kErrorMaskDepth;
            fits = false;
            break;
    }
    return fits;
}

}  // namespace vimo
