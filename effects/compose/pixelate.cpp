// Pixelation: checks (source 2, lock 3, selection 29, then pixelation 21), the copy of the whole
// receiver, then each block summed and written back in the result, row of blocks by row.
#include "effects/compose/pixelate.h"

#include <algorithm>

#include "effects/frame/registration.h"
#include "effects/pictures/operation_frame.h"
#include "effects/pictures/pixel_copy.h"

namespace vimo {

namespace {

REALpicture PixelateAccelerated(REALpicture source, REALobject rectangle, int32_t pixelation, bool) {
    return Pixelate(source, rectangle, pixelation);
}

const REALmethodDefinition kMethods[] = {
    {Routine(&Pixelate), nullptr, "Vimo_Pixelate(rect as Vimo_Rectangle, pixelation as integer) as picture"},
    {Routine(&PixelateAccelerated), nullptr,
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

template <typename Access>
void AverageBlocks(const LockedPicture& result, const Selection& selection, int32_t n, const Access& access) {
    for (int64_t y0 = selection.top; y0 <= selection.bottom; y0 += n) {
        const int32_t top = int32_t(y0);
        const int32_t bottom = int32_t(std::min<int64_t>(y0 + n, result.height()));  // exclusive
        for (int64_t x0 = selection.left; x0 <= selection.right; x0 += n) {
            const int32_t left = int32_t(x0);
            const int32_t right = int32_t(std::min<int64_t>(x0 + n, result.width()));  // exclusive
            uint64_t red = 0, green = 0, blue = 0;
            for (int32_t y = top; y < bottom; ++y) {
                const uint8_t* row = result.RowAddress(y);
                for (int32_t x = left; x < right; ++x) {
                    const uint32_t c = access.Read(row, x);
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
                    access.Write(row, x, average);
                }
            }
        }
    }
}

}  // namespace

std::span<const REALmethodDefinition> PixelateMethods() { return kMethods; }

void PixelateBlocksReference(const LockedPicture& result, const Selection& selection, int32_t n) {
    AverageBlocks(result, selection, n, CodecAccess{&result});
}

void PixelateBlocks(const LockedPicture& result, const Selection& selection, int32_t n) {
    const bool typed = WithSharedFormat(
        [&](auto format) { AverageBlocks(result, selection, n, TypedAccess<decltype(format)>{}); }, result);
    if (!typed) {
        PixelateBlocksReference(result, selection, n);
    }
}

REALpicture Pixelate(REALpicture sourcePicture, REALobject rectangle, int32_t pixelation) {
    LastError = kErrorNone;
    if (!PassChecks({{sourcePicture == nullptr, kErrorSourceNil}})) {
        return nullptr;
    }
    LockedPicture source;
    if (!LockSource(source, sourcePicture)) {
        return nullptr;
    }
    Selection selection;
    if (!ClipSelection(rectangle, source.width(), source.height(), &selection)) {
        LastError = kErrorInvalidSelection;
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
    CopyPicture(source, result);
    PixelateBlocks(result, selection, pixelation);
    return result.Detach();
}

}  // namespace vimo
