// The channel-table adjustments' mask forms by vector loops (x86-64 builds with Highway), for 16-,
// 24- and 32-bit pixels under an 8-bit mask: each channel through its table, then mixed with the
// channel as read by Blend255 or Blend256 (a w′ of 0 keeping the pixel, fourth byte included).
#pragma once

#include <cstdint>

namespace vimo {

struct TableBlendRow {
    const uint8_t* red;      // the tables, 256 entries each
    const uint8_t* green;
    const uint8_t* blue;
    const uint8_t* weights;  // the weight of each mask index
    bool blend256;           // Blend256 rather than Blend255
};

// Mixes whole vectors of pixels [0, count) of a 16-, 24- or 32-bit row (`bits`) from `in` under the
// mask row `mask` into `out`; returns the pixels done, the rest left to the caller. Runs at
// VectorLevelInUse().
int32_t TableBlendColumnsVector(int32_t bits, const TableBlendRow& row, const uint8_t* in, const uint8_t* mask,
                                uint8_t* out, int32_t count);

}  // namespace vimo
