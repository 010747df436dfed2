// The 24-bit quarter turns' vector loops, compiled once for each of Highway's x86 targets: a
// block's four runs of four source pixels read as their twelve bytes each, widened to a word a
// pixel by a byte shuffle, transposed as words, packed back to twelve bytes a destination row and
// written as exactly those bytes.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/geometry/turn_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>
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

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(TurnBlocks24);

void TurnBlocks24Vector(const uint8_t* origin, ptrdiff_t stepX, ptrdiff_t stepY, uint8_t* row0, ptrdiff_t outStep,
                        int32_t width, int32_t height, int32_t tile) {
    HWY_DYNAMIC_DISPATCH(TurnBlocks24)(origin, stepX, stepY, row0, outStep, width, height, tile);
}

}  // namespace vimo
#endif
