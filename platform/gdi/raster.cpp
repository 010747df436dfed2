// Solid fills, frames, coverage blending and lines with GDI's pixel rules: a rectangle covers
// [left, right) x [top, bottom); a line paints from its start up to, not including, its end.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/extensions.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/pixels.h"
#include "platform/system/last_error.h"

namespace platform::gdi {
namespace {

// One pixel is written, doubled by copies across the first row, and that row copied to the
// others: memcpy runs at full width whatever the format or alignment.
void FillRows(const Surface& surface, const RECT& area, uint32_t xrgb) {
    const size_t bytes = size_t(area.right - area.left) * size_t(surface.BytesPerPixel());
    uint8_t* first = PixelAt(surface, area.left, area.top);
    WriteXrgb(first, surface.format, xrgb);
    for (size_t filled = size_t(surface.BytesPerPixel()); filled < bytes;) {
        const size_t more = filled < bytes - filled ? filled : bytes - filled;
        std::memcpy(first + filled, first, more);
        filled += more;
    }
    for (int32_t y = area.top + 1; y < area.bottom; ++y) {
        std::memcpy(PixelAt(surface, area.left, y), first, bytes);
    }
}

void Fill64(const SurfaceAccess& access, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t xrgb) {
    RECT area;
    if (ClipTo(access.ClipBox(), left, top, right, bottom, &area)) {
        FillRows(access.Pixels(), area, xrgb);
    }
}

int64_t Abs(int64_t value) { return value < 0 ? -value : value; }

// The round end of a pen of width w >= 2, as Windows paints it: the pixels of the w x w box
// (its top-left corner w/2, rounded down, above and left of the point) whose doubled offsets
// u, v from the box's centre have u^2 + v^2 <= w^2 - 3 (width 2: the whole 2 x 2 box). On box
// row j it covers the columns [first, last] of the box, or none when first > last.
struct DiscRow {
    int64_t first;
    int64_t last;
};
DiscRow PenDiscRow(int64_t w, int64_t j) {
    const int64_t v = 2 * j + 1 - w;
    const int64_t room = std::max<int64_t>(w * w - 3, 2) - v * v;  // below 2^63: w < 2^31
    if (room < 0) {
        return {1, 0};
    }
    int64_t reach = int64_t(std::sqrt(double(room)));
    while (reach * reach > room) {
        --reach;
    }
    while ((reach + 1) * (reach + 1) <= room) {
        ++reach;
    }
    if ((reach - (w - 1)) % 2 != 0) {  // u has the parity of w - 1
        --reach;
    }
    return {(w - 1 - reach) / 2, (w - 1 + reach) / 2};
}

// A straight line of a wide pen: its round end stamped at every pixel from `first` to `last`
// (the end point too) along the row or column `line`; rows outside the clip box are skipped.
void DrawStraightWide(const SurfaceAccess& access, bool horizontal, int64_t first, int64_t last, int64_t line,
                      int64_t w, uint32_t xrgb) {
    const RECT& box = access.ClipBox();
    const int64_t top = line - w / 2;
    const int64_t from = std::max<int64_t>(top, horizontal ? box.top : box.left);
    const int64_t to = std::min<int64_t>(top + w, horizontal ? box.bottom : box.right);
    for (int64_t m = from; m < to; ++m) {
        const DiscRow row = PenDiscRow(w, m - top);
        if (row.first > row.last) {
            continue;
        }
        const int64_t low = first - w / 2 + row.first;
        const int64_t high = last - w / 2 + row.last + 1;
        if (horizontal) {
            Fill64(access, low, m, high, m + 1, xrgb);
        } else {
            Fill64(access, m, low, m + 1, high, xrgb);
        }
    }
}

// The line from `from` to `to`. A 1-pixel pen paints the path without its end point; where
// the exact path passes midway between two pixels, the one nearer the start's row (or
// column) is taken. A wide pen on a horizontal or vertical line (or a single point) paints
// its round end at every pixel of the path, both ends included, as Windows does. On any
// other line a pen of width w paints a w x w square at every pixel of the path but the end,
// its top-left corner w/2 (rounded down) above and left of the pixel.
void DrawLine(const SurfaceAccess& access, POINT from, POINT to, const PenData& pen) {
    const uint32_t xrgb = ToXrgb(pen.colour);
    const int64_t w = pen.width;
    const int64_t half = w / 2;
    const int64_t dx = int64_t(to.x) - from.x;
    const int64_t dy = int64_t(to.y) - from.y;
    if (w >= 2 && (dx == 0 || dy == 0)) {
        const bool horizontal = dy == 0;
        const int64_t a = horizontal ? from.x : from.y;
        const int64_t b = horizontal ? to.x : to.y;
        DrawStraightWide(access, horizontal, std::min(a, b), std::max(a, b), horizontal ? from.y : from.x, w, xrgb);
        return;
    }
    if (dx == 0 && dy == 0) {
        return;
    }
    if (dy == 0) {
        const int64_t first = dx > 0 ? from.x : int64_t(to.x) + 1;
        const int64_t last = dx > 0 ? int64_t(to.x) - 1 : from.x;
        Fill64(access, first, from.y, last + 1, int64_t(from.y) + 1, xrgb);
        return;
    }
    if (dx == 0) {
        const int64_t first = dy > 0 ? from.y : int64_t(to.y) + 1;
        const int64_t last = dy > 0 ? int64_t(to.y) - 1 : from.y;
        Fill64(access, from.x, first, int64_t(from.x) + 1, last + 1, xrgb);
        return;
    }
    const bool xMajor = Abs(dx) >= Abs(dy);
    const int64_t major0 = xMajor ? from.x : from.y;
    const int64_t minor0 = xMajor ? from.y : from.x;
    const int64_t majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int64_t minorStep = (xMajor ? dy : dx) > 0 ? 1 : -1;
    const uint64_t steps = uint64_t(Abs(xMajor ? dx : dy));
    const uint64_t rise = uint64_t(Abs(xMajor ? dy : dx));
    // How far the path has moved along the minor axis after k steps (never decreasing in k).
    const auto offset = [steps, rise](uint64_t k) {
        const uint64_t q = k * rise;  // below 2^64: both factors are below 2^32
        return int64_t(q / steps) + (2 * (q % steps) > steps ? 1 : 0);
    };
    // The first step whose offset reaches `target` (`steps` when none does).
    const auto firstReaching = [&](int64_t target) {
        uint64_t low = 0, high = steps;
        while (low < high) {
            const uint64_t middle = low + (high - low) / 2;
            if (offset(middle) >= target) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return low;
    };
    // The squares cover, on the line at minor coordinate m, the steps whose path pixel lies
    // within [m + half - w + 1, m + half]: one run, filled at once, for each row (x-major)
    // or column (y-major) of the clip box the line reaches.
    const RECT& box = access.ClipBox();
    const int64_t lastOffset = offset(steps - 1);
    const int64_t minorEnd = minor0 + minorStep * lastOffset;
    const int64_t first = std::max<int64_t>(std::min(minor0, minorEnd) - half, xMajor ? box.top : box.left);
    const int64_t last = std::min<int64_t>(std::max(minor0, minorEnd) - half + w, xMajor ? box.bottom : box.right);
    for (int64_t m = first; m < last; ++m) {
        const int64_t near = minorStep > 0 ? m + half - w + 1 - minor0 : minor0 - m - half;
        const int64_t far = near + w - 1;
        if (far < 0 || near > lastOffset) {
            continue;
        }
        const uint64_t kFirst = firstReaching(std::max<int64_t>(near, 0));
        const uint64_t kEnd = firstReaching(far + 1);  // one past the last step within reach
        if (kFirst >= kEnd) {
            continue;
        }
        const int64_t a = major0 + majorStep * int64_t(kFirst);
        const int64_t b = major0 + majorStep * int64_t(kEnd - 1);
        const int64_t low = std::min(a, b) - half;
        const int64_t high = std::max(a, b) - half + w;
        if (xMajor) {
            Fill64(access, low, m, high, m + 1, xrgb);
        } else {
            Fill64(access, m, low, m + 1, high, xrgb);
        }
    }
}

// Mixes 0x00RRGGBB `xrgb` into `count` pixels by their coverage a: each channel becomes
// (colour x a + pixel x (255 - a) + 127) / 255, computed as (v + (v >> 8)) >> 8 with
// v = colour x a + pixel x (255 - a) + 128, which is exact for every v up to 255 x 255 (so a
// of 0 keeps the pixel and 255 gives the colour, without a branch). 32-bit pixels carry red
// and blue side by side in 16-bit lanes that never reach each other; their fourth byte stays.
template <PixelFormat Format>
void BlendRow(uint8_t* pixel, const uint8_t* mask, int32_t count, uint32_t xrgb) {
    constexpr int kStep = Format == PixelFormat::Xrgb32 ? 4 : 3;
    for (int32_t i = 0; i < count; ++i, pixel += kStep) {
        const uint32_t alpha = mask[i];
        if constexpr (Format == PixelFormat::Xrgb32) {
            uint32_t old;
            std::memcpy(&old, pixel, 4);
            uint32_t rb = (xrgb & 0xFF00FFu) * alpha + (old & 0xFF00FFu) * (255 - alpha) + 0x800080u;
            uint32_t g = (xrgb >> 8 & 0xFFu) * alpha + (old >> 8 & 0xFFu) * (255 - alpha) + 0x80u;
            rb = (rb + (rb >> 8 & 0xFF00FFu)) >> 8 & 0xFF00FFu;
            g = (g + (g >> 8)) >> 8;
            const uint32_t blended = rb | g << 8 | (old & 0xFF000000u);
            std::memcpy(pixel, &blended, 4);
        } else {
            for (int channel = 0; channel < 3; ++channel) {
                const uint32_t v = (xrgb >> (8 * channel) & 0xFFu) * alpha + pixel[channel] * (255 - alpha) + 128;
                pixel[channel] = uint8_t((v + (v >> 8)) >> 8);
            }
        }
    }
}

}  // namespace

void FillSolid(const SurfaceAccess& access, const RECT& area, COLORREF colour) {
    Fill64(access, area.left, area.top, area.right, area.bottom, ToXrgb(colour));
}

void BlendMask(const SurfaceAccess& access, int32_t x, int32_t y, const uint8_t* coverage, int32_t width,
               int32_t height, ptrdiff_t pitch, COLORREF colour) {
    RECT area;
    if (coverage == nullptr || width <= 0 || height <= 0 ||
        !ClipTo(access.ClipBox(), x, y, int64_t(x) + width, int64_t(y) + height, &area)) {
        return;
    }
    const Surface& surface = access.Pixels();
    for (int32_t row = area.top; row < area.bottom; ++row) {
        const uint8_t* mask = coverage + (int64_t(row) - y) * pitch + (int64_t(area.left) - x);
        uint8_t* pixels = PixelAt(surface, area.left, row);
        if (surface.format == PixelFormat::Xrgb32) {
            BlendRow<PixelFormat::Xrgb32>(pixels, mask, area.right - area.left, ToXrgb(colour));
        } else {
            BlendRow<PixelFormat::Bgr24>(pixels, mask, area.right - area.left, ToXrgb(colour));
        }
    }
}

}  // namespace platform::gdi

using namespace platform::gdi;

namespace {

// Runs `paint` on the pixels of a live DC with a live brush's data; 0 (with the error set)
// when either is dead or the rectangle is missing, else 1 whether or not anything showed.
template <typename Paint>
int PaintWithBrush(HDC handle, const RECT* rect, HBRUSH brush, Paint paint) {
    DcRecord* dc = FindDc(handle);
    const GdiObject* found = FindNamed(brush);
    if (dc == nullptr || found == nullptr || found->kind != ObjectKind::Brush) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    SurfaceAccess access(*dc);
    if (access.Ok() && !found->brush.null) {
        paint(access, ToXrgb(found->brush.colour));
    }
    return 1;
}

}  // namespace

extern "C" {

// FillRect: [left, right) x [top, bottom); an empty rectangle paints nothing. An inverted
// side is filled as Windows' pattern blit fills a negative extent: (right, left] (or
// (bottom, top]), so {8, 0, 5, 2} paints columns 6 to 8.
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    return PaintWithBrush(dc, rect, brush, [rect](const SurfaceAccess& access, uint32_t xrgb) {
        int64_t l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
        if (r < l) {
            std::swap(l, r);
            ++l;
            ++r;
        }
        if (b < t) {
            std::swap(t, b);
            ++t;
            ++b;
        }
        Fill64(access, l, t, r, b, xrgb);
    });
}

// FrameRect: a 1-pixel border just inside [left, right) x [top, bottom); an empty or
// inverted rectangle paints nothing and gives 0, as in Windows.
int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (rect != nullptr && (rect->right <= rect->left || rect->bottom <= rect->top)) {
        return 0;
    }
    return PaintWithBrush(dc, rect, brush, [rect](const SurfaceAccess& access, uint32_t xrgb) {
        const int64_t l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
        Fill64(access, l, t, r, t + 1, xrgb);
        Fill64(access, l, b - 1, r, b, xrgb);
        Fill64(access, l, t + 1, l + 1, b - 1, xrgb);
        Fill64(access, r - 1, t + 1, r, b - 1, xrgb);
    });
}

BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
    DcRecord* dc = FindDc(handle);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (previous != nullptr) {
        *previous = dc->position;
    }
    dc->position = POINT{x, y};
    return TRUE;
}

// LineTo: from the current position up to (x, y), that point not painted; the current
// position moves there.
BOOL WINAPI LineTo(HDC handle, int x, int y) {
    DcRecord* dc = FindDc(handle);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const POINT from = dc->position;
    dc->position = POINT{x, y};
    const PenData* pen = FindPen(dc->pen);
    if (pen == nullptr || pen->style == PS_NULL) {
        return TRUE;
    }
    SurfaceAccess access(*dc);
    if (access.Ok()) {
        DrawLine(access, from, POINT{x, y}, *pen);
    }
    return TRUE;
}

// GetPixel: CLR_INVALID outside the clip box.
COLORREF WINAPI GetPixel(HDC handle, int x, int y) {
    DcRecord* dc = FindDc(handle);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    SurfaceAccess access(*dc, false);
    const RECT& box = access.ClipBox();
    if (!access.Ok() || x < box.left || x >= box.right || y < box.top || y >= box.bottom) {
        return CLR_INVALID;
    }
    return ToColorref(ReadXrgb(PixelAt(access.Pixels(), x, y), access.Pixels().format));
}

BOOL PlatformShadeDcPixels(HDC handle, int64_t left, int64_t top, int64_t right, int64_t bottom, PlatformPixelShader shade,
                           void* context) {
    DcRecord* dc = FindDc(handle);
    if (dc == nullptr || shade == nullptr) {
        return FALSE;
    }
    SurfaceAccess access(*dc);
    if (!access.Ok()) {
        return FALSE;
    }
    RECT area;
    if (!ClipTo(access.ClipBox(), left, top, right, bottom, &area)) {
        return TRUE;
    }
    const Surface& surface = access.Pixels();
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            uint8_t* pixel = PixelAt(surface, x, y);
            uint32_t colour = ReadXrgb(pixel, surface.format);
            if (shade(context, x, y, &colour)) {
                WriteXrgb(pixel, surface.format, colour);
            }
        }
    }
    return TRUE;
}

}  // extern "C"
