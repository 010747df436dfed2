// Host pictures: the built-in class "Picture" over a packed DIB in a global-memory handle,
// its creation (checked before anything is allocated, always fully initialised), its mask,
// description locks and faults, and the picture routines the plug-ins resolve.
#include "runtime/pictures.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/extensions.h"
#include "runtime/objects.h"
#include "runtime/pictures_data.h"
#include "runtime/routines.h"

namespace rt {
namespace {

constexpr int32_t kWrongPictureType = 1;  // what a WrongType fault reports instead of 5

size_t g_outstandingLocks = 0;
size_t g_unbalancedUnlocks = 0;
int g_failCreations = 0;
int g_creationsBeforeFailing = -1;  // a failPictureCreationAfter fault: creations still let through
int g_creationsBeforeLockFault = -1;  // a failPictureLockAfter fault: creations still made lockable
size_t g_streamedFills = 0;
size_t g_livePictures = 0;
size_t g_peakLivePictures = 0;
uint64_t g_livePictureBytes = 0;
uint64_t g_pictureMemoryLimit = kDefaultPictureMemoryLimit;

void DestroyPicture(void* memory) {
    PictureData* data = static_cast<PictureData*>(memory);
    --g_livePictures;
    if (data->fault == LockFault::HandleWontLock) {
        PlatformSetGlobalLockRefused(data->dib, FALSE);  // the handle's size and block as they were
    }
    g_livePictureBytes -= GlobalSize(data->dib);
    GlobalFree(data->dib);
    ReleaseObject(data->mask);
}

ClassInfo* PictureClass() {
    static ClassInfo* const cls = BuiltinClass("Picture", sizeof(PictureData), &DestroyPicture);
    return cls;
}

// A failNextPictureCreations fault in force: it takes one creation.
bool CreationRefused() {
    if (g_failCreations > 0) {
        --g_failCreations;
        return true;
    }
    if (g_creationsBeforeFailing >= 0) {
        return g_creationsBeforeFailing-- == 0;
    }
    return false;
}

bool g_refusedPending = false;
RefusedPicture g_refused;

// The bytes of one stored row of a new picture: white for 16/24/32 bits, index 0 otherwise;
// the row's padding stays zero.
void FillBlankRow(uint8_t* row, const DibLayout& layout) {
    std::memset(row, 0, layout.stride);
    if (layout.bitCount < 16) {
        return;
    }
    static const uint8_t kWhite16[] = {0xFF, 0x7F};
    static const uint8_t kWhite32[] = {0xFF, 0xFF, 0xFF, 0x00};
    const size_t width = size_t(layout.width);
    if (layout.bitCount == 24) {
        std::memset(row, 0xFF, width * 3);
        return;
    }
    const uint8_t* white = layout.bitCount == 16 ? kWhite16 : kWhite32;
    const size_t bytes = size_t(layout.bitCount / 8);
    for (size_t x = 0; x < width; ++x) {
        std::memcpy(row + x * bytes, white, bytes);
    }
}

// Streaming stores fill whole 64-byte lines: a line written partly by plain stores is first read
// from memory, and the streamed part of it waits for that.
constexpr size_t kLine = 64;

// The bytes of a new picture's rows repeat with the period of one stored row. Short rows are
// repeated to at least this many bytes, so that each run of lines between two wraps is long.
constexpr size_t kShortestPeriod = 4096;

// One period of the rows' bytes (whole blank rows, at least kShortestPeriod bytes) followed by its
// first kLine bytes again, so that a line of the rows starting anywhere within the period is one
// contiguous piece of it.
std::vector<uint8_t> RepeatedBlankRows(const DibLayout& layout) {
    const size_t stride = layout.stride;
    const size_t period = (kShortestPeriod + stride - 1) / stride * stride;
    std::vector<uint8_t> pattern(period + kLine);
    FillBlankRow(pattern.data(), layout);
    for (size_t i = stride; i < pattern.size(); ++i) {
        pattern[i] = pattern[i - stride];
    }
    return pattern;
}

// `lines` whole lines from `from` to the line-aligned `to`, past the caches where the processor
// has streaming stores. A loop of one 16-byte store a turn kept up with memory only at some
// placements in the code (20 against 30 GB/s at the others); four a turn keep up at every one.
void StreamLines(uint8_t* to, const uint8_t* from, size_t lines) {
#if defined(__SSE2__)
    for (size_t i = 0; i < lines; ++i, to += kLine, from += kLine) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + 48), d);
    }
