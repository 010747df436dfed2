// The region statistics' channel sums by vector loops (x86-64 builds with Highway): each
// channel's distance from a centre colour, summed exactly in 64-bit lanes; a centre of 0 gives
// the plain channel sums.
#pragma once

#include <cstdint>

namespace vimo {

// Whole vectors of pixels [0, count) of a 16-, 24- or 32-bit run (`bits`): adds |channel −
// centre's channel| of blue, green and red into totals[0..2] (16-bit channels read as their five
// bits shifted left by 3); returns the pixels done, the rest left to the caller. Runs at
// VectorLevelInUse().
int32_t ChannelDistanceSumsVector(int32_t bits, const uint8_t* pixels, int32_t count, uint32_t centre,
                                  uint64_t* totals);

}  // namespace vimo
