// The off-screen surface: a 32-bit host picture with its graphics and DC, remade at each size
// change and given up by its owner's release.
#include "grid/view/offscreen_dc.h"

#include "host/host_routines.h"

namespace tabulon {

COffscreenDC::~COffscreenDC() { GiveUpPicture(); }

HDC COffscreenDC::DC() const { return graphics == nullptr ? nullptr : static_cast<HDC>(REALGraphicsDC(graphics)); }

void COffscreenDC::GiveUpPicture() {
    if (graphics != nullptr) {
        REALUnlockObject(graphics);
    }
    if (picture != nullptr) {
        REALUnlockObject(picture);
    }
    graphics = nullptr;
    picture = nullptr;
    dc = nullptr;
}

void COffscreenDC::Resize(int32_t w, int32_t h) {
    if (w == width && h == height) {
        return;
    }
    GiveUpPicture();
    picture = newPicture(w, h, 32);
    graphics = picture == nullptr ? nullptr : pluginPictureGraphicsGetter(picture);
    dc = DC();
    width = w;
    height = h;
}

CellSurface COffscreenDC::ForCells() const {
    CellSurface surface;
    surface.dc = dc;
    surface.graphics = graphics;
    surface.selectionColor = selectionColor;
    surface.selectedTextColor = selectedTextColor;
    surface.hasSelectedTextColor = hasSelectedTextColor != 0;
    return surface;
}

}  // namespace tabulon
