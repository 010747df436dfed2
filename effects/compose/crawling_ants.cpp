// Crawling ants: source 2, lock 3, then the selection (29), the size (37) and the state (38) all
// checked, the last failure's code left; then a copy of the receiver and the outline over it.
#include "effects/compose/crawling_ants.h"

#include "effects/frame/routine.h"
#include "effects/pictures/codecs.h"
#include "effects/pictures/operation_frame.h"

namespace vimo {

namespace {

const REALmethodDefinition kMethods[] = {
    {Routine<&CrawlingAnts>(), nullptr,
     "Vimo_CrawlingAnts(rect as Vimo_Rectangle, ant_color as color, shadow_color as color, ant_size as integer, "
     "ant_state as integer) as picture"},
    {AcceleratedRoutine<&CrawlingAnts>(), nullptr,
     "Vimo_CrawlingAnts(rect as Vimo_Rectangle, ant_color as color, shadow_color as color, ant_size as integer, "
     "ant_state as integer, accelerated as boolean) as picture"},
};

// A walk along the outline: the colour of the current counter, then the next counter.
class AntCounter {
public:
    explicit AntCounter(const AntPattern& pattern) : pattern_(pattern), counter_(pattern.state) {}
    uint32_t Next() {
        const uint32_t colour = counter_ < pattern_.size ? pattern_.ant : pattern_.shadow;
        counter_ = counter_ == 0 ? 2 * pattern_.size - 1 : counter_ - 1;
        return colour;
    }

private:
    const AntPattern& pattern_;
    int64_t counter_;
};

void DrawRow(const LockedPicture& result, int32_t y, int32_t from, int32_t to, AntCounter& counter) {
    uint8_t* row = result.RowAddress(y);
    for (int32_t x = from; x <= to; ++x) {
        WriteColor(result, row, x, counter.Next());
    }
}

void DrawColumn(const LockedPicture& result, int32_t x, int32_t from, int32_t to, AntCounter& counter) {
    for (int32_t y = from; y <= to; ++y) {
        WriteColor(result, result.RowAddress(y), x, counter.Next());
    }
}

}  // namespace

std::span<const REALmethodDefinition> CrawlingAntsMethods() { return kMethods; }

void DrawAnts(const LockedPicture& result, const Selection& s, const AntPattern& pattern) {
    AntCounter a(pattern);
    DrawRow(result, s.top, s.left, s.right, a);
    DrawColumn(result, s.right, s.top, s.bottom, a);
    AntCounter b(pattern);
    DrawColumn(result, s.left, s.top, s.bottom, b);
    DrawRow(result, s.bottom, s.left, s.right, b);
}

void CrawlingAntsLoop(const LockedPicture& source, const LockedPicture& result, const Selection& selection,
                      const AntPattern& pattern, RowStores stores) {
    // Bottom to top, the bitmaps' memory order, which the processor's prefetch follows best.
    for (int32_t y = result.height() - 1; y >= 0; --y) {
        CopyRowPixels(source, source.RowAddress(y), 0, result, result.RowAddress(y), 0, result.width(), stores);
    }
    FinishRows(stores);
    DrawAnts(result, selection, pattern);
}

void CrawlingAntsLoopReference(const LockedPicture& source, const LockedPicture& result, const Selection& selection,
                               const AntPattern& pattern) {
    for (int32_t y = 0; y < result.height(); ++y) {
        CopyPixelsReference(source, source.RowAddress(y), 0, result, result.RowAddress(y), 0, result.width());
    }
    DrawAnts(result, selection, pattern);
}

REALpicture CrawlingAnts(REALpicture sourcePicture, REALobject rectangle, uint32_t antColor, uint32_t shadowColor,
                         int32_t antSize, int32_t antState) {
    LastError = kErrorNone;
    if (!PassChecks({{sourcePicture == nullptr, kErrorSourceNil}})) {
        return nullptr;
    }
    LockedPicture source;
    if (!LockSource(source, sourcePicture)) {
        return nullptr;
    }
    bool ok = true;
    Selection selection;
    if (!ClipSelection(rectangle, source.width(), source.height(), &selection)) {
        LastError = kErrorInvalidSelection;
        ok = false;
    }
    if (antSize < 1) {
        LastError = kErrorAntSize;
        ok = false;
    } else if (antState < 0 || int64_t(antState) >= 2 * int64_t(antSize)) {
        LastError = kErrorAntState;
        ok = false;
    }
    LockedPicture result;
    if (!ok || !LockRaisedResult(result, source)) {
        return nullptr;
    }
    // Through the caches at every size: over the new white picture, rows copied plainly ran faster
    // than rows streamed past the caches (4096 x 4096, 24 and 32 bits, fresh or reused memory).
    CrawlingAntsLoop(source, result, selection, AntPattern{antSize, antState, antColor & 0xFFFFFF, shadowColor & 0xFFFFFF},
                     RowStores::Cached);
    return result.Detach();
}

}  // namespace vimo
