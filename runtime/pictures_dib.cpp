// Packed-DIB layout: planning, validation and pixel access shared by pictures and image files.
// Header fields are read and written byte by byte, little-endian, whatever the host's order.
#include "runtime/pictures_dib.h"

#include <limits>

#include "runtime/pictures.h"

namespace rt {
namespace {

uint64_t g_pictureByteLimit = uint64_t(1) << 30;

// Each byte is widened before the shift: as an int, a top byte of 0x80 or more would not fit when
// shifted by 24.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void WriteU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void WriteU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Stride and total size of rows for a validated width, height and bit count, with the bytes
// before the rows; false when they overflow or exceed `limit` (rows) or `available` (total).
bool SizeRows(int64_t width, int64_t height, int64_t bitCount, uint64_t before, uint64_t rowLimit, uint64_t available,
              DibLayout* layout) {
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, 16 bytes.
    const uint64_t stride = (uint64_t(width) * uint64_t(bitCount) + 31) / 32 * 4;
    // Dividing the limit avoids a product that could overflow. The stride is at least 4, since
    // width and bit count are at least 1.
    if (uint64_t(height) > rowLimit / stride) {
        return false;
    }
    const uint64_t rows = stride * uint64_t(height);
    // The first test keeps `available - before` from wrapping below zero.
    if (before > available || rows > available - before) {
        return false;
    }
    layout->width = int32_t(width);
    layout->height = int32_t(height);
    layout->bitCount = int32_t(bitCount);
    layout->stride = size_t(stride);
    layout->pixelOffset = size_t(before);
    layout->totalBytes = size_t(before + rows);
    return true;
}

// Takes 64 bits so that a side is tested before SizeRows narrows it to int32_t.
bool IsSide(int64_t side) { return side >= 1 && side <= std::numeric_limits<int32_t>::max(); }

// A table may be shorter than the bit count allows. An index past its end gives black instead of
// reading pixel bytes as a colour.
uint32_t TableColour(const uint8_t* dib, const DibLayout& layout, uint32_t index) {
    if (index >= layout.tableEntries) {
        return 0;
    }
    const uint8_t* entry = dib + layout.headerBytes + size_t(index) * 4;
    return uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0];
}

// Keeps the top five bits of each channel, with the highest bit of the word zero: 0xFF8040 gives
// 31, 16 and 8, packed as 0x7E08.
uint16_t Pack555(uint32_t colour) {
    const uint32_t red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
    return uint16_t(((green >> 3) << 5) + ((red >> 3) << 10) + (blue >> 3));
}

}  // namespace

bool IsDibBitCount(int64_t bitCount) {
    switch (bitCount) {
        case 1: case 2: case 4: case 8: case 16: case 24: case 32:
            return true;
        default:
            return false;
    }
}

// A count of 0 stands for the full table of an indexed DIB (16 entries at 4 bits) and for none
// above 8 bits. A count that is given is taken at any depth, since those entries still lie before
// the rows.
uint32_t DibTableEntries(uint32_t bitCount, uint32_t clrUsed) {
    if (clrUsed != 0) {
        return clrUsed;
    }
    return bitCount <= 8 ? 1u << bitCount : 0u;
}

// `pixelLimit` bounds the rows alone; the whole DIB must also fit a size_t, so a 32-bit process
// can fail here where a 64-bit one does not. On false, `layout` may be partly written and must not
// be used.
bool PlanDib(int64_t width, int64_t height, int64_t bitCount, uint32_t tableEntries, uint64_t pixelLimit,
             DibLayout* layout) {
    if (!IsSide(width) || !IsSide(height) || !IsDibBitCount(bitCount)) {
        return false;
    }
    layout->headerBytes = kDibHeaderBytes;
    layout->tableEntries = tableEntries;
    const uint64_t before = kDibHeaderBytes + uint64_t(tableEntries) * 4;
    return SizeRows(width, height, bitCount, before, pixelLimit, std::numeric_limits<size_t>::max(), layout);
}

// The same sums as PlanDib but with no limit and in 64 bits, so CreatePicture can report the size
// of a picture that this process could not even address.
bool DibBytes(int64_t width, int64_t height, int64_t bitCount, uint32_t tableEntries, uint64_t* rows,
              uint64_t* total) {
    if (!IsSide(width) || !IsSide(height) || !IsDibBitCount(bitCount)) {
        return false;
    }
    // At most (2^31 - 1)^2 * 4 bytes of rows: they fit 64 bits.
    *rows = (uint64_t(width) * uint64_t(bitCount) + 31) / 32 * 4 * uint64_t(height);
    *total = kDibHeaderBytes + uint64_t(tableEntries) * 4 + *rows;
    return true;
}

// Accepts a block larger than the DIB; `totalBytes` says how much of it counts. The compression
// field is not examined, so a caller that depends on plain pixels tests it itself, as DrawableDib
// does.
bool ParseDib(const uint8_t* bytes, size_t size, DibLayout* layout) {
    if (bytes == nullptr || size < kDibHeaderBytes) {
        return false;
    }
    const uint32_t headerBytes = ReadU32(bytes);
    const int32_t width = int32_t(ReadU32(bytes + 4));
    const int32_t height = int32_t(ReadU32(bytes + 8));
    const uint16_t bitCount = ReadU16(bytes + 14);
    const uint32_t used = ReadU32(bytes + 32);
    // A longer header is accepted and the table is then looked for after it. A negative height,
    // which marks a top-down DIB, is refused.
    if (headerBytes < kDibHeaderBytes || headerBytes > size || width < 1 || height < 1 || !IsDibBitCount(bitCount)) {
        return false;
    }
    layout->headerBytes = headerBytes;
    layout->tableEntries = DibTableEntries(bitCount, used);
    // Summed in 64 bits: a stored count of 0x40000000 makes 4 GiB of table, which would wrap to 0
    // in 32 bits and pass the size check.
    const uint64_t before = uint64_t(headerBytes) + uint64_t(layout->tableEntries) * 4;
    return SizeRows(width, height, bitCount, before, std::numeric_limits<uint64_t>::max(), size, layout);
}

