// GDI objects: pens, brushes, rectangular regions, bitmaps and fonts in one handle table,
// stock objects, and DeleteObject with NT's rule for a selected object.
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "platform/extensions.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/system/handle_table.h"
#include "platform/system/last_error.h"

namespace platform::gdi {
namespace {

using ObjectTable = system::HandleTable<GdiObject, 1>;

struct Objects {
    ObjectTable table;
    size_t stock = 0;
    std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> stockObjects{};
    HGDIOBJ stockBitmap = nullptr;
};

// Never destroyed: a font's destroy routine must not run during static destruction, when
// the text code it belongs to may be gone.
Objects& State() {
    static auto* objects = new Objects;
    return *objects;
}

// Largest bitmap: 2^28 pixels (1 GiB of pixels).
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 28;

HGDIOBJ Add(std::unique_ptr<GdiObject> object) {
    HGDIOBJ handle = State().table.Add(std::move(object));
    if (handle == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return handle;
}

HGDIOBJ AddStock(std::unique_ptr<GdiObject> object) {
    object->stock = true;
    HGDIOBJ handle = State().table.Add(std::move(object));
    if (handle != nullptr) {
        ++State().stock;
    }
    return handle;
}

std::unique_ptr<GdiObject> NewObject(ObjectKind kind) {
    auto object = std::make_unique<GdiObject>();
    object->kind = kind;
    return object;
}

std::unique_ptr<GdiObject> NewPen(int style, int width, COLORREF colour) {
    auto object = NewObject(ObjectKind::Pen);
    object->pen = PenData{style, width < 1 ? 1 : width, colour & 0xFFFFFFu};
    return object;
}

std::unique_ptr<GdiObject> NewBrush(bool null, COLORREF colour) {
    auto object = NewObject(ObjectKind::Brush);
    object->brush = BrushData{null, colour & 0xFFFFFFu};
    return object;
}

std::unique_ptr<GdiObject> NewBitmap(int32_t width, int32_t height) {
    auto object = NewObject(ObjectKind::Bitmap);
    object->width = width;
    object->height = height;
    object->pixels.assign(size_t(width) * size_t(height), 0u);
    return object;
}

// The stock object for an index of GetStockObject, made on first use.
std::unique_ptr<GdiObject> NewStock(int index) {
    switch (index) {
    case WHITE_BRUSH: return NewBrush(false, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return NewBrush(false, RGB(192, 192, 192));
    case GRAY_BRUSH: return NewBrush(false, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return NewBrush(false, RGB(64, 64, 64));
    case BLACK_BRUSH: return NewBrush(false, RGB(0, 0, 0));
    case NULL_BRUSH: return NewBrush(true, 0);
    case WHITE_PEN: return NewPen(PS_SOLID, 1, RGB(255, 255, 255));
    case BLACK_PEN: return NewPen(PS_SOLID, 1, RGB(0, 0, 0));
    case NULL_PEN: return NewPen(PS_NULL, 1, 0);
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: return NewObject(ObjectKind::Font);
    default: return nullptr;
    }
}

}  // namespace

GdiObject* FindObject(HGDIOBJ object) { return State().table.Find(object); }

GdiObject* FindNamed(HGDIOBJ object) {
    GdiObject* found = FindObject(object);
    return found != nullptr && !found->deletePending ? found : nullptr;
}

void Retain(HGDIOBJ object) {
    if (GdiObject* found = FindObject(object)) {
        ++found->selections;
    }
}

void Release(HGDIOBJ object) {
    GdiObject* found = FindObject(object);
    if (found == nullptr || found->selections == 0) {
        return;
    }
    if (--found->selections == 0 && found->deletePending) {
        State().table.Remove(object);
    }
}

HBITMAP StockBitmap() {
    Objects& state = State();
    if (state.stockBitmap == nullptr) {
        state.stockBitmap = AddStock(NewBitmap(1, 1));
    }
    return static_cast<HBITMAP>(state.stockBitmap);
}

HGDIOBJ AddFont(void* payload, void (*destroy)(void* payload)) {
    std::unique_ptr<GdiObject> object;
    try {
        object = NewObject(ObjectKind::Font);
    } catch (const std::bad_alloc&) {
        destroy(payload);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    object->fontPayload = payload;
    object->fontDestroy = destroy;
    try {
        return Add(std::move(object));  // on failure the object, and so the payload, is gone
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

void* FontPayload(HGDIOBJ font) {
    const GdiObject* found = FindObject(font);
    return found != nullptr && found->kind == ObjectKind::Font ? found->fontPayload : nullptr;
}

bool IsFont(HGDIOBJ font) {
    const GdiObject* found = FindObject(font);
    return found != nullptr && found->kind == ObjectKind::Font;
}

const PenData* FindPen(HGDIOBJ pen) {
    const GdiObject* found = FindObject(pen);
    return found != nullptr && found->kind == ObjectKind::Pen ? &found->pen : nullptr;
}

const BrushData* FindBrush(HGDIOBJ brush) {
    const GdiObject* found = FindObject(brush);
    return found != nullptr && found->kind == ObjectKind::Brush ? &found->brush : nullptr;
}

bool BitmapSurface(HGDIOBJ bitmap, Surface* surface) {
    GdiObject* found = FindObject(bitmap);
    if (found == nullptr || found->kind != ObjectKind::Bitmap) {
        return false;
    }
    surface->top = reinterpret_cast<uint8_t*>(found->pixels.data());
    surface->stride = ptrdiff_t(found->width) * 4;
    surface->width = found->width;
    surface->height = found->height;
    surface->format = PixelFormat::Xrgb32;
    return true;
}

}  // namespace platform::gdi

using namespace platform::gdi;

extern "C" {

size_t PlatformLiveGdiObjects() { return State().table.Live() - State().stock; }

// CreatePen: solid or null pens of any width; a width below 1 draws as 1.
HPEN WINAPI CreatePen(int style, int width, COLORREF colour) {
    if (style != PS_SOLID && style != PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try {
        return static_cast<HPEN>(Add(NewPen(style, width, colour)));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
    try {
        return static_cast<HBRUSH>(Add(NewBrush(false, colour)));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

// CreateRectRgn: the corners are put in order, so a region is never inverted.
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    try {
        auto object = NewObject(ObjectKind::Region);
        object->region = RECT{left < right ? left : right, top < bottom ? top : bottom,
                              left < right ? right : left, top < bottom ? bottom : top};
        return static_cast<HRGN>(Add(std::move(object)));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

// CreateCompatibleBitmap: always 32 bits a pixel, black at first; a side of 0 gives a 1x1
// bitmap as Windows does, a negative side or one past 2^28 pixels gives null.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
    if (FindDc(dc) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (width < 0 || height < 0 || int64_t(width) * int64_t(height) > kMaxBitmapPixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (width == 0 || height == 0) {
        width = 1;
        height = 1;
    }
    try {
        return static_cast<HBITMAP>(Add(NewBitmap(width, height)));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

HGDIOBJ WINAPI GetStockObject(int index) {
    Objects& state = State();
    if (index < 0 || index >= int(state.stockObjects.size())) {
        return nullptr;
    }
    HGDIOBJ& stock = state.stockObjects[size_t(index)];
    if (stock == nullptr) {
        try {
            std::unique_ptr<GdiObject> object = NewStock(index);
            if (object != nullptr) {
                stock = AddStock(std::move(object));
            }
        } catch (const std::bad_alloc&) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        }
    }
    return stock;
}

// DeleteObject: stock objects stay (TRUE); an object selected into a DC is deleted as NT does
// it: TRUE at once, its handle no longer accepted, but it lives on in the DCs that hold it
// until the last of them deselects it or ends.
BOOL WINAPI DeleteObject(HGDIOBJ object) {
    GdiObject* found = FindNamed(object);
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (found->stock) {
        return TRUE;
    }
    if (found->selections > 0) {
        found->deletePending = true;
        return TRUE;
    }
    State().table.Remove(object);
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ object) {
    if (const GdiObject* found = FindNamed(object)) {
        return DWORD(found->kind);
    }
    if (const DcRecord* dc = FindDc(static_cast<HDC>(object))) {
        return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

}  // extern "C"
