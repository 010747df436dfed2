// The quarter turns' vector loops, compiled once for each of Highway's x86 targets. 24 bits: a
// block's four runs of four source pixels read as their twelve bytes each, widened to a word a
// pixel by a byte shuffle, transposed as words, packed back to twelve bytes a destination row and
// written as exactly those bytes. With AVX2 and AVX-512, 16 × 16 blocks transposed in registers
// (as four 8 × 8 quarters with AVX2): 32-bit ones straight from sixteen runs of a cache line each
// into sixteen destination lines, 24-bit ones through scratch copies of the runs and of whole
// lines of the destination rows; both ask for the source runs they turn next while they turn the
// present ones. Where the processor has VBMI, 24-bit runs are widened and rows packed at AVX-512
// by one byte permute each.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/geometry/turn_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "effects/geometry/turn_vector.h"
#include "effects/pictures/vector_kernel.h"

#if HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128
#include <immintrin.h>
#endif

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {

#if HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128
// Twelve bytes at p, the last four bytes of the register 0.
HWY_INLINE __m128i Load12(const uint8_t* p) {
    uint32_t high;
    std::memcpy(&high, p + 8, 4);
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                              _mm_cvtsi32_si128(int32_t(high)));
}

HWY_INLINE void Store12(__m128i v, uint8_t* p) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    const uint32_t high = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
    std::memcpy(p + 8, &high, 4);
}

template <bool kBackwards>
HWY_INLINE void TurnBlock(const uint8_t* in, ptrdiff_t stepX, uint8_t* out, ptrdiff_t outStep) {
    // A run's pixels in destination order as words; a run read backwards starts at its last pixel.
    const __m128i spread = kBackwards ? _mm_setr_epi8(9, 10, 11, -1, 6, 7, 8, -1, 3, 4, 5, -1, 0, 1, 2, -1)
                                      : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    __m128i run[4];
    for (int i = 0; i < 4; ++i) {
        run[i] = _mm_shuffle_epi8(Load12(in + i * stepX - (kBackwards ? 9 : 0)), spread);
    }
    const __m128i low01 = _mm_unpacklo_epi32(run[0], run[1]);
    const __m128i low23 = _mm_unpacklo_epi32(run[2], run[3]);
    const __m128i high01 = _mm_unpackhi_epi32(run[0], run[1]);
    const __m128i high23 = _mm_unpackhi_epi32(run[2], run[3]);
    Store12(_mm_shuffle_epi8(_mm_unpacklo_epi64(low01, low23), pack), out);
    Store12(_mm_shuffle_epi8(_mm_unpackhi_epi64(low01, low23), pack), out + outStep);
    Store12(_mm_shuffle_epi8(_mm_unpacklo_epi64(high01, high23), pack), out + 2 * outStep);
    Store12(_mm_shuffle_epi8(_mm_unpackhi_epi64(high01, high23), pack), out + 3 * outStep);
}

template <bool kBackwards>
void TurnTiles(const uint8_t* origin, ptrdiff_t stepX, ptrdiff_t stepY, uint8_t* row0, ptrdiff_t outStep,
               int32_t width, int32_t height, int32_t tile) {
    for (int32_t top = 0; top < height; top += tile) {
        const int32_t bottom = std::min(height, top + tile);
        for (int32_t left = 0; left < width; left += tile) {
            const int32_t right = std::min(width, left + tile);
            for (int32_t y = top; y < bottom; y += 4) {
                uint8_t* out = row0 + ptrdiff_t(y) * outStep;
                const uint8_t* in = origin + ptrdiff_t(y) * stepY;
                for (int32_t x = left; x < right; x += 4) {
                    TurnBlock<kBackwards>(in + ptrdiff_t(x) * stepX, stepX, out + ptrdiff_t(x) * 3, outStep);
                }
            }
        }
    }
}
#endif

void TurnBlocks24(const uint8_t* origin, ptrdiff_t stepX, ptrdiff_t stepY, uint8_t* row0, ptrdiff_t outStep,
                  int32_t width, int32_t height, int32_t tile) {
    VIMO_NOTE_VECTOR_LOOP();
#if HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128
    if (stepY > 0) {
        TurnTiles<false>(origin, stepX, stepY, row0, outStep, width, height, tile);
    } else {
        TurnTiles<true>(origin, stepX, stepY, row0, outStep, width, height, tile);
    }
#else
    // Only the x86 targets are dispatched to.
    (void)origin, (void)stepX, (void)stepY, (void)row0, (void)outStep, (void)width, (void)height, (void)tile;
#endif
}

