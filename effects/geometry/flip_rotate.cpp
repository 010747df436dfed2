// The flips and quarter turns: checks (source 2, rotation 22, the later one kept), the source
// locked (3), a result of the turned size (5), and one CopyOriented pass.
#include "effects/geometry/flip_rotate.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "effects/frame/routine.h"
#include "effects/geometry/checks_and_stages.h"
#include "effects/pictures/pixel_formats.h"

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
    for (int32_t top = 0; top < height; top += kTile) {
        const int32_t bottom = std::min(height, top + kTile);
        for (int32_t left = 0; left < width; left += kTile) {
            const int32_t count = std::min(width - left, kTile);
            for (int32_t y = top; y < bottom; ++y) {
                run(origin + ptrdiff_t(y) * stepY + ptrdiff_t(left) * stepX,
                    destination.RowAddress(y) + ptrdiff_t(left) * W::kBytes, count);
            }
        }
    }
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
