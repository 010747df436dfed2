// Picture files built byte by byte for the tests: BMP files of every header kind and JPEG
// files written through libjpeg with the settings a test chooses.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace image_builders {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
inline void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// A BMP file field by field: file header, an information header of `headerBytes` (12: OS/2,
// with 16-bit sides), `masks` after a 40-byte header or inside a larger one, the colour table
// (four bytes an entry, three for OS/2), then `pixels` as stored.
inline Bytes BmpFile(uint32_t headerBytes, int32_t width, int32_t height, int bits, uint32_t compression,
                     const std::vector<uint32_t>& masks, const std::vector<uint32_t>& table, const Bytes& pixels) {
    Bytes header(headerBytes, 0);
    Put32(header, 0, headerBytes);
    if (headerBytes == 12) {
        Put16(header, 4, uint16_t(width));
        Put16(header, 6, uint16_t(height));
        Put16(header, 8, 1);
        Put16(header, 10, uint16_t(bits));
    } else {
        Put32(header, 4, uint32_t(width));
        Put32(header, 8, uint32_t(height));
        Put16(header, 12, 1);
        Put16(header, 14, uint16_t(bits));
        Put32(header, 16, compression);
        Put32(header, 32, uint32_t(table.size()));
        for (size_t i = 0; headerBytes > 40 && i < masks.size(); ++i) Put32(header, 40 + i * 4, masks[i]);
    }
    if (headerBytes == 40) {
        for (uint32_t mask : masks) header.insert(header.end(), {uint8_t(mask), uint8_t(mask >> 8), uint8_t(mask >> 16), uint8_t(mask >> 24)});
    }
    for (uint32_t colour : table) {
        header.insert(header.end(), {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)});
        if (headerBytes != 12) header.push_back(0);
    }
    Bytes file(14 + header.size() + pixels.size(), 0);
    file[0] = 'B', file[1] = 'M';
    Put32(file, 2, uint32_t(file.size()));
    Put32(file, 10, uint32_t(14 + header.size()));
    std::copy(header.begin(), header.end(), file.begin() + 14);
    std::copy(pixels.begin(), pixels.end(), file.begin() + 14 + ptrdiff_t(header.size()));
    return file;
}

// Writes a JPEG through libjpeg with `setUp` choosing what the defaults leave open.
inline Bytes JpegBytes(int width, int height, int components, J_COLOR_SPACE space, const Bytes& pixels,
                       const std::function<void(jpeg_compress_struct&)>& setUp) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    setUp(info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + size_t(info.next_scanline) * size_t(width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(memory, memory + size);
    std::free(memory);
    return bytes;
}

}  // namespace image_builders