// GCC 12's AVX-512 intrinsics start their results from _mm512_undefined_epi32(), which it then
// reports as possibly uninitialised.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#if HWY_TARGET == HWY_AVX3
// Sixteen runs of sixteen words transposed: run i's word j goes to lane i of row j. The blocks'
// loops are unrolled whole, so that their sixteen vectors stay in registers.
HWY_INLINE void Transpose16(__m512i (&v)[16]) {
    __m512i t[16];
#pragma GCC unroll 16
    for (int i = 0; i < 16; i += 2) {
        t[i] = _mm512_unpacklo_epi32(v[i], v[i + 1]);
        t[i + 1] = _mm512_unpackhi_epi32(v[i], v[i + 1]);
    }
    // Now each 128-bit lane k of u[4g + c] holds word 4k + c of runs 4g..4g + 3.
    __m512i u[16];
#pragma GCC unroll 16
    for (int g = 0; g < 16; g += 4) {
        u[g] = _mm512_unpacklo_epi64(t[g], t[g + 2]);
        u[g + 1] = _mm512_unpackhi_epi64(t[g], t[g + 2]);
        u[g + 2] = _mm512_unpacklo_epi64(t[g + 1], t[g + 3]);
        u[g + 3] = _mm512_unpackhi_epi64(t[g + 1], t[g + 3]);
    }
#pragma GCC unroll 16
    for (int c = 0; c < 4; ++c) {
        const __m512i w0 = _mm512_shuffle_i32x4(u[c], u[4 + c], 0x88);
        const __m512i w1 = _mm512_shuffle_i32x4(u[c], u[4 + c], 0xDD);
        const __m512i w2 = _mm512_shuffle_i32x4(u[8 + c], u[12 + c], 0x88);
        const __m512i w3 = _mm512_shuffle_i32x4(u[8 + c], u[12 + c], 0xDD);
        v[c] = _mm512_shuffle_i32x4(w0, w2, 0x88);
        v[8 + c] = _mm512_shuffle_i32x4(w0, w2, 0xDD);
        v[4 + c] = _mm512_shuffle_i32x4(w1, w3, 0x88);
        v[12 + c] = _mm512_shuffle_i32x4(w1, w3, 0xDD);
    }
}

// One 16 × 16 block of 32-bit pixels: run i starts at in + i × stepX and takes sixteen pixels
// forwards (or, with kBackwards, the sixteen ending at its first pixel, reversed); destination row
// j at out + j × outStep takes pixel j of every run.
template <bool kBackwards, bool kStreamed>
HWY_INLINE void TurnWideBlock(const uint8_t* in, ptrdiff_t stepX, uint8_t* out, ptrdiff_t outStep) {
    const __m512i reverse = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    __m512i v[16];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        const __m512i run = _mm512_loadu_si512(in + i * stepX - (kBackwards ? 60 : 0));
        v[i] = kBackwards ? _mm512_permutexvar_epi32(reverse, run) : run;
    }
    Transpose16(v);
#pragma GCC unroll 16
    for (int j = 0; j < 16; ++j) {
        if constexpr (kStreamed) {
            _mm512_stream_si512(reinterpret_cast<__m512i*>(out + j * outStep), v[j]);
        } else {
            _mm512_storeu_si512(out + j * outStep, v[j]);
        }
    }
}

#elif HWY_TARGET == HWY_AVX2
// Eight runs of eight words transposed: run i's word j goes to lane i of row j.
HWY_INLINE void Transpose8(__m256i (&v)[8]) {
    __m256i t[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm256_unpacklo_epi32(v[i], v[i + 1]);
        t[i + 1] = _mm256_unpackhi_epi32(v[i], v[i + 1]);
    }
    // Now each 128-bit lane k of u[4g + c] holds word 4k + c of runs 4g..4g + 3.
    __m256i u[8];
    for (int g = 0; g < 8; g += 4) {
        u[g] = _mm256_unpacklo_epi64(t[g], t[g + 2]);
        u[g + 1] = _mm256_unpackhi_epi64(t[g], t[g + 2]);
        u[g + 2] = _mm256_unpacklo_epi64(t[g + 1], t[g + 3]);
        u[g + 3] = _mm256_unpackhi_epi64(t[g + 1], t[g + 3]);
    }
    for (int c = 0; c < 4; ++c) {
        v[c] = _mm256_permute2x128_si256(u[c], u[4 + c], 0x20);
        v[4 + c] = _mm256_permute2x128_si256(u[c], u[4 + c], 0x31);
    }
}

