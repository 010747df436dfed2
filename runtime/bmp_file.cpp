// BMP files as the DIB the host holds: a bottom-up, uncompressed file with a 40-byte header
// is its DIB byte for byte; every other kind (OS/2 and V4/V5 headers, top-down rows, RLE8 and
// RLE4, bit-field masks) is decoded into a bottom-up 40-byte DIB of a depth that loses nothing.
#include <algorithm>
#include <cstring>
#include <limits>

#include "runtime/image_formats.h"
#include "runtime/pictures.h"

namespace rt {
namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;  // OS/2 1.x: 16-bit sides, three-byte table entries
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// What the file's headers say, in one form for every header kind.
struct BmpHeader {
    uint32_t headerBytes = 0;
    int64_t width = 0;
    int64_t height = 0;       // always positive; `topDown` keeps the sign
    bool topDown = false;
    uint32_t bitCount = 0;
    uint32_t compression = kRgb;
    uint32_t masks[4] = {};   // red, green, blue, alpha for bit fields
    uint64_t tableOffset = 0; // in the file
    uint32_t tableEntries = 0;
    uint32_t tableEntryBytes = 4;
    uint64_t pixelOffset = 0;
};

// The plain case the host holds as it is: the DIB is the file without its 14-byte header.
bool IsHostDib(const BmpHeader& header) {
    return header.headerBytes == kDibHeaderBytes && header.compression == kRgb && !header.topDown;
}

bool ReadHeader(const uint8_t* data, size_t size, BmpHeader* header, std::string* error) {
    if (size < kFileHeaderBytes + 4) return ImageFail(error, "BMP file is truncated in its header");
    const uint8_t* info = data + kFileHeaderBytes;
    header->headerBytes = U32(info);
    header->pixelOffset = U32(data + 10);
    const uint32_t headerBytes = header->headerBytes;
    if (headerBytes != kCoreHeaderBytes && headerBytes < kDibHeaderBytes) {
        return ImageFail(error, "BMP file has a header of " + std::to_string(headerBytes) + " bytes, which no BMP has");
    }
    if (uint64_t(kFileHeaderBytes) + headerBytes > size) return ImageFail(error, "BMP file is truncated in its header");
    int64_t height = 0;
    uint32_t clrUsed = 0;
    if (headerBytes == kCoreHeaderBytes) {
        header->width = U16(info + 4);
        height = U16(info + 6);
        header->bitCount = U16(info + 10);
        header->tableEntryBytes = 3;
    } else {
        header->width = int32_t(U32(info + 4));
        height = int32_t(U32(info + 8));
        header->bitCount = U16(info + 14);
        header->compression = U32(info + 16);
        clrUsed = U32(info + 32);
    }
    header->topDown = height < 0;
    header->height = height < 0 ? -height : height;
    if (header->width < 1 || header->height < 1) {
        return ImageFail(error, "BMP file declares a size of " + std::to_string(header->width) + " x " +
                                    std::to_string(height) + ", which no picture has");
    }
    if (!IsDibBitCount(header->bitCount)) {
        return ImageFail(error, "BMP file has " + std::to_string(header->bitCount) + " bits per pixel, which no BMP has");
    }
    uint64_t tableOffset = kFileHeaderBytes + uint64_t(headerBytes);
    const uint32_t compression = header->compression;
    if (compression == kBitFields || compression == kAlphaBitFields) {
        if (header->bitCount != 16 && header->bitCount != 32) {
            return ImageFail(error, "BMP file has bit-field masks for " + std::to_string(header->bitCount) +
                                        "-bit pixels; they are for 16 and 32 bits");
        }
        const uint32_t maskCount = compression == kAlphaBitFields || headerBytes >= 56 ? 4 : 3;
        // A 40-byte header is followed by its masks; larger headers hold them at byte 40.
        const uint64_t masksAt = headerBytes == kDibHeaderBytes ? tableOffset : kFileHeaderBytes + 40;
        if (masksAt + maskCount * 4 > size) return ImageFail(error, "BMP file is truncated in its bit-field masks");
        for (uint32_t i = 0; i < maskCount; ++i) header->masks[i] = U32(data + masksAt + i * 4);
        if (headerBytes == kDibHeaderBytes) tableOffset += maskCount * 4;
    } else if (compression == kRle8 || compression == kRle4) {
        if (header->bitCount != (compression == kRle8 ? 8u : 4u)) {
            return ImageFail(error, "BMP file is RLE" + std::string(compression == kRle8 ? "8" : "4") + " with " +
                                        std::to_string(header->bitCount) + "-bit pixels, which RLE cannot hold");
        }
        if (header->topDown) return ImageFail(error, "BMP file has RLE data with top-down rows, which RLE cannot have");
    } else if (compression == 4 || compression == 5) {
        return ImageFail(error, std::string("BMP file holds a ") + (compression == 4 ? "JPEG" : "PNG") +
                                    " stream; only uncompressed, RLE and bit-field BMP files are read");
    } else if (compression != kRgb) {
        return ImageFail(error, "BMP file has compression " + std::to_string(compression) + ", which is not a BMP's");
    }
    header->tableOffset = tableOffset;
    if (IsHostDib(*header)) {
        header->tableEntries = DibTableEntries(header->bitCount, clrUsed);  // the DIB keeps its table as it is
    } else if (header->bitCount <= 8) {
        uint32_t full = 1u << header->bitCount;
        // OS/2 headers have no count: the table fills the room before the pixels, up to 2^bits.
        if (headerBytes == kCoreHeaderBytes && header->pixelOffset > tableOffset) {
            full = uint32_t(std::min<uint64_t>(full, (header->pixelOffset - tableOffset) / 3));
        }
        header->tableEntries = clrUsed == 0 || clrUsed > full ? full : clrUsed;
    }
    // A decoded true-colour file's table (rarely written) is skipped: no pixel refers to it.
    const uint64_t tableEnd = tableOffset + uint64_t(header->tableEntries) * header->tableEntryBytes;
    if (tableEnd > size) return ImageFail(error, "BMP file is truncated in its colour table");
    if (header->pixelOffset < tableEnd || header->pixelOffset > size) {
        return ImageFail(error, "BMP file's pixel data starts at byte " + std::to_string(header->pixelOffset) +
                                    ", outside the file's " + std::to_string(size) + " bytes");
    }
    return true;
}

bool LoadHostDib(const uint8_t* data, size_t size, const BmpHeader& header, Bytes* dib, std::string* error) {
    DibLayout planned;
    if (!PlanDib(header.width, header.height, header.bitCount, header.tableEntries, PictureByteLimit(), &planned)) {
        return ImageFail(error, "BMP picture is too large: " + OverLimitReason(header.width, header.height,
                                                                              header.bitCount, header.tableEntries));
    }
    const uint64_t tableEnd = header.tableOffset + uint64_t(header.tableEntries) * 4;
    dib->assign(data + kFileHeaderBytes, data + tableEnd);
    DibLayout layout;
    const uint64_t stride = (uint64_t(header.width) * header.bitCount + 31) / 32 * 4;
    if (stride * uint64_t(header.height) > size - header.pixelOffset) {
        dib->clear();
        return ImageFail(error, "BMP file is truncated: its rows need " + std::to_string(stride * header.height) +
                                    " bytes, the file holds " + std::to_string(size - header.pixelOffset));
    }
    dib->insert(dib->end(), data + header.pixelOffset, data + header.pixelOffset + stride * header.height);
    if (!ParseDib(dib->data(), dib->size(), &layout)) {
        dib->clear();
        return ImageFail(error, "BMP file is malformed");
    }
    return true;
}

// Expands an n-bit channel value to 8 bits by repeating its bits from the top (31 of 5 bits is
// 255); wider channels keep their top eight bits.
uint8_t Expand(uint32_t value, int bits) {
    if (bits >= 8) return uint8_t(value >> (bits - 8));
    uint32_t out = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits) out |= shift >= 0 ? value << shift : value >> -shift;
    return uint8_t(out);
}

