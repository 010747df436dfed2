// The row copies' vector loops, compiled once for each of Highway's targets: whole vectors of
// bytes, kept as they are or with bit 15 of each 16-bit pixel cleared; the streaming form stores
// one unaligned vector first, then aligned ones, so that every streamed store is aligned.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/pictures/row_copy_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "effects/pictures/result_stores.h"
#include "effects/pictures/row_copy_vector.h"
#include "effects/pictures/vector_kernel.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// `bytes` of pixels from `in` to `out`; with kClear15 every second byte (the high byte of a
// 16-bit pixel, as both rows start at a pixel) loses its top bit. Offsets into the rows stay even,
// so the mask's byte pattern stays on the pixels.
template <bool kClear15, bool kStreamed>
void CopyBytes(const uint8_t* HWY_RESTRICT in, uint8_t* HWY_RESTRICT out, size_t bytes) {
    const hn::ScalableTag<uint8_t> d;
    const hn::Repartition<uint16_t, decltype(d)> d16;
    const size_t n = hn::Lanes(d);
    const auto keep = hn::BitCast(d, hn::Set(d16, uint16_t(0x7FFF)));
    const auto kept = [&](hn::Vec<decltype(d)> v) {
        if constexpr (kClear15) {
            return hn::And(v, keep);
        } else {
            return v;
        }
    };
    if (bytes < n) {
        for (size_t i = 0; i < bytes; ++i) {
            out[i] = uint8_t(in[i] & (kClear15 && i % 2 == 1 ? 0x7F : 0xFF));
        }
        return;
    }
    const size_t x = StoreSteps<kStreamed>(out, bytes, n, n, [&](size_t at, auto streamed) {
        if constexpr (decltype(streamed)::value) {
            hn::Stream(kept(hn::LoadU(d, in + at)), d, out + at);
        } else {
            hn::StoreU(kept(hn::LoadU(d, in + at)), d, out + at);
        }
    });
    if (x < bytes) {
        hn::StoreU(kept(hn::LoadU(d, in + bytes - n)), d, out + bytes - n);
    }
}

void CopyPixels(int32_t bits, const uint8_t* in, uint8_t* out, int32_t count, bool streamed) {
    VIMO_NOTE_VECTOR_LOOP();
    const size_t bytes = size_t(count) * size_t(bits / 8);
    if (bits == 16) {
        streamed ? CopyBytes<true, true>(in, out, bytes) : CopyBytes<true, false>(in, out, bytes);
    } else {
        streamed ? CopyBytes<false, true>(in, out, bytes) : CopyBytes<false, false>(in, out, bytes);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(CopyPixels);

void CopyPixelsVector(int32_t bits, const uint8_t* in, uint8_t* out, int32_t count, bool streamed) {
    HWY_DYNAMIC_DISPATCH(CopyPixels)(bits, in, out, count, streamed);
}

}  // namespace vimo
#endif