// The AVX-512 block's work in halves of a run: for each half of the sixteen pixels, the runs'
// halves transposed eight by eight, and each destination row's two halves stored one after the
// other, so that a streamed line is whole before the next is begun.
template <bool kBackwards, bool kStreamed>
HWY_INLINE void TurnWideBlock(const uint8_t* in, ptrdiff_t stepX, uint8_t* out, ptrdiff_t outStep) {
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    for (int half = 0; half < 2; ++half) {
        // A backward run's first eight pixels in destination order are the last eight in memory.
        const ptrdiff_t at = kBackwards ? (half == 0 ? -28 : -60) : 32 * half;
        __m256i low[8], high[8];
        for (int i = 0; i < 8; ++i) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i * stepX + at));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + (8 + i) * stepX + at));
            low[i] = kBackwards ? _mm256_permutevar8x32_epi32(a, reverse) : a;
            high[i] = kBackwards ? _mm256_permutevar8x32_epi32(b, reverse) : b;
        }
        Transpose8(low);
        Transpose8(high);
        for (int j = 0; j < 8; ++j) {
            __m256i* row = reinterpret_cast<__m256i*>(out + (8 * half + j) * outStep);
            if constexpr (kStreamed) {
                _mm256_stream_si256(row, low[j]);
                _mm256_stream_si256(row + 1, high[j]);
            } else {
                _mm256_storeu_si256(row, low[j]);
                _mm256_storeu_si256(row + 1, high[j]);
            }
        }
    }
}
#endif

#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX2
// Asks for the `count` pixels of `bytes` that a run walked from `first` crosses, into L2 and in
// memory order (a backward run's lie below its first pixel).
template <bool kBackwards>
HWY_INLINE void PrefetchRun(const uint8_t* first, int32_t count, int bytes) {
    const uint8_t* low = kBackwards ? first - ptrdiff_t(count - 1) * bytes : first;
    const ptrdiff_t length = ptrdiff_t(count) * bytes;
    for (ptrdiff_t at = 0; at < length + 63; at += 64) {
        _mm_prefetch(reinterpret_cast<const char*>(low + std::min(at, length - 1)), _MM_HINT_T1);
    }
}

// 32-bit turns in tiles of one strip of sixteen destination columns (sixteen source rows) by
// kChunkBlocks blocks down. A group of kGroupStrips strips goes down a chunk at a time, its strips
// side by side: each source row gives 1 KiB at a time and each destination row takes 2 KiB, runs
// long enough for the memory to serve them near its full speed (a strip walked down the whole
// picture writes one line to each row and gets about half of it). While a tile is turned, its
// blocks ask in turn for the next tile's sixteen runs into L2, each whole and in memory order:
// nothing else prefetches runs this short, and rows of 8192 pixels lie 32 KiB apart and share two
// L2 sets for each column, so that no more than about a tile can wait there.
constexpr int32_t kGroupStrips = 32;
constexpr int32_t kChunkBlocks = 16;

struct WideTile {
    int32_t strip, block;  // its first block
};

// The tile after `tile` in the walk: the next strip of its group in the same chunk, else the
// group's first strip in the next chunk, else the next group's first (a strip of `strips` when none).
WideTile TileAfter(WideTile tile, int32_t strips, int32_t blocks) {
    const int32_t group = tile.strip / kGroupStrips * kGroupStrips;
    const int32_t groupEnd = std::min(strips, group + kGroupStrips);
    if (tile.strip + 1 < groupEnd) {
        return {tile.strip + 1, tile.block};
    }
    if (tile.block + kChunkBlocks < blocks) {
        return {group, tile.block + kChunkBlocks};
    }
    return {groupEnd, 0};
}

