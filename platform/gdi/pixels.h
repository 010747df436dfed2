// Reading and writing one pixel of a surface as 0x00RRGGBB, and clipping rectangles, for the
// raster sources of platform/gdi.
#pragma once

#include <cstring>

#include "platform/gdi/dc_internal.h"

namespace platform::gdi {

inline uint32_t ReadXrgb(const uint8_t* pixel, PixelFormat format) {
    if (format == PixelFormat::Xrgb32) {
        uint32_t value;
        std::memcpy(&value, pixel, 4);
        return value & 0xFFFFFFu;
    }
    return uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
}

inline void WriteXrgb(uint8_t* pixel, PixelFormat format, uint32_t xrgb) {
    if (format == PixelFormat::Xrgb32) {
        std::memcpy(pixel, &xrgb, 4);
        return;
    }
    pixel[0] = uint8_t(xrgb);
    pixel[1] = uint8_t(xrgb >> 8);
    pixel[2] = uint8_t(xrgb >> 16);
}

inline uint8_t* PixelAt(const Surface& surface, int32_t x, int32_t y) {
    return surface.Row(y) + ptrdiff_t(x) * surface.BytesPerPixel();
}

// The part of [left, right) x [top, bottom), given in 64 bits, that lies in `box`; false
// when nothing does.
inline bool ClipTo(const RECT& box, int64_t left, int64_t top, int64_t right, int64_t bottom, RECT* out) {
    const int64_t l = left > box.left ? left : box.left;
    const int64_t t = top > box.top ? top : box.top;
    const int64_t r = right < box.right ? right : box.right;
    const int64_t b = bottom < box.bottom ? bottom : box.bottom;
    if (l >= r || t >= b) {
        return false;
    }
    *out = RECT{LONG(l), LONG(t), LONG(r), LONG(b)};
    return true;
}

}  // namespace platform::gdi
