// Vimo_FreeRotateByShear: the nearest whole quarter turns with CopyOriented, then the residual
// (at most 45 degrees either way) as three shears, horizontal, vertical, horizontal.
#pragma once

#include <cstdint>
#include <span>

#include "effects/geometry/flip_rotate.h"
#include "host/plugin_abi.h"

namespace vimo {

// The four entries of the "picture" extension.
std::span<const REALmethodDefinition> FreeRotateByShearMethods();

// The sizes and shears of one rotation of a sw × sh picture (sizes in 64 bits: a side beyond
// 32 bits is a picture that cannot be made).
struct ShearRotation {
    Orientation turn;           // the quarter turns
    int64_t turnedWidth;        // W′
    int64_t turnedHeight;       // H′
    int64_t firstWidth;         // W1, of the first and second shear's pictures
    int64_t secondHeight;       // H2
    int64_t width;              // W″, of the result
    int64_t height;             // H″
    double firstShear;          // tan(r / 2), also the third
    double secondShear;         // sin(−r)
};

// `rotation` in 0 ≤ rotation < 360.
ShearRotation PlanShearRotation(double rotation, int32_t sourceWidth, int32_t sourceHeight);

REALpicture FreeRotateByShear(REALpicture source, double rotation);
REALpicture FreeRotateByShearFramed(REALpicture source, double rotation, uint32_t frameColour);

}  // namespace vimo
