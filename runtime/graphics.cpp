// Graphics objects: a device context drawing into a picture's DIB or into a control's
// window, given back when the graphics goes; and drawing a picture, scaled and through its
// mask, into a graphics.
#include "runtime/controls.h"
#include "runtime/objects.h"
#include "runtime/pictures.h"
#include "runtime/picture_dc.h"
#include "runtime/pictures_data.h"
#include "runtime/routines.h"

namespace rt {

namespace {

struct GraphicsData {
    HDC dc;
    HWND window;          // a window DC's window; null for a picture's DC
    REALpicture picture;  // one reference: the DIB the DC draws into lives as long as the DC
};

void DestroyGraphics(void* data) {
    auto* graphics = static_cast<GraphicsData*>(data);
    if (graphics->window != nullptr) {
        ReleaseDC(graphics->window, graphics->dc);
    } else if (graphics->dc != nullptr) {
        DeletePictureDC(graphics->dc);
    }
    ReleaseObject(graphics->picture);
}

ClassInfo* GraphicsClass() {
    static ClassInfo* cls = BuiltinClass("Graphics", sizeof(GraphicsData), &DestroyGraphics);
    return cls;
}

GraphicsData* GraphicsOf(REALobject object) {
    return IsInstanceOf(object, GraphicsClass()) ? static_cast<GraphicsData*>(BuiltinData(object)) : nullptr;
}

REALgraphics NewGraphics(HDC dc, HWND window, REALpicture picture) {
    REALobject graphics = NewBuiltinObject(GraphicsClass());
    if (graphics == nullptr) {
        return nullptr;
    }
    RetainObject(picture);
    *GraphicsOf(graphics) = {dc, window, picture};
    return graphics;
}

// Mixes `colour` over `under` by a mask's grey level: 0 (black) gives the colour, 255 (white)
// keeps what lies under it.
uint32_t ThroughMask(uint32_t colour, uint32_t under, uint32_t level) {
    if (level == 0) {
        return colour;
    }
    uint32_t mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t a = colour >> shift & 0xFF;
        const uint32_t b = under >> shift & 0xFF;
        mixed |= ((a * (255 - level) + b * level + 127) / 255) << shift;
    }
    return mixed;
}

}  // namespace

// A new graphics the caller owns, drawing into the picture; null for anything but a 24 or
// 32-bit picture (the depths a DC can draw into).
REALgraphics served::pluginPictureGraphicsGetter(REALpicture picture) {
    const PictureData* data = PictureDataOf(picture);
    if (data == nullptr) {
        return nullptr;
    }
    const HDC dc = CreatePictureDC(data->dib);
    if (dc == nullptr) {
        return nullptr;
    }
    REALgraphics graphics = NewGraphics(dc, nullptr, picture);
    if (graphics == nullptr) {
        DeletePictureDC(dc);
    }
    return graphics;
}

void* served::REALGraphicsDC(REALgraphics graphics) {
    const GraphicsData* data = GraphicsOf(graphics);
    return data != nullptr ? data->dc : nullptr;
}

// Draws the source rectangle (sx, sy, sw, sh) of the picture into (x, y, w, h) of the graphics,
// each target pixel taking the source pixel its position scales to; source pixels outside the
// picture draw nothing, and the picture's mask lets what lies under it show through.
void served::RuntimeGraphicsDrawPicture(REALgraphics graphics, REALpicture picture, int32_t x, int32_t y, int32_t w,
                                        int32_t h, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
    const GraphicsData* target = GraphicsOf(graphics);
    if (target == nullptr || !IsPicture(picture) || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) {
        return;
    }
    struct Drawing {
        DibAccess source;
        DibAccess mask;
        bool masked;
        int32_t x, y, w, h, sx, sy, sw, sh;
    } drawing{DibAccess(picture), DibAccess(PictureMask(picture, false)), false, x, y, w, h, sx, sy, sw, sh};
    if (drawing.source.bytes == nullptr) {
        return;
    }
    drawing.masked = drawing.mask.bytes != nullptr && drawing.mask.layout.width == drawing.source.layout.width &&
                     drawing.mask.layout.height == drawing.source.layout.height;
    const auto shade = [](void* context, int32_t tx, int32_t ty, uint32_t* colour) -> BOOL {
        const Drawing& d = *static_cast<const Drawing*>(context);
        const int64_t v = d.sy + (int64_t(ty) - d.y) * d.sh / d.h;
        const int64_t u = d.sx + (int64_t(tx) - d.x) * d.sw / d.w;
        if (v < 0 || v >= d.source.layout.height || u < 0 || u >= d.source.layout.width) {
            return FALSE;
        }
        const uint32_t picked = DibColour(d.source.bytes, d.source.layout, int32_t(u), int32_t(v));
        if (!d.masked) {
            *colour = picked;
            return TRUE;
        }
        const uint32_t grey = DibColour(d.mask.bytes, d.mask.layout, int32_t(u), int32_t(v));
        const uint32_t level = ((grey >> 16 & 0xFF) + (grey >> 8 & 0xFF) + (grey & 0xFF)) / 3;
        *colour = ThroughMask(picked, *colour, level);
        return TRUE;
    };
    ShadeDcPixels(target->dc, x, y, int64_t(x) + w, int64_t(y) + h, shade, &drawing);
}

REALgraphics NewWindowGraphics(HWND window) {
    const HDC dc = GetDC(window);
    if (dc == nullptr) {
        return nullptr;
    }
    REALgraphics graphics = NewGraphics(dc, window, nullptr);
    if (graphics == nullptr) {
        ReleaseDC(window, dc);
    }
    return graphics;
}

}  // namespace rt
