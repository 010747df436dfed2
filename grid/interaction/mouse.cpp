// The control's click, drag and mouse-up: BASIC code's MouseDown and MouseDrag first, then header
// and corner-button presses, cell capture (check boxes), selection by click and drag with
// auto-scroll, double clicks timed by the system, and the release's events.
#include <algorithm>

#include "grid/frame/callbacks.h"
#include "grid/interaction/grid_access.h"
#include "grid/interaction/interaction.h"
#include "grid/model/arith.h"
#include "grid/view/layout.h"
#include "grid/view/render.h"
#include "grid/view/scrollbar.h"
#include "host/host_routines.h"

namespace tabulon {

using interaction::CellOf;
using interaction::ColumnCountOf;
using interaction::ColumnWidth;
using interaction::ControlPoint;
using interaction::InCornerButton;
using interaction::RowCountOf;

namespace {

// A control point relative to the captured cell's top-left corner.
POINT InCapturedCell(const GridState* grid, POINT p) {
    return POINT{Saturate32(static_cast<int64_t>(p.x) - grid->capLeft),
                 Saturate32(static_cast<int64_t>(p.y) - grid->capTop)};
}

// The cell holding the mouse, while it still is the cell at its position. A cell replaced or
// removed meanwhile (its row gone, the data set changed) ends the capture: the stored pointer is
// then only compared, never followed.
CCell* CapturedCell(GridState* grid) {
    if (grid->capturedCell != nullptr && CellOf(grid, grid->capturedCol, grid->capturedRow) != grid->capturedCell) {
        grid->capturedCell = nullptr;
    }
    return grid->capturedCell;
}

// A header button (a column or the corner button) pressed: drawn pressed, no longer hot.
void PressHeaderItem(GridState* grid, int32_t item) {
    grid->pressedHeader = item;
    grid->headerPressShown = true;
    ShowHeaderState(grid, item, kHeaderPressed);
    grid->hotHeader = 0;
}

// The pressed look follows the mouse in and out of the pressed button.
void FollowHeaderPress(GridState* grid, int32_t item, bool inside) {
    if (inside && !grid->headerPressShown) {
        grid->headerPressShown = true;
        ShowHeaderState(grid, item, kHeaderPressed);
    } else if (!inside && grid->headerPressShown) {
        grid->headerPressShown = false;
        ShowHeaderState(grid, item, kHeaderNormal);
    }
}

// Left edge of column `col` on screen: the widths of the columns from HScrollValue before it.
int64_t ColumnLeft(const GridState* grid, int32_t col) {
    int64_t left = 0;
    for (int32_t c = grid->HScrollValue; c < col; ++c) {
        left += ColumnWidth(grid, c);
    }
    return left;
}

// The control point lies on header button `col`, both edges included.
bool InHeaderColumn(const GridState* grid, int32_t col, POINT p) {
    if (col > ColumnCountOf(grid) || p.y < 0 || p.y > grid->HeaderHeight) {
        return false;
    }
    const int64_t left = ColumnLeft(grid, col);
    return left <= p.x && p.x <= left + ColumnWidth(grid, col);
}

// The column a drag is over: the one whose (left, right] holds x, else the last column right of
// the columns and the first shown one left of them.
int32_t DragColumn(const GridState* grid, int32_t x) {
    const int32_t columns = ColumnCountOf(grid);
    int64_t left = 0;
    for (int32_t c = grid->HScrollValue; c <= columns; ++c) {
        const int64_t right = left + ColumnWidth(grid, c);
        if (left < x && x <= right) {
            return c;
        }
        left = right;
    }
    return x > 0 ? columns : grid->HScrollValue;
}

// One step along each axis the point has left the cell area by.
void AutoScroll(GridState* grid, POINT p) {
    if (grid->hBar != nullptr) {
        if (p.x > grid->areaWidth && grid->hBar->Pos() < grid->hBar->Max()) {
            ScrollRight(grid);
        } else if (p.x < 0 && grid->hBar->Pos() > grid->hBar->Min()) {
            ScrollLeft(grid);
        }
    }
    if (grid->vBar != nullptr) {
        if (p.y > CellAreaHeight(grid) && grid->vBar->Pos() < grid->vBar->Max()) {
            ScrollDown(grid, grid->vBar->Max(), grid->vBar->Pos());
        } else if (p.y < 0 && grid->vBar->Pos() > grid->vBar->Min()) {
            ScrollUp(grid, grid->vBar->Min(), grid->vBar->Pos());
        }
    }
}

void DragSelection(GridState* grid, POINT p) {
    const int32_t rows = RowCountOf(grid);
    const int32_t columns = ColumnCountOf(grid);
    int32_t row = std::min(HitTest(grid, p.x, p.y).row, rows);
    if (row < 1) {
        row = grid->VScrollValue;
    }
    const int32_t col = DragColumn(grid, p.x);
    AutoScroll(grid, p);
    if (grid->SelectEntireRow) {
        grid->SelectedCol = 1;
        grid->SelectedColEnd = columns;
    }
    const bool singleCell = grid->SelectedCol == col && grid->SelectedColEnd == col && grid->SelectedRow == row &&
                            grid->SelectedRowEnd == row;
    if (!grid->AreaSelection || singleCell) {
        return;
    }
    if (row <= rows && col <= columns) {
        ExtendSelection(grid, grid->anchorCol, grid->anchorRow, col, row);
    }
}

// A press on a cell: its control takes the mouse, or the selection moves (a second click in
// time on the same cell, or the same row with SelectEntireRow, is a double click).
bool ClickCell(GridState* grid, int32_t col, int32_t row, POINT p, int32_t modifiers) {
    CCell* cell = CellOf(grid, col, row);
    grid->capLeft = grid->capTop = grid->capWidth = grid->capHeight = 0;
    CellBounds(grid, col, row, &grid->capLeft, &grid->capTop, &grid->capWidth, &grid->capHeight);
    const POINT inCell = InCapturedCell(grid, p);
    if (cell->MouseDown(inCell.x, inCell.y, grid->capWidth, grid->capHeight)) {
        grid->capturedCell = cell;
        grid->capturedCol = col;
        grid->capturedRow = row;
        RedrawCell(grid, col, row);
        return true;
    }

    grid->capturedCell = nullptr;
    grid->pressedHeader = 0;
    const int32_t oldCol = grid->SelectedCol;
    const int32_t oldRow = grid->SelectedRow;
    if (oldRow != row || (!grid->SelectEntireRow && oldCol != col)) {
        SelectCell(grid, col, row, modifiers);
    }

    grid->anchorCol = grid->SelectEntireRow ? 1 : grid->SelectedCol;
    grid->anchorRow = grid->SelectedRow;
    grid->anchorColEnd = grid->SelectEntireRow ? ColumnCountOf(grid) : grid->SelectedColEnd;
    grid->anchorRowEnd = grid->SelectedRowEnd;

    const bool sameCell = oldRow == row && (grid->SelectEntireRow || oldCol == col);
    if (GetTickCount() - grid->lastClickTime < GetDoubleClickTime() && sameCell) {
        RaiseEvent(grid, kEventCellDblClick, grid->SelectedCol, grid->SelectedRow, static_cast<int32_t>(p.x),
                   static_cast<int32_t>(p.y));
        RequestEdit(grid, p.x, p.y, col, grid->SelectedRow);
        return true;
    }
    grid->lastClickTime = GetTickCount();
    return true;
}

void NormaliseSelection(GridState* grid) {
    if (grid->SelectedCol > grid->SelectedColEnd) {
        std::swap(grid->SelectedCol, grid->SelectedColEnd);
    }
    if (grid->SelectedRow > grid->SelectedRowEnd) {
        std::swap(grid->SelectedRow, grid->SelectedRowEnd);
    }
}

bool SelectionMovedFromAnchor(const GridState* grid) {
    const bool rowsMoved = grid->SelectedRow != grid->anchorRow || grid->SelectedRowEnd != grid->anchorRowEnd;
    if (grid->SelectEntireRow) {
        return rowsMoved;
    }
    return rowsMoved || grid->SelectedCol != grid->anchorCol || grid->SelectedColEnd != grid->anchorColEnd;
}

}  // namespace

bool GridClick(REALcontrolInstance instance, int32_t x, int32_t y, int32_t modifiers) {
    GridState* grid = GridOf(instance);
    const POINT p = ControlPoint(grid, x, y);
    if (grid->GetFocusOnClick) {
        REALSetControlFocus(instance, true);
    }
    bool handled = false;
    if (grid->events[kEventMouseDown] != nullptr) {
        grid->CancelEventAction = false;
        handled = RaiseEvent<bool>(grid, kEventMouseDown, static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
        if (grid->CancelEventAction) {
            return handled;
        }
    }
    if (grid->matrix == nullptr) {
        return handled;
    }

    const GridHit hit = HitTest(grid, p.x, p.y);
    if (hit.row > RowCountOf(grid)) {
        return handled;
    }
    if (hit.column == 0) {
        if (InCornerButton(grid, x, y) && grid->CornerBtnEnabled && grid->VerticalScrollbar) {
            PressHeaderItem(grid, kHeaderItemCorner);
            return true;
        }
        return handled;
    }
    if (hit.row == 0) {
        PressHeaderItem(grid, hit.column);
        return true;
    }
    return ClickCell(grid, hit.column, hit.row, p, modifiers);
}

void GridMouseDrag(REALcontrolInstance instance, int32_t x, int32_t y) {
    GridState* grid = GridOf(instance);
    const POINT p = ControlPoint(grid, x, y);
    if (CCell* cell = CapturedCell(grid)) {
        const POINT inCell = InCapturedCell(grid, p);
        if (cell->MouseDrag(inCell.x, inCell.y, grid->capWidth, grid->capHeight)) {
            RedrawCell(grid, grid->capturedCol, grid->capturedRow);
        }
        return;
    }
    if (RaiseEvent<bool>(grid, kEventMouseDrag, static_cast<int32_t>(p.x), static_cast<int32_t>(p.y))) {
        return;
    }
    if (grid->pressedHeader == kHeaderItemCorner) {
        FollowHeaderPress(grid, kHeaderItemCorner, InCornerButton(grid, x, y));
        return;
    }
    if (grid->pressedHeader >= 1) {
        FollowHeaderPress(grid, grid->pressedHeader, InHeaderColumn(grid, grid->pressedHeader, p));
        return;
    }
    if (grid->matrix != nullptr) {
        DragSelection(grid, p);
    }
}

void GridMouseUp(REALcontrolInstance instance, int32_t x, int32_t y) {
    GridState* grid = GridOf(instance);
    const POINT p = ControlPoint(grid, x, y);
    if (CCell* cell = CapturedCell(grid)) {
        const int32_t col = grid->capturedCol;
        const int32_t row = grid->capturedRow;
        const POINT inCell = InCapturedCell(grid, p);
        const bool action = cell->MouseUp(inCell.x, inCell.y, grid->capWidth, grid->capHeight);
        // The release takes the pressed look away whether or not it was an action.
        RedrawCell(grid, col, row);
        if (action) {
            grid->capturedCell = nullptr;
            RaiseEvent(grid, kEventCellAction, col, row);
        }
        return;
    }

    if (grid->pressedHeader == kHeaderItemCorner) {
        grid->pressedHeader = 0;
        grid->headerPressShown = false;
        ShowHeaderState(grid, kHeaderItemCorner, kHeaderNormal);
        if (InCornerButton(grid, x, y)) {
            RaiseEvent(grid, kEventCornerBtnClick);
        }
        UpdateHotHeader(grid, p.x, p.y);
        return;
    }
    if (grid->pressedHeader >= 1) {
        const int32_t col = grid->pressedHeader;
        grid->headerPressShown = false;
        ShowHeaderState(grid, col, kHeaderNormal);
        const GridHit hit = grid->matrix != nullptr ? HitTest(grid, p.x, p.y) : GridHit{0, -1};
        if (hit.row == 0 && hit.column == col) {
            RaiseEvent(grid, kEventColumnHeaderClick, col);
        }
        UpdateHotHeader(grid, p.x, p.y);
        grid->pressedHeader = 0;
    } else {
        NormaliseSelection(grid);
    }

    RaiseEvent(grid, kEventMouseUp, static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
    if (grid->AreaSelection && SelectionMovedFromAnchor(grid)) {
        RaiseEvent(grid, kEventSelectionChanged, grid->SelectedCol, grid->SelectedRow);
    }
}

}  // namespace tabulon