template <bool kBackwards, bool kStreamed>
void TurnWideTiles(const uint8_t* origin, ptrdiff_t stepX, ptrdiff_t stepY, uint8_t* row0, ptrdiff_t outStep,
                   int32_t left, int32_t top, int32_t width, int32_t height) {
    const int32_t strips = width / 16;
    const int32_t blocks = height / 16;
    // Block (s, b)'s first run.
    auto runs = [&](int32_t s, int32_t b) {
        return origin + ptrdiff_t(left + 16 * s) * stepX + ptrdiff_t(top + 16 * b) * stepY;
    };
    for (WideTile tile{0, 0}; tile.strip < strips;) {
        const WideTile next = TileAfter(tile, strips, blocks);
        const int32_t count = std::min(kChunkBlocks, blocks - tile.block);
        const int32_t ahead = next.strip < strips ? std::min(kChunkBlocks, blocks - next.block) : 0;
        // The next tile's sixteen runs, spread over this tile's blocks, each asked for whole.
        const int32_t runsPerBlock = (16 + count - 1) / count;
        for (int32_t b = 0; b < count; ++b) {
            for (int32_t i = b * runsPerBlock; ahead > 0 && i < std::min(16, (b + 1) * runsPerBlock); ++i) {
                PrefetchRun<kBackwards>(runs(next.strip, next.block) + i * stepX, 16 * ahead, 4);
            }
            const int32_t y = top + 16 * (tile.block + b);
            TurnWideBlock<kBackwards, kStreamed>(runs(tile.strip, tile.block + b), stepX,
                                                 row0 + ptrdiff_t(y) * outStep + ptrdiff_t(left + 16 * tile.strip) * 4,
                                                 outStep);
        }
        tile = next;
    }
    if constexpr (kStreamed) {
        _mm_sfence();
    }
}
#endif

#if HWY_TARGET == HWY_AVX3
// The 48 bytes at p as the register's first three lane blocks.
HWY_INLINE __m512i Load48(const uint8_t* p) {
    return _mm512_inserti32x4(_mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), 2);
}

// The first three lane blocks of `bytes` to the 48 bytes at p.
HWY_INLINE void Store48(__m512i bytes, uint8_t* p) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_castsi512_si256(bytes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), _mm512_extracti32x4_epi32(bytes, 2));
}

// 24-bit runs of sixteen pixels (48 bytes at p) as sixteen words: lane block k takes the twelve
// bytes of pixels 4k..4k + 3, spread to a word each.
HWY_INLINE __m512i Widen16(const uint8_t* p) {
    const __m512i blocks =
        _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 1, 2, 2, 3, 4, 5, 5, 6, 7, 8, 8, 9, 10, 11, 11), Load48(p));
    return _mm512_shuffle_epi8(blocks,
                               _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1)));
}

// Sixteen words packed to their 48 colour bytes at p.
HWY_INLINE void Pack16(__m512i words, uint8_t* p) {
    const __m512i packed = _mm512_permutexvar_epi32(
        _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 3, 7, 11, 15),
        _mm512_shuffle_epi8(words, _mm512_broadcast_i32x4(
                                       _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1))));
    Store48(packed, p);
}

// One 16 × 16 block of 24-bit pixels from scratch runs: run i's sixteen pixels at runs[i] + at (in
// memory order; with kBackwards reversed) go to byte 3i of destination rows rows[0..15].
template <bool kBackwards, typename Runs, typename Rows>
HWY_INLINE void TurnScratchBlock24(Runs runs, ptrdiff_t at, Rows rows) {
    const __m512i reverse = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    __m512i v[16];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        const __m512i run = Widen16(runs[i] + at);
        v[i] = kBackwards ? _mm512_permutexvar_epi32(reverse, run) : run;
    }
    Transpose16(v);
#pragma GCC unroll 16
    for (int j = 0; j < 16; ++j) {
        Pack16(v[j], rows[j]);
    }
}

// With VBMI, which Highway's AVX-512 target leaves out, one byte permute widens a run and one packs
// a row. Only the functions below are compiled for it, and they run only where the processor has it.
#define VIMO_TARGET_VBMI __attribute__((target(HWY_TARGET_STR ",avx512vbmi")))

constexpr __mmask64 kBytes48 = 0xFFFFFFFFFFFF;

