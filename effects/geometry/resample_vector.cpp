// The row resampling's vector loops, compiled once for each of Highway's targets. A vector of
// destination pixels reads its taps' source pixels from up to three vectors of source words
// loaded side by side (24-bit pixels widened to words as they are loaded; a lane lookup in each,
// the right one chosen by lane); the three channels
// are weighed and summed in 32-bit lanes (at most 255 × 32768), and each sum divided by the span:
// a power of two by a shift, any other as a float quotient truncated. That quotient is exact:
// n < 2^24 and d ≤ 2^15 are exact floats, a true n / d that is no integer lies at least
// 1/d ≥ 2^-15 below the next one, and below 256 a float's rounding error is at most 2^-17.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/geometry/resample_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <hwy/cache_control.h>

#include "effects/geometry/resample_vector.h"
#include "effects/pictures/vector_kernel.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

constexpr int32_t kWindows = 3;

// Lanes `offset` (each below kWindowsUsed × n) of kWindowsUsed vectors side by side.
template <int kWindowsUsed, typename D>
hn::Vec<D> LookUp(D d, const hn::Vec<D> (&window)[kWindows], hn::Vec<hn::RebindToSigned<D>> offset) {
    const hn::RebindToSigned<D> di;
    const int32_t n = int32_t(hn::Lanes(d));
    const auto lane = hn::Set(di, n - 1);
#if HWY_TARGET == HWY_AVX3
    // AVX-512 looks up two vectors at once (its index's bit 4 picks the vector).
    if constexpr (kWindowsUsed >= 2) {
        auto pixel = hn::Vec<D>{_mm512_permutex2var_epi32(window[0].raw, offset.raw, window[1].raw)};
        if constexpr (kWindowsUsed == 3) {
            const auto inThird = hn::RebindMask(d, hn::Gt(offset, hn::Set(di, 2 * n - 1)));
            pixel = hn::IfThenElse(inThird, hn::TableLookupLanes(window[2], hn::IndicesFromVec(d, hn::And(offset, lane))),
                                   pixel);
        }
        return pixel;
    }
#endif
    auto pixel = hn::TableLookupLanes(window[0], hn::IndicesFromVec(d, hn::And(offset, lane)));
    for (int32_t k = 1; k < kWindowsUsed; ++k) {
        const auto inWindow = hn::RebindMask(d, hn::Gt(offset, hn::Set(di, k * n - 1)));
        const auto from = hn::TableLookupLanes(window[k], hn::IndicesFromVec(d, hn::And(offset, lane)));
        pixel = hn::IfThenElse(inWindow, from, pixel);
    }
    return pixel;
}

#if HWY_TARGET != HWY_SCALAR
// 24-bit pixels as words (colour in the low three bytes, the fourth 0), a vector of them from the
// 4n bytes at a pixel: lane 4k + m takes word 3k + m (m < 3), so that each block of four lanes
// holds the twelve bytes of its four pixels, spread to a word each by a byte lookup in the block.
template <typename D>
class Widener {
public:
    explicit Widener(D d) {
        const int32_t n = int32_t(hn::Lanes(d));
        int32_t wordOf[hn::MaxLanes(d)];
        for (int32_t lane = 0; lane < n; ++lane) {
            wordOf[lane] = lane / 4 * 3 + std::min(lane % 4, 2);
        }
        gather_ = hn::SetTableIndices(d, wordOf);
        alignas(16) static constexpr uint8_t kSpread[16] = {0, 1, 2, 0x80, 3, 4, 5, 0x80, 6, 7, 8, 0x80, 9, 10, 11, 0x80};
        spread_ = hn::LoadDup128(hn::Repartition<uint8_t, D>(), kSpread);
    }
    hn::Vec<D> Words(D d, const uint8_t* HWY_RESTRICT pixels) const {
        const hn::Repartition<uint8_t, D> d8;
        const auto loaded = hn::LoadU(d, reinterpret_cast<const uint32_t*>(pixels));
        return hn::BitCast(d, hn::TableLookupBytesOr0(hn::BitCast(d8, hn::TableLookupLanes(loaded, gather_)), spread_));
    }

private:
    decltype(hn::SetTableIndices(D(), static_cast<const int32_t*>(nullptr))) gather_;
    hn::Vec<hn::Repartition<uint8_t, D>> spread_;
};

