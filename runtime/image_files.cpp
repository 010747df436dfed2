// Picture files: BMP read and written as the packed DIB it holds, PNG through libpng's
// simplified API, JPEG through libjpeg. Sizes are checked against the picture byte limit
// before anything is decoded.
#include "runtime/image_files.h"

#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include <jpeglib.h>
#include <png.h>

#include "runtime/pictures.h"
#include "runtime/pictures_dib.h"

namespace rt {
namespace {

constexpr size_t kFileHeaderBytes = 14;

bool Fail(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool StartsWith(const std::vector<uint8_t>& bytes, const char* signature, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
}

std::string LowerExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return "";
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return extension;
}

// A zeroed DIB of `layout` with its header and colour table written.
void StartDib(const DibLayout& layout, const std::vector<uint32_t>& table, std::vector<uint8_t>* dib) {
    dib->assign(layout.totalBytes, 0);
    WriteDibHeader(dib->data(), layout);
    WriteDibTable(dib->data(), layout, table);
}

// The DIB of a BMP file: header and colour table, then the rows found at bfOffBits.
bool LoadBmp(const std::vector<uint8_t>& file, std::vector<uint8_t>* dib, std::string* error) {
    if (file.size() < kFileHeaderBytes + kDibHeaderBytes) {
        return Fail(error, "BMP file is truncated");
    }
    const uint8_t* info = file.data() + kFileHeaderBytes;
    const uint32_t headerBytes = ReadU32(info);
    const int32_t height = int32_t(ReadU32(info + 8));
    const uint32_t bitCount = uint32_t(info[14] | info[15] << 8);
    if (headerBytes < kDibHeaderBytes) {
        return Fail(error, "BMP file has an unsupported header");
    }
    if (height < 0) {
        return Fail(error, "top-down BMP files are not supported");
    }
    if (ReadU32(info + 16) != 0) {
        return Fail(error, "compressed BMP files are not supported");
    }
    const uint64_t tableEnd =
        kFileHeaderBytes + uint64_t(headerBytes) + uint64_t(DibTableEntries(bitCount, ReadU32(info + 32))) * 4;
    const uint64_t pixelStart = ReadU32(file.data() + 10);
    if (tableEnd > file.size() || pixelStart < tableEnd || pixelStart > file.size()) {
        return Fail(error, "BMP file is malformed or truncated");
    }
    dib->assign(file.begin() + kFileHeaderBytes, file.begin() + ptrdiff_t(tableEnd));
    dib->insert(dib->end(), file.begin() + ptrdiff_t(pixelStart), file.end());
    DibLayout layout;
    if (!ParseDib(dib->data(), dib->size(), &layout)) {
        dib->clear();
        return Fail(error, "BMP file is malformed or truncated");
    }
    dib->resize(layout.totalBytes);
    return true;
}

bool LoadPng(const std::vector<uint8_t>& file, const LoadOptions& options, std::vector<uint8_t>* dib,
             std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        return Fail(error, std::string("PNG: ") + image.message);
    }
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    const bool indexed = options.keepIndexed && (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    const bool grey = !indexed && options.keepGrey && (image.format & (PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_COLORMAP)) == 0;
    const int32_t depth = (indexed || grey) ? 8 : options.depth;
    const uint32_t channels = (indexed || grey) ? 1 : 3;
    DibLayout layout;
    if (!PlanDib(image.width, image.height, depth, (indexed || grey) ? 256 : 0, PictureByteLimit(), &layout) ||
        uint64_t(image.width) * channels > uint64_t(std::numeric_limits<int32_t>::max())) {
        png_image_free(&image);
        return Fail(error, "PNG picture is too large");
    }
    image.format = indexed ? PNG_FORMAT_RGB_COLORMAP : grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    const size_t rowBytes = size_t(image.width) * channels;
    std::vector<uint8_t> pixels(rowBytes * image.height);
    std::vector<uint8_t> colormap(indexed ? 256 * 3 : 0);
    const png_color white = {255, 255, 255};
    if (!png_image_finish_read(&image, &white, pixels.data(), png_int_32(rowBytes), indexed ? colormap.data() : nullptr)) {
        return Fail(error, std::string("PNG: ") + image.message);
    }
    std::vector<uint32_t> table;
    if (indexed) {
        for (uint32_t i = 0; i < image.colormap_entries; ++i) {
            const uint8_t* rgb = colormap.data() + i * 3;
            table.push_back(uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]);
        }
    } else if (grey) {
        table = GreyTable();
    }
    PlanDib(image.width, image.height, depth, uint32_t(table.size()), PictureByteLimit(), &layout);
    StartDib(layout, table, dib);
    for (int32_t y = 0; y < layout.height; ++y) {
        const uint8_t* source = pixels.data() + size_t(y) * rowBytes;
        uint8_t* row = dib->data() + DibRowOffset(layout, y);
        if (channels == 1) {
            std::memcpy(row, source, rowBytes);
        } else {
            WriteRgbRow(row, depth, source, layout.width);
        }
    }
    return true;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    JpegError* failure = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, failure->message);
    std::longjmp(failure->jump, 1);
}