// Sixteen 24-bit pixels at p as sixteen words, in memory order or (kBackwards) reversed.
template <bool kBackwards>
VIMO_TARGET_VBMI inline __m512i WidenByBytes(const uint8_t* p) {
    alignas(64) static constexpr auto kSpread = [] {
        std::array<uint8_t, 64> spread{};
        for (int j = 0; j < 16; ++j) {
            for (int c = 0; c < 4; ++c) {
                // The fourth byte of a word is dropped by the pack: any source byte does.
                spread[4 * j + c] = uint8_t(3 * (kBackwards ? 15 - j : j) + std::min(c, 2));
            }
        }
        return spread;
    }();
    return _mm512_permutexvar_epi8(_mm512_load_si512(kSpread.data()), _mm512_maskz_loadu_epi8(kBytes48, p));
}

// Sixteen words packed to their 48 colour bytes at p.
VIMO_TARGET_VBMI inline void PackByBytes(__m512i words, uint8_t* p) {
    alignas(64) static constexpr auto kPack = [] {
        std::array<uint8_t, 64> pack{};
        for (int i = 0; i < 48; ++i) {
            pack[i] = uint8_t(i / 3 * 4 + i % 3);
        }
        return pack;
    }();
    _mm512_mask_storeu_epi8(p, kBytes48, _mm512_permutexvar_epi8(_mm512_load_si512(kPack.data()), words));
}

// TurnScratchBlock24 by byte permutes, a backward run reversed as it is widened.
template <bool kBackwards, typename Runs, typename Rows>
VIMO_TARGET_VBMI inline void TurnScratchBlock24ByBytes(Runs runs, ptrdiff_t at, Rows rows) {
    __m512i v[16];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        v[i] = WidenByBytes<kBackwards>(runs[i] + at);
    }
    Transpose16(v);
#pragma GCC unroll 16
    for (int j = 0; j < 16; ++j) {
        PackByBytes(v[j], rows[j]);
    }
}

// Whether the processor has VBMI.
bool HasBytePermutes() {
    static const bool has = __builtin_cpu_supports("avx512vbmi");
    return has;
}

// A cache line from the scratch to the destination.
template <bool kStreamed>
HWY_INLINE void StoreLine(const uint8_t* from, uint8_t* out) {
    const __m512i bytes = _mm512_load_si512(from);
    if constexpr (kStreamed) {
        _mm512_stream_si512(reinterpret_cast<__m512i*>(out), bytes);
    } else {
        _mm512_storeu_si512(out, bytes);
    }
}
#elif HWY_TARGET == HWY_AVX2
// 24-bit runs of eight pixels (24 bytes at p) as eight words: lane k takes the twelve bytes of
// pixels 4k..4k + 3, spread to a word each.
HWY_INLINE __m256i Widen8(const uint8_t* p) {
    const __m256i bytes = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16)), 1);
    const __m256i blocks = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 1, 2, 2, 3, 4, 5, 5));
    return _mm256_shuffle_epi8(
        blocks, _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1)));
}

// Eight words packed to their 24 colour bytes at p.
HWY_INLINE void Pack8(__m256i words, uint8_t* p) {
    const __m256i packed = _mm256_permutevar8x32_epi32(
        _mm256_shuffle_epi8(words, _mm256_broadcastsi128_si256(
                                       _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1))),
        _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm256_extracti128_si256(packed, 1));
}

// The AVX-512 scratch block's work in quarters of eight runs by eight pixels.
template <bool kBackwards, typename Runs, typename Rows>
HWY_INLINE void TurnScratchBlock24(Runs runs, ptrdiff_t at, Rows rows) {
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    for (int half = 0; half < 2; ++half) {
        // A backward run's first eight pixels in destination order are the last eight in memory.
        const ptrdiff_t from = at + 24 * (kBackwards ? 1 - half : half);
        for (int group = 0; group < 2; ++group) {
            __m256i v[8];
            for (int i = 0; i < 8; ++i) {
                const __m256i run = Widen8(runs[8 * group + i] + from);
                v[i] = kBackwards ? _mm256_permutevar8x32_epi32(run, reverse) : run;
            }
            Transpose8(v);
            for (int j = 0; j < 8; ++j) {
                Pack8(v[j], rows[8 * half + j] + 24 * group);
            }
        }
    }
}

