// The off-screen surface every cell and the header strip are drawn into before one BitBlt copies
// them to the window: a 32-bit host picture with its graphics and DC, and the drawing colours.
#pragma once

#include <cstdint>

#include "grid/model/cell.h"
#include "grid/model/tab_object.h"
#include "host/plugin_abi.h"
#include "platform/win32.h"

namespace tabulon {

class COffscreenDC : public TabObject {
public:
    COffscreenDC() = default;
    ~COffscreenDC() override;

    HDC DC() const;
    // A new picture of w x h unless the size is already that; the old one is given up first.
    void Resize(int32_t w, int32_t h);
    // What a cell draws into: this surface's DC, graphics and selection colours.
    CellSurface ForCells() const;

    int32_t width = 0;
    int32_t height = 0;
    HDC dc = nullptr;
    REALpicture picture = nullptr;
    REALgraphics graphics = nullptr;
    COLORREF headerBackColor = 0;
    COLORREF selectionColor = 0;
    COLORREF gridLineColor = 0;
    COLORREF evenRowColor = 0;
    COLORREF oddRowColor = 0;
    COLORREF backColor = 0;
    COLORREF outOfBoundsGridLineColor = 0;
    COLORREF selectedTextColor = 0;
    uint8_t hasSelectedTextColor = 0;

private:
    void GiveUpPicture();
};

}  // namespace tabulon