// Clearing first matters because a new block may hold an earlier picture's bytes. The fields not
// set below stay zero, among them the compression, where zero is BI_RGB. The height is written
// positive, which means bottom-up rows.
void WriteDibHeader(uint8_t* dib, const DibLayout& layout) {
    for (uint32_t i = 0; i < kDibHeaderBytes; ++i) {
        dib[i] = 0;
    }
    WriteU32(dib, kDibHeaderBytes);
    WriteU32(dib + 4, uint32_t(layout.width));
    WriteU32(dib + 8, uint32_t(layout.height));
    WriteU16(dib + 12, 1);
    WriteU16(dib + 14, uint16_t(layout.bitCount));
    WriteU32(dib + 32, layout.tableEntries);
}

// Nothing is checked here: `table` must have no more than `layout.tableEntries` colours, or the
// writes run on into the rows. CreatePicture plans the layout from the same table's size.
void WriteDibTable(uint8_t* dib, const DibLayout& layout, const std::vector<uint32_t>& table) {
    uint8_t* entry = dib + layout.headerBytes;
    for (uint32_t colour : table) {
        WriteU32(entry, colour & 0xFFFFFF);
        entry += 4;
    }
}

// Gives 0x00RRGGBB at every depth; x and y must lie within the layout.
uint32_t DibColour(const uint8_t* dib, const DibLayout& layout, int32_t x, int32_t y) {
    const uint8_t* row = dib + DibRowOffset(layout, y);
    const size_t column = size_t(x);
    switch (layout.bitCount) {
        case 32:
        case 24: {
            const uint8_t* p = row + column * size_t(layout.bitCount / 8);
            return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
        case 16: {
            const uint16_t w = ReadU16(row + column * 2);
            // Each five-bit channel goes to the top of its byte and the low three bits stay zero,
            // so white (0x7FFF) reads back as 0xF8F8F8.
            return uint32_t((w >> 10) & 31) << 19 | uint32_t((w >> 5) & 31) << 11 | uint32_t(w & 31) << 3;
        }
        case 8:
            return TableColour(dib, layout, row[column]);
        default: {
            const size_t bits = size_t(layout.bitCount);
            const size_t bit = column * bits;
            // The leftmost pixel sits in the highest bits of a byte. At 4 bits, column 3 starts at
            // bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half.
            const unsigned shift = unsigned(8 - bits - bit % 8);
            return TableColour(dib, layout, uint32_t(row[bit / 8] >> shift) & ((1u << bits) - 1));
        }
    }
}

// `value` is a colour at 16 bits and above but a table index below that. At 32 bits all four bytes
// are written, the top one included.
bool SetDibPixel(uint8_t* dib, const DibLayout& layout, int32_t x, int32_t y, uint32_t value) {
    uint8_t* row = dib + DibRowOffset(layout, y);
    const size_t column = size_t(x);
    switch (layout.bitCount) {
        case 32:
            WriteU32(row + column * 4, value);
            return true;
        case 24:
            row[column * 3] = uint8_t(value);
            row[column * 3 + 1] = uint8_t(value >> 8);
            row[column * 3 + 2] = uint8_t(value >> 16);
            return true;
        case 16:
            WriteU16(row + column * 2, Pack555(value));
            return true;
        default: {
            const size_t bits = size_t(layout.bitCount);
            // Only the bit count bounds the index, not the table's length; an index past the table
            // is stored and DibColour reads it as black.
            if (value >= (1u << bits)) {
                return false;
            }
            const size_t bit = column * bits;
            const unsigned shift = unsigned(8 - bits - bit % 8);
            // Clears this pixel's bits and keeps its neighbours': at 4 bits and column 2 the shift
            // is 4 and `keep` is 0x0F. At 8 bits `keep` is 0 and the whole byte is replaced.
            const unsigned keep = ~(((1u << bits) - 1) << shift) & 0xFFu;
            row[bit / 8] = uint8_t((row[bit / 8] & keep) | value << shift);
            return true;
        }
    }
}

// For 16, 24 and 32 bits only. Source pixels are red first and stored ones blue first, hence the
// swapped indices. The row's padding is left as it was.
void WriteRgbRow(uint8_t* row, int32_t bitCount, const uint8_t* rgb, int32_t width) {
    const size_t count = size_t(width);
    for (size_t x = 0; x < count; ++x, rgb += 3) {
        if (bitCount == 16) {
            WriteU16(row + x * 2, Pack555(uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]));
            continue;
        }
        uint8_t* p = row + x * size_t(bitCount / 8);
        p[0] = rgb[2];
        p[1] = rgb[1];
        p[2] = rgb[0];
        if (bitCount == 32) {
            p[3] = 0;
        }
    }
}

std::vector<uint32_t> GreyTable() {
    std::vector<uint32_t> table(256);
    for (uint32_t level = 0; level < 256; ++level) {
        // The product repeats the level in all three channels: 0x80 becomes 0x808080. Index 0 is
        // black, the value a new mask from PictureMask is filled with.
        table[level] = level * 0x010101u;
    }
    return table;
}

// The limit is kept here, beside the layout planning it bounds, so that image files need no objects.
void SetPictureByteLimit(uint64_t bytes) { g_pictureByteLimit = bytes; }
uint64_t PictureByteLimit() { return g_pictureByteLimit; }

}  // namespace rt
