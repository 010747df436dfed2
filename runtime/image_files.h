// Picture files: BMP as the packed DIB it holds (other BMP kinds decoded to one), PNG and JPEG
// decoded to a chosen depth, a file's transparency as a mask; and the three written back.
// Works on packed DIBs (header, colour table, bottom-up rows) as byte vectors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rt {

struct LoadOptions {
    int depth = 24;              // 16, 24 or 32 for PNG and JPEG
    bool keepIndexed = false;    // an indexed PNG stays 8-bit with its palette
    bool keepGrey = false;       // a grey PNG stays 8-bit with a grey table
};

// Packed DIB read from a file ("-": standard input). BMP: its DIB exactly when it is a plain
// bottom-up one, else decoded; PNG, JPEG: decoded. With `maskDib`, a PNG's alpha (or a BMP's
// alpha bit field) that is not opaque everywhere becomes an 8-bit grey mask, 0 opaque and 255
// transparent, and the colours are kept as stored; without it, alpha is composited on white.
// False with a message when the file cannot be read or is not a picture we can load.
bool LoadImageFile(const std::string& path, const LoadOptions& options, std::vector<uint8_t>* packedDib,
                   std::string* error, std::vector<uint8_t>* maskDib = nullptr);
// The same from a file's bytes in memory.
bool LoadImageBytes(const uint8_t* bytes, size_t size, const LoadOptions& options, std::vector<uint8_t>* packedDib,
                    std::string* error, std::vector<uint8_t>* maskDib = nullptr);

enum class ImageFormat { Bmp, Png, Jpeg, None };
// By the path's extension: .bmp, .png, .jpg or .jpeg, in any case.
ImageFormat FormatOfPath(const std::string& path);

// A packed DIB as the bytes of a file: BMP byte-exact (file header + the DIB), PNG from each
// pixel's colour as ReadColor gives it with `maskDib` (if not empty, same size) as alpha (mask
// white 255 = transparent), JPEG at `jpegQuality` (1..100) without the mask.
bool EncodeImage(ImageFormat format, const std::vector<uint8_t>& packedDib, const std::vector<uint8_t>& maskDib,
                 int jpegQuality, std::vector<uint8_t>* file, std::string* error);
// Encodes by the path's extension and writes the file.
bool SaveImageFile(const std::string& path, const std::vector<uint8_t>& packedDib,
                   const std::vector<uint8_t>& maskDib, std::string* error, int jpegQuality = 90);

// The DIB at another depth: 16, 24 or 32 from each pixel's colour (16 bits keep 5-5-5); 8 for
// indexed DIBs only, keeping their colour table. False with a message when it cannot be.
bool ConvertDib(const std::vector<uint8_t>& packedDib, int depth, std::vector<uint8_t>* converted,
                std::string* error);

// The colour of pixel (x, y), 0 = top row, of a packed DIB: 0x00RRGGBB for every depth
// (1, 2, 4, 8 through the colour table, most significant bits first; 16 as 5-5-5; 24; 32
// without its fourth byte). False when the DIB is malformed or the pixel outside it.
bool DibPixel(const std::vector<uint8_t>& packedDib, int32_t x, int32_t y, uint32_t* colour);

}  // namespace rt
