// Vimo_AdjustContrast and Vimo_AdjustContrastWithMask: each channel pushed away from or pulled
// toward its centre channel by its own fixed-point factor.
#pragma once

#include <cstdint>
#include <span>

#include "host/plugin_abi.h"

namespace vimo {

// The four entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> ContrastMethods();

// (((C − centre) × factor) >> 8) + centre, the shift arithmetic; not clamped. With factors of at
// most 65280 the product stays within 32 bits.
struct ContrastCurve {
    int centre;
    int factor;
    int operator()(int value) const { return (((value - centre) * factor) >> 8) + centre; }
};

REALpicture AdjustContrast(REALpicture source, REALobject rectangle, uint32_t center, double red, double green,
                           double blue);
REALpicture AdjustContrastWithMask(REALpicture source, REALpicture mask, uint32_t center, double red, double green,
                                   double blue);

}  // namespace vimo
