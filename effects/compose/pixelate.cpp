// Pixelation: checks (source 2, lock 3, selection 29, then pixelation 21), the copy of the whole
// receiver, then each block summed and written back in the result, row of blocks by row.
#include "effects/compose/pixelate.h"

#include <algorithm>
#include <cstring>

#include "effects/compose/pixelate_vector.h"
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

#ifdef VIMO_HAVE_HWY
// A block's average colour from its channel sums and its pixel count, as the reference divides:
// truncating integer division. Counts whose sums may pass 32 bits divide in 64 bits; the others by
// the divisor of the last count, kept, since most blocks of a row have the same count.
class BlockAverage {
public:
    uint32_t Of(uint64_t blue, uint64_t green, uint64_t red, uint64_t count) {
        if (count > uint64_t(kMostColumnSumRows)) {
            return Colour(uint32_t(blue / count), uint32_t(green / count), uint32_t(red / count));
        }
        if (divisor_.divisor() != count) {
            divisor_ = ExactDivisor(uint32_t(count));
        }
        return Colour(divisor_.Divide(uint32_t(blue)), divisor_.Divide(uint32_t(green)),
                      divisor_.Divide(uint32_t(red)));
    }

private:
    static uint32_t Colour(uint32_t blue, uint32_t green, uint32_t red) { return red << 16 | green << 8 | blue; }
    ExactDivisor divisor_{0};
};

// Columns a row of blocks is worked in at a time: their channel sums and one result row of them
// live on the stack.
constexpr int32_t kChunkColumns = 1024;

struct ChunkSums {
    uint32_t channel[3][kChunkColumns];  // blue, green, red
};

// The channel sums of `count` columns from column `left` of `rows` rows from row `top` of a picture
// of format F: by vectors, or here when the columns are fewer than one vector.
template <typename F>
void SumColumns(const LockedPicture& picture, int32_t top, int32_t rows, int32_t left, int32_t count, ChunkSums& sums) {
    const uint8_t* first = picture.RowAddress(top) + ptrdiff_t(left) * F::kBytes;
    const ptrdiff_t stride = -ptrdiff_t(picture.stride());
    if (PixelateColumnSumsVector(F::kBytes * 8, first, stride, rows, count, sums.channel[0], sums.channel[1],
                                 sums.channel[2]) == count) {
        return;
    }
    for (auto& channel : sums.channel) {
        std::fill(channel, channel + count, 0u);
    }
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* row = first + ptrdiff_t(y) * stride;
        for (int32_t x = 0; x < count; ++x) {
            const uint32_t c = F::Read(row + ptrdiff_t(x) * F::kBytes);
            sums.channel[0][x] += c & 255;
            sums.channel[1][x] += (c >> 8) & 255;
            sums.channel[2][x] += (c >> 16) & 255;
        }
    }
}

// Adds columns [from, to) of the chunk into a block's sums, in `Sum` (32 bits when the block's
// count keeps its sums below 2^32).
template <typename Sum>
void AddColumns(const ChunkSums& sums, int32_t from, int32_t to, Sum& blue, Sum& green, Sum& red) {
    for (int32_t x = from; x < to; ++x) {
        blue += sums.channel[0][x];
        green += sums.channel[1][x];
        red += sums.channel[2][x];
    }
}

// Pixels [from, to) of a pattern row of format F in one colour; 24-bit pixels as four-byte stores
// each overlapping the next pixel, so the row holds one spare byte.
template <typename F>
void FillPattern(uint8_t* pattern, int32_t from, int32_t to, uint32_t colour) {
    for (int32_t x = from; x < to; ++x) {
        if constexpr (F::kBytes == 3) {
            std::memcpy(pattern + ptrdiff_t(x) * 3, &colour, 4);
        } else {
            F::Write(pattern + ptrdiff_t(x) * F::kBytes, colour);
        }
    }
}

// Rows [top, top + rows) of result row pixels [left, left + count) become the pattern row.
template <typename F>
void StorePattern(const uint8_t* pattern, const LockedPicture& result, int32_t top, int32_t rows, int32_t left,
                  int32_t count) {
    for (int32_t y = top + rows - 1; y >= top; --y) {
        std::memcpy(result.RowAddress(y) + ptrdiff_t(left) * F::kBytes, pattern, size_t(count) * F::kBytes);
    }
}

