// The flips and quarter turns: checks (source 2, rotation 22, the later one kept), the source
// locked (3), a result of the turned size (5), and one CopyOriented pass.
#include "effects/geometry/flip_rotate.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "effects/frame/routine.h"
#include "effects/geometry/checks_and_stages.h"
#include "effects/pictures/pixel_formats.h"
#include "effects/pictures/vector_level.h"

#ifdef VIMO_HAVE_HWY
#include "effects/pictures/row_copy.h"
#include "effects/geometry/mirror_vector.h"
#include "effects/geometry/turn_vector.h"
#endif

namespace vimo {

namespace {

// The source pixel of destination (0, 0) and the source steps per destination column and row.
struct Walk {
    int32_t x0, y0;
    int32_t xdx, xdy;
    int32_t ydx, ydy;
};

Walk WalkOf(Orientation orientation, int32_t sw, int32_t sh) {
    switch (orientation) {
        case Orientation::Identity: return {0, 0, 1, 0, 0, 1};
        case Orientation::MirrorHorizontal: return {sw - 1, 0, -1, 0, 0, 1};
        case Orientation::MirrorVertical: return {0, sh - 1, 1, 0, 0, -1};
        case Orientation::Rotate180: return {sw - 1, sh - 1, -1, 0, 0, -1};
        case Orientation::RotateClockwise: return {0, sh - 1, 0, -1, 1, 0};
        case Orientation::Transverse: return {sw - 1, sh - 1, 0, -1, -1, 0};
        case Orientation::Transpose: return {0, 0, 0, 1, 1, 0};
        case Orientation::RotateCounterClockwise: return {sw - 1, 0, 0, 1, -1, 0};
    }
    return {0, 0, 1, 0, 0, 1};
}

bool SwapsSides(Orientation orientation) { return orientation >= Orientation::RotateClockwise; }

// Whether the destination has the size the orientation needs (else nothing is drawn).
bool SizesFit(const LockedPicture& source, const LockedPicture& destination, Orientation orientation) {
    if (!source.locked() || !destination.locked()) {
        return false;
    }
    const bool swapped = SwapsSides(orientation);
    return destination.width() == (swapped ? source.height() : source.width()) &&
           destination.height() == (swapped ? source.width() : source.height());
}

// Pixels travel byte for byte between these pairs, so a straight run is one memcpy.
template <typename R, typename W>
constexpr bool kExactCopy = std::is_same_v<R, W> && !std::is_same_v<R, Pixel16>;

// Destination tiles of kTile × kTile pixels keep a quarter turn's source columns in cache.
constexpr int32_t kTile = 8;

// A turn between pictures of one format of 3 or 4 bytes a pixel goes in blocks of 4 × 4 pixels
// within tiles of kBlockTile × kBlockTile: block (i, j) of the destination is pixel j of the
// i-th run of four source pixels, the runs lying side by side in source rows.
constexpr int32_t kBlockTile = 128;

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// One 4 × 4 block of 32-bit pixels: destination row j at out + j × outStep takes pixel j of the
// runs at in + i × stepX (i = 0..3); a run read backwards (kBackwards) starts at its last pixel.
template <bool kBackwards>
inline void TurnBlock32(const uint8_t* in, ptrdiff_t stepX, uint8_t* out, ptrdiff_t outStep) {
    __m128i run[4];
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * stepX - (kBackwards ? 12 : 0)));
        run[i] = kBackwards ? _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)) : v;
    }
    const __m128i low01 = _mm_unpacklo_epi32(run[0], run[1]);
    const __m128i low23 = _mm_unpacklo_epi32(run[2], run[3]);
    const __m128i high01 = _mm_unpackhi_epi32(run[0], run[1]);
    const __m128i high23 = _mm_unpackhi_epi32(run[2], run[3]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi64(low01, low23));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + outStep), _mm_unpackhi_epi64(low01, low23));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * outStep), _mm_unpacklo_epi64(high01, high23));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * outStep), _mm_unpackhi_epi64(high01, high23));
}

