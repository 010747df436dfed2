// Whole-byte pixel formats as reader and writer objects (the fixed-format codecs of codecs.h plus
// 8-bit grey and 8-bit indexed), and the dispatch that instantiates a loop for the formats of two
// locked pictures. A loop written against these gives exactly what ReadColor/WriteColor give.
#pragma once

#include <cstdint>

#include "effects/pictures/codecs.h"
#include "effects/pictures/locked_picture.h"
#include "effects/pictures/loop_path.h"

namespace vimo {

// 8 bits locked as greyscale: a grey level read as g × 0x010101, written as the blue channel.
struct Grey8 {
    static constexpr int kBytes = 1;
    static uint32_t Read(const uint8_t* p) { return p[0] * 0x010101u; }
    static void Write(uint8_t* p, uint32_t colour) { p[0] = uint8_t(colour); }
};

// 8 bits indexed: the colour table as 256 colours (0 past the table's end), read only.
struct Indexed8 {
    static constexpr int kBytes = 1;
    uint32_t colours[256];
    explicit Indexed8(const LockedPicture& picture) {
        for (uint32_t i = 0; i < 256; ++i) {
            colours[i] = picture.TableColour(i);
        }
    }
    uint32_t Read(const uint8_t* p) const { return colours[*p]; }
};

// Calls f(reader) with the reader of `picture`'s format; false for 1-, 2- and 4-bit and unknown
// formats, which only the codecs read.
template <typename F>
bool WithReader(const LockedPicture& picture, F&& f) {
    switch (picture.bitCount()) {
        case 32: f(Pixel32{}); return true;
        case 24: f(Pixel24{}); return true;
        case 16: f(Pixel16{}); return true;
        case 8:
            if (picture.greyscale()) {
                f(Grey8{});
            } else {
                f(Indexed8(picture));
            }
            return true;
        default: return false;
    }
}

// Calls f(writer) with the writer of `picture`'s format; false for formats that are never
// written (indexed ones) or unknown.
template <typename F>
bool WithWriter(const LockedPicture& picture, F&& f) {
    switch (picture.bitCount()) {
        case 32: f(Pixel32{}); return true;
        case 24: f(Pixel24{}); return true;
        case 16: f(Pixel16{}); return true;
        case 8:
            if (picture.greyscale()) {
                f(Grey8{});
                return true;
            }
            return false;
        default: return false;
    }
}

// Calls f(reader, writer) for `source` and `destination`; false (f not called) when either has
// no fixed-format loop, and the caller then takes the codec path. Notes the path taken.
template <typename F>
bool WithFormats(const LockedPicture& source, const LockedPicture& destination, F&& f) {
    bool writable = false;
    WithWriter(destination, [&](auto) { writable = true; });
    NoteLoopPath(LoopPath::Codec);
    if (!writable) {
        return false;
    }
    return WithReader(source, [&](const auto& reader) {
        NoteLoopPath(LoopPath::Formats);
        WithWriter(destination, [&](auto writer) { f(reader, writer); });
    });
}

}  // namespace vimo
