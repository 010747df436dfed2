// Small pieces every part of the view uses: the control's size, a row's height when shown, the
// window's DC taken and given back in one scope, and a pen selected for a scope.
#pragma once

#include <cstdint>

#include "grid/model/matrix.h"
#include "grid/view/grid_state.h"
#include "platform/win32.h"

namespace tabulon {

inline int64_t ControlWidth(const GridState* grid) {
    return int64_t{grid->controlRect.right} - grid->controlRect.left;
}
inline int64_t ControlHeight(const GridState* grid) {
    return int64_t{grid->controlRect.bottom} - grid->controlRect.top;
}
inline int64_t CellAreaWidth(const GridState* grid) { return int64_t{grid->cellRect.right} - grid->cellRect.left; }

// The height row `row` (1-based) takes on screen: 0 when it is hidden or does not exist.
inline int64_t VisibleHeight(const MatrixData* m, int32_t row) {
    if (row < 1 || row > RowCount(m)) {
        return 0;
    }
    const CRow* record = RowAt(m, row - 1);
    return record->visible != 0 ? record->height : 0;
}

// The control window's DC for one scope (null when the window is not known).
class WindowDC {
public:
    explicit WindowDC(const GridState* grid) : window_(grid->hwnd), dc_(window_ != nullptr ? GetDC(window_) : nullptr) {}
    ~WindowDC() {
        if (dc_ != nullptr) {
            ReleaseDC(window_, dc_);
        }
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// A 1-pixel solid pen of `colour` selected into `dc` for one scope, then deleted.
class ScopedPen {
public:
    ScopedPen(HDC dc, COLORREF colour)
        : dc_(dc), pen_(CreatePen(PS_SOLID, 1, colour)), previous_(SelectObject(dc, pen_)) {}
    ~ScopedPen() {
        SelectObject(dc_, previous_);
        DeleteObject(pen_);
    }
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;

private:
    HDC dc_;
    HPEN pen_;
    HGDIOBJ previous_;
};

}  // namespace tabulon
