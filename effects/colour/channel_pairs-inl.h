// What the colour vector loops that work a pixel a 32-bit lane share inside each target's pass
// (SSE4, AVX2, AVX-512): pixels of 16, 24 and 32 bits unpacked into channels or 16-bit channel
// pairs for x86's pairwise multiply-add, and lanes packed back into pixels through x86's
// saturating packs, which work block by block (16 bytes), so the shuffles around them do too.
#if defined(VIMO_CHANNEL_PAIRS_INL_H) == defined(HWY_TARGET_TOGGLE)
#ifdef VIMO_CHANNEL_PAIRS_INL_H
#undef VIMO_CHANNEL_PAIRS_INL_H
#else
#define VIMO_CHANNEL_PAIRS_INL_H
#endif

#include <hwy/highway.h>

// The x86 targets: the others (the emulated one Highway always builds) have no pair loops.
#define VIMO_PAIR_TARGET ((HWY_TARGET & (HWY_SSE4 | HWY_AVX2 | HWY_AVX3)) != 0)

#if VIMO_PAIR_TARGET
HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace pairs {
namespace hn = hwy::HWY_NAMESPACE;

using D32 = hn::ScalableTag<int32_t>;
using V32 = hn::Vec<D32>;
using D16 = hn::Repartition<int16_t, D32>;
using DU16 = hn::Repartition<uint16_t, D32>;
using D8 = hn::Repartition<uint8_t, D32>;
constexpr size_t kLanes = hn::MaxLanes(D32());

#if HWY_TARGET == HWY_AVX3
#define VIMO_PAIR_OP(name) _mm512_##name
#elif HWY_TARGET == HWY_AVX2
#define VIMO_PAIR_OP(name) _mm256_##name
#else
#define VIMO_PAIR_OP(name) _mm_##name
#endif

// Lane i: the low halves' product plus the high halves' product, both halves signed 16 bits;
// exact in 32 bits unless all four halves are -32768.
HWY_INLINE V32 MulAddPairs(V32 a, V32 b) { return V32{VIMO_PAIR_OP(madd_epi16)(a.raw, b.raw)}; }

// Each block: a's four lanes then b's, saturated to signed 16 bits.
HWY_INLINE hn::Vec<D16> PackSigned(V32 a, V32 b) { return hn::Vec<D16>{VIMO_PAIR_OP(packs_epi32)(a.raw, b.raw)}; }

// Each block: a's four lanes then b's, saturated to 0..65535.
HWY_INLINE hn::Vec<DU16> PackUnsigned(V32 a, V32 b) {
    return hn::Vec<DU16>{VIMO_PAIR_OP(packus_epi32)(a.raw, b.raw)};
}

// Each block: a's eight lanes then b's, saturated to 0..255.
HWY_INLINE hn::Vec<D8> PackBytes(hn::Vec<D16> a, hn::Vec<D16> b) {
    return hn::Vec<D8>{VIMO_PAIR_OP(packus_epi16)(a.raw, b.raw)};
}

// Each float lane truncated toward zero; the lanes lie within the 32-bit range.
HWY_INLINE V32 Truncate(hn::Vec<hn::Rebind<float, D32>> v) { return V32{VIMO_PAIR_OP(cvttps_epi32)(v.raw)}; }

#undef VIMO_PAIR_OP

// A 16-byte pattern, the same in every block, for TableLookupBytesOr0 (0x80 gives 0).
HWY_INLINE hn::Vec<D8> BlockPattern(const uint8_t (&pattern)[16]) { return hn::LoadDup128(D8(), pattern); }

constexpr uint8_t kZero = 0x80;

// The pattern picking channel `channel` of each of a block's four pixels of kBytes into byte
// `at` of its 32-bit lane, the others 0.
template <int kBytes>
struct Picks {
    uint8_t bytes[16];
    constexpr Picks(int channel, int at) : bytes{} {
        for (int i = 0; i < 16; ++i) {
            bytes[i] = i % 4 == at ? uint8_t((i / 4) * kBytes + channel) : kZero;
        }
    }
};

// A table of lane indexes as TableLookupLanes takes them.
struct LaneIndexes {
    int32_t lanes[kLanes];
};

// The lanes of 24-bit pixels spread so that each block holds four whole pixels (12 bytes).
constexpr LaneIndexes SpreadTriples() {
    LaneIndexes idx{};
    for (size_t i = 0; i < kLanes; ++i) {
        idx.lanes[i] = int32_t((i / 4) * 3 + (i % 4 < 2 ? i % 4 : 2));
    }
    return idx;
}

// The inverse: each block's first three lanes moved together, the rest left at the end.
constexpr LaneIndexes GatherTriples() {
    LaneIndexes idx{};
    for (size_t i = 0; i < kLanes; ++i) {
        idx.lanes[i] = int32_t(i < kLanes / 4 * 3 ? (i / 3) * 4 + i % 3 : i);
    }
    return idx;
}

// Pixels read per step: kLanes, whose loads and stores of whole vectors stay within them
// (24-bit steps touch kLanes × 4 bytes, so they need a few pixels to spare).
template <int kBytes>
constexpr int32_t kReach = kBytes == 3 ? int32_t((kLanes * 4 + 2) / 3) : int32_t(kLanes);

// kLanes 16-bit pixels from `pixels`, a 5-5-5 word a lane.
HWY_INLINE V32 LoadWords(const uint8_t* HWY_RESTRICT pixels) {
    const hn::Rebind<uint16_t, D32> dw;
    const auto words = hn::BitCast(dw, hn::LoadU(hn::Repartition<uint8_t, decltype(dw)>(), pixels));
    return hn::BitCast(D32(), hn::PromoteTo(hn::RebindToUnsigned<D32>(), words));
}

// kLanes 24- or 32-bit pixels from `pixels`, each block holding four whole pixels.
template <int kBytes>
HWY_INLINE hn::Vec<D8> LoadBlocks(const uint8_t* HWY_RESTRICT pixels) {
    const D32 d32;
    auto bytes = hn::LoadU(D8(), pixels);
    if constexpr (kBytes == 3 && kLanes > 4) {
        static constexpr LaneIndexes kSpread = SpreadTriples();
        bytes = hn::BitCast(D8(), hn::TableLookupLanes(hn::BitCast(d32, bytes), hn::SetTableIndices(d32, kSpread.lanes)));
    }
    return bytes;
}

// kLanes pixels from `pixels`, each channel c (0 red, 1 green, 2 blue) alone in its lane, 0..255
// (16-bit channels their five bits shifted left by 3).
template <int kBytes>
HWY_INLINE void UnpackChannels(const uint8_t* HWY_RESTRICT pixels, V32 (&channels)[3]) {
    const D32 d32;
    if constexpr (kBytes == 2) {
        const V32 w = LoadWords(pixels), top = hn::Set(d32, 0xF8);
        channels[0] = hn::And(hn::ShiftRight<7>(w), top);
        channels[1] = hn::And(hn::ShiftRight<2>(w), top);
        channels[2] = hn::And(hn::ShiftLeft<3>(w), top);
    } else {
        const auto bytes = LoadBlocks<kBytes>(pixels);
        static constexpr Picks<kBytes> kChannels[3] = {Picks<kBytes>(2, 0), Picks<kBytes>(1, 0), Picks<kBytes>(0, 0)};
        for (int c = 0; c < 3; ++c) {
            channels[c] = hn::BitCast(d32, hn::TableLookupBytesOr0(bytes, BlockPattern(kChannels[c].bytes)));
        }
    }
}

// kLanes pixels from `pixels`: blue in the low half of each lane with green in the high half
// (`blueGreen`), red in the low half with 0 (`red0`). With `shifted`, also each channel c (0 red,
// 1 green, 2 blue) alone in its lane's high half, for blends with the source.
template <int kBytes>
HWY_INLINE void Unpack(const uint8_t* HWY_RESTRICT pixels, V32& blueGreen, V32& red0, V32* shifted = nullptr) {
    const D32 d32;
    if constexpr (kBytes == 2) {
        // 5-5-5 words, each channel's five bits shifted left by 3.
        const V32 w = LoadWords(pixels);
        const V32 high = hn::Set(d32, 0xF80000);
        blueGreen = hn::Or(hn::And(hn::ShiftLeft<3>(w), hn::Set(d32, 0xF8)), hn::And(hn::ShiftLeft<14>(w), high));
        red0 = hn::And(hn::ShiftRight<7>(w), hn::Set(d32, 0xF8));
        if (shifted != nullptr) {
            shifted[0] = hn::And(hn::ShiftLeft<9>(w), high);
            shifted[1] = hn::And(hn::ShiftLeft<14>(w), high);
            shifted[2] = hn::And(hn::ShiftLeft<19>(w), high);
        }
    } else {
        const auto bytes = LoadBlocks<kBytes>(pixels);
        static constexpr uint8_t kBlueGreen[16] = {
            0, kZero, 1, kZero, kBytes, kZero, kBytes + 1, kZero, 2 * kBytes, kZero, 2 * kBytes + 1, kZero,
            3 * kBytes, kZero, 3 * kBytes + 1, kZero};
        static constexpr Picks<kBytes> kRed(2, 0);
        blueGreen = hn::BitCast(d32, hn::TableLookupBytesOr0(bytes, BlockPattern(kBlueGreen)));
        red0 = hn::BitCast(d32, hn::TableLookupBytesOr0(bytes, BlockPattern(kRed.bytes)));
        if (shifted != nullptr) {
            static constexpr Picks<kBytes> kShifted[3] = {Picks<kBytes>(2, 2), Picks<kBytes>(1, 2), Picks<kBytes>(0, 2)};
            for (int c = 0; c < 3; ++c) {
                shifted[c] = hn::BitCast(d32, hn::TableLookupBytesOr0(bytes, BlockPattern(kShifted[c].bytes)));
            }
        }
    }
}

// Writes kLanes pixels of kBytes to `pixels` from `packed`, whose blocks each hold four blues,
// four greens, four reds and four zeros (the fourth byte of 32-bit pixels).
template <int kBytes>
HWY_INLINE void Store(hn::Vec<D8> packed, uint8_t* HWY_RESTRICT pixels) {
    const D32 d32;
    static constexpr uint8_t kTranspose[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    if constexpr (kBytes == 4) {
        hn::StoreU(hn::TableLookupBytes(packed, BlockPattern(kTranspose)), D8(), pixels);
    } else if constexpr (kBytes == 3) {
        static constexpr uint8_t kTriples[16] = {0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, kZero, kZero, kZero, kZero};
        auto bytes = hn::TableLookupBytesOr0(packed, BlockPattern(kTriples));
        if constexpr (kLanes > 4) {
            static constexpr LaneIndexes kGather = GatherTriples();
            bytes = hn::BitCast(D8(), hn::TableLookupLanes(hn::BitCast(d32, bytes), hn::SetTableIndices(d32, kGather.lanes)));
        }
        hn::StoreU(bytes, D8(), pixels);
    } else {
        // Each channel's top five bits into its place of the 5-5-5 word.
        const V32 c = hn::BitCast(d32, hn::TableLookupBytes(packed, BlockPattern(kTranspose)));
        const V32 word = hn::Or(hn::Or(hn::And(hn::ShiftRight<3>(c), hn::Set(d32, 0x1F)),
                                       hn::And(hn::ShiftRight<6>(c), hn::Set(d32, 0x3E0))),
                                hn::And(hn::ShiftRight<9>(c), hn::Set(d32, 0x7C00)));
        const hn::Rebind<uint16_t, D32> dw;
        hn::StoreU(hn::BitCast(hn::Repartition<uint8_t, decltype(dw)>(), hn::DemoteTo(dw, word)),
                   hn::Repartition<uint8_t, decltype(dw)>(), pixels);
    }
}

}  // namespace pairs
}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();
#endif

#endif
