// The difference map's vector loops, compiled once for each of Highway's targets: 24-bit pixels
// as byte planes (every channel equal), 32-bit ones as whole words (the fourth byte counts, as
// the codec reads it), 16-bit ones as words without bit 15.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/compose/difference_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "effects/compose/compare.h"
#include "effects/compose/difference_vector.h"
#include "effects/pictures/vector_kernel.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

int32_t Columns24(const uint8_t* HWY_RESTRICT a, const uint8_t* HWY_RESTRICT b, uint8_t* HWY_RESTRICT out,
                  int32_t count) {
    const hn::ScalableTag<uint8_t> d;
    const int32_t n = int32_t(hn::Lanes(d));
    // Same: bytes FF FF FF 00; different: 00 00 FF 00.
    const auto red = hn::Set(d, 0xFF);
    const auto zero = hn::Zero(d);
    int32_t x = 0;
    for (; count - x >= n; x += n) {
        hn::Vec<decltype(d)> ab, ag, ar, bb, bg, br;
        hn::LoadInterleaved3(d, a + ptrdiff_t(x) * 3, ab, ag, ar);
        hn::LoadInterleaved3(d, b + ptrdiff_t(x) * 3, bb, bg, br);
        const auto same = hn::VecFromMask(d, hn::And(hn::And(hn::Eq(ab, bb), hn::Eq(ag, bg)), hn::Eq(ar, br)));
        hn::StoreInterleaved4(same, same, red, zero, d, out + ptrdiff_t(x) * 4);
    }
    return x;
}

// 32 bits, or 16 bits widened to words (kBits 16: bit 15 ignored).
template <int kBits>
int32_t ColumnsOfWords(const uint8_t* HWY_RESTRICT a, const uint8_t* HWY_RESTRICT b, uint8_t* HWY_RESTRICT out,
                       int32_t count) {
    const hn::ScalableTag<uint32_t> d;
    const int32_t n = int32_t(hn::Lanes(d));
    const auto same = hn::Set(d, kDifferenceSame);
    const auto differ = hn::Set(d, kDifferenceDiffer);
    int32_t x = 0;
    for (; count - x >= n; x += n) {
        hn::Vec<decltype(d)> va, vb;
        if constexpr (kBits == 32) {
            va = hn::LoadU(d, reinterpret_cast<const uint32_t*>(a + ptrdiff_t(x) * 4));
            vb = hn::LoadU(d, reinterpret_cast<const uint32_t*>(b + ptrdiff_t(x) * 4));
        } else {
            const hn::Rebind<uint16_t, decltype(d)> d16;
            const auto bits15 = hn::Set(d, 0x7FFF);
            va = hn::And(hn::PromoteTo(d, hn::LoadU(d16, reinterpret_cast<const uint16_t*>(a + ptrdiff_t(x) * 2))),
                         bits15);
            vb = hn::And(hn::PromoteTo(d, hn::LoadU(d16, reinterpret_cast<const uint16_t*>(b + ptrdiff_t(x) * 2))),
                         bits15);
        }
        hn::StoreU(hn::IfThenElse(hn::Eq(va, vb), same, differ), d, reinterpret_cast<uint32_t*>(out + ptrdiff_t(x) * 4));
    }
    return x;
}

int32_t DifferenceColumns(int32_t bits, const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count) {
    VIMO_NOTE_VECTOR_LOOP();
    switch (bits) {
        case 24: return Columns24(a, b, out, count);
        case 32: return ColumnsOfWords<32>(a, b, out, count);
        default: return ColumnsOfWords<16>(a, b, out, count);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(DifferenceColumns);

int32_t DifferenceColumnsVector(int32_t bits, const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count) {
    return HWY_DYNAMIC_DISPATCH(DifferenceColumns)(bits, a, b, out, count);
}

}  // namespace vimo
#endif