// Words as 24-bit pixels: each block of four words to its twelve colour bytes, then the blocks'
// three words of bytes side by side, the vector stored whole (3n bytes of pixels, n after them).
template <typename D>
class Packer {
public:
    explicit Packer(D d) {
        const int32_t n = int32_t(hn::Lanes(d));
        alignas(16) static constexpr uint8_t kPack[16] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0x80, 0x80, 0x80, 0x80};
        pack_ = hn::LoadDup128(hn::Repartition<uint8_t, D>(), kPack);
        int32_t wordOf[hn::MaxLanes(d)];
        for (int32_t lane = 0; lane < n; ++lane) {
            wordOf[lane] = lane < n / 4 * 3 ? lane / 3 * 4 + lane % 3 : lane;
        }
        gather_ = hn::SetTableIndices(d, wordOf);
    }
    void Store(D d, hn::Vec<D> words, uint8_t* HWY_RESTRICT out) const {
        const hn::Repartition<uint8_t, D> d8;
        const auto packed = hn::BitCast(d, hn::TableLookupBytesOr0(hn::BitCast(d8, words), pack_));
        hn::StoreU(hn::TableLookupLanes(packed, gather_), d, reinterpret_cast<uint32_t*>(out));
    }

private:
    hn::Vec<hn::Repartition<uint8_t, D>> pack_;
    decltype(hn::SetTableIndices(D(), static_cast<const int32_t*>(nullptr))) gather_;
};

// n 16-bit 5-5-5 pixels as words of 8-bit channels, each the five bits shifted up by three, as
// the codec reads them.
template <typename D>
HWY_INLINE hn::Vec<D> FromWords16(D d, const uint8_t* HWY_RESTRICT pixels) {
    const auto v = hn::PromoteTo(d, hn::LoadU(hn::Rebind<uint16_t, D>(), reinterpret_cast<const uint16_t*>(pixels)));
    const auto blue = hn::ShiftLeft<3>(hn::And(v, hn::Set(d, 0x1F)));
    const auto green = hn::ShiftLeft<6>(hn::And(v, hn::Set(d, 0x3E0)));
    const auto red = hn::ShiftLeft<9>(hn::And(v, hn::Set(d, 0x7C00)));
    return hn::Or(hn::Or(blue, green), red);
}

// Channels (each below 256) as n 16-bit 5-5-5 pixels, their low three bits dropped and bit 15
// clear, as the codec writes them.
template <typename D>
HWY_INLINE void ToWords16(D d, hn::Vec<D> blue, hn::Vec<D> green, hn::Vec<D> red, uint8_t* HWY_RESTRICT out) {
    const auto word = hn::Or(hn::Or(hn::ShiftRight<3>(blue), hn::ShiftLeft<2>(hn::And(green, hn::Set(d, 0xF8)))),
                             hn::ShiftLeft<7>(hn::And(red, hn::Set(d, 0xF8))));
    const hn::Rebind<uint16_t, D> d16;
    hn::StoreU(hn::DemoteTo(d16, hn::BitCast(hn::RebindToSigned<D>(), word)), d16, reinterpret_cast<uint16_t*>(out));
}

