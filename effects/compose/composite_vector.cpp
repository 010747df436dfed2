// The constant composite's vector loops, compiled once for each of Highway's targets. Bytes are
// mixed in 16-bit lanes without widening: the even bytes of each lane masked, the odd ones
// shifted down, each product sum at most 255 × 256; 16-bit pixels are split into their three
// channels in 16-bit lanes and packed again. Results are stored through the caches or streamed.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/compose/composite_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "effects/compose/composite_vector.h"
#include "effects/pictures/result_stores.h"
#include "effects/pictures/vector_kernel.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// overlay × ow + source × sw of 16-bit lanes holding values up to 255.
template <class V>
HWY_INLINE V Mix(V overlay, V source, V ow, V sw) {
    return hn::Add(hn::Mul(overlay, ow), hn::Mul(source, sw));
}

template <class D, bool kStreamed>
HWY_INLINE void StoreMixed(D d, hn::Vec<D> v, uint8_t* HWY_RESTRICT out, std::bool_constant<kStreamed>) {
    using T = hn::TFromD<D>;
    if constexpr (kStreamed) {
        hn::Stream(v, d, reinterpret_cast<T*>(out));
    } else {
        hn::StoreU(v, d, reinterpret_cast<T*>(out));
    }
}

// Every byte of 24- and 32-bit pixels is mixed alike, so vectors start at any byte; the fourth
// bytes are cleared by a mask whose pattern stays on the pixels, as offsets of 32-bit rows stay
// multiples of 4. Returns the whole pixels done.
template <int kBytes, bool kStreamed>
int32_t MixBytes(const uint8_t* HWY_RESTRICT in, const uint8_t* HWY_RESTRICT over, uint8_t* HWY_RESTRICT out,
                 int32_t count, uint16_t overlayWeight, uint16_t sourceWeight) {
#if HWY_TARGET == HWY_SCALAR
    // One-lane vectors cannot be seen as pairs of bytes; this target never runs (the blocks do).
    (void)in, (void)over, (void)out, (void)count, (void)overlayWeight, (void)sourceWeight;
    return 0;
#else
    const hn::ScalableTag<uint8_t> d8;
    const hn::Repartition<uint16_t, decltype(d8)> d16;
    const hn::Repartition<uint32_t, decltype(d8)> d32;
    const size_t n = hn::Lanes(d8);
    const auto ow = hn::Set(d16, overlayWeight), sw = hn::Set(d16, sourceWeight);
    const auto low = hn::Set(d16, 0x00FF), high = hn::Set(d16, 0xFF00);
    const auto colour = hn::BitCast(d8, hn::Set(d32, 0x00FFFFFFu));
    const size_t done = StoreSteps<kStreamed>(out, size_t(count) * kBytes, n, n, [&](size_t at, auto streamed) {
        const auto o = hn::BitCast(d16, hn::LoadU(d8, over + at));
        const auto s = hn::BitCast(d16, hn::LoadU(d8, in + at));
        const auto even = hn::ShiftRight<8>(Mix(hn::And(o, low), hn::And(s, low), ow, sw));
        const auto odd = hn::And(Mix(hn::ShiftRight<8>(o), hn::ShiftRight<8>(s), ow, sw), high);
        auto mixed = hn::BitCast(d8, hn::Or(even, odd));
        if constexpr (kBytes == 4) {
            mixed = hn::And(mixed, colour);
        }
        StoreMixed(d8, mixed, out + at, streamed);
    });
    return int32_t(done / kBytes);
#endif
}

template <bool kStreamed>
int32_t MixWords(const uint8_t* HWY_RESTRICT in, const uint8_t* HWY_RESTRICT over, uint8_t* HWY_RESTRICT out,
                 int32_t count, uint16_t overlayWeight, uint16_t sourceWeight) {
    const hn::ScalableTag<uint16_t> d16;
    const size_t vectorBytes = hn::Lanes(d16) * 2;
    const auto ow = hn::Set(d16, overlayWeight), sw = hn::Set(d16, sourceWeight);
    const auto top5 = hn::Set(d16, 0xF8);
    const size_t done = StoreSteps<kStreamed>(out, size_t(count) * 2, vectorBytes, vectorBytes, [&](size_t at, auto streamed) {
        const auto o = hn::LoadU(d16, reinterpret_cast<const uint16_t*>(over + at));
        const auto s = hn::LoadU(d16, reinterpret_cast<const uint16_t*>(in + at));
        // Channels as read (five bits shifted left by 3), mixed, then their top five bits packed.
        const auto blue = hn::ShiftRight<8>(
            Mix(hn::And(hn::ShiftLeft<3>(o), top5), hn::And(hn::ShiftLeft<3>(s), top5), ow, sw));
        const auto green = hn::ShiftRight<8>(
            Mix(hn::And(hn::ShiftRight<2>(o), top5), hn::And(hn::ShiftRight<2>(s), top5), ow, sw));
        const auto red = hn::ShiftRight<8>(
            Mix(hn::And(hn::ShiftRight<7>(o), top5), hn::And(hn::ShiftRight<7>(s), top5), ow, sw));
        const auto word = hn::Or(hn::Or(hn::ShiftLeft<7>(hn::And(red, top5)), hn::ShiftLeft<2>(hn::And(green, top5))),
                                 hn::ShiftRight<3>(blue));
        StoreMixed(d16, word, out + at, streamed);
    });
    return int32_t(done / 2);
}

template <bool kStreamed>
int32_t MixOf(int32_t bits, const uint8_t* in, const uint8_t* over, uint8_t* out, int32_t count, uint16_t ow,
              uint16_t sw) {
    switch (bits) {
        case 24: return MixBytes<3, kStreamed>(in, over, out, count, ow, sw);
        case 32: return MixBytes<4, kStreamed>(in, over, out, count, ow, sw);
        default: return MixWords<kStreamed>(in, over, out, count, ow, sw);
    }
}

int32_t CompositeMix(int32_t bits, const uint8_t* in, const uint8_t* over, uint8_t* out, int32_t count,
                     uint32_t overlayWeight, uint32_t sourceWeight, bool streamed) {
    VIMO_NOTE_VECTOR_LOOP();
    const uint16_t ow = uint16_t(overlayWeight), sw = uint16_t(sourceWeight);
    return streamed ? MixOf<true>(bits, in, over, out, count, ow, sw) : MixOf<false>(bits, in, over, out, count, ow, sw);
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(CompositeMix);

int32_t CompositeMixVector(int32_t bits, const uint8_t* in, const uint8_t* over, uint8_t* out, int32_t count,
                           uint32_t overlayWeight, uint32_t sourceWeight, bool streamed) {
    return HWY_DYNAMIC_DISPATCH(CompositeMix)(bits, in, over, out, count, overlayWeight, sourceWeight, streamed);
}

}  // namespace vimo
#endif
