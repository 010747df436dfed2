// Vimo_AdjustGamma and Vimo_AdjustGammaWithMask: each channel through a two-segment curve, scaled
// by its factor below its centre and a straight line from there to (255, 255) above it.
#pragma once

#include <cstdint>
#include <span>

#include "host/plugin_abi.h"

namespace vimo {

// The four entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> GammaMethods();

// The curve of one channel with centre k and factor F (× 256); not clamped. The upper segment's
// slope S and offset K are computed in 64 bits: K reaches about 2^40 and S exceeds 32 bits for
// centres near 255; wherever 32 bits hold the results are the same.
class GammaCurve {
public:
    GammaCurve(int centre, int factor) : centre_(centre), factor_(factor) {
        if (centre < 255) {
            const int64_t run = 65280 - int64_t(centre) * 256;
            slope_ = ((65280 - int64_t(centre) * factor) * 256) / run;
            offset_ = (int64_t(centre) * 65280 * (int64_t(factor) - 256)) / run;
        }
    }

    int64_t operator()(int value) const {
        if (factor_ == 256) {
            return value;
        }
        if (value > centre_) {
            return (slope_ * value + offset_) / 256;
        }
        return (int64_t(value) * factor_) / 256;
    }

private:
    int centre_;
    int factor_;
    int64_t slope_ = 0;
    int64_t offset_ = 0;
};

REALpicture AdjustGamma(REALpicture source, REALobject rectangle, uint32_t center, double red, double green,
                        double blue);
REALpicture AdjustGammaWithMask(REALpicture source, REALpicture mask, uint32_t center, double red, double green,
                                double blue);

}  // namespace vimo