// kTaps taps a pixel, tap t of pixel x being source pixel indices[x] + t (the tap count unrolled,
// the windows held in registers). A window of 24-bit pixels reads 4n bytes for n pixels. `ahead`
// is the next row of the source, asked for as this row's pixels are read.
template <int kBytes, int kTaps>
int32_t Resample(const ResampleTaps& taps, const uint8_t* HWY_RESTRICT in, int32_t sourceWidth,
                 uint8_t* HWY_RESTRICT out, const uint8_t* ahead) {
    const hn::ScalableTag<uint32_t> d;
    const hn::RebindToSigned<decltype(d)> di;
    const hn::Rebind<float, decltype(d)> df;
    const int32_t n = int32_t(hn::Lanes(d));
    const Widener<decltype(d)> widener(d);
    const Packer<decltype(d)> packer(d);
    const auto low = hn::Set(d, 255);
    const auto span = hn::Set(df, float(taps.span));
    // A span of a power of two (32768 whenever the widths' ratio divides evenly) is a shift.
    int shift = 0;
    while ((1 << shift) < taps.span) {
        ++shift;
    }
    const bool shifts = (1 << shift) == taps.span;
    auto quotient = [&](hn::Vec<decltype(d)> sum) {
        if (shifts) {
            return hn::BitCast(di, hn::ShiftRightSame(sum, shift));
        }
        return hn::ConvertTo(di, hn::Div(hn::ConvertTo(df, hn::BitCast(di, sum)), span));
    };
    const int32_t* const lastTap = taps.indices + ptrdiff_t(kTaps - 1) * taps.width;
    // One vector of destination pixels from the source pixels [first, first + kWindowsUsed × n).
    auto draw = [&]<int kWindowsUsed>(int32_t x, int32_t first) __attribute__((always_inline)) {
        hn::Vec<decltype(d)> window[kWindows];
        for (int32_t k = 0; k < kWindows; ++k) {
            const uint8_t* pixels = in + ptrdiff_t(first + k * n) * kBytes;
            if (k >= kWindowsUsed) {
                window[k] = hn::Zero(d);
            } else if constexpr (kBytes == 4) {
                window[k] = hn::LoadU(d, reinterpret_cast<const uint32_t*>(pixels));
            } else if constexpr (kBytes == 3) {
                window[k] = widener.Words(d, pixels);
            } else {
                window[k] = FromWords16(d, pixels);
            }
        }
        const auto offset = hn::Sub(hn::LoadU(di, taps.indices + x), hn::Set(di, first));
        auto blue = hn::Zero(d), green = hn::Zero(d), red = hn::Zero(d);
        for (int32_t t = 0; t < kTaps; ++t) {
            const auto pixel = LookUp<kWindowsUsed>(d, window, hn::Add(offset, hn::Set(di, t)));
            const auto weight = hn::LoadU(d, taps.weights + ptrdiff_t(t) * taps.width + x);
            blue = hn::Add(blue, hn::Mul(hn::And(pixel, low), weight));
            green = hn::Add(green, hn::Mul(hn::And(hn::ShiftRight<8>(pixel), low), weight));
            red = hn::Add(red, hn::Mul(hn::And(hn::ShiftRight<16>(pixel), low), weight));
        }
        const auto b = quotient(blue), g = quotient(green), r = quotient(red);
        if constexpr (kBytes == 2) {
            ToWords16(d, hn::BitCast(d, b), hn::BitCast(d, g), hn::BitCast(d, r), out + ptrdiff_t(x) * 2);
            return;
        }
        const auto word = hn::BitCast(d, hn::Or(hn::Or(b, hn::ShiftLeft<8>(g)), hn::ShiftLeft<16>(r)));
        if constexpr (kBytes == 4) {
            hn::StoreU(word, d, reinterpret_cast<uint32_t*>(out + ptrdiff_t(x) * 4));
        } else {
            packer.Store(d, word, out + ptrdiff_t(x) * 3);
        }
    };
    // A 24-bit window reads n / 3 pixels past its own, and a 24-bit vector writes n bytes past its
    // pixels (the next vector's, written over by it).
    const int32_t readPast = kBytes == 3 ? (n + 2) / 3 : 0;
    const int32_t writePast = kBytes == 3 ? (n + 2) / 3 : 0;
    int32_t x = 0;
    for (; taps.width - x >= n + writePast; x += n) {
        // The source pixels of this vector: [first, first + reach), in `windows` vectors.
        const int32_t first = taps.indices[x];
        const int32_t reach = lastTap[x + n - 1] - first + 1;
        const int32_t windows = (reach + n - 1) / n;
        if (windows > kWindows || first + windows * n + readPast > sourceWidth) {
            break;
        }
        // The next row's bytes of these source pixels, asked for a row ahead of their reading.
        for (int32_t at = first * kBytes; at < (first + reach) * kBytes; at += 64) {
            hwy::Prefetch(ahead + at);
        }
        switch (windows) {
            case 1: draw.template operator()<1>(x, first); break;
            case 2: draw.template operator()<2>(x, first); break;
            default: draw.template operator()<3>(x, first); break;
        }
    }
    return x;
}

