// Picture DCs on Windows: GDI cannot draw into a global-memory block, so a picture's DC is a
// memory DC holding a DIB section of the same header, filled from the picture when made and
// copied back when ended. Shading reads and writes a picture DC's section directly and goes
// through GetPixel/SetPixel on any other DC.
#include <windows.h>

#include <cstring>
#include <map>

#include "runtime/picture_dc.h"
#include "runtime/pictures_dib.h"

namespace rt {
namespace {

// Everything DeletePictureDC needs to copy the drawing back and undo the set-up. `dib` stays the
// caller's and is not freed here. `bits` belongs to `section` and starts at the first stored row,
// with no header or table before it.
struct PictureSurface {
    HGLOBAL dib;
    HBITMAP section;
    // The bitmap the memory DC held when made. It is selected back before `section` is deleted,
    // because GDI does not delete a bitmap that is still selected into a DC.
    HGDIOBJ previous;
    uint8_t* bits;
    DibLayout layout;
};

// An entry lives from CreatePictureDC to DeletePictureDC. Having one is what marks a DC as a
// picture's: both functions below take a different path for a DC not found here.
std::map<HDC, PictureSurface>& Surfaces() {
    static std::map<HDC, PictureSurface> surfaces;
    return surfaces;
}

// A 24-bit or 32-bit DIB of plain BGR bytes (BI_RGB, or BI_BITFIELDS with the standard masks).
bool DrawableDib(const uint8_t* dib, const DibLayout& layout) {
    if (layout.bitCount != 24 && layout.bitCount != 32) {
        return false;
    }
    uint32_t compression = 0;
    std::memcpy(&compression, dib + 16, sizeof compression);
    if (compression == BI_RGB) {
        return true;
    }
    uint32_t masks[3] = {0, 0, 0};
    std::memcpy(masks, dib + layout.headerBytes, sizeof masks);
    // These masks put blue in byte 0, green in byte 1 and red in byte 2, the order ReadPixel and
    // WritePixel rely on.
    return compression == BI_BITFIELDS && layout.bitCount == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 &&
           masks[2] == 0xFF;
}

// DibRowOffset counts from the start of a packed DIB, so `pixelOffset` is taken off again to index
// `bits`. The caller keeps x and y inside the layout.
uint32_t ReadPixel(const PictureSurface& surface, int32_t x, int32_t y) {
    const uint8_t* pixel = surface.bits + (DibRowOffset(surface.layout, y) - surface.layout.pixelOffset) +
                           size_t(x) * size_t(surface.layout.bitCount / 8);
    return uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
}

// The fourth byte of a 32-bit pixel keeps its value.
void WritePixel(const PictureSurface& surface, int32_t x, int32_t y, uint32_t xrgb) {
    uint8_t* pixel = surface.bits + (DibRowOffset(surface.layout, y) - surface.layout.pixelOffset) +
                     size_t(x) * size_t(surface.layout.bitCount / 8);
    pixel[0] = uint8_t(xrgb);
    pixel[1] = uint8_t(xrgb >> 8);
    pixel[2] = uint8_t(xrgb >> 16);
}

// A COLORREF has red in its low byte, so 0x112233 becomes 0x332211 and back.
COLORREF ToColorRef(uint32_t xrgb) { return RGB(xrgb >> 16 & 0xFF, xrgb >> 8 & 0xFF, xrgb & 0xFF); }
uint32_t FromColorRef(COLORREF colour) {
    return uint32_t(GetRValue(colour)) << 16 | uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
}

}  // namespace

HDC CreatePictureDC(HGLOBAL dib) {
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(dib));
    if (bytes == nullptr) {
        return nullptr;
    }
    PictureSurface surface{dib, nullptr, nullptr, nullptr, {}};
    HDC dc = nullptr;
    // ParseDib has checked that header, table and rows fit in the block, so the copies here and in
    // DeletePictureDC stay within it.
    if (ParseDib(bytes, GlobalSize(dib), &surface.layout) && DrawableDib(bytes, surface.layout)) {
        void* bits = nullptr;
        surface.section = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(bytes), DIB_RGB_COLORS, &bits,
                                           nullptr, 0);
        dc = surface.section != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
        if (dc != nullptr) {
            surface.bits = static_cast<uint8_t*>(bits);
            // The section was made from the same header, so stride and row order agree and the
            // rows can be copied as one piece.
            std::memcpy(surface.bits, bytes + surface.layout.pixelOffset,
                        surface.layout.totalBytes - surface.layout.pixelOffset);
            surface.previous = SelectObject(dc, surface.section);
            Surfaces()[dc] = surface;
        } else if (surface.section != nullptr) {
            DeleteObject(surface.section);
        }
    }
    GlobalUnlock(dib);
    return dc;
}

