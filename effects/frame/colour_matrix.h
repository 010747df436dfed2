// Vimo_ColorMatrix: nine doubles, row = input channel, column = output channel; its class record
// and how the colour-matrix adjustment reads a matrix argument.
#pragma once

#include "host/plugin_abi.h"

namespace vimo {

struct ColorMatrixData {
    double m[3][3];
};

// The class record registered with the host; the host writes the data offset into it.
REALclassDefinition& ColorMatrixClass();

// The data of a Vimo_ColorMatrix instance; null for a nil matrix.
const ColorMatrixData* ColorMatrixOf(REALobject matrix);

}  // namespace vimo
