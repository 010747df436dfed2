// Small readings of a grid shared by the interaction's files: counts, cells and widths by host
// numbers, parent points turned into control points, and whether a repaint reaches the window.
#pragma once

#include <cstdint>

#include "grid/view/grid_state.h"
#include "platform/win32.h"

namespace tabulon::interaction {

// 0 before the grid has a data set.
int32_t ColumnCountOf(const GridState* grid);
int32_t RowCountOf(const GridState* grid);
// The cell at column `col` (>= 1) of row `row` (1..row count), or null.
CCell* CellOf(const GridState* grid, int32_t col, int32_t row);
// Width of column `col` (1..column count); 0 for any other number.
int32_t ColumnWidth(const GridState* grid, int32_t col);
// Row `row` (1..row count) is shown (not hidden); false for any other number.
bool RowVisible(const GridState* grid, int32_t row);

// A host position (parent coordinates) in control coordinates.
POINT ControlPoint(const GridState* grid, int32_t x, int32_t y);
// The corner button's rectangle holds the parent point (right and bottom edges outside).
bool InCornerButton(const GridState* grid, int32_t x, int32_t y);

// Drawing reaches the window: not locked, the window known, the tab panel shown.
bool CanPaint(const GridState* grid);

}  // namespace tabulon::interaction
