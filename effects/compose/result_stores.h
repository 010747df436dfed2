// How the compose loops store a large result: through the caches, or streamed past them when the
// result is larger than the caches and nothing reads it soon. The loops without vectors (the
// 32-bit DLL's) store through the caches either way.
#pragma once

#include <cstdint>

#include "effects/pictures/locked_picture.h"
#ifdef VIMO_HAVE_HWY
#include <emmintrin.h>
#endif

namespace vimo {

enum class RowStores : uint8_t { Cached, Streamed };

constexpr int64_t kStreamedResultBytes = int64_t(8) << 20;

inline RowStores RowStoresFor(const LockedPicture& result) {
    return int64_t(result.stride()) * result.height() >= kStreamedResultBytes ? RowStores::Streamed
                                                                              : RowStores::Cached;
}

// After the last stored row: streamed stores are done before anything reads or writes them.
inline void FinishRows(RowStores stores) {
#ifdef VIMO_HAVE_HWY
    if (stores == RowStores::Streamed) {
        _mm_sfence();
    }
#endif
    (void)stores;
}

}  // namespace vimo
