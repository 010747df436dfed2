// The stretch's row resampling by vector loops (x86-64 builds with Highway): every destination
// pixel of a row from at most kMaxResampleTaps source pixels, the taps shared by all rows.
#pragma once

#include <cstdint>

namespace vimo {

constexpr int32_t kMaxResampleTaps = 4;

// One row pass's taps: destination pixel x takes, for each tap t below `taps`, source pixel
// indices[t × width + x] with weight weights[t × width + x]; the channel sums are divided by
// `span`. Unused taps weigh 0. Each tap's indices never fall as x grows.
struct ResampleTaps {
    int32_t width;  // destination pixels
    int32_t taps;
    int32_t span;
    const int32_t* indices;
    const uint32_t* weights;
};

// Destination pixels from 0 on of one row of `sourceWidth` pixels given as words (colour in the
// low three bytes), while their source pixels lie close enough together for the vectors; returns
// the pixels done, the rest left to the caller. `bytes` (3 or 4) is the destination's pixel size.
// Runs at VectorLevelInUse().
int32_t ResampleRowVector(int32_t bytes, const ResampleTaps& taps, const uint32_t* words, int32_t sourceWidth,
                          uint8_t* out);

// Pixels [0, count) of a 24-bit row as words (colour in the low three bytes, the fourth 0), in
// whole vectors that read nothing past the row; returns the pixels done, the rest left to the
// caller.
int32_t WidenRow24Vector(const uint8_t* in, int32_t count, uint32_t* words);

// A row pass whose every destination pixel is one source pixel alone (enlarging by a whole
// factor): destination pixel x is source word indices[x] with its fourth byte cleared, written as
// `bytes` (3 or 4) bytes. Returns the pixels done from 0 on, the rest left to the caller. Runs at
// VectorLevelInUse().
int32_t CopyRowVector(int32_t bytes, const int32_t* indices, int32_t width, const uint32_t* words,
                      int32_t sourceWidth, uint8_t* out);

// Whether the last vector row pass was CopyRowVector's (else the taps' loop), for the tests that
// compare it with the reference.
namespace resample {
inline bool lastPassCopied = false;
}  // namespace resample

}  // namespace vimo