// The same for 24-bit pixels, each run of four read as its 12 bytes and each destination row
// written as its 12, so that nothing outside the pixels is touched.
template <bool kBackwards>
inline void TurnBlock24(const uint8_t* in, ptrdiff_t stepX, uint8_t* out, ptrdiff_t outStep) {
    uint32_t pixel[4][4];  // [run][pixel of the run, in destination order]
    for (int i = 0; i < 4; ++i) {
        const uint8_t* at = in + i * stepX - (kBackwards ? 9 : 0);
        const uint64_t low = Load64(at);
        const uint32_t high = Load32(at + 8);
        const uint32_t stored[4] = {uint32_t(low) & 0xFFFFFF, uint32_t(low >> 24) & 0xFFFFFF,
                                    uint32_t(low >> 48) | (high & 0xFF) << 16, high >> 8};
        for (int j = 0; j < 4; ++j) {
            pixel[i][j] = stored[kBackwards ? 3 - j : j];
        }
    }
    for (int j = 0; j < 4; ++j) {
        const uint64_t low = uint64_t(pixel[0][j]) | uint64_t(pixel[1][j]) << 24 | uint64_t(pixel[2][j]) << 48;
        const uint32_t high = pixel[2][j] >> 16 | pixel[3][j] << 8;
        std::memcpy(out + j * outStep, &low, 8);
        std::memcpy(out + j * outStep + 8, &high, 4);
    }
}

// Every whole 4 × 4 block of the destination's top-left [0, width & ~3) × [0, height & ~3), a tile
// at a time; `origin` is the source pixel of destination (0, 0), `stepX` (± a row) and `stepY`
// (± a pixel) the source steps per destination column and row.
template <int kBytes>
void TurnInBlocks(const uint8_t* origin, ptrdiff_t stepX, ptrdiff_t stepY, const LockedPicture& destination) {
    const int32_t width = destination.width() & ~3;
    const int32_t height = destination.height() & ~3;
    const ptrdiff_t outStep = destination.height() > 1 ? destination.RowAddress(1) - destination.RowAddress(0) : 0;
#ifdef VIMO_HAVE_HWY
    if (kBytes == 3 && VectorLevelInUse() != VectorLevel::kSse2) {
        TurnBlocks24Vector(origin, stepX, stepY, destination.RowAddress(0), outStep, width, height, kBlockTile);
        return;
    }
#endif
    auto blocks = [&]<bool kBackwards>(std::bool_constant<kBackwards>) {
        for (int32_t top = 0; top < height; top += kBlockTile) {
            const int32_t bottom = std::min(height, top + kBlockTile);
            for (int32_t left = 0; left < width; left += kBlockTile) {
                const int32_t right = std::min(width, left + kBlockTile);
                for (int32_t y = top; y < bottom; y += 4) {
                    uint8_t* out = destination.RowAddress(y);
                    const uint8_t* in = origin + ptrdiff_t(y) * stepY;
                    for (int32_t x = left; x < right; x += 4) {
                        if constexpr (kBytes == 4) {
                            TurnBlock32<kBackwards>(in + ptrdiff_t(x) * stepX, stepX, out + ptrdiff_t(x) * 4, outStep);
                        } else {
                            TurnBlock24<kBackwards>(in + ptrdiff_t(x) * stepX, stepX, out + ptrdiff_t(x) * 3, outStep);
                        }
                    }
                }
            }
        }
    };
    if (stepY > 0) {
        blocks(std::false_type{});
    } else {
        blocks(std::true_type{});
    }
}

#ifdef VIMO_HAVE_HWY
// The first of `count` destination columns (or rows) from which `address(i)` lies on a cache
// line, or 0 when none does.
template <typename Address>
int32_t FirstOnALine(int32_t count, Address address) {
    for (int32_t i = 0; i < count; ++i) {
        if (address(i) % 64 == 0) {
            return i;
        }
    }
    return 0;
}

