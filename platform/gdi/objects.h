// The GDI object table shared by the sources of platform/gdi: one entry per pen, brush,
// bitmap, region or font, with the count of DCs that hold it selected.
#pragma once

#include <vector>

#include "platform/gdi/dc_internal.h"

namespace platform::gdi {

struct GdiObject {
    ObjectKind kind = ObjectKind::Pen;
    bool stock = false;          // never deleted
    bool deletePending = false;  // DeleteObject while selected: goes at its last deselection
    uint32_t selections = 0;     // DCs holding it
    PenData pen;
    BrushData brush;
    RECT region{};
    int32_t width = 0;  // bitmap: Xrgb32 pixels, top-down, `width` to a row
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    void* fontPayload = nullptr;
    void (*fontDestroy)(void*) = nullptr;

    GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject() {
        if (fontDestroy != nullptr) {
            fontDestroy(fontPayload);
        }
    }
};

// A live object (one deleted while selected included); null otherwise.
GdiObject* FindObject(HGDIOBJ object);
// An object a caller may still name: live and not deleted.
GdiObject* FindNamed(HGDIOBJ object);
// Selection counts: Release ends an object deleted while selected at its last deselection.
void Retain(HGDIOBJ object);
void Release(HGDIOBJ object);
// The 1x1 bitmap a new memory DC holds.
HBITMAP StockBitmap();

}  // namespace platform::gdi