template <int kBytes>
int32_t ResampleBytes(const ResampleTaps& taps, const uint8_t* in, int32_t sourceWidth, uint8_t* out,
                      const uint8_t* ahead) {
    switch (taps.taps) {
        case 1: return Resample<kBytes, 1>(taps, in, sourceWidth, out, ahead);
        case 2: return Resample<kBytes, 2>(taps, in, sourceWidth, out, ahead);
        case 3: return Resample<kBytes, 3>(taps, in, sourceWidth, out, ahead);
        default: return Resample<kBytes, kMaxResampleTaps>(taps, in, sourceWidth, out, ahead);
    }
}

#endif  // HWY_TARGET != HWY_SCALAR

int32_t ResampleRow(int32_t bytes, const ResampleTaps& taps, const uint8_t* in, int32_t sourceWidth,
                    uint8_t* out, const uint8_t* ahead) {
#if HWY_TARGET == HWY_SCALAR
    // Only the x86 targets are dispatched to.
    (void)bytes;
    (void)taps;
    (void)in;
    (void)sourceWidth;
    (void)out;
    (void)ahead;
    return 0;
#else
    VIMO_NOTE_VECTOR_LOOP();
    resample::lastKernel = RowKernel::Taps;
    switch (bytes) {
        case 2: return ResampleBytes<2>(taps, in, sourceWidth, out, ahead);
        case 3: return ResampleBytes<3>(taps, in, sourceWidth, out, ahead);
        default: return ResampleBytes<4>(taps, in, sourceWidth, out, ahead);
    }
#endif
}

int32_t WidenRow24(const uint8_t* HWY_RESTRICT in, int32_t count, uint32_t* HWY_RESTRICT words) {
#if HWY_TARGET == HWY_SCALAR
    // One word a vector: the caller's loop is the same.
    (void)in;
    (void)count;
    (void)words;
    return 0;
#else
    const hn::ScalableTag<uint32_t> d;
    const int32_t n = int32_t(hn::Lanes(d));
    const Widener<decltype(d)> widener(d);
    int32_t x = 0;
    // A vector of words reads 4n bytes, of which 3n are its pixels: it stops n bytes before the row's end.
    for (; 3 * (count - x) >= 4 * n; x += n) {
        hn::StoreU(widener.Words(d, in + ptrdiff_t(x) * 3), d, words + x);
    }
    return x;
#endif
}

// Destination pixels as copies of their one source pixel each: a vector of destination pixels
// looks its pixels up in one vector of source words (the last vector of the row where the row's
// end is nearer), clears their fourth bytes and stores them whole (32 bits) or packed to three
// bytes each (24 bits), the packed vector written whole while it ends inside the row: the bytes
// past its pixels are the next vector's, written over by it.
template <int kBytes>
int32_t Copy(const int32_t* HWY_RESTRICT indices, int32_t width, const uint32_t* HWY_RESTRICT words,
             int32_t sourceWidth, uint8_t* HWY_RESTRICT out) {
    const hn::ScalableTag<uint32_t> d;
    const hn::RebindToSigned<decltype(d)> di;
    const int32_t n = int32_t(hn::Lanes(d));
    if (sourceWidth < n) {
        return 0;
    }
    const auto colour = hn::Set(d, 0xFFFFFF);
#if HWY_TARGET != HWY_SCALAR
    const Packer<decltype(d)> packer(d);
#endif
    int32_t x = 0;
    for (; width - x >= n; x += n) {
        const int32_t base = std::min(indices[x], sourceWidth - n);
        if (indices[x + n - 1] - base >= n || (kBytes == 3 && 3 * (width - x) < 4 * n)) {
            break;
        }
        const auto offset = hn::Sub(hn::LoadU(di, indices + x), hn::Set(di, base));
        const auto pixel =
            hn::And(hn::TableLookupLanes(hn::LoadU(d, words + base), hn::IndicesFromVec(d, offset)), colour);
        if constexpr (kBytes == 4) {
            hn::StoreU(pixel, d, reinterpret_cast<uint32_t*>(out + ptrdiff_t(x) * 4));
        } else {
#if HWY_TARGET != HWY_SCALAR
            packer.Store(d, pixel, out + ptrdiff_t(x) * 3);
#else
            // Only the x86 targets are dispatched to.
            break;
#endif
        }
    }
    return x;
}

