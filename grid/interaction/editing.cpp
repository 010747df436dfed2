// Edit requests: OnEditCell with the cell's bounds and the point on the screen, raised by a
// double click and by the EditCell method.
#include "grid/interaction/interaction.h"

#include "grid/interaction/grid_access.h"
#include "grid/view/layout.h"

namespace tabulon {

using interaction::ColumnCountOf;
using interaction::RowCountOf;

void RequestEdit(GridState* grid, int32_t x, int32_t y, int32_t col, int32_t row) {
    if (grid->events[kEventOnEditCell] == nullptr) {
        return;
    }
    // (x, y) is a point of the control's own window: its screen position comes from that window
    // alone, so the control's offset in its parent is counted once.
    POINT screen{x, y};
    ClientToScreen(grid->hwnd, &screen);
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    CellBounds(grid, col, row, &left, &top, &width, &height);
    RaiseEvent(grid, kEventOnEditCell, col, row, left, top, width, height - 1, static_cast<int32_t>(screen.x),
               static_cast<int32_t>(screen.y));
}

void EditCell(GridState* grid, int32_t col, int32_t row) {
    if (row < 1 || row > RowCountOf(grid) || col < 1 || col > ColumnCountOf(grid)) {
        return;
    }
    SelectCell(grid, col, row, 0);
    RequestEdit(grid, -1, -1, col, row);
}

}  // namespace tabulon