template <bool kStreamed>
HWY_INLINE void StoreLine(const uint8_t* from, uint8_t* out) {
    for (int half = 0; half < 64; half += 32) {
        const __m256i bytes = _mm256_load_si256(reinterpret_cast<const __m256i*>(from + half));
        if constexpr (kStreamed) {
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + half), bytes);
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + half), bytes);
        }
    }
}
#endif

#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX2
// 24-bit turns in strips of kStaged24Columns destination columns (as many source rows) across
// bands of kStaged24Rows destination rows: the strip's runs through the band are copied row by row
// into a scratch of their own (rows in the picture lie a multiple of 4 KiB apart, so that they
// would share cache sets), turned from there in 16 × 16 blocks into a scratch of the band's
// destination rows, and written from that as whole rows of 192 bytes, three cache lines each.
// The next strip's runs are asked for while one is turned.
constexpr int32_t kStaged24Columns = 64;
constexpr int32_t kStaged24Rows = 256;

template <bool kBackwards, bool kStreamed, bool kBytePermutes = false>
void TurnStaged24(const uint8_t* origin, ptrdiff_t stepX, ptrdiff_t stepY, uint8_t* row0, ptrdiff_t outStep,
                  int32_t left, int32_t top, int32_t width, int32_t height) {
    constexpr ptrdiff_t kRunBytes = kStaged24Rows * 3;
    constexpr ptrdiff_t kOutBytes = kStaged24Columns * 3;
    alignas(64) uint8_t runs[kStaged24Columns][kRunBytes];
    alignas(64) uint8_t rows[16][kOutBytes];
    const int32_t strips = width / kStaged24Columns;
    const int32_t bands = (height + kStaged24Rows - 1) / kStaged24Rows;
    // Bands and strips in the order their source pixels lie in memory.
    auto bandTop = [&](int32_t band) { return top + kStaged24Rows * (kBackwards ? bands - 1 - band : band); };
    auto stripLeft = [&](int32_t s) { return left + kStaged24Columns * (stepX > 0 ? s : strips - 1 - s); };
    auto runStart = [&](int32_t x, int32_t y) { return origin + ptrdiff_t(x) * stepX + ptrdiff_t(y) * stepY; };
    for (int32_t band = 0; band < bands; ++band) {
        const int32_t y0 = bandTop(band);
        const int32_t count = std::min(kStaged24Rows, top + height - y0);
        for (int32_t s = 0; s < strips; ++s) {
            const int32_t x0 = stripLeft(s);
            for (int32_t i = 0; i < kStaged24Columns; ++i) {
                // A backward run's pixels lie below its first one; the scratch keeps memory order.
                const uint8_t* first = runStart(x0 + i, y0);
                std::memcpy(runs[i], kBackwards ? first - ptrdiff_t(count - 1) * 3 : first, size_t(count) * 3);
            }
            // While this strip is turned, the next one's runs are asked into L2, a share at each
            // block row: nothing else would fetch runs that short ahead of their copy.
            const bool bandEnds = s + 1 == strips;
            const int32_t nextX = stripLeft(bandEnds ? 0 : s + 1);
            const int32_t nextY = bandEnds ? bandTop(std::min(band + 1, bands - 1)) : y0;
            const int32_t nextCount = bandEnds && band + 1 == bands ? 0 : std::min(kStaged24Rows, top + height - nextY);
            const int32_t runsPerRow = (kStaged24Columns + count / 16 - 1) / (count / 16);
            for (int32_t b = 0; b < count / 16; ++b) {
                for (int32_t i = b * runsPerRow; nextCount > 0 && i < std::min(kStaged24Columns, (b + 1) * runsPerRow);
                     ++i) {
                    PrefetchRun<kBackwards>(runStart(nextX + i, nextY), nextCount, 3);
                }
                // Pixel 16b of a run sits at the scratch's 48b-th byte, or 16 pixels before its end.
                const ptrdiff_t at = kBackwards ? ptrdiff_t(count - 16 - 16 * b) * 3 : ptrdiff_t(48 * b);
                for (int32_t k = 0; k < kStaged24Columns / 16; ++k) {
                    uint8_t* blockRows[16];
                    for (int j = 0; j < 16; ++j) {
                        blockRows[j] = rows[j] + 48 * k;
                    }
#if HWY_TARGET == HWY_AVX3
                    if constexpr (kBytePermutes) {
                        TurnScratchBlock24ByBytes<kBackwards>(runs + 16 * k, at, blockRows);
                        continue;
                    }
#endif
                    TurnScratchBlock24<kBackwards>(runs + 16 * k, at, blockRows);
                }
                for (int j = 0; j < 16; ++j) {
                    uint8_t* out = row0 + ptrdiff_t(y0 + 16 * b + j) * outStep + ptrdiff_t(x0) * 3;
                    for (ptrdiff_t line = 0; line < kOutBytes; line += 64) {
                        StoreLine<kStreamed>(rows[j] + line, out + line);
                    }
                }
            }
        }
    }
    if constexpr (kStreamed) {
        _mm_sfence();
    }
}

