// The selection's changes: a click's or a move's single cell (or Shift's rectangle), a range set
// by BASIC code, and a drag's rectangle from the anchor. Only the rows that change are repainted.
#include "grid/interaction/interaction.h"

#include <algorithm>

#include "grid/interaction/grid_access.h"
#include "grid/view/layout.h"
#include "grid/view/render.h"
#include "grid/view/view_support.h"

namespace tabulon {

using interaction::CanPaint;
using interaction::CellOf;
using interaction::ColumnCountOf;
using interaction::RowVisible;

namespace {

bool SelectionIs(const GridState* grid, int32_t col, int32_t row, int32_t colEnd, int32_t rowEnd) {
    return grid->SelectedCol == col && grid->SelectedRow == row && grid->SelectedColEnd == colEnd &&
           grid->SelectedRowEnd == rowEnd;
}

void StoreSelection(GridState* grid, int32_t col, int32_t row, int32_t colEnd, int32_t rowEnd) {
    grid->SelectedCol = col;
    grid->SelectedRow = row;
    grid->SelectedColEnd = colEnd;
    grid->SelectedRowEnd = rowEnd;
}

// Repaints `row` at its top when it is one of the rows the last paint put on screen.
void RepaintRow(GridState* grid, int32_t row, HDC dc) {
    const int64_t first = grid->VScrollValue;
    if (row < first || row >= first + grid->visibleRowCount || !RowVisible(grid, row)) {
        return;
    }
    const RowPlace place = RowTop(grid, row);
    if (place.onScreen) {
        DrawRow(grid, RowAt(grid->matrix, row - 1), row - grid->VScrollValue + 1, place.top, dc);
    }
}

}  // namespace

void SelectCell(GridState* grid, int32_t col, int32_t row, int32_t modifiers) {
    while (col > 1) {
        const CCell* cell = CellOf(grid, col, row);
        if (cell == nullptr || cell->colSpan != 0) {
            break;
        }
        --col;
    }

    // Shift widens the selection from its top-left corner; without a selection there is no
    // corner to widen from, and the click selects its cell.
    const bool hasSelection = grid->SelectedCol != 0 && grid->SelectedRow != 0;
    if ((modifiers & kShiftModifier) != 0 && grid->AreaSelection && hasSelection) {
        const int32_t left = std::min(grid->SelectedCol, col);
        const int32_t right = std::max(grid->SelectedCol, col);
        const int32_t top = std::min(grid->SelectedRow, row);
        const int32_t bottom = std::max(grid->SelectedRow, row);
        if (SelectionIs(grid, left, top, right, bottom)) {
            return;
        }
        StoreSelection(grid, left, top, right, bottom);
        if (CanPaint(grid)) {
            WindowDC dc(grid);
            PaintAll(grid, dc.get());
        }
        RaiseEvent(grid, kEventSelectionChanged, grid->SelectedCol, grid->SelectedRow);
        return;
    }

    // The selection moves before the old row is repainted, so that the row loses its highlight.
    const int32_t oldRow = grid->SelectedRow;
    if (CanPaint(grid)) {
        WindowDC dc(grid);
        Clip(grid, dc.get());
        if (grid->SelectedCol != grid->SelectedColEnd || grid->SelectedRow != grid->SelectedRowEnd) {
            StoreSelection(grid, grid->SelectedCol, grid->SelectedRow, grid->SelectedCol, grid->SelectedRow);
            DrawRows(grid, dc.get());
        }
        StoreSelection(grid, col, row, col, row);
        RepaintRow(grid, oldRow, dc.get());
        RepaintRow(grid, row, dc.get());
        Unclip(dc.get());
    }
    StoreSelection(grid, col, row, col, row);
    RaiseEvent(grid, kEventSelectionChanged, col, row);
}

void SetSelection(GridState* grid, int32_t col, int32_t row, int32_t colEnd, int32_t rowEnd) {
    if (SelectionIs(grid, col, row, colEnd, rowEnd)) {
        return;
    }
    StoreSelection(grid, col, row, colEnd, rowEnd);
    Refresh(grid);
    RaiseEvent(grid, kEventSelectionChanged, col, row);
}

void ExtendSelection(GridState* grid, int32_t anchorCol, int32_t anchorRow, int32_t col, int32_t row) {
    const int32_t top = std::min(anchorRow, row);
    const int32_t bottom = std::max(anchorRow, row);
    const int32_t left = grid->SelectEntireRow ? 1 : std::min(anchorCol, col);
    const int32_t right = grid->SelectEntireRow ? ColumnCountOf(grid) : std::max(anchorCol, col);
    if (SelectionIs(grid, left, top, right, bottom)) {
        return;
    }
    StoreSelection(grid, left, top, right, bottom);
    Refresh(grid);
}

}  // namespace tabulon
