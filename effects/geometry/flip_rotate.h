// Vimo_FlipRotate, and CopyOriented: a whole locked picture copied into a locked destination in
// one of eight orientations, the building block of stretch and rotation too.
#pragma once

#include <cstdint>
#include <span>

#include "effects/pictures/locked_picture.h"
#include "host/plugin_abi.h"

namespace vimo {

// How a destination pixel (x, y) maps back to a source pixel of sw × sh; the last four swap the
// destination's sides.
enum class Orientation {
    Identity,                // (x, y)
    MirrorHorizontal,        // (sw-1-x, y)
    MirrorVertical,          // (x, sh-1-y)
    Rotate180,               // (sw-1-x, sh-1-y)
    RotateClockwise,         // (y, sh-1-x)
    Transverse,              // (sw-1-y, sh-1-x)
    Transpose,               // (y, x)
    RotateCounterClockwise,  // (sw-1-y, x)
};

// The two entries of the "picture" extension.
std::span<const REALmethodDefinition> FlipRotateMethods();

// Fills the whole destination, whose size the orientation requires, from the source; a loop
// per format pair where one exists, else CopyOrientedReference.
void CopyOriented(const LockedPicture& source, const LockedPicture& destination, Orientation orientation);
// The same through ReadColor and WriteColor, pixel by pixel in destination order.
void CopyOrientedReference(const LockedPicture& source, const LockedPicture& destination, Orientation orientation);

REALpicture FlipRotate(REALpicture source, bool flipH, bool flipV, int32_t rotation);

}  // namespace vimo
