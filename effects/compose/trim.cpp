// Trimming: source 2, lock 3, the trim area (30) with 64-bit edges, a result of the area's size
// (5: the host refuses one too large), then row by row a copied middle between frame runs.
#include "effects/compose/trim.h"

#include <algorithm>
#include <cstring>

#include "effects/frame/rectangle.h"
#include "effects/frame/routine.h"
#include "effects/pictures/codecs.h"
#include "effects/pictures/operation_frame.h"

namespace vimo {

namespace {

const REALmethodDefinition kMethods[] = {
    {Routine<&Trim>(), nullptr, "Vimo_Trim(trim_rect as Vimo_Rectangle, frame_color as color) as picture"},
    {AcceleratedRoutine<&Trim>(), nullptr,
     "Vimo_Trim(trim_rect as Vimo_Rectangle, frame_color as color, accelerated as boolean) as picture"},
};

// The frame colour as the bytes of one result pixel.
struct FramePixel {
    uint8_t bytes[4];
    size_t count;
};

FramePixel FramePixelOf(const LockedPicture& result, uint32_t frame) {
    FramePixel pixel{{0, 0, 0, 0}, size_t(result.bytesPerPixel())};
    WriteColor(result, pixel.bytes, 0, frame);
    return pixel;
}

// Pixels [from, to) of a result row set to the frame pixel: one written, then doubled.
void FillRun(uint8_t* row, int64_t from, int64_t to, const FramePixel& pixel) {
    if (from >= to) {
        return;
    }
    uint8_t* start = row + ptrdiff_t(from) * ptrdiff_t(pixel.count);
    const size_t total = size_t(to - from) * pixel.count;
    std::memcpy(start, pixel.bytes, pixel.count);
    for (size_t done = pixel.count; done < total;) {
        const size_t n = std::min(done, total - done);
        std::memcpy(start + done, start, n);
        done += n;
    }
}

}  // namespace

std::span<const REALmethodDefinition> TrimMethods() { return kMethods; }

void TrimLoopReference(const LockedPicture& source, const LockedPicture& result, const TrimArea& area, uint32_t frame) {
    for (int32_t y = 0; y < result.height(); ++y) {
        uint8_t* out = result.RowAddress(y);
        const int64_t sy = area.top + y;
        for (int32_t x = 0; x < result.width(); ++x) {
            const int64_t sx = area.left + x;
            const bool inside = sy >= 0 && sy < source.height() && sx >= 0 && sx < source.width();
            WriteColor(result, out, x, inside ? ReadColor(source, source.RowAddress(int32_t(sy)), int32_t(sx)) : frame);
        }
    }
}

void TrimLoop(const LockedPicture& source, const LockedPicture& result, const TrimArea& area, uint32_t frame,
              RowStores stores) {
    const FramePixel pixel = FramePixelOf(result, frame);
    const int64_t width = result.width();
    // Result columns [first, last) show receiver columns left + x.
    const int64_t first = std::clamp<int64_t>(-area.left, 0, width);
    const int64_t last = std::clamp<int64_t>(source.width() - area.left, first, width);
    NoteLoopPath(LoopPath::Formats);  // the frame is filled typed; CopyRowPixels notes how rows copy
    // Bottom to top, the bitmaps' memory order, which the processor's prefetch follows best.
    for (int32_t y = result.height() - 1; y >= 0; --y) {
        uint8_t* out = result.RowAddress(y);
        const int64_t sy = area.top + y;
        if (sy < 0 || sy >= source.height() || first == last) {
            FillRun(out, 0, width, pixel);
            continue;
        }
        FillRun(out, 0, first, pixel);
        CopyRowPixels(source, source.RowAddress(int32_t(sy)), int32_t(area.left + first), result, out,
                      int32_t(first), int32_t(last - first), stores);
        FillRun(out, last, width, pixel);
    }
    FinishRows(stores);
}

REALpicture Trim(REALpicture sourcePicture, REALobject rectangle, uint32_t frameColor) {
    LastError = kErrorNone;
    if (!PassChecks({{sourcePicture == nullptr, kErrorSourceNil}})) {
        return nullptr;
    }
    LockedPicture source;
    if (!LockSource(source, sourcePicture)) {
        return nullptr;
    }
    TrimArea area{0, 0, source.width(), source.height()};
    if (const RectangleData* r = RectangleOf(rectangle)) {
        area = {r->left, r->top, r->width, r->height};
    }
    // left > right or top > bottom, with right = left + width − 1 and bottom = top + height − 1.
    if (area.width < 1 || area.height < 1) {
        LastError = kErrorInvalidTrimArea;
        return nullptr;
    }
    LockedPicture result;
    if (!LockNewResult(result, int32_t(area.width), int32_t(area.height), RaisedDepth(source.bitCount()))) {
        LastError = kErrorResultLock;
        return nullptr;
    }
    // Through the caches at every size: over a new picture, already white, rows copied plainly ran
    // 4-17% faster than rows streamed past the caches, at 24 and 32 bits, in fresh and in reused
    // memory alike (4096 x 4096, alternating runs of each).
    TrimLoop(source, result, area, frameColor & 0xFFFFFF, RowStores::Cached);
    return result.Detach();
}

}  // namespace vimo
