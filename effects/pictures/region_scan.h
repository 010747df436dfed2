// The frame of the read-only region operations: lock the source (→ 3), clip the selection
// (→ 29), and hand every selected pixel's colour to a visitor, rows top to bottom, columns left
// to right. The codec loop is the reference; 16-, 24- and 32-bit sources get loops that inline
// their reader and must visit the same colours.
#pragma once

#include <algorithm>
#include <cstdint>

#include "effects/pictures/codecs.h"
#include "effects/pictures/operation_frame.h"

namespace vimo {

// The reference loop: every selected pixel through ReadColor.
template <typename Visitor>
void ScanLoopReference(const LockedPicture& source, const Selection& selection, Visitor& visit) {
    for (int32_t y = selection.top; y <= selection.bottom; ++y) {
        const uint8_t* row = source.RowAddress(y);
        for (int32_t x = selection.left; x <= selection.right; ++x) {
            visit(ReadColor(source, row, x));
        }
    }
}

// A visitor whose result does not depend on the order of the rows (integer sums) says so with
// `static constexpr bool kAnyRowOrder = true`; its rows are then visited in memory order.
template <typename Visitor>
constexpr bool kVisitsRowsInAnyOrder = requires { requires Visitor::kAnyRowOrder; };

namespace loops {

// The visitor is copied for each row, so that its sums can stay in registers while the row's bytes
// are read, and copied back after it. A visitor may bring its own run (kOwnRun),
// `visit.template Run<F>(row, from, to)`, which must come to what visiting the pixels gives.
template <typename F, typename Visitor>
void ScanLoop(const LockedPicture& source, const Selection& selection, Visitor& visit) {
    constexpr bool runs = requires(const uint8_t* row) { visit.template Run<F>(row, int32_t(0), int32_t(0)); };
    static_assert(runs == kOwnsRun<Visitor>, "a visitor's own run and its kOwnRun flag must come together");
    if constexpr (kOwnsRun<Visitor> && kVisitsRowsInAnyOrder<Visitor>) {
        // Bottom to top is the bitmap's memory order, which the processor's prefetch follows
        // best: rows walked against it start each one with a wait for memory. Whole rows without
        // padding lie end to end, so up to 2^24 pixels of them go as one run.
        const int32_t width = selection.right - selection.left + 1;
        const bool endToEnd = width == source.width() && int64_t(width) * F::kBytes == source.stride();
        const int32_t rowsPerRun = endToEnd ? std::max<int32_t>(1, (int32_t(1) << 24) / width) : 1;
        for (int32_t y = selection.bottom; y >= selection.top;) {
            const int32_t rows = std::min(rowsPerRun, y - selection.top + 1);
            visit.template Run<F>(source.RowAddress(y), selection.left, selection.left + rows * width - 1);
            y -= rows;
        }
        return;
    }
    if constexpr (kOwnsRun<Visitor>) {
        for (int32_t y = selection.top; y <= selection.bottom; ++y) {
            visit.template Run<F>(source.RowAddress(y), selection.left, selection.right);
        }
        return;
    }
    for (int32_t y = selection.top; y <= selection.bottom; ++y) {
        const uint8_t* p = source.RowAddress(y) + ptrdiff_t(selection.left) * F::kBytes;
        Visitor row = visit;
        for (int32_t x = selection.left; x <= selection.right; ++x, p += F::kBytes) {
            row(F::Read(p));
        }
        visit = row;
    }
}

}  // namespace loops

// A specialised loop for 32, 24 and 16 bits, the reference loop otherwise.
template <typename Visitor>
void RunScanLoop(const LockedPicture& source, const Selection& selection, Visitor& visit) {
    NoteLoopPath(LoopPath::Formats);
    switch (source.bitCount()) {
        case 32: loops::ScanLoop<Pixel32>(source, selection, visit); return;
        case 24: loops::ScanLoop<Pixel24>(source, selection, visit); return;
        case 16: loops::ScanLoop<Pixel16>(source, selection, visit); return;
        default: NoteLoopPath(LoopPath::Codec); ScanLoopReference(source, selection, visit); return;
    }
}

// Steps 3 to 6 of the frame for a region operation; false (LastError set) when the source does
// not lock or nothing is selected, before any pixel is visited.
template <typename Visitor>
bool ScanSelection(REALpicture sourcePicture, REALobject rectangle, Visitor& visit) {
    LockedPicture source;
    Selection selection;
    if (!LockSelectedSource(source, sourcePicture, rectangle, &selection)) {
        return false;
    }
    RunScanLoop(source, selection, visit);
    return true;
}

}  // namespace vimo
