// The arrow keys and the four MoveSelection methods: the selection moves one cell, skipping
// zero-width columns, covered span positions and hidden rows, and the grid scrolls one step when
// the new cell would lie outside the view.
#include "grid/frame/callbacks.h"
#include "grid/interaction/grid_access.h"
#include "grid/interaction/interaction.h"
#include "grid/view/scrollbar.h"

namespace tabulon {

using interaction::CellOf;
using interaction::ColumnCountOf;
using interaction::ColumnWidth;
using interaction::RowCountOf;
using interaction::RowVisible;

namespace {

// Character codes of the arrow keys.
enum : int32_t { kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27, kKeyDown = 0x28 };

bool InRange(int32_t value, int32_t count) { return value >= 1 && value <= count; }

}  // namespace

// Left and right need the selected row to exist; their walks start inside the columns (from
// one past the last column at most).
void MoveSelectionLeft(GridState* grid) {
    const int32_t columns = ColumnCountOf(grid);
    if (!InRange(grid->SelectedRow, RowCountOf(grid)) || grid->SelectEntireRow || grid->SelectedCol <= 1 ||
        grid->SelectedCol > columns + 1) {
        return;
    }
    int32_t target = grid->SelectedCol - 1;
    while (target >= 1 && ColumnWidth(grid, target) <= 0) {
        --target;
    }
    if (target < 1) {
        return;
    }
    if (target < grid->HScrollValue) {
        ScrollLeft(grid);
    }
    SelectCell(grid, target, grid->SelectedRow, 0);
}

void MoveSelectionRight(GridState* grid) {
    const int32_t columns = ColumnCountOf(grid);
    const int32_t row = grid->SelectedRow;
    if (!InRange(row, RowCountOf(grid)) || grid->SelectEntireRow || !InRange(grid->SelectedCol, columns - 1)) {
        return;
    }
    int32_t target = grid->SelectedCol + 1;
    while (target <= columns && (ColumnWidth(grid, target) <= 0 || CellOf(grid, target, row)->colSpan == 0)) {
        ++target;
    }
    if (target > columns) {
        return;
    }
    int64_t throughTarget = 0;
    for (int32_t c = grid->HScrollValue; c <= target; ++c) {
        throughTarget += ColumnWidth(grid, c);
    }
    if (throughTarget > grid->areaWidth && target > grid->HScrollValue) {
        ScrollRight(grid);
    }
    SelectCell(grid, target, row, 0);
}

// Up and down need the selected column to exist; their walks start inside the rows (from one
// past the last row at most, or from above the first).
void MoveSelectionUp(GridState* grid) {
    const int32_t rows = RowCountOf(grid);
    if (!InRange(grid->SelectedCol, ColumnCountOf(grid)) || grid->SelectedRow > rows + 1) {
        return;
    }
    int32_t target = grid->SelectedRow - 1;
    while (target >= 1 && !RowVisible(grid, target)) {
        --target;
    }
    if (target < 1) {
        return;
    }
    if (target < grid->VScrollValue && grid->vBar != nullptr) {
        ScrollUp(grid, grid->vBar->Min(), grid->vBar->Pos());
    }
    SelectCell(grid, grid->SelectedCol, target, 0);
}

void MoveSelectionDown(GridState* grid) {
    const int32_t rows = RowCountOf(grid);
    if (!InRange(grid->SelectedCol, ColumnCountOf(grid)) || grid->SelectedRow < 0) {
        return;
    }
    int32_t target = grid->SelectedRow + 1;
    while (target <= rows && !RowVisible(grid, target)) {
        ++target;
    }
    if (target > rows) {
        return;
    }
    if (static_cast<int64_t>(target) > static_cast<int64_t>(grid->VScrollValue) + grid->visibleRowCount - 2 &&
        grid->vBar != nullptr) {
        ScrollDown(grid, grid->vBar->Max(), grid->vBar->Pos());
    }
    SelectCell(grid, grid->SelectedCol, target, 0);
}

bool GridKeyDown(REALcontrolInstance instance, int32_t charCode, int32_t keyCode, int32_t modifiers) {
    GridState* grid = GridOf(instance);
    bool handled = false;
    if (grid->events[kEventKeyDown] != nullptr) {
        grid->CancelEventAction = false;
        handled = RaiseEvent<bool>(grid, kEventKeyDown, charCode, keyCode, modifiers);
        if (grid->CancelEventAction) {
            return handled;
        }
    }
    if (grid->SelectedCol == 0 || grid->SelectedRow == 0) {
        return handled;
    }
    switch (charCode) {
        case kKeyLeft:
            MoveSelectionLeft(grid);
            return true;
        case kKeyUp:
            MoveSelectionUp(grid);
            return true;
        case kKeyRight:
            MoveSelectionRight(grid);
            return true;
        case kKeyDown:
            MoveSelectionDown(grid);
            return true;
        default:
            return handled;
    }
}

}  // namespace tabulon
