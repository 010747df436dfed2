// Device contexts: memory, packed-DIB, window and display DCs in one handle table, what is
// selected into them, their clip region, text state, device capabilities and pixel access.
#include <cctype>
#include <cstring>
#include <memory>
#include <new>

#include "platform/extensions.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/memory/memory.h"
#include "platform/system/handle_table.h"
#include "platform/system/last_error.h"

namespace platform::gdi {
namespace {

// Never destroyed, so that nothing runs during the process's static destruction.
system::HandleTable<DcRecord, 2>& Dcs() {
    static auto* table = new system::HandleTable<DcRecord, 2>;
    return *table;
}

WindowSurfaceHooks g_hooks;

// The pixel rows of a packed DIB of `size` bytes, or false when it is not a 24-bit or 32-bit
// colour bitmap whose rows lie inside it.
bool ParsePackedDib(uint8_t* dib, SIZE_T size, Surface* surface) {
    BITMAPINFOHEADER header;
    if (dib == nullptr || size < sizeof header) {
        return false;
    }
    std::memcpy(&header, dib, sizeof header);
    if (header.biSize < sizeof header || header.biSize > size || header.biWidth < 1 || header.biHeight == 0 ||
        header.biPlanes != 1) {
        return false;
    }
    uint64_t offset = header.biSize;
    if (header.biCompression == BI_BITFIELDS) {
        if (header.biBitCount != 32) {
            return false;
        }
        // The masks follow a 40-byte header, and sit at the same place inside a longer one.
        uint32_t masks[3];
        if (sizeof header + sizeof masks > size) {
            return false;
        }
        std::memcpy(masks, dib + sizeof header, sizeof masks);
        if (masks[0] != 0xFF0000u || masks[1] != 0xFF00u || masks[2] != 0xFFu) {
            return false;
        }
        if (header.biSize == sizeof header) {
            offset += sizeof masks;
        }
    } else if (header.biCompression != BI_RGB || (header.biBitCount != 24 && header.biBitCount != 32)) {
        return false;
    }
    offset += uint64_t(header.biClrUsed) * 4;
    const int64_t height = header.biHeight < 0 ? -int64_t(header.biHeight) : int64_t(header.biHeight);
    const uint64_t stride = (uint64_t(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    if (height > INT32_MAX || offset > size || stride > (size - offset) / uint64_t(height)) {
        return false;
    }
    uint8_t* first = dib + offset;
    surface->width = header.biWidth;
    surface->height = int32_t(height);
    surface->format = header.biBitCount == 24 ? PixelFormat::Bgr24 : PixelFormat::Xrgb32;
    if (header.biHeight < 0) {
        surface->top = first;
        surface->stride = ptrdiff_t(stride);
    } else {
        surface->top = first + ptrdiff_t(stride) * ptrdiff_t(height - 1);
        surface->stride = -ptrdiff_t(stride);
    }
    return true;
}

bool PlausibleSurface(const Surface& surface) {
    return surface.width >= 0 && surface.height >= 0 &&
           (surface.top != nullptr || surface.width == 0 || surface.height == 0);
}

HDC AddDc(DcKind kind) {
    auto dc = std::make_unique<DcRecord>();
    dc->kind = kind;
    dc->pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    dc->brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    dc->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    if (kind == DcKind::Memory) {
        dc->bitmap = StockBitmap();
    }
    if (dc->pen == nullptr || dc->brush == nullptr || dc->font == nullptr ||
        (kind == DcKind::Memory && dc->bitmap == nullptr)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    DcRecord* record = dc.get();
    HDC handle = static_cast<HDC>(Dcs().Add(std::move(dc)));
    if (handle == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Retain(record->pen);
    Retain(record->brush);
    Retain(record->font);
    Retain(record->bitmap);
    return handle;
}

HDC TryAddDc(DcKind kind) {
    try {
        return AddDc(kind);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

void EndDc(HDC handle, DcRecord& dc) {
    Release(dc.pen);
    Release(dc.brush);
    Release(dc.font);
    Release(dc.bitmap);
    Dcs().Remove(handle);
}

// Puts `object` in `slot`, keeping the selection counts; returns the object it replaces.
template <typename Handle>
HGDIOBJ Swap(Handle& slot, HGDIOBJ object) {
    Handle previous = slot;
    slot = static_cast<Handle>(object);
    Retain(object);
    Release(previous);
    return previous;
}

// Sets one field of a DC's state, giving its previous value (`failure` for a dead DC).
template <typename Value>
Value Exchange(HDC handle, Value DcRecord::*field, Value value, Value failure) {
    DcRecord* dc = FindDc(handle);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return failure;
    }
    const Value previous = dc->*field;
    dc->*field = value;
    return previous;
}

template <typename Value>
Value Read(HDC handle, Value DcRecord::*field, Value failure) {
    const DcRecord* dc = FindDc(handle);
    return dc != nullptr ? dc->*field : failure;
}

int SelectRegion(DcRecord& dc, HGDIOBJ region) {
    if (region == nullptr) {
        dc.clipped = false;
        return SIMPLEREGION;
    }
    const GdiObject* found = FindNamed(region);
    if (found == nullptr || found->kind != ObjectKind::Region) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    dc.clipped = true;
    dc.clip = found->region;
    return found->region.left == found->region.right || found->region.top == found->region.bottom ? NULLREGION
                                                                                                  : SIMPLEREGION;
}

}  // namespace

DcRecord* FindDc(HDC dc) { return Dcs().Find(dc); }

HDC NewWindowDc(HWND window, bool wholeWindow) {
    HDC handle = TryAddDc(DcKind::Window);
    if (handle != nullptr) {
        DcRecord* dc = FindDc(handle);
        dc->window = window;
        dc->wholeWindow = wholeWindow;
    }
    return handle;
}

bool EndWindowDc(HDC handle) {
    DcRecord* dc = FindDc(handle);
    if (dc == nullptr || dc->kind != DcKind::Window) {
        return false;
    }
    EndDc(handle, *dc);
    return true;
}

WindowSurfaceHooks SetWindowSurfaceHooks(const WindowSurfaceHooks& hooks) {
    const WindowSurfaceHooks previous = g_hooks;
    g_hooks = hooks;
    return previous;
}

SurfaceAccess::SurfaceAccess(DcRecord& dc, bool writing) : dc_(dc), writing_(writing) {
    switch (dc.kind) {
    case DcKind::Memory:
        ok_ = BitmapSurface(dc.bitmap, &surface_);
        break;
    case DcKind::Dib:
        if (void* bytes = GlobalLock(dc.dib)) {
            ok_ = ParsePackedDib(static_cast<uint8_t*>(bytes), GlobalSize(dc.dib), &surface_);
            if (!ok_) {
                GlobalUnlock(dc.dib);
            }
        }
        break;
    case DcKind::Window:
    case DcKind::Display:
        if (g_hooks.acquire != nullptr && g_hooks.acquire(dc.window, dc.wholeWindow, &surface_)) {
            ok_ = true;
            if (!PlausibleSurface(surface_)) {
                ok_ = false;
                if (g_hooks.release != nullptr) {
                    g_hooks.release(dc.window, false);
                }
            }
        }
        break;
    }
    if (!ok_) {
        surface_ = Surface{};
        return;
    }
    clipBox_ = RECT{0, 0, surface_.width, surface_.height};
    if (dc.clipped) {
        clipBox_.left = dc.clip.left > 0 ? dc.clip.left : 0;
        clipBox_.top = dc.clip.top > 0 ? dc.clip.top : 0;
        clipBox_.right = dc.clip.right < surface_.width ? dc.clip.right : surface_.width;
        clipBox_.bottom = dc.clip.bottom < surface_.height ? dc.clip.bottom : surface_.height;
        if (clipBox_.right < clipBox_.left || clipBox_.bottom < clipBox_.top) {
            clipBox_ = RECT{0, 0, 0, 0};
        }
    }
}

SurfaceAccess::~SurfaceAccess() {
    if (!ok_) {
        return;
    }
    switch (dc_.kind) {
    case DcKind::Memory: break;
    case DcKind::Dib: GlobalUnlock(dc_.dib); break;
    case DcKind::Window:
    case DcKind::Display:
        if (g_hooks.release != nullptr) {
            g_hooks.release(dc_.window, writing_);
        }
        break;
    }
}

}  // namespace platform::gdi

using namespace platform::gdi;

extern "C" {

size_t PlatformLiveDcs() { return Dcs().Live(); }

HDC PlatformCreateDibDC(HGLOBAL dib) {
    void* bytes = GlobalLock(dib);
    if (bytes == nullptr) {
        return nullptr;
    }
    Surface surface;
    const bool valid = ParsePackedDib(static_cast<uint8_t*>(bytes), GlobalSize(dib), &surface);
    GlobalUnlock(dib);
    if (!valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HDC handle = TryAddDc(DcKind::Dib);
    if (handle != nullptr) {
        FindDc(handle)->dib = dib;
    }
    return handle;
}

// CreateDCA: only the display driver exists (its name in any case); its DC shows the desktop.
HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    const auto isDisplay = [](const char* name) {
        for (const char* expected = "DISPLAY";; ++name, ++expected) {
            if (std::toupper(static_cast<unsigned char>(*name)) != *expected) {
                return false;
            }
            if (*expected == '\0') {
                return true;
            }
        }
    };
    if (driver == nullptr || !isDisplay(driver)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return TryAddDc(DcKind::Display);
}

// CreateCompatibleDC: a memory DC holding a 1x1 bitmap until another is selected; a null
// DC stands for the display.
HDC WINAPI CreateCompatibleDC(HDC dc) {
    if (dc != nullptr && FindDc(dc) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return TryAddDc(DcKind::Memory);
}

// DeleteDC: deselects everything (objects deleted while selected go now); a window DC is
// refused, it ends with ReleaseDC.
BOOL WINAPI DeleteDC(HDC handle) {
    DcRecord* dc = FindDc(handle);
    if (dc == nullptr || dc->kind == DcKind::Window) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    EndDc(handle, *dc);
    return TRUE;
}

// SelectObject: the previous object of the same kind; a region is selected as the clip
// (SelectClipRgn) and gives its complexity, HGDI_ERROR on failure. Any other failure gives
// null, as in Windows: a handle that is not a live object, a bitmap into a DC that is not a
// memory DC, or a bitmap that another DC holds.
HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
    DcRecord* dc = FindDc(handle);
    GdiObject* found = FindNamed(object);
    if (dc == nullptr || found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    switch (found->kind) {
    case ObjectKind::Pen: return Swap(dc->pen, object);
    case ObjectKind::Brush: return Swap(dc->brush, object);
    case ObjectKind::Font: return Swap(dc->font, object);
    case ObjectKind::Region: {
        const int result = SelectRegion(*dc, object);
        return result == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(LONG_PTR(result));
    }
    case ObjectKind::Bitmap:
        if (dc->kind != DcKind::Memory) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (object == dc->bitmap) {
            return object;
        }
        if (!found->stock && found->selections > 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return Swap(dc->bitmap, object);
    }
    return nullptr;
}

// SelectClipRgn: a copy of the region becomes the clip (the region may be deleted after);
// null removes the clip.
int WINAPI SelectClipRgn(HDC handle, HRGN region) {
    DcRecord* dc = FindDc(handle);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    return SelectRegion(*dc, region);
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour) {
    return Exchange(dc, &DcRecord::textColour, colour & 0xFFFFFFu, CLR_INVALID);
}
COLORREF WINAPI GetTextColor(HDC dc) { return Read(dc, &DcRecord::textColour, CLR_INVALID); }
COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour) {
    return Exchange(dc, &DcRecord::backColour, colour & 0xFFFFFFu, CLR_INVALID);
}
COLORREF WINAPI GetBkColor(HDC dc) { return Read(dc, &DcRecord::backColour, CLR_INVALID); }

// SetBkMode: TRANSPARENT or OPAQUE; anything else is refused (0) and changes nothing.
int WINAPI SetBkMode(HDC dc, int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Exchange(dc, &DcRecord::backMode, mode, 0);
}
int WINAPI GetBkMode(HDC dc) { return Read(dc, &DcRecord::backMode, 0); }

UINT WINAPI SetTextAlign(HDC dc, UINT align) { return Exchange(dc, &DcRecord::textAlign, align, GDI_ERROR); }
UINT WINAPI GetTextAlign(HDC dc) { return Read(dc, &DcRecord::textAlign, GDI_ERROR); }

// GetDeviceCaps: a 96-dpi, 32-bit display whatever the DC; the display's size comes from
// the desktop. Other indexes give 0.
int WINAPI GetDeviceCaps(HDC handle, int index) {
    if (FindDc(handle) == nullptr) {
        return 0;
    }
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case HORZRES:
    case VERTRES: {
        DcRecord display;
        display.kind = DcKind::Display;
        SurfaceAccess desktop(display, false);
        if (!desktop.Ok()) {
            return 0;
        }
        return index == HORZRES ? desktop.Pixels().width : desktop.Pixels().height;
    }
    default: return 0;
    }
}

}  // extern "C"
