// The vector level the loops may use: SSE2 is the floor (the scalar loops, compiled for it, and
// the only level of the 32-bit DLL); the x86-64 build adds SSE4, AVX2 and AVX-512 loops, found
// once from the processor. A limit lowers the level, so that tests and benchmarks run each level
// the machine has against the reference loops.
#pragma once

#include <cstdint>

namespace vimo {

enum class VectorLevel : uint8_t { kSse2, kSse4, kAvx2, kAvx512 };

// The best level the processor runs among those built.
VectorLevel BestVectorLevel();
// The level the loops use now: the best, or the limit when it is lower.
VectorLevel VectorLevelInUse();
// Sets the limit (BestVectorLevel() lifts it).
void LimitVectorLevel(VectorLevel level);

const char* VectorLevelName(VectorLevel level);

}  // namespace vimo
