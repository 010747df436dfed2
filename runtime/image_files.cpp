// Picture files: reading a file (or standard input) and choosing its reader by its first
// bytes, writing by the path's extension, converting a DIB to another depth, and the small
// pieces every format's reader shares.
#include "runtime/image_files.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>

#include "runtime/image_formats.h"
#include "runtime/pictures.h"

namespace rt {
namespace {

// Loading goes from LoadImageFile, which gathers all the bytes, to LoadImageBytes, which picks a
// decoder by signature and so ignores the file's name. Saving runs the other way: SaveImageFile
// takes the format from the extension, EncodeImage parses the DIB once and hands the resulting
// layout to the chosen writer. Failures come back as false through ImageFail, mostly with a
// message. No state is kept between calls; the pixel code relies on a DibLayout that ParseDib or
// PlanDib has filled first.
constexpr size_t kFileHeaderBytes = 14;

// The length is passed in because a signature is raw bytes, and the size test comes first so that
// a short or empty file is never read past its end.
bool StartsWith(const uint8_t* bytes, size_t size, const char* signature, size_t length) {
    return size >= length && std::memcmp(bytes, signature, length) == 0;
}

std::string LowerExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "shots.v2/photo" has no extension, while
    // "shots.v2/photo.PNG" gives "png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return "";
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        // Only ASCII letters are folded, so the result does not depend on the locale.
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return extension;
}

bool EncodeBmp(const Bytes& dib, const DibLayout& layout, Bytes* file, std::string* error) {
    // The sum is made in 64 bits because the file header stores the size in 32; a larger total is
    // refused rather than wrapped.
    const uint64_t fileBytes = kFileHeaderBytes + uint64_t(layout.totalBytes);
    if (fileBytes > std::numeric_limits<uint32_t>::max()) {
        return ImageFail(error, "picture is too large for a BMP file");
    }
    file->assign(kFileHeaderBytes, 0);
    (*file)[0] = 'B';
    (*file)[1] = 'M';
    // The file size goes to offset 2 and the position of the pixels, counted from the start of the
    // file, to offset 10. A 40-byte header without a table puts the pixels at 14 + 40 = 54.
    const uint32_t fields[2] = {uint32_t(fileBytes), uint32_t(kFileHeaderBytes + layout.pixelOffset)};
    // Shifting out one byte at a time writes little-endian order, as BMP requires, whatever the
    // host's own order; bytes 6 to 9 stay zero.
    for (size_t i = 0; i < 4; ++i) {
        (*file)[2 + i] = uint8_t(fields[0] >> (8 * i));
        (*file)[10 + i] = uint8_t(fields[1] >> (8 * i));
    }
    // Copies exactly totalBytes, so anything in the vector after the DIB is left out and the size
    // field stays true. The layout must come from this same DIB.
    file->insert(file->end(), dib.begin(), dib.begin() + ptrdiff_t(layout.totalBytes));
    return true;
}

}  // namespace

