// The pixel codecs: colour values (0xXXRRGGBB) read from and written to every pixel format, the
// fixed-format readers and writers that the specialised loops inline, mask weights and blends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/pictures/locked_picture.h"

namespace vimo {

inline int Clamp255(int value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

// 32 bits: the whole little-endian word, fourth byte included.
struct Pixel32 {
    static constexpr int kBytes = 4;
    static uint32_t Read(const uint8_t* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    static void Write(uint8_t* p, uint32_t colour) {
        p[0] = uint8_t(colour);
        p[1] = uint8_t(colour >> 8);
        p[2] = uint8_t(colour >> 16);
        p[3] = uint8_t(colour >> 24);
    }
};

// 24 bits: blue, green, red.
struct Pixel24 {
    static constexpr int kBytes = 3;
    static uint32_t Read(const uint8_t* p) { return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }
    static void Write(uint8_t* p, uint32_t colour) {
        p[0] = uint8_t(colour);
        p[1] = uint8_t(colour >> 8);
        p[2] = uint8_t(colour >> 16);
    }
};

// 16 bits, 5-5-5: each channel's five bits shifted left by 3 on reading; bit 15 ignored and
// written as 0.
struct Pixel16 {
    static constexpr int kBytes = 2;
    static uint32_t FromWord(uint32_t w) {
        return ((w >> 10) & 31) << 19 | ((w >> 5) & 31) << 11 | (w & 31) << 3;
    }
    static uint32_t ToWord(uint32_t colour) {
        return ((colour >> 11) & 31) << 5 | ((colour >> 19) & 31) << 10 | ((colour >> 3) & 31);
    }
    static uint32_t Read(const uint8_t* p) { return FromWord(uint32_t(p[0]) | uint32_t(p[1]) << 8); }
    static void Write(uint8_t* p, uint32_t colour) {
        const uint32_t w = ToWord(colour);
        p[0] = uint8_t(w);
        p[1] = uint8_t(w >> 8);
    }
};

// The colour of pixel x of `row` in any format. 8 bits: a grey level when locked as greyscale,
// else through the colour table; 1, 2 and 4 bits: most significant bits first, through the table.
inline uint32_t ReadColor(const LockedPicture& picture, const uint8_t* row, int32_t x) {
    switch (picture.bitCount()) {
        case 32: return Pixel32::Read(row + ptrdiff_t(x) * 4);
        case 24: return Pixel24::Read(row + ptrdiff_t(x) * 3);
        case 16: return Pixel16::Read(row + ptrdiff_t(x) * 2);
        case 8: return picture.greyscale() ? row[x] * 0x010101u : picture.TableColour(row[x]);
        case 4:
        case 2:
        case 1: {
            const int32_t bits = picture.bitCount();
            const int64_t bit = int64_t(x) * bits;
            const int shift = 8 - bits - int(bit & 7);
            return picture.TableColour((row[bit >> 3] >> shift) & ((1u << bits) - 1));
        }
        default: return 0;
    }
}

// Stores `colour` into pixel x of `row`; indexed and unknown formats are never written.
inline void WriteColor(const LockedPicture& picture, uint8_t* row, int32_t x, uint32_t colour) {
    switch (picture.bitCount()) {
        case 32: Pixel32::Write(row + ptrdiff_t(x) * 4, colour); break;
        case 24: Pixel24::Write(row + ptrdiff_t(x) * 3, colour); break;
        case 16: Pixel16::Write(row + ptrdiff_t(x) * 2, colour); break;
        case 8:
            if (picture.greyscale()) {
                row[x] = uint8_t(colour);
            }
            break;
        default: break;
    }
}

// A mask pixel's weight, 0..255: its blue channel.
inline uint32_t MaskWeight(uint32_t colour) { return colour & 255; }

// (adjusted × w + source × (255 − w)) / 255, truncating toward zero, then clamped.
inline int Blend255(int adjusted, int source, int weight) {
    return Clamp255((adjusted * weight + source * (255 - weight)) / 255);
}

// The weight 0..255 as Blend256 uses it: 128..255 become 129..256, without a branch (mask weights
// follow no pattern).
inline int Weight256(int weight) { return weight + int(weight > 127); }

// (adjusted × w′ + source × (256 − w′)) >> 8 with w′ = Weight256(w), clamped. A pixel whose w′ is
// 0 is written exactly as read, which is the caller's to do.
inline int Blend256(int adjusted, int source, int weight) {
    const int w = Weight256(weight);
    return Clamp255((adjusted * w + source * (256 - w)) >> 8);
}

}  // namespace vimo
