// What every Highway kernel file shares: the level of the target it is being compiled for, which
// its loops note as they run. Included inside each target's pass over the kernel file.
#pragma once

#include <hwy/highway.h>

#include "effects/pictures/loop_path.h"

namespace vimo {

constexpr VectorLevel LevelOfTarget(int64_t target) {
    return target == HWY_AVX3 ? VectorLevel::kAvx512
                              : (target == HWY_AVX2 ? VectorLevel::kAvx2
                                                    : (target == HWY_SSE4 ? VectorLevel::kSse4 : VectorLevel::kSse2));
}

}  // namespace vimo

// In a kernel: notes that the loop of this pass's target ran.
#define VIMO_NOTE_VECTOR_LOOP() ::vimo::NoteVectorLoop(::vimo::LevelOfTarget(HWY_TARGET))