#else
    std::memcpy(to, from, lines * kLine);
#endif
}

// `bytes` at `to` with to[i] = pattern[i % period], `pattern` holding period + kLine such bytes:
// one run of whole aligned lines streamed from end to end, the part lines at its two ends written
// plainly.
void StreamPeriodic(uint8_t* to, size_t bytes, const uint8_t* pattern, size_t period) {
    const size_t head = std::min(bytes, (kLine - reinterpret_cast<uintptr_t>(to) % kLine) % kLine);
    std::memcpy(to, pattern, head);
    uint8_t* line = to + head;
    uint8_t* const end = to + bytes;
    size_t phase = head % period;
    while (size_t(end - line) >= kLine) {
        // The lines up to the next wrap of the pattern: each one's source lies within its
        // period + kLine bytes.
        const size_t lines = std::min((period - phase + kLine - 1) / kLine, size_t(end - line) / kLine);
        StreamLines(line, pattern + phase, lines);
        line += lines * kLine;
        phase = (phase + lines * kLine) % period;
    }
    std::memcpy(line, pattern + phase, size_t(end - line));
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// Every stored row of a new picture blank. When the rows are large and their memory was a
// released block's, they are streamed past the caches as one run; otherwise (memory fresh from the
// system was just cleared by it, and is filled faster through the caches it sits in) one row is
// written and copied to the others from the last down to the first, so that the first rows, where
// a plug-in's loop in memory order begins, are still in the caches when it starts.
void FillBlankRows(uint8_t* rows, const DibLayout& layout, bool reusedMemory) {
    const size_t stride = layout.stride;
    const size_t height = size_t(layout.height);
    if (!reusedMemory || uint64_t(stride) * uint64_t(layout.height) < kStreamedFillBytes) {
        uint8_t* last = rows + (height - 1) * stride;
        FillBlankRow(last, layout);
        for (size_t y = height - 1; y-- > 0;) {
            std::memcpy(rows + y * stride, last, stride);
        }
        return;
    }
    const std::vector<uint8_t> pattern = RepeatedBlankRows(layout);
    StreamPeriodic(rows, stride * height, pattern.data(), pattern.size() - kLine);
    ++g_streamedFills;
}

// Whether a picture of `width` x `height` whose DIB has `rows` bytes of rows, `total` in all,
// may be made: its rows within the limit of one picture, its whole DIB within the room the live
// pictures leave. A refusal is recorded for TakeRefusedPicture. The sizes are 64-bit, so a
// 32-bit process refuses and reports a picture as a 64-bit one does.
bool MemoryAllows(uint64_t rows, uint64_t total, int32_t width, int32_t height) {
    const bool alone = rows <= PictureByteLimit();
    if (alone && total <= g_pictureMemoryLimit && g_livePictureBytes <= g_pictureMemoryLimit - total) {
        return true;
    }
    g_refused = alone ? RefusedPicture{total, width, height, true} : RefusedPicture{rows, width, height, false};
    g_refusedPending = true;
    return false;
}

bool MemoryAllows(const DibLayout& layout) {
    return MemoryAllows(layout.totalBytes - layout.pixelOffset, layout.totalBytes, layout.width, layout.height);
}

// A picture object around a new handle of `layout.totalBytes`; `fill(bytes, reused)` writes the
// whole DIB into the locked block (a reused block holds an earlier picture's bytes).
template <typename Fill>
REALpicture MakePicture(const DibLayout& layout, Fill fill) {
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, layout.totalBytes);
    if (dib == nullptr) {
        return nullptr;
    }
    uint8_t* bytes = static_cast<uint8_t*>(GlobalLock(dib));
    REALpicture picture = bytes == nullptr ? nullptr : NewBuiltinObject(PictureClass());
    if (picture == nullptr) {
        GlobalUnlock(dib);
        GlobalFree(dib);
        return nullptr;
    }
    fill(bytes, PlatformGlobalBlockReused(dib) != FALSE);
    GlobalUnlock(dib);
    PictureData* data = static_cast<PictureData*>(BuiltinData(picture));
    data->dib = dib;
    data->width = layout.width;
    data->height = layout.height;
    data->depth = layout.bitCount;
    g_peakLivePictures = std::max(g_peakLivePictures, ++g_livePictures);
    g_livePictureBytes += layout.totalBytes;
    if (g_creationsBeforeLockFault >= 0 && g_creationsBeforeLockFault-- == 0) {
        data->fault = LockFault::HandleWontLock;
        PlatformSetGlobalLockRefused(dib, TRUE);
    }
    return picture;
}

