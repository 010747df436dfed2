// Vimo_Stretch: area-averaging resampling along the rows (ResampleRows), the columns done as rows
// of a quarter-turned intermediate; the receiver's mask, if any, is stretched in step.
#pragma once

#include <cstdint>
#include <span>

#include "effects/pictures/locked_picture.h"
#include "host/plugin_abi.h"

namespace vimo {

// The two entries of the "picture" extension.
std::span<const REALmethodDefinition> StretchMethods();

// Targets at or above this in either side lie outside the 32-bit weights (refused with 25 / 26).
constexpr int32_t kStretchTargetLimit = 65536;
// A side may shrink at most this many times (else a source pixel would weigh nothing).
constexpr int64_t kStretchMaxReduction = 32768;

// Every destination row y from source row y, from the source's width to the destination's, two
// rows per walk of the weights; a loop per format pair where one exists. Does nothing when the
// source has fewer rows or the widths lie outside the weights' range.
void ResampleRows(const LockedPicture& source, const LockedPicture& destination);
// The same one row at a time through ReadColor and WriteColor.
void ResampleRowsReference(const LockedPicture& source, const LockedPicture& destination);

REALpicture Stretch(REALpicture source, int32_t width, int32_t height);

}  // namespace vimo