// A turn where the processor has AVX2 or AVX-512, in 16 × 16 blocks written as whole cache
// lines: the block grid starts where destination rows' parts (and 32-bit runs) begin on a line,
// when the strides keep every row on one alignment, and the frame it leaves goes by `tiles`. A destination larger than the caches whose parts start lines is stored past them.
// False, with nothing drawn, for pictures too small for the blocks and below those levels.
template <int kBytes, typename Tiles>
bool TurnInWideBlocks(const uint8_t* origin, ptrdiff_t stepX, ptrdiff_t stepY, const LockedPicture& destination,
                      const Tiles& tiles) {
    // A strip of 32-bit blocks is 16 columns, one line a row; of 24-bit ones 64, three lines.
    constexpr int32_t kStrip = kBytes == 4 ? 16 : 64;
    const int32_t width = destination.width();
    const int32_t height = destination.height();
    if (VectorLevelInUse() < VectorLevel::kAvx2 || width < 2 * kStrip || height < 32) {
        return false;
    }
    uint8_t* row0 = destination.RowAddress(0);
    const ptrdiff_t outStep = destination.RowAddress(1) - row0;
    const uintptr_t firstRow = reinterpret_cast<uintptr_t>(row0);
    const int32_t left =
        outStep % 64 == 0 ? FirstOnALine(kStrip, [&](int32_t x) { return firstRow + uintptr_t(kBytes) * x; }) : 0;
    const bool lines = outStep % 64 == 0 && (firstRow + uintptr_t(kBytes) * uint32_t(left)) % 64 == 0;
    const int32_t blockWidth = (width - left) / kStrip * kStrip;
    const bool streamed = lines && RowStoresFor(destination) == RowStores::Streamed;
    // 32-bit runs are read straight from the source: their grid starts where they begin a line. A
    // backward run is read from its last pixel in memory.
    const uintptr_t runs = reinterpret_cast<uintptr_t>(origin) - (stepY < 0 ? 15 * kBytes : 0);
    const int32_t top = kBytes == 4 && stepX % 64 == 0
                            ? FirstOnALine(16, [&](int32_t y) { return runs + uintptr_t(ptrdiff_t(y) * stepY); })
                            : 0;
    const int32_t blockHeight = (height - top) & ~15;
    if (!TurnWideBlocksVector(kBytes, origin, stepX, stepY, row0, outStep, left, top, blockWidth, blockHeight,
                              streamed)) {
        return false;
    }
    tiles(0, top, 0, width);
    tiles(top, top + blockHeight, 0, left);
    tiles(top, top + blockHeight, left + blockWidth, width);
    tiles(top + blockHeight, height, 0, width);
    return true;
}
#endif

template <typename R, typename W>
void OrientedLoop(const R& reader, const LockedPicture& source, const LockedPicture& destination, const Walk& walk) {
    constexpr ptrdiff_t bytes = R::kBytes;
    const ptrdiff_t stride = source.stride();
    // One source row down is one stored row back: rows are stored bottom-up.
    const ptrdiff_t stepX = walk.xdx * bytes - walk.xdy * stride;
    const ptrdiff_t stepY = walk.ydx * bytes - walk.ydy * stride;
    const uint8_t* origin = source.RowAddress(walk.y0) + ptrdiff_t(walk.x0) * bytes;
    const int32_t width = destination.width();
    const int32_t height = destination.height();
    auto run = [&](const uint8_t* in, uint8_t* out, int32_t count) {
        if constexpr (kExactCopy<R, W>) {
            if (stepX == bytes) {
                std::memcpy(out, in, size_t(count) * size_t(bytes));
                return;
            }
#ifdef VIMO_HAVE_HWY
            if constexpr (bytes == 3 || bytes == 4) {
                if (stepX == -bytes && VectorLevelInUse() != VectorLevel::kSse2) {
                    const int32_t done = MirrorRowVector(bytes, in, out, count);
                    in -= ptrdiff_t(done) * bytes;
                    out += ptrdiff_t(done) * bytes;
                    count -= done;
                }
            }
#endif
            if constexpr (bytes == 4) {
                if (stepX == -4) {
                    // A mirrored run of whole words.
                    for (int32_t x = 0; x < count; ++x) {
                        uint32_t word;
                        std::memcpy(&word, in - ptrdiff_t(x) * 4, 4);
                        std::memcpy(out + ptrdiff_t(x) * 4, &word, 4);
                    }
                    return;
                }
            }
        }
        for (int32_t x = 0; x < count; ++x) {
            W::Write(out + ptrdiff_t(x) * W::kBytes, reader.Read(in + ptrdiff_t(x) * stepX));
        }
    };
    if (walk.xdy == 0) {
        for (int32_t y = 0; y < height; ++y) {
            run(origin + ptrdiff_t(y) * stepY, destination.RowAddress(y), width);
        }
        return;
    }
    // Destination rows [top, bottom) and columns [left, right) run by run, in tiles.
    auto tiles = [&](int32_t top, int32_t bottom, int32_t left, int32_t right) {
        for (int32_t tileTop = top; tileTop < bottom; tileTop += kTile) {
            const int32_t tileBottom = std::min(bottom, tileTop + kTile);
            for (int32_t tileLeft = left; tileLeft < right; tileLeft += kTile) {
                const int32_t count = std::min(right - tileLeft, kTile);
                for (int32_t y = tileTop; y < tileBottom; ++y) {
                    run(origin + ptrdiff_t(y) * stepY + ptrdiff_t(tileLeft) * stepX,
                        destination.RowAddress(y) + ptrdiff_t(tileLeft) * W::kBytes, count);
                }
            }
        }
    };
    // The blocks first, then what they leave: the columns right of the last whole block, and
    // the rows below the last, in tiles.
    int32_t firstRow = 0;
    if constexpr (kExactCopy<R, W> && (bytes == 3 || bytes == 4)) {
#ifdef VIMO_HAVE_HWY
        if (TurnInWideBlocks<bytes>(origin, stepX, stepY, destination, tiles)) {
            return;
        }
#endif
        TurnInBlocks<bytes>(origin, stepX, stepY, destination);
        const int32_t blockWidth = width & ~3;
        firstRow = height & ~3;
        tiles(0, firstRow, blockWidth, width);
    }
    tiles(firstRow, height, 0, width);
}

