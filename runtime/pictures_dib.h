// The layout of a packed bottom-up DIB (information header, colour table, rows): planning a
// new one within a size limit, validating one handed in, and reading or writing its pixels.
// Every offset is computed in 64-bit or pointer-sized arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rt {

constexpr uint32_t kDibHeaderBytes = 40;

struct DibLayout {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitCount = 0;
    uint32_t headerBytes = kDibHeaderBytes;  // biSize: the colour table starts here
    uint32_t tableEntries = 0;               // colour-table length actually used
    size_t stride = 0;                       // bytes per stored row
    size_t pixelOffset = 0;                  // header + colour table
    size_t totalBytes = 0;                   // pixelOffset + stride * height
};

bool IsDibBitCount(int64_t bitCount);  // 1, 2, 4, 8, 16, 24 or 32
// Colour-table length for a header's biBitCount and biClrUsed: biClrUsed when non-zero, else
// 2^bits for 8 bits or less, else none.
uint32_t DibTableEntries(uint32_t bitCount, uint32_t clrUsed);

// The layout of a new DIB with a 40-byte header; false when a side is below 1, the bit count
// is not a DIB's, or the rows would take more than `pixelLimit` bytes.
bool PlanDib(int64_t width, int64_t height, int64_t bitCount, uint32_t tableEntries, uint64_t pixelLimit,
             DibLayout* layout);

// The bytes of a new DIB's rows and of the whole DIB (40-byte header and table included), in 64
// bits whatever the process's address size; false when a side or the bit count is not a DIB's.
bool DibBytes(int64_t width, int64_t height, int64_t bitCount, uint32_t tableEntries, uint64_t* rows,
              uint64_t* total);

// The layout of the packed DIB in `bytes`; false when it is malformed: header below 40 bytes,
// a side below 1 (top-down rows included), a bit count that is not a DIB's, or a colour table
// or rows beyond `size`.
bool ParseDib(const uint8_t* bytes, size_t size, DibLayout* layout);

// Writes the 40-byte information header of `layout` (biClrUsed = its table length).
void WriteDibHeader(uint8_t* dib, const DibLayout& layout);

// Writes `table` (0x00RRGGBB entries) as the colour table that follows the header.
void WriteDibTable(uint8_t* dib, const DibLayout& layout, const std::vector<uint32_t>& table);

// Start of image row y (0 = top) in a DIB of `layout`.
inline size_t DibRowOffset(const DibLayout& layout, int32_t y) {
    return layout.pixelOffset + size_t(layout.height - 1 - y) * layout.stride;
}

// Pixel (x, y) inside the DIB as 0x00RRGGBB: sub-byte and 8-bit pixels through the colour table
// (most significant bits first; an index past the table reads as 0), 16 bits as 5-5-5, 32 bits
// without the fourth byte.
uint32_t DibColour(const uint8_t* dib, const DibLayout& layout, int32_t x, int32_t y);

// Stores `value` at pixel (x, y): 16/24/32 bits take a colour (32 bits all four bytes as given),
// indexed formats an index below 2^bits. False when the value does not fit the format.
bool SetDibPixel(uint8_t* dib, const DibLayout& layout, int32_t x, int32_t y, uint32_t value);

// A row of 16, 24 or 32-bit pixels written from `width` red-green-blue byte triples.
void WriteRgbRow(uint8_t* row, int32_t bitCount, const uint8_t* rgb, int32_t width);

// The 256-entry grey colour table 0x000000, 0x010101, ... 0xFFFFFF.
std::vector<uint32_t> GreyTable();

}  // namespace rt