// lockPictureDescription and REALLockPictureDescription: one description lock of the DIB.
void DescribePicture(REALpicture picture, REALpictureDescription* description) {
    if (description == nullptr) {
        return;
    }
    *description = REALpictureDescription{};
    PictureData* data = PictureDataOf(picture);
    if (data == nullptr) {
        return;
    }
    const bool wrongType = data->fault == LockFault::WrongType;
    description->pictureType = wrongType ? kWrongPictureType : kREALPictureTypeDIB;
    description->pictureData = wrongType ? nullptr : data->dib;
    description->width = data->width;
    description->height = data->height;
    description->depth = data->depth;
    ++data->locks;
    ++g_outstandingLocks;
}

}  // namespace

void served::lockPictureDescription(REALpicture picture, REALpictureDescription* description) {
    DescribePicture(picture, description);
}

// The requested type is not consulted: the description is always the DIB of type 5.
void served::REALLockPictureDescription(REALpicture picture, REALpictureDescription* description, int32_t) {
    DescribePicture(picture, description);
}

void served::unlockPictureDescription(REALpicture picture) {
    PictureData* data = PictureDataOf(picture);
    if (data == nullptr || data->locks == 0) {
        ++g_unbalancedUnlocks;
        return;
    }
    --data->locks;
    --g_outstandingLocks;
}

REALpicture served::newPicture(int32_t width, int32_t height, int32_t depth) {
    if (depth != 16 && depth != 24 && depth != 32) {
        return nullptr;
    }
    return CreatePicture(width, height, depth, {});
}

REALpicture served::REALGetPictureMask(REALpicture picture, bool create) { return PictureMask(picture, create); }

// Format 1: rows of 3-byte red-green-blue pixels, top row first, `rowBytes` apart.
REALpicture served::REALBuildPictureFromBuffer(int32_t width, int32_t height, int32_t format, const void* buffer,
                                       int32_t rowBytes) {
    if (format != 1 || buffer == nullptr || width < 1 || int64_t(rowBytes) < int64_t(width) * 3) {
        return nullptr;
    }
    REALpicture picture = CreatePicture(width, height, 24, {});
    {
        DibAccess access(picture);
        if (access.bytes != nullptr) {
            const uint8_t* source = static_cast<const uint8_t*>(buffer);
            for (int32_t y = 0; y < height; ++y) {
                WriteRgbRow(access.bytes + DibRowOffset(access.layout, y), 24,
                            source + size_t(y) * size_t(rowBytes), width);
            }
            return picture;
        }
    }
    ReleaseObject(picture);
    return nullptr;
}

PictureData* PictureDataOf(REALobject object) {
    return IsInstanceOf(object, PictureClass()) ? static_cast<PictureData*>(BuiltinData(object)) : nullptr;
}

