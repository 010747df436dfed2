// The channel sums' vector loops, compiled once for each of Highway's targets. Each byte's
// distance from the centre is |a − c| as two saturated differences; sums of eight bytes (psadbw)
// add the bytes of a channel, picked out by a mask, into 64-bit lanes, which never overflow. At
// 24 bits three vectors make a whole number of pixels, so each of the three has its own masks.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/colour/region_sums_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include "effects/colour/region_sums_vector.h"
#include "effects/pictures/vector_kernel.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Reads run this far behind a prefetch of their bytes: the loop's own work per vector keeps too few
// reads in flight for the processor's prefetch alone to reach the read speed of a plain loop.
constexpr size_t kPrefetchAhead = 8192;

HWY_INLINE void PrefetchAhead(const uint8_t* pixels, size_t at, size_t bytes) {
    if (bytes - at > kPrefetchAhead) {
        hwy::Prefetch(pixels + at + kPrefetchAhead);
    }
}

template <class V>
HWY_INLINE V Distance(V a, V b) {
    return hn::Or(hn::SaturatedSub(a, b), hn::SaturatedSub(b, a));
}

// Which channel each byte of a group of vectors belongs to, as masks: byte k is channel k mod
// kBytes (0 blue, 1 green, 2 red, 3 the fourth byte), for groups of the widest vectors.
template <int kBytes>
struct ChannelMasks {
    static constexpr int kGroup = kBytes == 3 ? 3 : 1;
    alignas(64) uint8_t of[4][kGroup * 64];
};

template <int kBytes>
constexpr ChannelMasks<kBytes> MakeChannelMasks() {
    ChannelMasks<kBytes> masks{};
    for (int channel = 0; channel < 4; ++channel) {
        for (int k = 0; k < ChannelMasks<kBytes>::kGroup * 64; ++k) {
            masks.of[channel][k] = k % kBytes == channel ? 0xFF : 0;
        }
    }
    return masks;
}

// 24 and 32 bits: whole groups of vectors (three at 24 bits, one at 32) of kBytes-byte pixels;
// the red sum is the sum of all colour bytes less blue and green.
template <int kBytes>
int32_t ByteSums(const uint8_t* HWY_RESTRICT pixels, int32_t count, uint32_t centre, uint64_t* HWY_RESTRICT totals) {
    static constexpr ChannelMasks<kBytes> kMasks = MakeChannelMasks<kBytes>();
    constexpr int kGroup = ChannelMasks<kBytes>::kGroup;
    const hn::ScalableTag<uint8_t> d8;
    const hn::Repartition<uint64_t, decltype(d8)> d64;
    const int32_t n = int32_t(hn::Lanes(d8));
    const int32_t groupPixels = kGroup * n / kBytes;
    hn::Vec<decltype(d8)> centres[kGroup], blues[kGroup], greens[kGroup], colours[kGroup];
    for (int i = 0; i < kGroup; ++i) {
        blues[i] = hn::Load(d8, kMasks.of[0] + i * n);
        greens[i] = hn::Load(d8, kMasks.of[1] + i * n);
        const auto reds = hn::Load(d8, kMasks.of[2] + i * n);
        colours[i] = hn::Or(hn::Or(blues[i], greens[i]), reds);
        centres[i] = hn::Or(hn::Or(hn::And(blues[i], hn::Set(d8, uint8_t(centre))),
                                   hn::And(greens[i], hn::Set(d8, uint8_t(centre >> 8)))),
                            hn::And(reds, hn::Set(d8, uint8_t(centre >> 16))));
    }
    auto all = hn::Zero(d64), blue = hn::Zero(d64), green = hn::Zero(d64);
    int32_t x = 0;
    const size_t bytes = size_t(count) * kBytes;
    for (; count - x >= groupPixels; x += groupPixels) {
        const uint8_t* group = pixels + ptrdiff_t(x) * kBytes;
        for (int i = 0; i < kGroup; ++i) {
            PrefetchAhead(pixels, size_t(x) * kBytes + size_t(i) * size_t(n), bytes);
            auto t = Distance(hn::LoadU(d8, group + i * n), centres[i]);
            if constexpr (kBytes == 4) {
                t = hn::And(t, colours[i]);
            }
            all = hn::Add(all, hn::SumsOf8(t));
            blue = hn::Add(blue, hn::SumsOf8(hn::And(t, blues[i])));
            green = hn::Add(green, hn::SumsOf8(hn::And(t, greens[i])));
        }
    }
    const uint64_t blueSum = hn::GetLane(hn::SumOfLanes(d64, blue));
    const uint64_t greenSum = hn::GetLane(hn::SumOfLanes(d64, green));
    totals[0] += blueSum;
    totals[1] += greenSum;
    totals[2] += hn::GetLane(hn::SumOfLanes(d64, all)) - blueSum - greenSum;
    return x;
}

