// How an operation copies runs of source pixels into its result rows (Trim, CrawlingAnts, the
// stretch's whole-factor rows): vector loops where the processor has them and both pictures share
// a 16-, 24- or 32-bit format, the typed or codec copy otherwise; a large result is stored past
// the caches.
#pragma once

#include <cstdint>

#include "effects/pictures/result_stores.h"
#include "effects/pictures/locked_picture.h"
#include "effects/pictures/pixel_copy.h"
#include "effects/pictures/vector_level.h"
#ifdef VIMO_HAVE_HWY
#include "effects/pictures/row_copy_vector.h"
#endif

namespace vimo {

// Pixels [from, from + count) of a source row into pixels [to, to + count) of a result row.
inline void CopyRowPixels(const LockedPicture& source, const uint8_t* in, int32_t from, const LockedPicture& result,
                          uint8_t* out, int32_t to, int32_t count, RowStores stores) {
#ifdef VIMO_HAVE_HWY
    const int32_t bits = source.bitCount();
    if (VectorLevelInUse() != VectorLevel::kSse2 && bits == result.bitCount() &&
        (bits == 16 || bits == 24 || bits == 32)) {
        const ptrdiff_t bytes = bits / 8;
        CopyPixelsVector(bits, in + from * bytes, out + to * bytes, count, stores == RowStores::Streamed);
        return;
    }
#endif
    (void)stores;
    CopyPixels(source, in, from, result, out, to, count);
}

}  // namespace vimo
