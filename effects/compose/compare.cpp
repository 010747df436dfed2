// Compare and difference. Both check the receiver (2) and the compared picture (40), both checks
// run, then lock them (3, 41). The difference map clears and sets LastError the same way, with 5
// for its result, so that a caller can tell each of its failures apart.
#include "effects/compose/compare.h"
#include "effects/compose/difference_vector.h"
#include "effects/pictures/result_stores.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "effects/frame/last_error.h"
#include "effects/frame/routine.h"
#include "effects/pictures/codecs.h"
#include "effects/pictures/operation_frame.h"
#include "effects/pictures/pixel_copy.h"
#include "effects/pictures/vector_level.h"

namespace vimo {

namespace {

const REALmethodDefinition kMethods[] = {
    {Routine<&Compare>(), nullptr, "Vimo_Compare(compare as picture) as boolean"},
    {AcceleratedRoutine<&Compare>(), nullptr, "Vimo_Compare(compare as picture, accelerated as boolean) as boolean"},
    {Routine<&Difference>(), nullptr, "Vimo_Difference(compare as picture) as picture"},
};

// Clears LastError; receiver nil → 2, compare nil → 40, both run; then locks both (3, 41).
bool CheckAndLock(REALpicture sourcePicture, REALpicture comparePicture, LockedPicture& source,
                  LockedPicture& compare) {
    LastError = kErrorNone;
    bool ok = true;
    if (sourcePicture == nullptr) {
        LastError = kErrorSourceNil;
        ok = false;
    }
    if (comparePicture == nullptr) {
        LastError = kErrorCompareNil;
        ok = false;
    }
    return ok && LockSourceAndOther(source, sourcePicture, compare, comparePicture, kErrorCompareLock);
}

bool SameRowColours(const LockedPicture& a, const uint8_t* rowA, const LockedPicture& b, const uint8_t* rowB) {
    for (int32_t x = 0; x < a.width(); ++x) {
        if (((ReadColor(a, rowA, x) ^ ReadColor(b, rowB, x)) & 0xFFFFFF) != 0) {
            return false;
        }
    }
    return true;
}

// Whether `count` 32- or 16-bit pixels of two rows have equal colour bits, by blocks of words
// whose differences are gathered before they are tested, so that the compiler vectorises them.
template <typename Word>
bool SameMaskedWords(const uint8_t* rowA, const uint8_t* rowB, int32_t count, Word colourBits) {
    constexpr int32_t kWords = 64 / sizeof(Word);
    int32_t x = 0;
    for (; count - x >= kWords; x += kWords) {
        Word a[kWords], b[kWords];
        std::memcpy(a, rowA + ptrdiff_t(x) * ptrdiff_t(sizeof(Word)), sizeof a);
        std::memcpy(b, rowB + ptrdiff_t(x) * ptrdiff_t(sizeof(Word)), sizeof b);
        Word differ = 0;
        for (int32_t i = 0; i < kWords; ++i) {
            differ |= Word(a[i] ^ b[i]);
        }
        if ((differ & colourBits) != 0) {
            return false;
        }
    }
    for (; x < count; ++x) {
        Word a, b;
        std::memcpy(&a, rowA + ptrdiff_t(x) * ptrdiff_t(sizeof(Word)), sizeof a);
        std::memcpy(&b, rowB + ptrdiff_t(x) * ptrdiff_t(sizeof(Word)), sizeof b);
        if (Word((a ^ b) & colourBits) != 0) {
            return false;
        }
    }
    return true;
}

bool SameColourBits(const uint8_t* rowA, const uint8_t* rowB, int32_t count, int32_t bits) {
    return bits == 32 ? SameMaskedWords<uint32_t>(rowA, rowB, count, 0xFFFFFF)
                      : SameMaskedWords<uint16_t>(rowA, rowB, count, 0x7FFF);
}

void Fill32(uint8_t* row, int32_t from, int32_t to, uint32_t colour) {
    for (int32_t x = from; x < to; ++x) {
        Pixel32::Write(row + ptrdiff_t(x) * 4, colour);
    }
}

// Columns [from, width) of a result row: pale green under the receiver, pale blue past it.
void FillOutside(uint8_t* out, int32_t from, int32_t sourceWidth, int32_t width, bool sourceRow) {
    const int32_t greenEnd = sourceRow ? std::max(from, sourceWidth) : from;
    Fill32(out, from, greenEnd, kDifferenceSourceOnly);
    Fill32(out, greenEnd, width, kDifferenceOutside);
}

// The map row by row: `shared(rowA, rowB, out, count)` writes the first `count` columns, where
// both pictures have pixels; the rest is filled.
template <typename Shared>
void DifferenceRows(const LockedPicture& a, const LockedPicture& b, const LockedPicture& result, const Shared& shared) {
    const int32_t commonWidth = std::min(a.width(), b.width());
    const int32_t commonHeight = std::min(a.height(), b.height());
    // Bottom to top, the bitmaps' memory order, which the processor's prefetch follows best.
    for (int32_t y = result.height() - 1; y >= 0; --y) {
        uint8_t* out = result.RowAddress(y);
        int32_t x = 0;
        if (y < commonHeight) {
            shared(a.RowAddress(y), b.RowAddress(y), out, commonWidth);
            x = commonWidth;
        }
        FillOutside(out, x, a.width(), result.width(), y < a.height());
    }
}

inline uint32_t MapColour(uint32_t a, uint32_t b) { return a == b ? kDifferenceSame : kDifferenceDiffer; }

// The shared columns of one row in format F: vectors where the processor has them (their map
// words stored as `stores` says), then blocks of colour words compared word by word.
template <typename F>
void SharedColumns(const uint8_t* rowA, const uint8_t* rowB, uint8_t* out, int32_t count, RowStores stores) {
    int32_t x = 0;
#ifdef VIMO_HAVE_HWY
    if (VectorLevelInUse() != VectorLevel::kSse2) {
        x = DifferenceColumnsVector(F::kBytes * 8, rowA, rowB, out, count, stores == RowStores::Streamed);
    }
#endif
    (void)stores;
    if constexpr (std::is_same_v<F, Pixel24>) {
        // Each pixel's three bytes compared within a four-byte load; a block is taken only when a
        // pixel follows it in the row, so that the last load stays inside the row.
        const uint8_t bytes[4] = {255, 255, 255, 0};
        uint32_t low3;
        std::memcpy(&low3, bytes, 4);
        for (; count - x > loops::kBlock; x += loops::kBlock) {
            uint32_t map[loops::kBlock];
            for (int32_t i = 0; i < loops::kBlock; ++i) {
                uint32_t a, b;
                std::memcpy(&a, rowA + ptrdiff_t(x + i) * 3, 4);
                std::memcpy(&b, rowB + ptrdiff_t(x + i) * 3, 4);
                map[i] = ((a ^ b) & low3) == 0 ? kDifferenceSame : kDifferenceDiffer;
            }
            WriteBlock<Pixel32>(map, out + ptrdiff_t(x) * 4);
        }
    }
    for (; count - x >= loops::kBlock; x += loops::kBlock) {
        uint32_t ca[loops::kBlock], cb[loops::kBlock];
        ReadBlock<F>(rowA + ptrdiff_t(x) * F::kBytes, ca);
        ReadBlock<F>(rowB + ptrdiff_t(x) * F::kBytes, cb);
        for (int32_t i = 0; i < loops::kBlock; ++i) {
            ca[i] = MapColour(ca[i], cb[i]);
        }
        WriteBlock<Pixel32>(ca, out + ptrdiff_t(x) * 4);
    }
    for (; x < count; ++x) {
        Pixel32::Write(out + ptrdiff_t(x) * 4,
                       MapColour(F::Read(rowA + ptrdiff_t(x) * F::kBytes), F::Read(rowB + ptrdiff_t(x) * F::kBytes)));
    }
}

}  // namespace

std::span<const REALmethodDefinition> CompareMethods() { return kMethods; }

bool SameColoursReference(const LockedPicture& a, const LockedPicture& b) {
    for (int32_t y = 0; y < a.height(); ++y) {
        if (!SameRowColours(a, a.RowAddress(y), b, b.RowAddress(y))) {
            return false;
        }
    }
    return true;
}

bool SameColours(const LockedPicture& a, const LockedPicture& b) {
    const int32_t bits = a.bitCount();
    const bool bytewise = bits == 16 || bits == 24 || bits == 32;
    const size_t rowBytes = size_t(a.width()) * size_t(a.bytesPerPixel());
    NoteLoopPath(bytewise ? LoopPath::Formats : LoopPath::Codec);
    // Rows bottom to top, the bitmaps' memory order, which the processor's prefetch follows best;
    // the answer does not depend on the order.
    for (int32_t y = a.height() - 1; y >= 0; --y) {
        const uint8_t* rowA = a.RowAddress(y);
        const uint8_t* rowB = b.RowAddress(y);
        if (!bytewise) {
            if (!SameRowColours(a, rowA, b, rowB)) {
                return false;
            }
            continue;
        }
        // Equal bytes are equal colours. Unequal 24-bit bytes are unequal colours; 32- and 16-bit
        // ones may differ only in bits that no colour carries (the fourth byte, bit 15).
        if (std::memcmp(rowA, rowB, rowBytes) == 0) {
            continue;
        }
        if (bits == 24 || !SameColourBits(rowA, rowB, a.width(), bits)) {
            return false;
        }
    }
    return true;
}

void DifferenceLoopReference(const LockedPicture& a, const LockedPicture& b, const LockedPicture& result) {
    for (int32_t y = 0; y < result.height(); ++y) {
        uint8_t* out = result.RowAddress(y);
        for (int32_t x = 0; x < result.width(); ++x) {
            uint32_t colour = kDifferenceOutside;
            if (x < a.width() && y < a.height()) {
                colour = kDifferenceSourceOnly;
                if (x < b.width() && y < b.height()) {
                    colour = ReadColor(a, a.RowAddress(y), x) == ReadColor(b, b.RowAddress(y), x) ? kDifferenceSame
                                                                                                  : kDifferenceDiffer;
                }
            }
            WriteColor(result, out, x, colour);
        }
    }
}

void DifferenceLoop(const LockedPicture& a, const LockedPicture& b, const LockedPicture& result, RowStores stores) {
    const bool typed = WithSharedFormat(
        [&](auto format) {
            DifferenceRows(a, b, result, [&](const uint8_t* rowA, const uint8_t* rowB, uint8_t* out, int32_t count) {
                SharedColumns<decltype(format)>(rowA, rowB, out, count, stores);
            });
            FinishRows(stores);
        },
        a, b);
    if (!typed) {
        DifferenceRows(a, b, result, [&](const uint8_t* rowA, const uint8_t* rowB, uint8_t* out, int32_t count) {
            for (int32_t x = 0; x < count; ++x) {
                Pixel32::Write(out + ptrdiff_t(x) * 4, MapColour(ReadColor(a, rowA, x), ReadColor(b, rowB, x)));
            }
        });
    }
}

bool Compare(REALpicture sourcePicture, REALpicture comparePicture) {
    LastError = kErrorNone;
    if (sourcePicture != nullptr && sourcePicture == comparePicture) {
        return true;
    }
    LockedPicture source;
    LockedPicture compare;
    if (!CheckAndLock(sourcePicture, comparePicture, source, compare)) {
        return false;
    }
    if (source.width() != compare.width() || source.height() != compare.height() ||
        source.bitCount() != compare.bitCount()) {
        return false;
    }
    return SameColours(source, compare);
}

REALpicture Difference(REALpicture sourcePicture, REALpicture comparePicture) {
    LockedPicture source;
    LockedPicture compare;
    if (!CheckAndLock(sourcePicture, comparePicture, source, compare)) {
        return nullptr;
    }
    LockedPicture result;
    if (!LockNewResult(result, std::max(source.width(), compare.width()), std::max(source.height(), compare.height()),
                       32)) {
        LastError = kErrorResultLock;
        return nullptr;
    }
    DifferenceLoop(source, compare, result, RowStoresFor(result));
    return result.Detach();
}

}  // namespace vimo