// One bit-field channel: where it lies and how many bits it has.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    uint8_t of(uint32_t pixel) const { return bits == 0 ? 0 : Expand((pixel & mask) >> shift, bits); }
};

Channel ChannelOf(uint32_t mask) {
    Channel channel;
    channel.mask = mask;
    if (mask == 0) return channel;
    while ((mask >> channel.shift & 1) == 0) ++channel.shift;
    for (uint32_t rest = mask >> channel.shift; rest != 0; rest >>= 1) ++channel.bits;
    return channel;
}

// Rows of uncompressed pixels, read in the file's order, written into the DIB's rows.
bool DecodeRows(const uint8_t* data, size_t size, const BmpHeader& header, Bytes* dib, Bytes* mask,
                std::string* error) {
    const uint64_t sourceStride = (uint64_t(header.width) * header.bitCount + 31) / 32 * 4;
    if (sourceStride * uint64_t(header.height) > size - header.pixelOffset) {
        return ImageFail(error, "BMP file is truncated: its rows need " +
                                    std::to_string(sourceStride * uint64_t(header.height)) + " bytes, the file holds " +
                                    std::to_string(size - header.pixelOffset));
    }
    const bool fields = header.compression == kBitFields || header.compression == kAlphaBitFields;
    const bool is555 = header.bitCount == 16 &&
                       (!fields || (header.masks[0] == 0x7C00 && header.masks[1] == 0x03E0 && header.masks[2] == 0x001F));
    // 16-bit fields other than 5-5-5 widen to 24 bits; 32-bit fields become plain 32-bit pixels.
    const bool convert = fields && !is555;
    const int32_t depth = convert && header.bitCount == 16 ? 24 : int32_t(header.bitCount);
    const Channel channels[4] = {ChannelOf(header.masks[0]), ChannelOf(header.masks[1]), ChannelOf(header.masks[2]),
                                 ChannelOf(convert ? header.masks[3] : 0)};
    std::vector<uint32_t> table;
    for (uint32_t i = 0; i < header.tableEntries; ++i) {
        const uint8_t* entry = data + header.tableOffset + uint64_t(i) * header.tableEntryBytes;
        table.push_back(uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0]);
    }
    DibLayout layout;
    if (!PlanDib(header.width, header.height, depth, uint32_t(table.size()), PictureByteLimit(), &layout)) {
        return ImageFail(error, "BMP picture is too large: " + OverLimitReason(header.width, header.height, depth,
                                                                              uint32_t(table.size())));
    }
    StartDib(layout, table, dib);
    Bytes alpha(channels[3].bits != 0 ? size_t(header.width) * size_t(header.height) : 0);
    bool anyAlpha = false;
    for (int32_t y = 0; y < layout.height; ++y) {
        const uint64_t stored = header.topDown ? uint64_t(y) : uint64_t(layout.height - 1 - y);
        const uint8_t* source = data + header.pixelOffset + stored * sourceStride;
        uint8_t* row = dib->data() + DibRowOffset(layout, y);
        if (!convert) {
            std::memcpy(row, source, layout.stride);
            continue;
        }
        for (int32_t x = 0; x < layout.width; ++x) {
            const uint32_t pixel = header.bitCount == 16 ? U16(source + size_t(x) * 2) : U32(source + size_t(x) * 4);
            uint8_t* out = row + size_t(x) * size_t(depth / 8);
            out[0] = channels[2].of(pixel);
            out[1] = channels[1].of(pixel);
            out[2] = channels[0].of(pixel);
            if (!alpha.empty()) {
                const uint8_t a = channels[3].of(pixel);
                alpha[size_t(y) * size_t(layout.width) + size_t(x)] = uint8_t(255 - a);
                anyAlpha = anyAlpha || a != 0;
            }
        }
    }
    // Files that declare an alpha channel but leave it all 0 do not use it.
    if (anyAlpha && mask != nullptr && !MaskFromWeights(layout.width, layout.height, alpha.data(), mask)) {
        dib->clear();
        return ImageFail(error, "BMP picture's mask is too large");
    }
    return true;
}

