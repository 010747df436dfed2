// The channel-table mask forms' vector loops, compiled once for each of Highway's targets: pixels
// as byte planes as wide as the 32-bit lanes, the tables and the mask weights gathered from
// 32-bit copies, the blends in 32-bit lanes. Blend255's division is (v × 0x8081) >> 23, equal to
// v / 255 for every v up to 255 × 255.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/colour/table_blend_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "effects/colour/table_blend_vector.h"
#include "effects/pictures/vector_kernel.h"
#include "effects/pictures/vector_planes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <int kBytes>
int32_t Blend(const TableBlendRow& row, const uint8_t* HWY_RESTRICT in, const uint8_t* HWY_RESTRICT mask,
              uint8_t* HWY_RESTRICT out, int32_t count) {
    const hn::ScalableTag<int32_t> d32;
    const hn::Rebind<uint8_t, decltype(d32)> d8;
    const int32_t n = int32_t(hn::Lanes(d32));
    HWY_ALIGN int32_t tables[4][256];
    for (int i = 0; i < 256; ++i) {
        tables[0][i] = row.blue[i];
        tables[1][i] = row.green[i];
        tables[2][i] = row.red[i];
        tables[3][i] = row.weights[i];
    }
    const auto k255 = hn::Set(d32, 255), k256 = hn::Set(d32, 256), k127 = hn::Set(d32, 127);
    const auto one = hn::Set(d32, 1);
    const auto reciprocal = hn::Set(d32, 0x8081);
    int32_t x = 0;
    for (; count - x >= n; x += n) {
        hn::Vec<decltype(d8)> planes[4];
        if constexpr (kBytes == 4) {
            hn::LoadInterleaved4(d8, in + ptrdiff_t(x) * 4, planes[0], planes[1], planes[2], planes[3]);
        } else {
            LoadPlanes<kBytes>(d8, in + ptrdiff_t(x) * kBytes, planes[0], planes[1], planes[2]);
        }
        auto w = hn::GatherIndex(d32, tables[3], hn::PromoteTo(d32, hn::LoadU(d8, mask + x)));
        if (row.blend256) {
            w = hn::Add(w, hn::IfThenElseZero(hn::Gt(w, k127), one));
        }
        const auto rest = hn::Sub(row.blend256 ? k256 : k255, w);
        hn::Vec<decltype(d8)> mixed[3];
        for (int c = 0; c < 3; ++c) {
            const auto value = hn::PromoteTo(d32, planes[c]);
            const auto adjusted = hn::GatherIndex(d32, tables[c], value);
            const auto v = hn::Add(hn::Mul(adjusted, w), hn::Mul(value, rest));
            mixed[c] = hn::DemoteTo(d8, row.blend256 ? hn::ShiftRight<8>(v) : hn::ShiftRight<23>(hn::Mul(v, reciprocal)));
        }
        if constexpr (kBytes != 4) {
            // A 16-bit pixel kept as read (w′ 0) is its blend as well, bit 15 cleared either way.
            StorePlanes<kBytes>(d8, mixed[0], mixed[1], mixed[2], out + ptrdiff_t(x) * kBytes);
        } else {
            // A recomputed pixel's fourth byte is 0; one kept as read (w′ 0 of Blend256) keeps it.
            const auto kept = hn::Eq(w, hn::Zero(d32));
            const auto fourth =
                row.blend256 ? hn::DemoteTo(d8, hn::IfThenElseZero(kept, hn::PromoteTo(d32, planes[3]))) : hn::Zero(d8);
            hn::StoreInterleaved4(mixed[0], mixed[1], mixed[2], fourth, d8, out + ptrdiff_t(x) * 4);
        }
    }
    return x;
}

int32_t TableBlendColumns(int32_t bits, const TableBlendRow& row, const uint8_t* in, const uint8_t* mask, uint8_t* out,
                          int32_t count) {
    VIMO_NOTE_VECTOR_LOOP();
    switch (bits) {
        case 16: return Blend<2>(row, in, mask, out, count);
        case 24: return Blend<3>(row, in, mask, out, count);
        default: return Blend<4>(row, in, mask, out, count);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(TableBlendColumns);

int32_t TableBlendColumnsVector(int32_t bits, const TableBlendRow& row, const uint8_t* in, const uint8_t* mask,
                                uint8_t* out, int32_t count) {
    return HWY_DYNAMIC_DISPATCH(TableBlendColumns)(bits, row, in, mask, out, count);
}

}  // namespace vimo
#endif
