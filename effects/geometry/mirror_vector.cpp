// The mirrored rows' vector loops, compiled once for each of Highway's targets: 24-bit pixels
// read as three byte planes, each plane reversed, and written back interleaved; 32-bit pixels as
// words reversed.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/geometry/mirror_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "effects/geometry/mirror_vector.h"
#include "effects/pictures/vector_kernel.h"

HWY_BEFORE_NAMESPACE();
namespace vimo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

int32_t MirrorRow24(const uint8_t* HWY_RESTRICT last, uint8_t* HWY_RESTRICT out, int32_t count) {
#if HWY_TARGET == HWY_SCALAR
    // One pixel a vector: the caller's loop is the same.
    (void)last;
    (void)out;
    (void)count;
    return 0;
#else
    const hn::ScalableTag<uint8_t> d;
    const hn::Repartition<uint64_t, decltype(d)> words;
    const int32_t n = int32_t(hn::Lanes(d));
    // Bytes reversed as the words reversed, then the bytes within each word.
    alignas(16) static constexpr uint8_t kWithinWords[16] = {7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8};
    const auto within = hn::LoadDup128(d, kWithinWords);
    auto reverse = [&](hn::Vec<decltype(d)> v) {
        return hn::TableLookupBytes(hn::BitCast(d, hn::Reverse(words, hn::BitCast(words, v))), within);
    };
    int32_t x = 0;
    for (; count - x >= n; x += n) {
        hn::Vec<decltype(d)> blue, green, red;
        hn::LoadInterleaved3(d, last - ptrdiff_t(x + n - 1) * 3, blue, green, red);
        hn::StoreInterleaved3(reverse(blue), reverse(green), reverse(red), d,
                              out + ptrdiff_t(x) * 3);
    }
    return x;
#endif
}

int32_t MirrorRow32(const uint8_t* HWY_RESTRICT last, uint8_t* HWY_RESTRICT out, int32_t count) {
    const hn::ScalableTag<uint32_t> d;
    const int32_t n = int32_t(hn::Lanes(d));
    int32_t x = 0;
    for (; count - x >= n; x += n) {
        const auto words = hn::LoadU(d, reinterpret_cast<const uint32_t*>(last - ptrdiff_t(x + n - 1) * 4));
        hn::StoreU(hn::Reverse(d, words), d, reinterpret_cast<uint32_t*>(out + ptrdiff_t(x) * 4));
    }
    return x;
}

int32_t MirrorRow(int32_t bytes, const uint8_t* last, uint8_t* out, int32_t count) {
    VIMO_NOTE_VECTOR_LOOP();
    return bytes == 4 ? MirrorRow32(last, out, count) : MirrorRow24(last, out, count);
}

}  // namespace HWY_NAMESPACE
}  // namespace vimo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vimo {

HWY_EXPORT(MirrorRow);

int32_t MirrorRowVector(int32_t bytes, const uint8_t* last, uint8_t* out, int32_t count) {
    return HWY_DYNAMIC_DISPATCH(MirrorRow)(bytes, last, out, count);
}

}  // namespace vimo
#endif
