// Inside view of device contexts, bitmaps and the GDI object table, for the rest of platform/
// (text, user, theme): a DC's target pixels, clip and drawing state. Never seen by plug-ins.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace platform::gdi {

// Pixels a DC draws into. Rows may run either way: `top` is the first byte of the top row and
// `stride` the signed distance to the row below (negative for a bottom-up DIB).
enum class PixelFormat : uint8_t {
    Bgr24,   // bytes blue, green, red
    Xrgb32,  // one little-endian 0x00RRGGBB word: bytes blue, green, red, 0
};

struct Surface {
    uint8_t* top = nullptr;
    ptrdiff_t stride = 0;
    int32_t width = 0;
    int32_t height = 0;
    PixelFormat format = PixelFormat::Xrgb32;

    uint8_t* Row(int32_t y) const { return top + ptrdiff_t(y) * stride; }
    int BytesPerPixel() const { return format == PixelFormat::Bgr24 ? 3 : 4; }
};

// 0x00RRGGBB <-> COLORREF (0x00BBGGRR).
inline uint32_t ToXrgb(COLORREF colour) {
    return (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}
inline COLORREF ToColorref(uint32_t xrgb) {
    return (xrgb & 0xFFu) << 16 | (xrgb & 0xFF00u) | (xrgb >> 16 & 0xFFu);
}

// Object kinds of the one GDI object table (values as GetObjectType reports them).
enum class ObjectKind : uint8_t { Pen = 1, Brush = 2, Font = 6, Bitmap = 7, Region = 8 };

struct PenData {
    int style = 0;  // PS_SOLID or PS_NULL
    int width = 1;  // at least 1
    COLORREF colour = 0;
};

struct BrushData {
    bool null = false;  // NULL_BRUSH paints nothing
    COLORREF colour = 0;
};

enum class DcKind : uint8_t {
    Memory,   // CreateCompatibleDC: draws into its selected bitmap
    Dib,      // over a host picture's packed DIB (global memory, locked per call)
    Window,   // GetDC / GetWindowDC: the window's surface through the hooks below
    Display,  // CreateDCA("DISPLAY"): the desktop through the hooks below
};

// A DC's state. Coordinates are device coordinates: there is no mapping mode or origin.
struct DcRecord {
    DcKind kind = DcKind::Memory;
    HBITMAP bitmap = nullptr;  // Memory: the selected bitmap (a 1x1 stock bitmap at first)
    HGLOBAL dib = nullptr;     // Dib: the packed DIB
    HWND window = nullptr;     // Window: the window; Display: null
    bool wholeWindow = false;  // Window: GetWindowDC rather than GetDC
    HPEN pen = nullptr;        // never null: BLACK_PEN at first
    HBRUSH brush = nullptr;    // never null: WHITE_BRUSH at first
    HFONT font = nullptr;      // never null: SYSTEM_FONT at first (a font without payload)
    bool clipped = false;      // a clip region is selected
    RECT clip{};               // that region (it is always one rectangle)
    COLORREF textColour = 0x000000;
    COLORREF backColour = 0xFFFFFF;
    int backMode = 2;          // OPAQUE
    UINT textAlign = 0;
    POINT position{};          // current position for MoveToEx / LineTo
};

// The DC behind a handle; null when the handle is stale, forged or null.
DcRecord* FindDc(HDC dc);

// Window DCs, made and ended by user/ (GetDC, GetWindowDC, ReleaseDC). EndWindowDc refuses
// (false) a handle that is not a live window DC.
HDC NewWindowDc(HWND window, bool wholeWindow);
bool EndWindowDc(HDC dc);

// How window and display DCs reach pixels: user/ registers these (plain function pointers,
// safe to set from a static initialiser). `acquire` fills `surface` with the pixels a DC of
// `window` draws into (its client area, or the whole window for `wholeWindow`; null window:
// the composed desktop) and returns false when there are none; `release` follows every
// successful acquire, with `drawn` true when pixels were written.
struct WindowSurfaceHooks {
    bool (*acquire)(HWND window, bool wholeWindow, Surface* surface) = nullptr;
    void (*release)(HWND window, bool drawn) = nullptr;
};
// Returns the hooks it replaces.
WindowSurfaceHooks SetWindowSurfaceHooks(const WindowSurfaceHooks& hooks);

// The pixels of a DC for the length of one drawing call, with its clip box: the selected clip
// region intersected with the surface, in device coordinates (empty when nothing may be
// drawn). Gives the pixels back (unlocks the DIB, releases the window) when it goes.
class SurfaceAccess {
public:
    explicit SurfaceAccess(DcRecord& dc, bool writing = true);
    ~SurfaceAccess();
    SurfaceAccess(const SurfaceAccess&) = delete;
    SurfaceAccess& operator=(const SurfaceAccess&) = delete;

    bool Ok() const { return ok_; }
    const Surface& Pixels() const { return surface_; }
    const RECT& ClipBox() const { return clipBox_; }

private:
    DcRecord& dc_;
    bool writing_;
    bool ok_ = false;
    Surface surface_;
    RECT clipBox_{};
};

// Raster primitives on an acquired surface, each clipped by the access's clip box.
// Fills [left, right) x [top, bottom) with a colour.
void FillSolid(const SurfaceAccess& access, const RECT& area, COLORREF colour);
// Mixes `colour` into the pixels under an 8-bit coverage mask (0 keeps the pixel, 255 sets
// it) whose top-left lies at (x, y); `pitch` is the distance between mask rows.
void BlendMask(const SurfaceAccess& access, int32_t x, int32_t y, const uint8_t* coverage, int32_t width,
               int32_t height, ptrdiff_t pitch, COLORREF colour);

// The GDI object table. Fonts are made by text/: `payload` belongs to the table from then on
// and `destroy` runs once when the font really goes (DeleteObject, or the deselection that
// follows a DeleteObject while selected); when no handle can be had, it runs at once and the
// result is null.
HGDIOBJ AddFont(void* payload, void (*destroy)(void* payload));
// A font's payload: null for a stock font (use the default face), and for a handle that is
// not a live font (check with IsFont).
void* FontPayload(HGDIOBJ font);
bool IsFont(HGDIOBJ font);
// Pen, brush and bitmap data behind a handle; null when it is not a live object of that kind.
const PenData* FindPen(HGDIOBJ pen);
const BrushData* FindBrush(HGDIOBJ brush);
// A bitmap's pixels (always Xrgb32, top-down); false when it is not a live bitmap.
bool BitmapSurface(HGDIOBJ bitmap, Surface* surface);

}  // namespace platform::gdi
