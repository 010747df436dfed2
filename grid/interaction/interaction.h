// The grid's interaction: the selection and its changes, edit requests, header and corner-button
// presses, cell capture, hot header tracking, arrow-key moves, and the BASIC methods built on them.
#pragma once

#include <cstdint>

#include "grid/view/grid_state.h"

namespace tabulon {

// The Shift bit of the host's modifiers.
constexpr int32_t kShiftModifier = 0x200;

// Selects (col, row) — the owner when it is covered by a span — or, with Shift and
// AreaSelection, the rectangle from the selection's top-left to it; raises SelectionChanged.
void SelectCell(GridState* grid, int32_t col, int32_t row, int32_t modifiers);
// Stores the four values as given and raises SelectionChanged, unless nothing changes.
void SetSelection(GridState* grid, int32_t col, int32_t row, int32_t colEnd, int32_t rowEnd);
// The rectangle a drag spans from the anchor; repaints the rows when it changes, raises nothing.
void ExtendSelection(GridState* grid, int32_t anchorCol, int32_t anchorRow, int32_t col, int32_t row);
// Raises OnEditCell for (col, row) with the cell's bounds and the screen position of the control
// point (x, y).
void RequestEdit(GridState* grid, int32_t x, int32_t y, int32_t col, int32_t row);
// Selects an existing cell and asks BASIC code to edit it.
void EditCell(GridState* grid, int32_t col, int32_t row);

// The header item under a control point drawn hot (with visual styles only).
void UpdateHotHeader(GridState* grid, int32_t x, int32_t y);

// Single-cell moves; each ends in SelectCell. Nothing when the current cell lies where the walk
// would leave the grid's rows or columns.
void MoveSelectionLeft(GridState* grid);
void MoveSelectionRight(GridState* grid);
void MoveSelectionUp(GridState* grid);
void MoveSelectionDown(GridState* grid);

// The BASIC methods of the control, receiver first.
void SelectCellMethod(REALcontrolInstance instance, int32_t column, int32_t row);
void SelectRangeMethod(REALcontrolInstance instance, int32_t column, int32_t row, int32_t colEnd, int32_t rowEnd);
void EditCellMethod(REALcontrolInstance instance, int32_t column, int32_t row);
void DrawCellMethod(REALcontrolInstance instance, int32_t x, int32_t y);
void MoveSelectionRightMethod(REALcontrolInstance instance);
void MoveSelectionLeftMethod(REALcontrolInstance instance);
void MoveSelectionUpMethod(REALcontrolInstance instance);
void MoveSelectionDownMethod(REALcontrolInstance instance);

}  // namespace tabulon
