// How the compose and geometry loops store a large result: through the caches, or streamed past
// them when the result is larger than the caches and nothing reads it soon. The loops without
// vectors (the 32-bit DLL's) store through the caches either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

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

// Runs step(at, streamed) at byte offsets `at` of a result run `out` for whole steps of `stepBytes`
// that fit in its `bytes`, `streamed` a std::bool_constant. With kStreamed the first step stores
// plainly and the next starts where out + at meets an `alignment` boundary (at most a step), so
// that every streamed store is aligned; the bytes both cover are stored twice, alike. Returns the
// bytes done.
template <bool kStreamed, typename Step>
size_t StoreSteps(uint8_t* out, size_t bytes, size_t stepBytes, size_t alignment, const Step& step) {
    size_t at = 0;
    if constexpr (kStreamed) {
        if (bytes < stepBytes) {
            return 0;
        }
        step(size_t(0), std::false_type());
        at = (alignment - reinterpret_cast<uintptr_t>(out) % alignment) % alignment;
    }
    for (; bytes - at >= stepBytes; at += stepBytes) {
        step(at, std::bool_constant<kStreamed>());
    }
    return at;
}

}  // namespace vimo