// The constant false lets a caller report and leave in one statement, as in "return
// ImageFail(...)".
bool ImageFail(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

void StartDib(const DibLayout& layout, const std::vector<uint32_t>& table, Bytes* dib) {
    // Zeroing first also clears the padding at the end of each row, which the pixel writers need
    // not touch.
    dib->assign(layout.totalBytes, 0);
    WriteDibHeader(dib->data(), layout);
    WriteDibTable(dib->data(), layout, table);
}

std::string OverLimitReason(int64_t width, int64_t height, int64_t bitCount, uint32_t tableEntries) {
    uint64_t rows = 0, total = 0;
    // When not even a byte count can be worked out, the message names the dimensions instead.
    if (!DibBytes(width, height, bitCount, tableEntries, &rows, &total)) {
        return std::to_string(width) + " x " + std::to_string(height) + " is beyond any picture's size";
    }
    return "the picture would need " + std::to_string(rows) + " bytes, over the limit of " +
           std::to_string(PictureByteLimit());
}

bool MaskFromWeights(int32_t width, int32_t height, const uint8_t* weights, Bytes* mask) {
    DibLayout layout;
    // Sets no message on failure, so the caller has to supply one.
    if (!PlanDib(width, height, 8, 256, PictureByteLimit(), &layout)) {
        return false;
    }
    StartDib(layout, GreyTable(), mask);
    for (int32_t y = 0; y < height; ++y) {
        // Weights are packed without padding, but DIB rows are padded to four bytes and lie
        // bottom-up, so each row is copied on its own: at width 5 the source advances 5 bytes and
        // the DIB 8. A weight serves directly as an index into the grey table.
        std::memcpy(mask->data() + DibRowOffset(layout, y), weights + size_t(y) * size_t(width), size_t(width));
    }
    return true;
}

bool LoadImageBytes(const uint8_t* bytes, size_t size, const LoadOptions& options, std::vector<uint8_t>* packedDib,
                    std::string* error, std::vector<uint8_t>* maskDib) {
    // Both outputs are emptied before any check, so a refused picture leaves no earlier one
    // behind, and a JPEG leaves the mask empty.
    packedDib->clear();
    if (maskDib != nullptr) {
        maskDib->clear();
    }
    if (options.depth != 16 && options.depth != 24 && options.depth != 32) {
        return ImageFail(error, "a picture is loaded at 16, 24 or 32 bits");
    }
    if (StartsWith(bytes, size, "BM", 2)) {
        return DecodeBmp(bytes, size, packedDib, maskDib, error);
    }
    if (StartsWith(bytes, size, "\x89PNG\r\n\x1a\n", 8)) {
        return DecodePng(bytes, size, options, packedDib, maskDib, error);
    }
    if (StartsWith(bytes, size, "\xff\xd8\xff", 3)) {
        return DecodeJpeg(bytes, size, options.depth, packedDib, error);
    }
    return ImageFail(error, size == 0 ? "the file is empty" : "not a BMP, PNG or JPEG file");
}

bool LoadImageFile(const std::string& path, const LoadOptions& options, std::vector<uint8_t>* packedDib,
                   std::string* error, std::vector<uint8_t>* maskDib) {
    packedDib->clear();
    Bytes file;
    if (path == "-") {
        file.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        // With an error code the filesystem calls report failure here instead of throwing.
        std::error_code failure;
        const bool regular = std::filesystem::is_regular_file(path, failure);
        const uintmax_t size = regular ? std::filesystem::file_size(path, failure) : 0;
        std::ifstream in(path, std::ios::binary);
        if (!regular || failure || !in) {
            return ImageFail(error, std::filesystem::exists(path, failure) ? "cannot open " + path + ": not a file"
                                                                         : "cannot open " + path + ": no such file");
        }
        file.resize(static_cast<size_t>(size));
        if (!in.read(reinterpret_cast<char*>(file.data()), std::streamsize(size))) {
            return ImageFail(error, "cannot read " + path);
        }
    }
    if (!LoadImageBytes(file.data(), file.size(), options, packedDib, error, maskDib)) {
        // The decoders don't know the path, so it is put before their message here.
        if (error != nullptr) {
            *error = (path == "-" ? std::string("standard input") : path) + ": " + *error;
        }
        return false;
    }
    return true;
}

ImageFormat FormatOfPath(const std::string& path) {
    const std::string extension = LowerExtension(path);
    if (extension == "bmp") return ImageFormat::Bmp;
    if (extension == "png") return ImageFormat::Png;
    if (extension == "jpg" || extension == "jpeg") return ImageFormat::Jpeg;
    return ImageFormat::None;
}

bool EncodeImage(ImageFormat format, const std::vector<uint8_t>& packedDib, const std::vector<uint8_t>& maskDib,
                 int jpegQuality, std::vector<uint8_t>* file, std::string* error) {
    DibLayout layout;
    // The writers index into the DIB by this layout, so malformed bytes have to be stopped before
    // the switch.
    if (!ParseDib(packedDib.data(), packedDib.size(), &layout)) {
        return ImageFail(error, "picture is malformed");
    }
    switch (format) {
        case ImageFormat::Bmp:
            return EncodeBmp(packedDib, layout, file, error);
        case ImageFormat::Png:
            return EncodePng(packedDib, layout, maskDib, file, error);
        case ImageFormat::Jpeg:
            if (jpegQuality < 1 || jpegQuality > 100) {
                return ImageFail(error, "JPEG quality is 1 to 100");
            }
            return EncodeJpeg(packedDib, layout, jpegQuality, file, error);
        case ImageFormat::None:
            break;
    }
    return ImageFail(error, "pictures are saved as .bmp, .png or .jpg files");
}

bool SaveImageFile(const std::string& path, const std::vector<uint8_t>& packedDib,
                   const std::vector<uint8_t>& maskDib, std::string* error, int jpegQuality) {
    Bytes file;
    // Encoding finishes in memory before the file is opened, since opening truncates: a picture
    // that cannot be encoded leaves an existing file as it was.
    if (!EncodeImage(FormatOfPath(path), packedDib, maskDib, jpegQuality, &file, error)) {
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // Closing flushes the buffer, so a late write error such as a full disk shows in the test that
    // follows.
    out.close();
    return out.good() || ImageFail(error, "cannot write " + path);
}

bool ConvertDib(const std::vector<uint8_t>& packedDib, int depth, std::vector<uint8_t>* converted,
                std::string* error) {
    DibLayout from;
    if (!ParseDib(packedDib.data(), packedDib.size(), &from)) {
        return ImageFail(error, "picture is malformed");
    }
    // An equal depth is a plain copy, colour table included.
    if (from.bitCount == depth) {
        *converted = packedDib;
        return true;
    }
    const bool indexed = depth == 8;
    // Past this test an indexed conversion starts from fewer than 8 bits, as 8 to 8 was copied
    // above.
    if (indexed && from.bitCount > 8) {
        return ImageFail(error, "a " + std::to_string(from.bitCount) +
                                    "-bit picture has no colour table to keep at 8 bits");
    }
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) {
        return ImageFail(error, "a picture is converted to 8, 16, 24 or 32 bits");
    }
    std::vector<uint32_t> table;
    for (uint32_t i = 0; indexed && i < from.tableEntries; ++i) {
        // Table entries are four bytes, stored blue, green, red, unused: 10 20 30 00 in hex
        // becomes 0x302010.
        const uint8_t* entry = packedDib.data() + from.headerBytes + size_t(i) * 4;
        table.push_back(uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0]);
    }
    DibLayout to;
    // The table keeps its length, so a 4-bit picture with 16 colours becomes an 8-bit one with 16,
    // and every index keeps its meaning.
    if (!PlanDib(from.width, from.height, depth, uint32_t(table.size()), PictureByteLimit(), &to)) {
        return ImageFail(error, "picture is too large at " + std::to_string(depth) + " bits: " +
                                    OverLimitReason(from.width, from.height, depth, uint32_t(table.size())));
    }
    StartDib(to, table, converted);
    Bytes rgb(size_t(to.width) * 3);
    for (int32_t y = 0; y < to.height; ++y) {
        for (int32_t x = 0; x < to.width; ++x) {
            if (indexed) {
                // The index is the pixel's bits as stored; DibColour would give its colour.
                const uint8_t* row = packedDib.data() + DibRowOffset(from, y);
                const size_t bit = size_t(x) * size_t(from.bitCount);
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bit 12: byte
                // 1, shift 8 - 4 - 4 = 0, the low half; x = 2 gives bit 8 and shift 4, the high
                // half.
                const uint32_t index = uint32_t(row[bit / 8] >> (8 - from.bitCount - bit % 8)) & ((1u << from.bitCount) - 1);
                SetDibPixel(converted->data(), to, x, y, index);
                continue;
            }
            const uint32_t colour = DibColour(packedDib.data(), from, x, y);
            rgb[size_t(x) * 3] = uint8_t(colour >> 16);
            rgb[size_t(x) * 3 + 1] = uint8_t(colour >> 8);
            rgb[size_t(x) * 3 + 2] = uint8_t(colour);
        }
        if (!indexed) {
            // Runs once the whole row is gathered, as the RGB buffer is reused for the next one.
            WriteRgbRow(converted->data() + DibRowOffset(to, y), depth, rgb.data(), to.width);
        }
    }
    return true;
}

bool DibPixel(const std::vector<uint8_t>& packedDib, int32_t x, int32_t y, uint32_t* colour) {
    DibLayout layout;
    // ParseDib must come first, since the bounds are tested against the layout it fills. It runs
    // again on each call, so loops over many pixels do better to parse once and use DibColour, as
    // ConvertDib does.
    if (!ParseDib(packedDib.data(), packedDib.size(), &layout) || x < 0 || y < 0 || x >= layout.width ||
        y >= layout.height) {
        return false;
    }
    *colour = DibColour(packedDib.data(), layout, x, y);
    return true;
}

}  // namespace rt
