// Vimo_FreeRotateDirect: whole quarter turns by Vimo_FlipRotate, then the residual angle by
// inverse mapping, each result pixel the area-weighted average of the quarter-turned picture over
// the box enclosing its traced-back square, in sixteenths of a pixel; the frame fills the rest.
#pragma once

#include <cstdint>
#include <span>

#include "effects/pictures/locked_picture.h"
#include "host/plugin_abi.h"

namespace vimo {

// The two entries of the "picture" extension.
std::span<const REALmethodDefinition> FreeRotateDirectMethods();

// The constants of one turn of a W × H picture by a residual of `radians` (0 < radians < π/2).
// Positions are sixteenths of a pixel × 65536, in 64 bits.
struct DirectRotation {
    int32_t sourceWidth;       // W
    int32_t sourceHeight;      // H
    int64_t width;             // W″
    int64_t height;            // H″
    int64_t centreX;           // cxS, in sixteenths
    int64_t centreY;           // cyS
    double radians;            // r
    double corner2Y;           // K2.y
    double m1, b1, m2, b2;     // the left edges x = m·y + b
    int64_t leftStepX, leftStepY;
    int64_t upStepX, upStepY;
    int64_t diagonalX;
};

DirectRotation PlanDirectRotation(double radians, int32_t width, int32_t height);

// Draws every pixel of `result` (W″ × H″) from `turned` (W × H); a loop per format pair where
// one exists, else DrawDirectRotationReference.
void DrawDirectRotation(const DirectRotation& plan, const LockedPicture& turned, const LockedPicture& result,
                        uint32_t frameColour);
// The same written out pixel by pixel on its own, through ReadColor and WriteColor.
void DrawDirectRotationReference(const DirectRotation& plan, const LockedPicture& turned, const LockedPicture& result,
                                 uint32_t frameColour);

REALpicture FreeRotateDirect(REALpicture source, double rotation, uint32_t frameColour);

}  // namespace vimo