void DeletePictureDC(HDC dc) {
    const auto found = Surfaces().find(dc);
    if (found == Surfaces().end()) {
        DeleteDC(dc);
        return;
    }
    const PictureSurface& surface = found->second;
    // GDI may still hold batched drawing calls; they must reach the section before its bytes are
    // read.
    GdiFlush();
    // If the block cannot be locked the drawing is dropped, but the GDI objects are still
    // released.
    if (auto* bytes = static_cast<uint8_t*>(GlobalLock(surface.dib)); bytes != nullptr) {
        std::memcpy(bytes + surface.layout.pixelOffset, surface.bits,
                    surface.layout.totalBytes - surface.layout.pixelOffset);
        GlobalUnlock(surface.dib);
    }
    SelectObject(dc, surface.previous);
    DeleteObject(surface.section);
    DeleteDC(dc);
    // Erased last, as `surface` refers into this entry.
    Surfaces().erase(found);
}

void ShadeDcPixels(HDC dc, int64_t left, int64_t top, int64_t right, int64_t bottom, PixelShader shade,
                   void* context) {
    RECT clip;
    // The box is in logical coordinates, like the arguments. Clamping to it also keeps the 64-bit
    // bounds of the loops within int, so the casts below lose nothing; an empty box runs no turn.
    if (GetClipBox(dc, &clip) == ERROR) {
        return;
    }
    left = left > clip.left ? left : clip.left;
    top = top > clip.top ? top : clip.top;
    right = right < clip.right ? right : clip.right;
    bottom = bottom < clip.bottom ? bottom : clip.bottom;
    const auto found = Surfaces().find(dc);
    if (found == Surfaces().end()) {
        for (int64_t y = top; y < bottom; ++y) {
            for (int64_t x = left; x < right; ++x) {
                const COLORREF under = GetPixel(dc, int(x), int(y));
                uint32_t colour = FromColorRef(under);
                // GetPixel gives CLR_INVALID for a pixel outside the clipping region; `shade` is
                // not called for it.
                if (under != CLR_INVALID && shade(context, int32_t(x), int32_t(y), &colour)) {
                    SetPixelV(dc, int(x), int(y), ToColorRef(colour));
                }
            }
        }
        return;
    }
    const PictureSurface& surface = found->second;
    POINT origin = {0, 0};
    LPtoDP(dc, &origin, 1);  // logical to device: the offset of the DC's origin
    GdiFlush();
    for (int64_t y = top; y < bottom; ++y) {
        for (int64_t x = left; x < right; ++x) {
            const int64_t dx = x + origin.x, dy = y + origin.y;
            // With the origin at (10, 0), logical x = -10 is column 0 of the section. The clip box
            // only bounds the region, so PtVisible tests each pixel, in logical coordinates as
            // `shade` gets them.
            if (dx < 0 || dy < 0 || dx >= surface.layout.width || dy >= surface.layout.height ||
                !PtVisible(dc, int(x), int(y))) {
                continue;
            }
            uint32_t colour = ReadPixel(surface, int32_t(dx), int32_t(dy));
            if (shade(context, int32_t(x), int32_t(y), &colour)) {
                WritePixel(surface, int32_t(dx), int32_t(dy), colour);
            }
        }
    }
}

}  // namespace rt