// The blocks of format F averaged from `from` (the source, or the result itself when it holds the
// converted copy) into `result`, one row of blocks at a time from the bottom, the bitmaps' memory
// order: each column's channels summed down the block rows, each block's columns added, its
// average written once into a pattern row, and the pattern row copied into every row of the block.
// A chunk's sums are taken before its pixels are written, so the result may be its own source.
template <typename F>
void AverageBlockRows(const LockedPicture& from, const LockedPicture& result, const Selection& selection, int32_t n) {
    const BlockArea area = AreaOf(selection, n, result.width(), result.height());
    ChunkSums sums;
    uint8_t pattern[kChunkColumns * F::kBytes + 1];
    BlockAverage average;
    const int64_t lastTop = selection.top + int64_t(selection.bottom - selection.top) / n * n;
    for (int64_t y0 = lastTop; y0 >= selection.top; y0 -= n) {
        const int32_t top = int32_t(y0);
        const int32_t rows = int32_t(std::min<int64_t>(y0 + n, area.bottom) - top);
        if (n <= kChunkColumns) {
            // Chunks of whole blocks.
            const int32_t chunk = kChunkColumns / n * n;
            for (int32_t left = selection.left; left < area.right; left += chunk) {
                const int32_t count = std::min(chunk, area.right - left);
                SumColumns<F>(from, top, rows, left, count, sums);
                for (int32_t x = 0; x < count; x += n) {
                    const int32_t end = std::min(x + n, count);
                    const uint64_t pixels = uint64_t(end - x) * uint64_t(rows);
                    uint32_t colour;
                    if (pixels <= uint64_t(kMostColumnSumRows)) {
                        uint32_t blue = 0, green = 0, red = 0;
                        AddColumns(sums, x, end, blue, green, red);
                        colour = average.Of(blue, green, red, pixels);
                    } else {
                        uint64_t blue = 0, green = 0, red = 0;
                        AddColumns(sums, x, end, blue, green, red);
                        colour = average.Of(blue, green, red, pixels);
                    }
                    FillPattern<F>(pattern, x, end, colour);
                }
                StorePattern<F>(pattern, result, top, rows, left, count);
            }
            continue;
        }
        // Blocks wider than a chunk: each summed chunk by chunk, then written chunk by chunk.
        for (int64_t x0 = selection.left; x0 < area.right; x0 += n) {
            const int32_t left = int32_t(x0);
            const int32_t right = int32_t(std::min<int64_t>(x0 + n, area.right));
            uint64_t blue = 0, green = 0, red = 0;
            for (int32_t x = left; x < right; x += kChunkColumns) {
                const int32_t count = std::min(kChunkColumns, right - x);
                SumColumns<F>(from, top, rows, x, count, sums);
                AddColumns(sums, 0, count, blue, green, red);
            }
            const uint32_t colour = average.Of(blue, green, red, uint64_t(right - left) * uint64_t(rows));
            FillPattern<F>(pattern, 0, std::min(kChunkColumns, right - left), colour);
            for (int32_t x = left; x < right; x += kChunkColumns) {
                StorePattern<F>(pattern, result, top, rows, x, std::min(kChunkColumns, right - x));
            }
        }
    }
}

#endif

// The blocks of format F: by rows of blocks at the vector levels, block by block as the reference
// sums on SSE2 (the 32-bit DLL's level, where the rows of blocks gain nothing without vector column
// sums) and for blocks taller than 32-bit column sums allow.
template <typename F>
void AverageTypedBlocks(const LockedPicture& from, const LockedPicture& result, const Selection& selection, int32_t n) {
#ifdef VIMO_HAVE_HWY
    if (VectorLevelInUse() != VectorLevel::kSse2 &&
        (n <= kMostColumnSumRows || result.height() - selection.top <= kMostColumnSumRows)) {
        AverageBlockRows<F>(from, result, selection, n);
        return;
    }
#endif
    AverageBlocks(from, TypedAccess<F>{}, result, TypedAccess<F>{}, selection, n);
}

// Source and result of one format F: the pixels outside the blocks copied, the blocks averaged
// from the source.
template <typename F>
void PixelateTyped(const LockedPicture& source, const LockedPicture& result, const Selection& selection, int32_t n) {
    const BlockArea area = AreaOf(selection, n, result.width(), result.height());
    for (int32_t y = result.height() - 1; y >= 0; --y) {
        const uint8_t* in = source.RowAddress(y);
        uint8_t* out = result.RowAddress(y);
        if (y < selection.top || y >= area.bottom) {
            loops::CopyRun<F, F>(in, out, 0, result.width());
            continue;
        }
        loops::CopyRun<F, F>(in, out, 0, selection.left);
        loops::CopyRun<F, F>(in, out, area.right, result.width());
    }
    AverageTypedBlocks<F>(source, result, selection, n);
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
            [&](auto format) { AverageTypedBlocks<decltype(format)>(result, result, selection, n); },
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
