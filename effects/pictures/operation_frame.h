// The frame every picture operation runs in: argument checks in order, locks, the clipped
// selection, the result picture, the pixel loop, and the release of everything in reverse order.
// An operation supplies its checks and its per-pixel function; RunSelectionOperation and
// RunMaskOperation do the rest.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "effects/frame/last_error.h"
#include "effects/pictures/locked_picture.h"
#include "effects/pictures/pixel_loops.h"
#include "host/plugin_abi.h"

namespace vimo {

// One argument check of step 2: `failed` gives `code`.
struct Check {
    bool failed;
    int32_t code;
};

// Sets LastError to the code of the first failing check; true when none failed.
bool PassChecks(std::initializer_list<Check> checks);

// The selection of `rectangle` (nil: the whole picture) clipped to width × height, its edges
// computed in 64 bits; false when nothing of the picture is selected.
bool ClipSelection(REALobject rectangle, int32_t width, int32_t height, Selection* selection);

// The depth of the result of a colour operation: the source's bit count raised to 16.
inline int32_t RaisedDepth(int32_t bitCount) { return bitCount < 16 ? 16 : bitCount; }

// A new host picture from newPicture, or null without calling the host for a side below 1 or a
// depth other than 16, 24 and 32.
REALpicture NewResultPicture(int32_t width, int32_t height, int32_t depth);

// Makes and locks the result (owned until Detach hands it to the caller); a picture that was
// made but does not lock is dropped. False when there is no locked result.
bool LockNewResult(LockedPicture& result, int32_t width, int32_t height, int32_t depth);

// The mask checks, both run: size differs from the source's → 8; bit count not 1, 2, 4, 8, 16,
// 24 or 32 → 9, overwriting 8. True when both pass.
bool MaskFits(const LockedPicture& mask, const LockedPicture& source);

// Step 3: locks the source (indexed, not owned); LastError 3 when it does not lock.
bool LockSource(LockedPicture& source, REALpicture picture);

// Step 3 for an operation on two pictures: locks the source (LastError 3 when it does not lock),
// then the other picture (LastError `code` when it does not lock).
bool LockSourceAndOther(LockedPicture& source, REALpicture sourcePicture, LockedPicture& other,
                        REALpicture otherPicture, ErrorCode code);

// Steps 3 to 6 for an operation with a selection: locks the source (LastError 3 when it does not
// lock) and clips the selection (LastError 29 when nothing is selected).
bool LockSelectedSource(LockedPicture& source, REALpicture picture, REALobject rectangle, Selection* selection);

// Step 7 for the colour operations: a locked result of the source's size and raised depth;
// LastError 5 when there is none.
bool LockRaisedResult(LockedPicture& result, const LockedPicture& source);

// Steps 3 to 9 for an operation with a selection: lock the source (→ 3), clip (→ 29), make the
// result of the raised depth (→ 5), apply `op` to the selected pixels and copy the others.
template <typename Op>
REALpicture RunSelectionOperation(REALpicture sourcePicture, REALobject rectangle, const Op& op) {
    LockedPicture source;
    Selection selection;
    if (!LockSelectedSource(source, sourcePicture, rectangle, &selection)) {
        return nullptr;
    }
    LockedPicture result;
    if (!LockRaisedResult(result, source)) {
        return nullptr;
    }
    RunSelectionLoop(source, result, selection, op);
    return result.Detach();
}

// Steps 3 to 9 for a masked operation: lock the source (→ 3) and the mask (→ 7), the mask checks
// (→ 8, 9), make the result of the raised depth (→ 5), apply `op` to every pixel with its weight.
template <typename Op>
REALpicture RunMaskOperation(REALpicture sourcePicture, REALpicture maskPicture, const Op& op) {
    LockedPicture source;
    if (!LockSource(source, sourcePicture)) {
        return nullptr;
    }
    LockedPicture mask;
    if (!mask.Lock(maskPicture)) {
        LastError = kErrorMaskLock;
        return nullptr;
    }
    LockedPicture result;
    if (!MaskFits(mask, source) || !LockRaisedResult(result, source)) {
        return nullptr;
    }
    RunMaskLoop(source, mask, result, op);
    return result.Detach();
}

}  // namespace vimo