// RLE8 and RLE4: runs, absolute runs and the escapes for end of row, end of picture and a
// move; pixels the data never reaches keep index 0.
bool DecodeRle(const uint8_t* data, size_t size, const BmpHeader& header, Bytes* dib, std::string* error) {
    const bool rle4 = header.compression == kRle4;
    const uint8_t* in = data + header.pixelOffset;
    const size_t count = size - header.pixelOffset;
    // A pair of bytes moves at most 255 x 255 pixels on: smaller data cannot cover the picture.
    if (uint64_t(header.width) * uint64_t(header.height) / (255 * 255) > count) {
        return ImageFail(error, "BMP file is truncated: " + std::to_string(count) + " bytes of RLE data cannot hold " +
                                    std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels");
    }
    std::vector<uint32_t> table;
    for (uint32_t i = 0; i < header.tableEntries; ++i) {
        const uint8_t* entry = data + header.tableOffset + uint64_t(i) * header.tableEntryBytes;
        table.push_back(uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0]);
    }
    DibLayout layout;
    if (!PlanDib(header.width, header.height, header.bitCount, uint32_t(table.size()), PictureByteLimit(), &layout)) {
        return ImageFail(error, "BMP picture is too large: " + OverLimitReason(header.width, header.height,
                                                                              header.bitCount, uint32_t(table.size())));
    }
    StartDib(layout, table, dib);
    int64_t x = 0, stored = 0;  // stored row 0 is the bottom one, as the file stores it
    auto put = [&](uint32_t index) {
        if (x < layout.width && stored < layout.height) {
            SetDibPixel(dib->data(), layout, int32_t(x), int32_t(layout.height - 1 - stored), index);
        }
        ++x;
    };
    size_t at = 0;
    while (stored < layout.height) {
        if (at + 2 > count) {
            dib->clear();
            return ImageFail(error, "BMP file is truncated: its RLE data ends at row " + std::to_string(stored + 1) +
                                        " of " + std::to_string(layout.height));
        }
        const uint8_t first = in[at], second = in[at + 1];
        at += 2;
        if (first != 0) {
            for (uint32_t i = 0; i < first; ++i) put(rle4 ? (i % 2 == 0 ? second >> 4 : second & 15u) : second);
        } else if (second == 0) {
            x = 0;
            ++stored;
        } else if (second == 1) {
            break;
        } else if (second == 2) {
            if (at + 2 > count) continue;  // reported as truncated above
            x += in[at];
            stored += in[at + 1];
            at += 2;
        } else {
            const size_t bytes = rle4 ? (second + 1u) / 2 : second;
            if (at + bytes > count) {
                at = count;
                continue;
            }
            for (uint32_t i = 0; i < second; ++i) put(rle4 ? (i % 2 == 0 ? in[at + i / 2] >> 4 : in[at + i / 2] & 15u) : in[at + i]);
            at += (bytes + 1) / 2 * 2;  // absolute runs end on a 16-bit boundary
        }
    }
    return true;
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Bytes* dib, Bytes* mask, std::string* error) {
    dib->clear();
    if (mask != nullptr) mask->clear();
    BmpHeader header;
    if (!ReadHeader(data, size, &header, error)) return false;
    if (IsHostDib(header)) return LoadHostDib(data, size, header, dib, error);
    if (header.compression == kRle8 || header.compression == kRle4) return DecodeRle(data, size, header, dib, error);
    return DecodeRows(data, size, header, dib, mask, error);
}

}  // namespace rt
