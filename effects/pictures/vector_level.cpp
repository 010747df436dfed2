// The vector level: the processor's targets as Highway finds them, mapped onto our levels; a limit
// is handed to Highway as the targets it may choose from.
#include "effects/pictures/vector_level.h"

#ifdef VIMO_HAVE_HWY
#include <hwy/targets.h>
#endif

namespace vimo {

namespace {

VectorLevel limit = VectorLevel::kAvx512;

#ifdef VIMO_HAVE_HWY
// Highway's targets at or below `level`.
int64_t TargetsUpTo(VectorLevel level) {
    int64_t targets = HWY_EMU128;
    if (level >= VectorLevel::kSse4) targets |= HWY_SSE4;
    if (level >= VectorLevel::kAvx2) targets |= HWY_AVX2;
    if (level >= VectorLevel::kAvx512) targets |= HWY_AVX3;
    return targets;
}
#endif

}  // namespace

VectorLevel BestVectorLevel() {
#ifdef VIMO_HAVE_HWY
    static const VectorLevel best = [] {
        const int64_t supported = hwy::SupportedTargets() & HWY_TARGETS;
        if (supported & HWY_AVX3) return VectorLevel::kAvx512;
        if (supported & HWY_AVX2) return VectorLevel::kAvx2;
        if (supported & HWY_SSE4) return VectorLevel::kSse4;
        return VectorLevel::kSse2;
    }();
    return best;
#else
    return VectorLevel::kSse2;
#endif
}

VectorLevel VectorLevelInUse() {
    const VectorLevel best = BestVectorLevel();
    return limit < best ? limit : best;
}

void LimitVectorLevel(VectorLevel level) {
    limit = level;
#ifdef VIMO_HAVE_HWY
    hwy::SetSupportedTargetsForTest(0);  // SupportedTargets() reports the processor again
    if (level < BestVectorLevel()) {
        hwy::SetSupportedTargetsForTest(hwy::SupportedTargets() & TargetsUpTo(level));
    }
#endif
}

const char* VectorLevelName(VectorLevel level) {
    switch (level) {
        case VectorLevel::kSse2: return "SSE2";
        case VectorLevel::kSse4: return "SSE4";
        case VectorLevel::kAvx2: return "AVX2";
        case VectorLevel::kAvx512: return "AVX-512";
    }
    return "?";
}

}  // namespace vimo