int32_t CopyRow(int32_t bytes, const int32_t* indices, int32_t width, const uint32_t* words, int32_t sourceWidth,
                uint8_t* out) {
    VIMO_NOTE_VECTOR_LOOP();
    resample::lastKernel = RowKernel::Lookup;
    return bytes == 4 ? Copy<4>(indices, width, words, sourceWidth, out)
                      : Copy<3>(indices, width, words, sourceWidth, out);
}

// An enlargement by a whole factor repeats its destination bytes every period = bytes × factor:
// destination byte j is byte (j mod period) mod bytes of source pixel j / period. A vector of
// destination bytes from byte `phase` of a period on reads a vector of source bytes from its
// first pixel on, through one pattern per phase: each 16-byte block takes four source words by a
// lookup of lanes, and its bytes from them by a lookup of bytes (none for the fourth byte of a
// 32-bit pixel).
struct RepeatPattern {
    alignas(64) int32_t lanes[kMaxRepeatBytes / 4];
    alignas(64) uint8_t bytes[kMaxRepeatBytes];
};

// The pattern of `phase` for vectors of `n` bytes; false when a block's bytes lie beyond four
// words or the vector's source bytes beyond one vector.
bool PatternOf(int32_t bytes, int32_t period, int32_t phase, int32_t n, RepeatPattern* pattern) {
    for (int32_t block = 0; block < n; block += 16) {
        int32_t from[16];
        int32_t lowest = INT32_MAX;
        for (int32_t t = 0; t < 16; ++t) {
            const int32_t j = phase + block + t;
            from[t] = bytes * (j / period) + j % period % bytes;
            lowest = std::min(lowest, from[t]);
        }
        const int32_t word = lowest / 4;
        for (int32_t i = 0; i < 4; ++i) {
            pattern->lanes[block / 4 + i] = std::min(word + i, n / 4 - 1);
        }
        for (int32_t t = 0; t < 16; ++t) {
            if (from[t] >= n || from[t] - 4 * word >= 16) {
                return false;
            }
            const bool fourth = bytes == 4 && from[t] % 4 == 3;
            pattern->bytes[block + t] = fourth ? 0x80 : uint8_t(from[t] - 4 * word);
        }
    }
    return true;
}

template <bool kStreamed>
void RepeatRows(int32_t bytes, int32_t factor, const RowWalk& walk, const RepeatPattern* patterns) {
    const hn::ScalableTag<uint8_t> d8;
    const hn::Repartition<uint32_t, decltype(d8)> d32;
    const hn::RebindToSigned<decltype(d32)> di;
    const size_t n = hn::Lanes(d8);
    const size_t period = size_t(bytes) * size_t(factor);
    const size_t total = size_t(walk.width) * size_t(bytes);
    const size_t sourceBytes = size_t(walk.sourceWidth) * size_t(bytes);
    // Vectors whose source bytes would reach past the row read a copy of its last vector instead.
    const size_t tailStart = sourceBytes > n ? sourceBytes - n : 0;
    alignas(64) uint8_t tail[2 * kMaxRepeatBytes] = {};
    // 16-bit pixels keep bit 15 clear; their vectors start on a pixel's first byte.
    const auto kept = hn::BitCast(d8, hn::Set(hn::Repartition<uint16_t, decltype(d8)>(), uint16_t(bytes == 2 ? 0x7FFF : 0xFFFF)));
    // Where a vector of destination bytes starts: its source pixel and its phase in the period.
    struct Place {
        size_t pixel;
        size_t phase;
    };
    const auto placeOf = [&](size_t at) { return Place{at / period, at % period}; };
    const Place step = placeOf(n);
    const auto advance = [&](Place& place) {
        place.pixel += step.pixel;
        place.phase += step.phase;
        if (place.phase >= period) {
            place.phase -= period;
            ++place.pixel;
        }
    };
    for (int32_t r = 0; r < walk.rows; ++r) {
        const uint8_t* in = walk.in + ptrdiff_t(r) * walk.inStep;
        const uint8_t* ahead = r + 1 < walk.rows ? in + walk.inStep : in;
        uint8_t* out = walk.out + ptrdiff_t(r) * walk.outStep;
        std::memcpy(tail, in + tailStart, std::min(n, sourceBytes));
        const auto draw = [&](Place place) {
            const size_t first = place.pixel * size_t(bytes);
            // The next row's bytes are asked for while this row's are drawn.
            hwy::Prefetch(ahead + first);
            const auto source = first + n <= sourceBytes ? hn::LoadU(d8, in + first)
                                                         : hn::LoadU(d8, tail + (first - tailStart));
            const RepeatPattern& pattern = patterns[place.phase];
            const auto lanes = hn::IndicesFromVec(d32, hn::Load(di, pattern.lanes));
            const auto words = hn::TableLookupLanes(hn::BitCast(d32, source), lanes);
            return hn::And(hn::TableLookupBytesOr0(hn::BitCast(d8, words), hn::Load(d8, pattern.bytes)), kept);
        };
        size_t at = 0;
        if constexpr (kStreamed) {
            // One vector stored plainly, then aligned streamed ones.
            hn::StoreU(draw(placeOf(0)), d8, out);
            at = (n - reinterpret_cast<uintptr_t>(out) % n) % n;
        }
        Place place = placeOf(at);
        for (; total - at >= n; at += n, advance(place)) {
            if constexpr (kStreamed) {
                hn::Stream(draw(place), d8, out + at);
            } else {
                hn::StoreU(draw(place), d8, out + at);
            }
        }
        if (at < total) {
            hn::StoreU(draw(placeOf(total - n)), d8, out + total - n);
        }
    }
}

