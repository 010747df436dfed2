// The readers and writers behind image_files.h, one source per format, each working on bytes
// in memory: a reader fills a packed DIB (and a mask DIB where the file has transparency).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/image_files.h"
#include "runtime/pictures_dib.h"

namespace rt {

using Bytes = std::vector<uint8_t>;

// False with `message` in `error` (when given).
bool ImageFail(std::string* error, const std::string& message);

// A zeroed DIB of `layout` with its header and colour table written.
void StartDib(const DibLayout& layout, const std::vector<uint32_t>& table, Bytes* dib);

// "the picture would need N bytes, over the limit of L": why a plan within the limit failed,
// or "" when the size itself is not a picture's.
std::string OverLimitReason(int64_t width, int64_t height, int64_t bitCount, uint32_t tableEntries);

// An 8-bit grey mask of `width` x `height` from `weights` (top row first, 0 opaque, 255
// transparent); false when it would exceed the picture limit.
bool MaskFromWeights(int32_t width, int32_t height, const uint8_t* weights, Bytes* mask);

bool DecodeBmp(const uint8_t* data, size_t size, Bytes* dib, Bytes* mask, std::string* error);
bool DecodePng(const uint8_t* data, size_t size, const LoadOptions& options, Bytes* dib, Bytes* mask,
               std::string* error);
bool DecodeJpeg(const uint8_t* data, size_t size, int32_t depth, Bytes* dib, std::string* error);

bool EncodePng(const Bytes& dib, const DibLayout& layout, const Bytes& mask, Bytes* file, std::string* error);
bool EncodeJpeg(const Bytes& dib, const DibLayout& layout, int quality, Bytes* file, std::string* error);

}  // namespace rt