void JpegQuiet(j_common_ptr) {}

// libjpeg reports errors through longjmp: nothing with a destructor lives in this frame past
// setjmp, the line buffer belongs to libjpeg's own pool, and `dib` is the caller's.
bool LoadJpeg(const std::vector<uint8_t>& file, int32_t depth, std::vector<uint8_t>* dib, std::string* error) {
    jpeg_decompress_struct info;
    JpegError failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegErrorExit;
    failure.manager.output_message = JpegQuiet;
    failure.message[0] = '\0';
    if (setjmp(failure.jump) != 0) {
        jpeg_destroy_decompress(&info);
        dib->clear();
        return Fail(error, std::string("JPEG: ") + failure.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    DibLayout layout;
    if (!PlanDib(info.image_width, info.image_height, depth, 0, PictureByteLimit(), &layout)) {
        jpeg_destroy_decompress(&info);
        return Fail(error, "JPEG picture is too large");
    }
    jpeg_start_decompress(&info);
    JSAMPARRAY line = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                             info.output_width * 3, 1);
    StartDib(layout, {}, dib);
    while (info.output_scanline < info.output_height) {
        const int32_t y = int32_t(info.output_scanline);
        jpeg_read_scanlines(&info, line, 1);
        WriteRgbRow(dib->data() + DibRowOffset(layout, y), depth, line[0], layout.width);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& head, const uint8_t* body, size_t bodyBytes,
               std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    out.write(reinterpret_cast<const char*>(body), std::streamsize(bodyBytes));
    out.close();
    return out.good() || Fail(error, "cannot write " + path);
}

bool SaveBmp(const std::string& path, const std::vector<uint8_t>& dib, const DibLayout& layout, std::string* error) {
    const uint64_t fileBytes = kFileHeaderBytes + uint64_t(layout.totalBytes);
    if (fileBytes > std::numeric_limits<uint32_t>::max()) {
        return Fail(error, "picture is too large for a BMP file");
    }
    std::vector<uint8_t> head(kFileHeaderBytes, 0);
    head[0] = 'B';
    head[1] = 'M';
    const uint32_t fields[2] = {uint32_t(fileBytes), uint32_t(kFileHeaderBytes + layout.pixelOffset)};
    for (size_t i = 0; i < 4; ++i) {
        head[2 + i] = uint8_t(fields[0] >> (8 * i));
        head[10 + i] = uint8_t(fields[1] >> (8 * i));
    }
    return WriteFile(path, head, dib.data(), layout.totalBytes, error);
}

bool SavePng(const std::string& path, const std::vector<uint8_t>& dib, const DibLayout& layout,
             const std::vector<uint8_t>& mask, std::string* error) {
    DibLayout maskLayout;
    const bool masked = !mask.empty();
    if (masked && (!ParseDib(mask.data(), mask.size(), &maskLayout) || maskLayout.width != layout.width ||
                   maskLayout.height != layout.height)) {
        return Fail(error, "mask is malformed or not the picture's size");
    }
    const size_t channels = masked ? 4 : 3;
    if (uint64_t(layout.width) * channels > uint64_t(std::numeric_limits<int32_t>::max())) {
        return Fail(error, "picture is too wide for a PNG file");
    }
    const size_t rowBytes = size_t(layout.width) * channels;
    std::vector<uint8_t> pixels(rowBytes * size_t(layout.height));
    uint8_t* out = pixels.data();
    for (int32_t y = 0; y < layout.height; ++y) {
        for (int32_t x = 0; x < layout.width; ++x) {
            const uint32_t colour = DibColour(dib.data(), layout, x, y);
            *out++ = uint8_t(colour >> 16);
            *out++ = uint8_t(colour >> 8);
            *out++ = uint8_t(colour);
            if (masked) {
                *out++ = uint8_t(255 - (DibColour(mask.data(), maskLayout, x, y) & 0xFF));
            }
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(layout.width);
    image.height = uint32_t(layout.height);
    image.format = masked ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), png_int_32(rowBytes), nullptr)) {
        const std::string message = image.message;
        png_image_free(&image);
        return Fail(error, "PNG: " + message);
    }
    return true;
}

}  // namespace

