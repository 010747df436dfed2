// Picture files: BMP as the packed DIB it holds, PNG and JPEG decoded to a chosen depth.
// Works on packed DIBs (header, colour table, bottom-up rows) as byte vectors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

struct LoadOptions {
    int depth = 24;              // 16, 24 or 32 for PNG and JPEG
    bool keepIndexed = false;    // an indexed PNG stays 8-bit with its palette
    bool keepGrey = false;       // a grey PNG stays 8-bit with a grey table
};

// Packed DIB read from a file (BMP: its DIB exactly; PNG, JPEG: decoded). False with a
// message when the file cannot be read or is not a picture we can load.
bool LoadImageFile(const std::string& path, const LoadOptions& options, std::vector<uint8_t>* packedDib,
                   std::string* error);

// Saves a packed DIB by the path's extension: .bmp byte-exact (file header + the DIB), .png
// from each pixel's colour as ReadColor gives it, with `maskDib` (if not empty, same size) as
// alpha: mask white (255) = transparent.
bool SaveImageFile(const std::string& path, const std::vector<uint8_t>& packedDib,
                   const std::vector<uint8_t>& maskDib, std::string* error);

// The colour of pixel (x, y), 0 = top row, of a packed DIB: 0x00RRGGBB for every depth
// (1, 2, 4, 8 through the colour table, most significant bits first; 16 as 5-5-5; 24; 32
// without its fourth byte). False when the DIB is malformed or the pixel outside it.
bool DibPixel(const std::vector<uint8_t>& packedDib, int32_t x, int32_t y, uint32_t* colour);

}  // namespace rt