bool RepeatRowsOf(int32_t bytes, int32_t factor, const RowWalk& walk, bool streamed) {
#if HWY_TARGET == HWY_SCALAR
    // Only the x86 targets are dispatched to.
    (void)bytes;
    (void)factor;
    (void)walk;
    (void)streamed;
    return false;
#else
    const int32_t n = int32_t(hn::Lanes(hn::ScalableTag<uint8_t>()));
    const int32_t period = bytes * factor;
    // 16- and 32-bit rows start on whole pixels, so their vectors start on one of a pixel's
    // first bytes.
    const int32_t phaseStep = bytes == 3 ? 1 : bytes;
    const bool whole = reinterpret_cast<uintptr_t>(walk.out) % uintptr_t(phaseStep) == 0 && walk.outStep % phaseStep == 0;
    if (period > kMaxRepeatBytes || (bytes != 4 && factor == 1) || int64_t(walk.width) * bytes < n || !whole) {
        return false;
    }
    RepeatPattern patterns[kMaxRepeatBytes];
    for (int32_t phase = 0; phase < period; phase += phaseStep) {
        if (!PatternOf(bytes, period, phase, n, &patterns[phase])) {
            return false;
        }
    }
    VIMO_NOTE_VECTOR_LOOP();
    resample::lastKernel = RowKernel::Repeat;
    streamed ? RepeatRows<true>(bytes, factor, walk, patterns) : RepeatRows<false>(bytes, factor, walk, patterns);
    return true;
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(ResampleRow);
HWY_EXPORT(WidenRow24);
HWY_EXPORT(CopyRow);
HWY_EXPORT(RepeatRowsOf);

bool RepeatRowsVector(int32_t bytes, int32_t factor, const RowWalk& walk, bool streamed) {
    return HWY_DYNAMIC_DISPATCH(RepeatRowsOf)(bytes, factor, walk, streamed);
}

int32_t CopyRowVector(int32_t bytes, const int32_t* indices, int32_t width, const uint32_t* words,
                      int32_t sourceWidth, uint8_t* out) {
    return HWY_DYNAMIC_DISPATCH(CopyRow)(bytes, indices, width, words, sourceWidth, out);
}

int32_t WidenRow24Vector(const uint8_t* in, int32_t count, uint32_t* words) {
    return HWY_DYNAMIC_DISPATCH(WidenRow24)(in, count, words);
}

int32_t ResampleRowVector(int32_t bytes, const ResampleTaps& taps, const uint8_t* in, int32_t sourceWidth,
                          uint8_t* out, const uint8_t* ahead) {
    return HWY_DYNAMIC_DISPATCH(ResampleRow)(bytes, taps, in, sourceWidth, out, ahead);
}

}  // namespace vimo
#endif
