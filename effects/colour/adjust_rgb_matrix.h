// Vimo_AdjustRGB and Vimo_AdjustRGBWithMask with a colour matrix: each output channel the sum of
// the three input channels weighted by a column of the matrix in fixed point (× 1024).
#pragma once

#include <cstdint>
#include <span>

#include "effects/frame/colour_matrix.h"
#include "effects/pictures/codecs.h"
#include "host/plugin_abi.h"

namespace vimo {

// The four entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> AdjustRgbMatrixMethods();

// M(i, j) = trunc(m(i, j) × 1024), saturating at the 32-bit range (NaN gives 0). The sums are
// formed in 64 bits, where no element can overflow them.
class MatrixMix {
public:
    explicit MatrixMix(const ColorMatrixData& matrix);

    // Output channel j of (R, G, B) before clamping: (R × M(0,j) + G × M(1,j) + B × M(2,j)) / 1024,
    // truncating toward zero.
    int64_t Channel(int j, int red, int green, int blue) const {
        return (red * m_[0][j] + green * m_[1][j] + blue * m_[2][j]) / 1024;
    }

private:
    int64_t m_[3][3];
};

// Rectangle form: every channel mixed and clamped; the fourth byte 0.
struct MatrixOp {
    MatrixMix mix;
    uint32_t operator()(uint32_t colour) const;
};

// Mask form: Blend255 of the unclamped mixed value with the source channel, in 64 bits, clamped.
struct MatrixMaskOp {
    MatrixMix mix;
    uint32_t operator()(uint32_t colour, uint32_t weight) const;
};

REALpicture AdjustRgbMatrix(REALpicture source, REALobject rectangle, REALobject matrix);
REALpicture AdjustRgbMatrixWithMask(REALpicture source, REALpicture mask, REALobject matrix);

}  // namespace vimo