bool LoadImageFile(const std::string& path, const LoadOptions& options, std::vector<uint8_t>* packedDib,
                   std::string* error) {
    packedDib->clear();
    if (options.depth != 16 && options.depth != 24 && options.depth != 32) {
        return Fail(error, "a picture is loaded at 16, 24 or 32 bits");
    }
    std::error_code failure;
    const bool regular = std::filesystem::is_regular_file(path, failure);
    const uintmax_t size = regular ? std::filesystem::file_size(path, failure) : 0;
    std::ifstream in(path, std::ios::binary);
    if (!regular || failure || !in) {
        return Fail(error, "cannot open " + path);
    }
    std::vector<uint8_t> file(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(file.data()), std::streamsize(size))) {
        return Fail(error, "cannot read " + path);
    }
    if (StartsWith(file, "BM", 2)) {
        return LoadBmp(file, packedDib, error);
    }
    if (StartsWith(file, "\x89PNG\r\n\x1a\n", 8)) {
        return LoadPng(file, options, packedDib, error);
    }
    if (StartsWith(file, "\xff\xd8\xff", 3)) {
        return LoadJpeg(file, options.depth, packedDib, error);
    }
    return Fail(error, path + " is not a BMP, PNG or JPEG file");
}

bool SaveImageFile(const std::string& path, const std::vector<uint8_t>& packedDib,
                   const std::vector<uint8_t>& maskDib, std::string* error) {
    DibLayout layout;
    if (!ParseDib(packedDib.data(), packedDib.size(), &layout)) {
        return Fail(error, "picture is malformed");
    }
    const std::string extension = LowerExtension(path);
    if (extension == "bmp") {
        return SaveBmp(path, packedDib, layout, error);
    }
    if (extension == "png") {
        return SavePng(path, packedDib, layout, maskDib, error);
    }
    return Fail(error, "pictures are saved as .bmp or .png files");
}

bool DibPixel(const std::vector<uint8_t>& packedDib, int32_t x, int32_t y, uint32_t* colour) {
    DibLayout layout;
    if (!ParseDib(packedDib.data(), packedDib.size(), &layout) || x < 0 || y < 0 || x >= layout.width ||
        y >= layout.height) {
        return false;
    }
    *colour = DibColour(packedDib.data(), layout, x, y);
    return true;
}

}  // namespace rt
