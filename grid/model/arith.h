// Sums of coordinates computed wide and brought back into 32 bits by saturation, so that no
// caller's values can overflow signed arithmetic.
#pragma once

#include <cstdint>

namespace tabulon {

constexpr int32_t Saturate32(int64_t value) {
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

}  // namespace tabulon