// The table of the orientations: [rotation][flip_h + 2 × flip_v].
constexpr Orientation kOrientations[4][4] = {
    {Orientation::Identity, Orientation::MirrorHorizontal, Orientation::MirrorVertical, Orientation::Rotate180},
    {Orientation::RotateClockwise, Orientation::Transverse, Orientation::Transpose,
     Orientation::RotateCounterClockwise},
    {Orientation::Rotate180, Orientation::MirrorVertical, Orientation::MirrorHorizontal, Orientation::Identity},
    {Orientation::RotateCounterClockwise, Orientation::Transpose, Orientation::Transverse,
     Orientation::RotateClockwise},
};

const REALmethodDefinition kMethods[] = {
    {Routine<&FlipRotate>(), nullptr,
     "Vimo_FlipRotate(flip_h as boolean, flip_v as boolean, rotation as integer) as picture"},
    {AcceleratedRoutine<&FlipRotate>(), nullptr,
     "Vimo_FlipRotate(flip_h as boolean, flip_v as boolean, rotation as integer, accelerated as boolean) as picture"},
};

}  // namespace

std::span<const REALmethodDefinition> FlipRotateMethods() { return kMethods; }

void CopyOriented(const LockedPicture& source, const LockedPicture& destination, Orientation orientation) {
    if (!SizesFit(source, destination, orientation)) {
        return;
    }
    const Walk walk = WalkOf(orientation, source.width(), source.height());
    const bool done = WithFormats(source, destination, [&](const auto& reader, auto writer) {
        OrientedLoop<std::decay_t<decltype(reader)>, decltype(writer)>(reader, source, destination, walk);
    });
    if (!done) {
        CopyOrientedReference(source, destination, orientation);
    }
}

void CopyOrientedReference(const LockedPicture& source, const LockedPicture& destination, Orientation orientation) {
    if (!SizesFit(source, destination, orientation)) {
        return;
    }
    const Walk walk = WalkOf(orientation, source.width(), source.height());
    for (int32_t y = 0; y < destination.height(); ++y) {
        uint8_t* out = destination.RowAddress(y);
        for (int32_t x = 0; x < destination.width(); ++x) {
            const int32_t sx = walk.x0 + x * walk.xdx + y * walk.ydx;
            const int32_t sy = walk.y0 + x * walk.xdy + y * walk.ydy;
            WriteColor(destination, out, x, ReadColor(source, source.RowAddress(sy), sx));
        }
    }
}

REALpicture FlipRotate(REALpicture sourcePicture, bool flipH, bool flipV, int32_t rotation) {
    LastError = kErrorNone;
    if (!PassEveryCheck({{sourcePicture == nullptr, kErrorSourceNil}, {rotation < 0 || rotation > 3, kErrorRotation}})) {
        return nullptr;
    }
    LockedPicture source;
    if (!LockSource(source, sourcePicture)) {
        return nullptr;
    }
    const bool turned = rotation % 2 == 1;
    LockedPicture result;
    if (!LockNewResult(result, turned ? source.height() : source.width(), turned ? source.width() : source.height(),
                       RaisedDepth(source.bitCount()))) {
        LastError = kErrorResultLock;
        return nullptr;
    }
    CopyOriented(source, result, kOrientations[rotation][int(flipH) + 2 * int(flipV)]);
    return result.Detach();
}

}  // namespace vimo
