// Pixelation: checks (source 2, lock 3, selection 29, then pixelation 21), the copy of the whole
// receiver, then each block summed and written back in the result, row of blocks by row.
#include "effects/compose/pixelate.h"

#include <algorithm>

#include "effects/frame/routine.h"
#include "effects/pictures/operation_frame.h"
#include "effects/pictures/pixel_copy.h"

namespace vimo {

namespace {

const REALmethodDefinition kMethods[] = {
    {Routine<&Pixelate>(), nullptr, "Vimo_Pixelate(rect as Vimo_Rectangle, pixelation as integer) as picture"},
    {AcceleratedRoutine<&Pixelate>(), nullptr,
     "Vimo_Pixelate(rect as Vimo_Rectangle, pixelation as integer, accelerated as boolean) as picture"},
};

// Pixels of the result read and written in one fixed format.
template <typename D>
struct TypedAccess {
    uint32_t Read(const uint8_t* row, int32_t x) const { return D::Read(row + ptrdiff_t(x) * D::kBytes); }
    void Write(uint8_t* row, int32_t x, uint32_t colour) const { D::Write(row + ptrdiff_t(x) * D::kBytes, colour); }
};

// Pixels of the result through the codecs.
struct CodecAccess {
    const LockedPicture* picture;
    uint32_t Read(const uint8_t* row, int32_t x) const { return ReadColor(*picture, row, x); }
    void Write(uint8_t* row, int32_t x, uint32_t colour) const { WriteColor(*picture, row, x, colour); }
};

// The blocks' extent: columns selection.left .. right − 1 and rows selection.top .. bottom − 1,
// the last block clipped to the picture.
struct BlockArea {
    int32_t right;
    int32_t bottom;
};

BlockArea AreaOf(const Selection& s, int32_t n, int32_t width, int32_t height) {
    const int64_t lastLeft = s.left + int64_t(s.right - s.left) / n * n;
    const int64_t lastTop = s.top + int64_t(s.bottom - s.top) / n * n;
    return {int32_t(std::min<int64_t>(lastLeft + n, width)), int32_t(std::min<int64_t>(lastTop + n, height))};
}

// Each block summed from `in` (pixels as `read` gives them) and its average written into `out`.
template <typename In, typename Out>
void AverageBlocks(const LockedPicture& source, const In& read, const LockedPicture& result, const Out& write,
                   const Selection& selection, int32_t n) {
    const BlockArea area = AreaOf(selection, n, result.width(), result.height());
    for (int64_t y0 = selection.top; y0 <= selection.bottom; y0 += n) {
        const int32_t top = int32_t(y0);
        const int32_t bottom = int32_t(std::min<int64_t>(y0 + n, area.bottom));  // exclusive
        for (int64_t x0 = selection.left; x0 <= selection.right; x0 += n) {
            const int32_t left = int32_t(x0);
            const int32_t right = int32_t(std::min<int64_t>(x0 + n, area.right));  // exclusive
            uint64_t red = 0, green = 0, blue = 0;
            for (int32_t y = top; y < bottom; ++y) {
                const uint8_t* row = source.RowAddress(y);
                for (int32_t x = left; x < right; ++x) {
                    const uint32_t c = read.Read(row, x);
                    red += (c >> 16) & 255;
                    green += (c >> 8) & 255;
                    blue += c & 255;
                }
            }
            // The block holds at least its first pixel.
            const uint64_t count = uint64_t(right - left) * uint64_t(bottom - top);
            const uint32_t average =
                uint32_t(red / count) << 16 | uint32_t(green / count) << 8 | uint32_t(blue / count);
            for (int32_t y = top; y < bottom; ++y) {
                uint8_t* row = result.RowAddress(y);
                for (int32_t x = left; x < right; ++x) {
                    write.Write(row, x, average);
                }
            }
        }
    }
}

// Source and result of one format F: the pixels outside the blocks copied, the blocks averaged
// from the source.
template <typename F>
void PixelateTyped(const LockedPicture& source, const LockedPicture& result, const Selection& selection, int32_t n) {
    const BlockArea area = AreaOf(selection, n, result.width(), result.height());
    for (int32_t y = 0; y < result.height(); ++y) {
        const uint8_t* in = source.RowAddress(y);
        uint8_t* out = result.RowAddress(y);
        if (y < selection.top || y >= area.bottom) {
            loops::CopyRun<F, F>(in, out, 0, result.width());
            continue;
        }
        loops::CopyRun<F, F>(in, out, 0, selection.left);
        loops::CopyRun<F, F>(in, out, area.right, result.width());
    }
    AverageBlocks(source, TypedAccess<F>{}, result, TypedAccess<F>{}, selection, n);
}

}  // namespace

std::span<const REALmethodDefinition> PixelateMethods() { return kMethods; }

void PixelateLoopReference(const LockedPicture& source, const LockedPicture& result, const Selection& selection,
                           int32_t n) {
    for (int32_t y = 0; y < result.height(); ++y) {
        CopyPixelsReference(source, source.RowAddress(y), 0, result, result.RowAddress(y), 0, result.width());
    }
    AverageBlocks(result, CodecAccess{&result}, result, CodecAccess{&result}, selection, n);
}

void PixelateLoop(const LockedPicture& source, const LockedPicture& result, const Selection& selection, int32_t n) {
    if (WithSharedFormat([&](auto format) { PixelateTyped<decltype(format)>(source, result, selection, n); }, source,
                         result)) {
        return;
    }
    // Other formats: the copy converted to the result's format, its blocks averaged in place.
    CopyPicture(source, result);
    if (!WithSharedFormat(
            [&](auto format) {
                using D = decltype(format);
                AverageBlocks(result, TypedAccess<D>{}, result, TypedAccess<D>{}, selection, n);
            },
            result)) {
        AverageBlocks(result, CodecAccess{&result}, result, CodecAccess{&result}, selection, n);
    }
}

REALpicture Pixelate(REALpicture sourcePicture, REALobject rectangle, int32_t pixelation) {
    LastError = kErrorNone;
    if (!PassChecks({{sourcePicture == nullptr, kErrorSourceNil}})) {
        return nullptr;
    }
    LockedPicture source;
    Selection selection;
    if (!LockSelectedSource(source, sourcePicture, rectangle, &selection)) {
        return nullptr;
    }
    if (pixelation < 1) {
        LastError = kErrorPixelation;
        return nullptr;
    }
    LockedPicture result;
    if (!LockRaisedResult(result, source)) {
        return nullptr;
    }
    PixelateLoop(source, result, selection, pixelation);
    return result.Detach();
}

}  // namespace vimo