REALpicture PictureMask(REALpicture picture, bool create) {
    PictureData* data = PictureDataOf(picture);
    if (data == nullptr || data->mask != nullptr || !create) {
        return data == nullptr ? nullptr : data->mask;
    }
    data->mask = CreatePicture(data->width, data->height, 8, GreyTable());
    return data->mask;
}

DibAccess::DibAccess(REALobject picture) : data_(PictureDataOf(picture)) {
    if (data_ == nullptr) {
        return;
    }
    if (data_->fault == LockFault::HandleWontLock) {
        PlatformSetGlobalLockRefused(data_->dib, FALSE);
    }
    uint8_t* block = static_cast<uint8_t*>(GlobalLock(data_->dib));
    locked_ = block != nullptr;
    if (locked_ && ParseDib(block, GlobalSize(data_->dib), &layout)) {
        bytes = block;
    }
}

DibAccess::~DibAccess() {
    if (locked_) {
        GlobalUnlock(data_->dib);
    }
    if (data_ != nullptr && data_->fault == LockFault::HandleWontLock) {
        PlatformSetGlobalLockRefused(data_->dib, TRUE);
    }
}

REALpicture CreatePicture(int32_t width, int32_t height, int32_t depth, const std::vector<uint32_t>& table) {
    const bool indexed = depth <= 8;
    if (indexed ? (table.empty() || table.size() > (size_t(1) << (depth < 1 ? 0 : depth))) : !table.empty()) {
        return nullptr;
    }
    uint64_t rows = 0, total = 0;
    DibLayout layout;
    if (!DibBytes(width, height, depth, uint32_t(table.size()), &rows, &total) ||
        !MemoryAllows(rows, total, width, height) ||
        !PlanDib(width, height, depth, uint32_t(table.size()), UINT64_MAX, &layout) || CreationRefused()) {
        return nullptr;
    }
    return MakePicture(layout, [&](uint8_t* dib, bool reused) {
        WriteDibHeader(dib, layout);
        WriteDibTable(dib, layout, table);
        FillBlankRows(dib + layout.pixelOffset, layout, reused);
    });
}

REALpicture CreatePictureFromDib(const std::vector<uint8_t>& packedDib) {
    DibLayout layout;
    if (!ParseDib(packedDib.data(), packedDib.size(), &layout) || !MemoryAllows(layout) || CreationRefused()) {
        return nullptr;
    }
    return MakePicture(layout, [&](uint8_t* dib, bool) { std::memcpy(dib, packedDib.data(), layout.totalBytes); });
}

bool TakeRefusedPicture(RefusedPicture* refused) {
    const bool pending = g_refusedPending;
    if (pending) {
        *refused = g_refused;
    }
    g_refusedPending = false;
    return pending;
}

bool IsPicture(REALobject object) { return PictureDataOf(object) != nullptr; }

void SetPictureMemoryLimit(uint64_t bytes) { g_pictureMemoryLimit = bytes; }

uint64_t PictureMemoryLimit() { return g_pictureMemoryLimit; }

uint64_t LivePictureBytes() { return g_livePictureBytes; }

size_t StreamedPictureFills() { return g_streamedFills; }

size_t UnbalancedPictureUnlocks() { return g_unbalancedUnlocks; }

size_t Host::outstandingPictureLocks() const { return g_outstandingLocks; }

void Host::failNextPictureCreations(int count) { g_failCreations = count > 0 ? count : 0; }

void Host::failPictureCreationAfter(int successes) { g_creationsBeforeFailing = successes >= 0 ? successes : -1; }

void Host::failPictureLockAfter(int successes) { g_creationsBeforeLockFault = successes >= 0 ? successes : -1; }

size_t Host::livePictures() const { return g_livePictures; }

size_t Host::peakLivePictures() const { return g_peakLivePictures; }

uint64_t Host::livePictureBytes() const { return g_livePictureBytes; }


void Host::resetPeakLivePictures() { g_peakLivePictures = g_livePictures; }

}  // namespace rt
