// The difference map's vector loops, compiled once for each of Highway's targets: 24-bit pixels
// as byte planes (every channel equal), 32-bit ones as whole words (the fourth byte counts, as
// the codec reads it), 16-bit ones as words without bit 15. Map words are stored through the
// caches, or streamed: one step stored plainly, then steps whose stores are aligned.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/compose/difference_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "effects/compose/compare.h"
#include "effects/compose/difference_vector.h"
#include "effects/pictures/result_stores.h"
#include "effects/pictures/vector_kernel.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using Words = hn::ScalableTag<uint32_t>;

template <bool kStreamed>
void StoreWords(hn::Vec<Words> words, uint8_t* HWY_RESTRICT out) {
    if constexpr (kStreamed) {
        hn::Stream(words, Words(), reinterpret_cast<uint32_t*>(out));
    } else {
        hn::StoreU(words, Words(), reinterpret_cast<uint32_t*>(out));
    }
}

template <bool kStreamed>
int32_t Columns24(const uint8_t* HWY_RESTRICT a, const uint8_t* HWY_RESTRICT b, uint8_t* HWY_RESTRICT out,
                  int32_t count) {
    const hn::ScalableTag<uint8_t> d;
    const Words dw;
    const int32_t n = int32_t(hn::Lanes(d));
    // Same: bytes FF FF FF 00; different: 00 00 FF 00.
    const auto red = hn::Set(d, 0xFF);
    const auto zero = hn::Zero(d);
    // A step maps n pixels into four vectors of words.
    const size_t done = StoreSteps<kStreamed>(out, size_t(count) * 4, size_t(n) * 4, size_t(n), [&](size_t at, auto streamed) {
        const ptrdiff_t x = ptrdiff_t(at / 4);
        hn::Vec<decltype(d)> ab, ag, ar, bb, bg, br;
        hn::LoadInterleaved3(d, a + x * 3, ab, ag, ar);
        hn::LoadInterleaved3(d, b + x * 3, bb, bg, br);
        const auto same = hn::VecFromMask(d, hn::And(hn::And(hn::Eq(ab, bb), hn::Eq(ag, bg)), hn::Eq(ar, br)));
        if constexpr (decltype(streamed)::value) {
            // Interleaved in the cache first: the streamed stores take whole aligned vectors.
            HWY_ALIGN uint8_t words[4 * HWY_MAX_BYTES];
            hn::StoreInterleaved4(same, same, red, zero, d, words);
            for (int32_t part = 0; part < 4; ++part) {
                StoreWords<true>(hn::Load(dw, reinterpret_cast<const uint32_t*>(words + part * n)),
                                 out + at + size_t(part * n));
            }
        } else {
            hn::StoreInterleaved4(same, same, red, zero, d, out + at);
        }
    });
    return int32_t(done / 4);
}

// 32 bits, or 16 bits widened to words (kBits 16: bit 15 ignored).
template <int kBits, bool kStreamed>
int32_t ColumnsOfWords(const uint8_t* HWY_RESTRICT a, const uint8_t* HWY_RESTRICT b, uint8_t* HWY_RESTRICT out,
                       int32_t count) {
    const Words d;
    const auto same = hn::Set(d, kDifferenceSame);
    const auto differ = hn::Set(d, kDifferenceDiffer);
    const size_t vectorBytes = hn::Lanes(d) * 4;
    const size_t done = StoreSteps<kStreamed>(out, size_t(count) * 4, vectorBytes, vectorBytes, [&](size_t at, auto streamed) {
        hn::Vec<decltype(d)> va, vb;
        if constexpr (kBits == 32) {
            va = hn::LoadU(d, reinterpret_cast<const uint32_t*>(a + at));
            vb = hn::LoadU(d, reinterpret_cast<const uint32_t*>(b + at));
        } else {
            const hn::Rebind<uint16_t, decltype(d)> d16;
            const auto bits15 = hn::Set(d, 0x7FFF);
            va = hn::And(hn::PromoteTo(d, hn::LoadU(d16, reinterpret_cast<const uint16_t*>(a + at / 2))), bits15);
            vb = hn::And(hn::PromoteTo(d, hn::LoadU(d16, reinterpret_cast<const uint16_t*>(b + at / 2))), bits15);
        }
        StoreWords<decltype(streamed)::value>(hn::IfThenElse(hn::Eq(va, vb), same, differ), out + at);
    });
    return int32_t(done / 4);
}

template <bool kStreamed>
int32_t ColumnsOf(int32_t bits, const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count) {
    switch (bits) {
        case 24: return Columns24<kStreamed>(a, b, out, count);
        case 32: return ColumnsOfWords<32, kStreamed>(a, b, out, count);
        default: return ColumnsOfWords<16, kStreamed>(a, b, out, count);
    }
}

int32_t DifferenceColumns(int32_t bits, const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count,
                          bool streamed) {
    VIMO_NOTE_VECTOR_LOOP();
    return streamed ? ColumnsOf<true>(bits, a, b, out, count) : ColumnsOf<false>(bits, a, b, out, count);
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(DifferenceColumns);

int32_t DifferenceColumnsVector(int32_t bits, const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count,
                                bool streamed) {
    return HWY_DYNAMIC_DISPATCH(DifferenceColumns)(bits, a, b, out, count, streamed);
}

}  // namespace vimo
#endif
