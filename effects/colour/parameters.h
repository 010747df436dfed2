// What the colour adjustments share before their pixel loops: range checks that NaN fails,
// fixed-point conversion of doubles and the channels of a centre colour.
#pragma once

#include <cmath>
#include <cstdint>

#include "effects/pictures/operation_frame.h"

namespace vimo {

// True when `value` lies outside [low, high]; NaN lies outside every range.
inline bool OutsideClosed(double value, double low, double high) { return !(value >= low && value <= high); }

// The factors and weights of contrast, gamma and weighted average: 0.0 to 255.0.
inline bool FactorOutOfRange(double factor) { return OutsideClosed(factor, 0.0, 255.0); }

// The checks of those adjustments in order: source nil → 2, mask nil → 6 (mask forms), then each
// factor outside its range → 31, 32, 33. Sets LastError; true when all pass.
inline bool PassFactorChecks(bool sourceNil, bool maskNil, double red, double green, double blue) {
    return PassChecks({{sourceNil, kErrorSourceNil},
                       {maskNil, kErrorMaskNil},
                       {FactorOutOfRange(red), kErrorRed},
                       {FactorOutOfRange(green), kErrorGreen},
                       {FactorOutOfRange(blue), kErrorBlue}});
}

// trunc(value × scale) as a 32-bit integer: NaN gives 0, values beyond the range saturate.
inline int32_t FixedPoint(double value, double scale) {
    const double scaled = value * scale;
    if (std::isnan(scaled)) {
        return 0;
    }
    if (scaled >= 2147483648.0) {
        return INT32_MAX;
    }
    if (scaled <= -2147483649.0) {
        return INT32_MIN;
    }
    return int32_t(scaled);
}

// The channels of a host colour, masked with 0xFFFFFF.
struct Channels {
    int red;
    int green;
    int blue;
};

inline Channels ChannelsOf(uint32_t colour) {
    return {int((colour >> 16) & 255), int((colour >> 8) & 255), int(colour & 255)};
}

inline uint32_t ColourOf(int red, int green, int blue) {
    return uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue);
}

}  // namespace vimo
