// BitBlt (SRCCOPY) between any two DCs, clipped to both surfaces and the target's clip, and
// GetDIBits reading a bitmap into a caller's 24-bit or 32-bit DIB rows.
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/pixels.h"
#include "platform/system/last_error.h"

namespace platform::gdi {
namespace {

// Copies `count` pixels between rows of any two formats; rows may overlap when the formats
// are the same.
void CopyPixels(uint8_t* target, PixelFormat targetFormat, const uint8_t* source, PixelFormat sourceFormat,
                int32_t count) {
    if (targetFormat == sourceFormat) {
        std::memmove(target, source, size_t(count) * (targetFormat == PixelFormat::Bgr24 ? 3 : 4));
        return;
    }
    const int targetStep = targetFormat == PixelFormat::Bgr24 ? 3 : 4;
    const int sourceStep = sourceFormat == PixelFormat::Bgr24 ? 3 : 4;
    for (int32_t i = 0; i < count; ++i, target += targetStep, source += sourceStep) {
        WriteXrgb(target, targetFormat, ReadXrgb(source, sourceFormat));
    }
}

void Blit(const SurfaceAccess& target, int64_t x, int64_t y, int64_t width, int64_t height, const Surface& source,
          int64_t sourceX, int64_t sourceY) {
    // Clip to the target's clip box, then to the source surface, moving both origins alike.
    RECT area;
    if (!ClipTo(target.ClipBox(), x, y, x + width, y + height, &area)) {
        return;
    }
    const RECT sourceBox{0, 0, source.width, source.height};
    RECT from;
    if (!ClipTo(sourceBox, sourceX + (area.left - x), sourceY + (area.top - y), sourceX + (area.right - x),
                sourceY + (area.bottom - y), &from)) {
        return;
    }
    const int64_t shiftX = int64_t(from.left) - sourceX - (area.left - x);
    const int64_t shiftY = int64_t(from.top) - sourceY - (area.top - y);
    const int32_t left = int32_t(area.left + shiftX);
    const int32_t top = int32_t(area.top + shiftY);
    const int32_t columns = from.right - from.left;
    const int32_t rows = from.bottom - from.top;
    const Surface& pixels = target.Pixels();
    // Rows run bottom to top when the target row lies after its source row in memory, so an
    // overlapping copy within one surface reads each row before it is overwritten.
    const bool backwards = reinterpret_cast<uintptr_t>(PixelAt(pixels, left, top)) >
                           reinterpret_cast<uintptr_t>(PixelAt(source, from.left, from.top));
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t row = backwards ? rows - 1 - i : i;
        CopyPixels(PixelAt(pixels, left, top + row), pixels.format, PixelAt(source, from.left, from.top + row),
                   source.format, columns);
    }
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

extern "C" {

// BitBlt: only SRCCOPY. Pixels are copied where the target rectangle lies in the target's
// clip box and the corresponding source pixels lie in the source surface (the source's clip
// region does not apply, as in Windows); the rest of the target is left alone.
BOOL WINAPI BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                   DWORD rop) {
    DcRecord* to = FindDc(target);
    DcRecord* from = FindDc(source);
    if (to == nullptr || from == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (rop != SRCCOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (width <= 0 || height <= 0) {
        return TRUE;
    }
    SurfaceAccess written(*to);
    if (!written.Ok()) {
        return TRUE;
    }
    if (from == to) {
        Blit(written, x, y, width, height, written.Pixels(), sourceX, sourceY);
        return TRUE;
    }
    SurfaceAccess read(*from, false);
    if (read.Ok()) {
        Blit(written, x, y, width, height, read.Pixels(), sourceX, sourceY);
    }
    return TRUE;
}

// GetDIBits: lines `start` to `start + lines - 1` of the DIB `info` describes (24 or 32 bits,
// BI_RGB; a negative height numbers lines from the top, a positive one from the bottom) are
// written to `bits`, each row (width x bits + 31) / 32 x 4 bytes: pixels blue, green, red
// (and the fourth byte as stored), anything past the bitmap's width and the row padding 0.
// Lines outside the bitmap are not written. The result is the number of lines written; 0 on
// any error.
int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
    Surface pixels;
    const GdiObject* found = FindNamed(bitmap);
    if (FindDc(dc) == nullptr || found == nullptr || !BitmapSurface(bitmap, &pixels)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (bits == nullptr || info == nullptr || usage != DIB_RGB_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BITMAPINFOHEADER header;
    std::memcpy(&header, &info->bmiHeader, sizeof header);
    if (header.biSize < sizeof header || header.biWidth < 1 || header.biHeight == 0 ||
        header.biCompression != BI_RGB || (header.biBitCount != 24 && header.biBitCount != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const PixelFormat format = header.biBitCount == 24 ? PixelFormat::Bgr24 : PixelFormat::Xrgb32;
    const int64_t dibHeight = header.biHeight < 0 ? -int64_t(header.biHeight) : int64_t(header.biHeight);
    const uint64_t stride = (uint64_t(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    if (stride > (uint64_t(1) << 62) / uint64_t(dibHeight)) {
        SetLastError(ERROR_INVALID_PARAMETER);  // no buffer can hold such rows
        return 0;
    }
    const int32_t columns = header.biWidth < pixels.width ? header.biWidth : pixels.width;
    const size_t used = size_t(columns) * (format == PixelFormat::Bgr24 ? 3 : 4);
    int written = 0;
    for (uint64_t k = 0; k < lines; ++k) {
        const int64_t line = int64_t(start) + int64_t(k);
        if (line >= dibHeight) {
            break;
        }
        const int64_t y = header.biHeight < 0 ? line : dibHeight - 1 - line;
        if (y < 0 || y >= pixels.height) {
            continue;
        }
        uint8_t* row = static_cast<uint8_t*>(bits) + k * stride;
        CopyPixels(row, format, PixelAt(pixels, 0, int32_t(y)), pixels.format, columns);
        std::memset(row + used, 0, size_t(stride - used));
        ++written;
    }
    return written;
}

}  // extern "C"
