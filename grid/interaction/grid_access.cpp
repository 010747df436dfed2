// Counts, cells and widths of a grid by host numbers, control points, and the paint gate.
#include "grid/interaction/grid_access.h"

#include "grid/model/arith.h"
#include "grid/model/content.h"
#include "host/host_routines.h"

namespace tabulon::interaction {

// A count of 0 makes range checks such as the one in EditCell reject every column, so callers need
// no test for a missing data set.
int32_t ColumnCountOf(const GridState* grid) { return grid->matrix != nullptr ? ColumnCount(grid->matrix) : 0; }

int32_t RowCountOf(const GridState* grid) { return grid->matrix != nullptr ? RowCount(grid->matrix) : 0; }

// The pointer is handed out without a new reference. CapturedCell compares it with the stored one
// to notice a replaced cell.
CCell* CellOf(const GridState* grid, int32_t col, int32_t row) {
    return grid->matrix != nullptr ? content::Cell(grid->matrix, col, row) : nullptr;
}

int32_t ColumnWidth(const GridState* grid, int32_t col) {
    CColumn* column = grid->matrix != nullptr ? content::Column(grid->matrix, col) : nullptr;
    return column != nullptr ? column->width : 0;
}

bool RowVisible(const GridState* grid, int32_t row) {
    CRow* found = grid->matrix != nullptr ? content::Row(grid->matrix, row) : nullptr;
    return found != nullptr && found->visible != 0;
}

// Subtracting in 64 bits cannot overflow, even for extreme host positions. With the control's left
// edge at 100, x = 150 becomes 50.
POINT ControlPoint(const GridState* grid, int32_t x, int32_t y) {
    return POINT{Saturate32(static_cast<int64_t>(x) - grid->controlRect.left),
                 Saturate32(static_cast<int64_t>(y) - grid->controlRect.top)};
}

// Takes the host's point as it came, not the result of ControlPoint, because cornerRect is in
// parent coordinates.
bool InCornerButton(const GridState* grid, int32_t x, int32_t y) {
    return PtInRect(&grid->cornerRect, POINT{x, y}) != FALSE;
}

bool CanPaint(const GridState* grid) {
    return !grid->LockDrawing && grid->hwnd != nullptr && GetTabPanelVisible(grid->instance);
}

}  // namespace tabulon::interaction