#if HWY_TARGET == HWY_AVX3
// TurnStaged24 with its blocks by byte permutes. The byte permutes inline only into functions
// compiled for VBMI, so this one takes in every call below it.
template <bool kBackwards, bool kStreamed>
VIMO_TARGET_VBMI __attribute__((flatten)) void TurnStaged24ByBytes(const uint8_t* origin, ptrdiff_t stepX,
                                                                 ptrdiff_t stepY, uint8_t* row0, ptrdiff_t outStep,
                                                                 int32_t left, int32_t top, int32_t width,
                                                                 int32_t height) {
    TurnStaged24<kBackwards, kStreamed, true>(origin, stepX, stepY, row0, outStep, left, top, width, height);
}
#endif
#endif
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

bool TurnWideBlocks(int32_t bytes, const uint8_t* origin, ptrdiff_t stepX, ptrdiff_t stepY, uint8_t* row0,
                    ptrdiff_t outStep, int32_t left, int32_t top, int32_t width, int32_t height, bool streamed) {
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX2
    VIMO_NOTE_VECTOR_LOOP();
    turn::lastTurnInWideBlocks = true;
#if HWY_TARGET == HWY_AVX3
    const bool byBytes = bytes == 3 && turn::bytePermutesAllowed && HasBytePermutes();
#else
    const bool byBytes = false;
#endif
    turn::lastTurnByBytePermutes = byBytes;
    auto strips = [&]<bool kBackwards, bool kStreamed>() {
        if (bytes == 4) {
            TurnWideTiles<kBackwards, kStreamed>(origin, stepX, stepY, row0, outStep, left, top, width, height);
#if HWY_TARGET == HWY_AVX3
        } else if (byBytes) {
            TurnStaged24ByBytes<kBackwards, kStreamed>(origin, stepX, stepY, row0, outStep, left, top, width, height);
#endif
        } else {
            TurnStaged24<kBackwards, kStreamed>(origin, stepX, stepY, row0, outStep, left, top, width, height);
        }
    };
    if (stepY < 0) {
        streamed ? strips.template operator()<true, true>() : strips.template operator()<true, false>();
    } else {
        streamed ? strips.template operator()<false, true>() : strips.template operator()<false, false>();
    }
    return true;
#else
    (void)bytes, (void)origin, (void)stepX, (void)stepY, (void)row0, (void)outStep, (void)left, (void)top,
        (void)width, (void)height, (void)streamed;
    return false;
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(TurnBlocks24);
HWY_EXPORT(TurnWideBlocks);

void TurnBlocks24Vector(const uint8_t* origin, ptrdiff_t stepX, ptrdiff_t stepY, uint8_t* row0, ptrdiff_t outStep,
                        int32_t width, int32_t height, int32_t tile) {
    HWY_DYNAMIC_DISPATCH(TurnBlocks24)(origin, stepX, stepY, row0, outStep, width, height, tile);
}

bool TurnWideBlocksVector(int32_t bytes, const uint8_t* origin, ptrdiff_t stepX, ptrdiff_t stepY, uint8_t* row0,
                          ptrdiff_t outStep, int32_t left, int32_t top, int32_t width, int32_t height, bool streamed) {
    return HWY_DYNAMIC_DISPATCH(TurnWideBlocks)(bytes, origin, stepX, stepY, row0, outStep, left, top, width, height,
                                                streamed);
}

}  // namespace vimo
#endif
