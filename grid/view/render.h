// The grid's painting: colours into the surface, the header strip with its buttons and the corner
// button, the rows cell by cell through the surface, one row again, and the row-area repaint hook.
#pragma once

#include <cstdint>

#include "grid/view/grid_state.h"

namespace tabulon {

// The surface's colours from the properties; with `invalidate` and a data set, asks the host to
// repaint.
void ApplyColours(GridState* grid, bool invalidate);
// The selection colour for the control's focus.
void UpdateSelectionColour(GridState* grid);
// Surface of (areaWidth + 20) x max(HeaderHeight, tallestRow + 1).
void ResizeSurface(GridState* grid);

// Clips `dc` to the cell area less the horizontal bar; Unclip removes the clip.
void Clip(const GridState* grid, HDC dc);
void Unclip(HDC dc);

void PaintAll(GridState* grid, HDC dc);
void DrawHeader(GridState* grid, HDC dc);
// Button `state`: 0 filler, 1 normal, 2 hot, 3 pressed; `cell` the caption or null.
void DrawHeaderButton(GridState* grid, RECT rect, int32_t state, CCell* cell);
void DrawCornerButton(GridState* grid, int32_t state);
void DrawRows(GridState* grid, HDC dc);
// `row` at screen index `screenIndex` (1-based) with its top at `y`; null is a row below the data.
void DrawRow(GridState* grid, CRow* row, int32_t screenIndex, int64_t y, HDC dc);
// The out-of-bounds cells of screen row `screenIndex` below the data, with its top at `y`.
void DrawEmptyRow(GridState* grid, int32_t screenIndex, int64_t y, HDC dc);
// Repaints the row of the cell (col, row) when it is on screen, on the window's DC.
void RedrawCell(GridState* grid, int32_t col, int32_t row);
// Paints header item `item` (kHeaderItemCorner or a column) in `state` on the window's DC.
void ShowHeaderState(GridState* grid, int32_t item, int32_t state);

// The refresh hook for LockDrawing's value: the row repaint, or nothing while it is on.
void InstallRefreshHook(GridState* grid);
// Runs the grid's refresh hook (nothing when none is installed).
void Refresh(GridState* grid);

}  // namespace tabulon
