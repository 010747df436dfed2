// Copies between locked pictures and the dispatch to loops for one shared format: a run of pixels
// (typed when both pictures have the same 16-, 24- or 32-bit format, else through the codecs),
// a whole picture, WithSharedFormat, which instantiates a loop for the format of all its pictures,
// and blocks of pixels unpacked into colour words and packed again.
#pragma once

#include <cstdint>

#include "effects/pictures/codecs.h"
#include "effects/pictures/locked_picture.h"
#include "effects/pictures/loop_path.h"
#include "effects/pictures/pixel_loops.h"

namespace vimo {

// Calls f(Pixel32{}), f(Pixel24{}) or f(Pixel16{}) when every picture has that bit count; false
// (f not called) otherwise, and the caller takes the codec path. Notes the path taken.
template <typename F, typename... Others>
bool WithSharedFormat(F&& f, const LockedPicture& first, const Others&... others) {
    const int32_t bits = first.bitCount();
    NoteLoopPath(LoopPath::Codec);
    if (!((others.bitCount() == bits) && ...)) {
        return false;
    }
    NoteLoopPath(LoopPath::Formats);
    switch (bits) {
        case 32: f(Pixel32{}); return true;
        case 24: f(Pixel24{}); return true;
        case 16: f(Pixel16{}); return true;
        default: NoteLoopPath(LoopPath::Codec); return false;
    }
}

// kBlock pixels of format F as colour words, and back: a loop working on the words in between has
// a fixed count and no aliasing, so the compiler vectorises it.
template <typename F>
void ReadBlock(const uint8_t* __restrict pixels, uint32_t* __restrict colours) {
    for (int32_t i = 0; i < loops::kBlock; ++i) {
        colours[i] = F::Read(pixels + i * F::kBytes);
    }
}

template <typename F>
void WriteBlock(const uint32_t* __restrict colours, uint8_t* __restrict pixels) {
    for (int32_t i = 0; i < loops::kBlock; ++i) {
        F::Write(pixels + i * F::kBytes, colours[i]);
    }
}

// kBlock 16-bit pixels as three planes of channel values (blue, green, red; each its five bits
// shifted left by 3, as the codec reads them), and back (bit 15 written 0): 16-bit lanes, in which
// products of a channel and a weight up to 256 fit.
struct Planes16 {
    uint16_t channel[3][loops::kBlock];
};

inline void ReadPlanes16(const uint8_t* __restrict pixels, Planes16& planes) {
    for (int32_t i = 0; i < loops::kBlock; ++i) {
        const uint16_t w = uint16_t(pixels[2 * i] | pixels[2 * i + 1] << 8);
        planes.channel[0][i] = uint16_t((w & 31) << 3);
        planes.channel[1][i] = uint16_t(((w >> 5) & 31) << 3);
        planes.channel[2][i] = uint16_t(((w >> 10) & 31) << 3);
    }
}

inline void WritePlanes16(const Planes16& planes, uint8_t* __restrict pixels) {
    for (int32_t i = 0; i < loops::kBlock; ++i) {
        const uint16_t w =
            uint16_t((planes.channel[2][i] >> 3) << 10 | (planes.channel[1][i] >> 3) << 5 | planes.channel[0][i] >> 3);
        pixels[2 * i] = uint8_t(w);
        pixels[2 * i + 1] = uint8_t(w >> 8);
    }
}

// Copies `count` pixels from pixel `from` of a source row to pixel `to` of a result row through
// ReadColor and WriteColor.
inline void CopyPixelsReference(const LockedPicture& source, const uint8_t* in, int32_t from,
                                const LockedPicture& result, uint8_t* out, int32_t to, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        WriteColor(result, out, to + i, ReadColor(source, in, from + i));
    }
}

// The same copy, typed when both pictures share a format.
inline void CopyPixels(const LockedPicture& source, const uint8_t* in, int32_t from, const LockedPicture& result,
                       uint8_t* out, int32_t to, int32_t count) {
    const bool typed = WithSharedFormat(
        [&](auto format) {
            using F = decltype(format);
            loops::CopyRun<F, F>(in + ptrdiff_t(from) * F::kBytes, out + ptrdiff_t(to) * F::kBytes, 0, count);
        },
        source, result);
    if (!typed) {
        CopyPixelsReference(source, in, from, result, out, to, count);
    }
}

// Every pixel of `source` into `result` of the same size, converted to the result's format.
inline void CopyPicture(const LockedPicture& source, const LockedPicture& result) {
    for (int32_t y = 0; y < result.height(); ++y) {
        CopyPixels(source, source.RowAddress(y), 0, result, result.RowAddress(y), 0, result.width());
    }
}

}  // namespace vimo
