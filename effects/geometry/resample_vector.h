// The stretch's row resampling by vector loops (x86-64 builds with Highway): every destination
// pixel of a row from at most kMaxResampleTaps source pixels, the taps shared by all rows.
#pragma once

#include <cstddef>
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

// Destination pixels from 0 on of one row `in` of `sourceWidth` pixels of `bytes` (2, 3 or 4, the
// destination's too; 2 a 16-bit 5-5-5 pixel), while their source pixels lie close enough together for the vectors;
// returns the pixels done, the rest left to the caller. The pixels' bytes of the source row at
// `ahead` (the next one read) are asked for ahead of time. Runs at VectorLevelInUse().
int32_t ResampleRowVector(int32_t bytes, const ResampleTaps& taps, const uint8_t* in, int32_t sourceWidth,
                          uint8_t* out, const uint8_t* ahead);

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

// The rows of a pass in memory order: row r of `rows` reads sourceWidth pixels at
// in + r × inStep and writes width pixels at out + r × outStep.
struct RowWalk {
    const uint8_t* in;
    ptrdiff_t inStep;
    uint8_t* out;
    ptrdiff_t outStep;
    int32_t rows;
    int32_t sourceWidth;
    int32_t width;
};

// The longest run of destination bytes (a factor's copies of one pixel) that RepeatRowsVector
// draws from one pattern of lanes.
constexpr int32_t kMaxRepeatBytes = 64;

// Every row of an enlargement by the whole `factor`: destination pixel x is source pixel
// x / factor as the codec copies it (the fourth byte of a 32-bit pixel and bit 15 of a 16-bit one
// cleared), `bytes` (2, 3 or 4) a pixel. Each vector of the
// destination is one lookup of lanes and one of bytes in the source row, stored past the caches
// (`streamed`, aligned, FinishRows needed after) or through them; the source row after the current
// one is asked for ahead. False (nothing drawn) where bytes × factor exceeds kMaxRepeatBytes, a
// destination row is shorter than a vector, or 16- and 24-bit rows are copied alike (factor 1).
// Runs at VectorLevelInUse().
bool RepeatRowsVector(int32_t bytes, int32_t factor, const RowWalk& walk, bool streamed);

// Which loop the last vector row pass ran, for the tests that compare it with the reference: the
// taps' loop, CopyRowVector's lookup of lanes, RepeatRowsVector's, or a plain copy of the rows.
enum class RowKernel : uint8_t { Taps, Lookup, Repeat, Copy };
namespace resample {
inline RowKernel lastKernel = RowKernel::Taps;
}  // namespace resample

}  // namespace vimo
