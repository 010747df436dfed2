// Vimo_ShearHorizontal and Vimo_ShearVertical, and the drawing routines DrawHorizontalShear and
// DrawVerticalShear that the rotation by shears uses too: rows (or columns) shifted by a shift
// that grows linearly, centred in the destination, edges interpolated in 16-bit fixed point.
#pragma once

#include <cstdint>
#include <span>

#include "effects/pictures/locked_picture.h"
#include "host/plugin_abi.h"

namespace vimo {

// The eight entries of the "picture" extension.
std::span<const REALmethodDefinition> ShearMethods();

// What the mask variant puts where no source pixel lies: grey 136, and mask 255 (transparent).
constexpr uint32_t kShearGrey = 0x888888;
constexpr uint32_t kShearClearMask = 255;

enum class ShearDirection { Horizontal, Vertical };

// Frame variant: the uncovered area takes frameColour (its low 24 bits); masks are not touched.
// Mask variant: the uncovered area is grey with mask 255 and the source mask is carried. Each
// fills the whole destination; a shear outside -1..1 (or NaN) draws nothing.
void DrawHorizontalShear(const LockedPicture& source, const LockedPicture& destination, double shear,
                         uint32_t frameColour);
void DrawHorizontalShear(const LockedPicture& source, const LockedPicture& destination,
                         const LockedPicture& sourceMask, const LockedPicture& destinationMask, double shear);
void DrawVerticalShear(const LockedPicture& source, const LockedPicture& destination, double shear,
                       uint32_t frameColour);
void DrawVerticalShear(const LockedPicture& source, const LockedPicture& destination,
                       const LockedPicture& sourceMask, const LockedPicture& destinationMask, double shear);

// The same drawing line by line (rows, or columns walked from the top) through ReadColor and
// WriteColor; `sourceMask` and `destinationMask` null for the frame variant.
void DrawShearReference(ShearDirection direction, const LockedPicture& source, const LockedPicture& destination,
                        const LockedPicture* sourceMask, const LockedPicture* destinationMask, double shear,
                        uint32_t frameColour);

// Whether the last drawing stored its rows past the caches (a destination larger than them, at a
// vector level), for the tests that compare it with the reference.
namespace shear {
inline bool lastRowsStreamed = false;
}  // namespace shear

REALpicture ShearHorizontal(REALpicture source, int32_t width, int32_t height, double shear);
REALpicture ShearHorizontalFramed(REALpicture source, int32_t width, int32_t height, double shear,
                                  uint32_t frameColour);
REALpicture ShearVertical(REALpicture source, int32_t width, int32_t height, double shear);
REALpicture ShearVerticalFramed(REALpicture source, int32_t width, int32_t height, double shear,
                                uint32_t frameColour);

}  // namespace vimo