// 16 bits: words split into channels of 16-bit lanes, each at most 248 so that its high byte is
// 0 and the sums of eight bytes add four channel values.
int32_t WordSums(const uint8_t* HWY_RESTRICT pixels, int32_t count, uint32_t centre, uint64_t* HWY_RESTRICT totals) {
#if HWY_TARGET == HWY_SCALAR
    // One-lane vectors cannot be seen as bytes; this target never runs (the block loops do).
    (void)pixels, (void)count, (void)centre, (void)totals;
    return 0;
#else
    const hn::ScalableTag<uint16_t> d16;
    const hn::Repartition<uint8_t, decltype(d16)> d8;
    const hn::Repartition<uint64_t, decltype(d16)> d64;
    const int32_t n = int32_t(hn::Lanes(d16));
    const auto top5 = hn::Set(d16, 0xF8);
    const auto centreBlue = hn::Set(d16, uint16_t(centre & 255));
    const auto centreGreen = hn::Set(d16, uint16_t((centre >> 8) & 255));
    const auto centreRed = hn::Set(d16, uint16_t((centre >> 16) & 255));
    auto blue = hn::Zero(d64), green = hn::Zero(d64), red = hn::Zero(d64);
    int32_t x = 0;
    for (; count - x >= n; x += n) {
        PrefetchAhead(pixels, size_t(x) * 2, size_t(count) * 2);
        const auto w = hn::LoadU(d16, reinterpret_cast<const uint16_t*>(pixels + ptrdiff_t(x) * 2));
        const auto b = hn::And(hn::ShiftLeft<3>(w), top5);
        const auto g = hn::And(hn::ShiftRight<2>(w), top5);
        const auto r = hn::And(hn::ShiftRight<7>(w), top5);
        blue = hn::Add(blue, hn::SumsOf8(hn::BitCast(d8, Distance(b, centreBlue))));
        green = hn::Add(green, hn::SumsOf8(hn::BitCast(d8, Distance(g, centreGreen))));
        red = hn::Add(red, hn::SumsOf8(hn::BitCast(d8, Distance(r, centreRed))));
    }
    totals[0] += hn::GetLane(hn::SumOfLanes(d64, blue));
    totals[1] += hn::GetLane(hn::SumOfLanes(d64, green));
    totals[2] += hn::GetLane(hn::SumOfLanes(d64, red));
    return x;
#endif
}

int32_t ChannelDistanceSums(int32_t bits, const uint8_t* pixels, int32_t count, uint32_t centre, uint64_t* totals) {
    VIMO_NOTE_VECTOR_LOOP();
    switch (bits) {
        case 24: return ByteSums<3>(pixels, count, centre, totals);
        case 32: return ByteSums<4>(pixels, count, centre, totals);
        default: return WordSums(pixels, count, centre, totals);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(ChannelDistanceSums);

int32_t ChannelDistanceSumsVector(int32_t bits, const uint8_t* pixels, int32_t count, uint32_t centre,
                                  uint64_t* totals) {
    return HWY_DYNAMIC_DISPATCH(ChannelDistanceSums)(bits, pixels, count, centre, totals);
}

}  // namespace vimo
#endif
