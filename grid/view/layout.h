// Where the header, the cell area, the scroll bars and the corner button lie; column widths;
// which cell a point falls in, where a cell lies, and how many rows fit. Control coordinates
// unless a name says parent.
#pragma once

#include <cstdint>

#include "grid/view/grid_state.h"

namespace tabulon {

// Height of the cell area (header included): cellRect.bottom - cellRect.top.
int64_t CellAreaHeight(const GridState* grid);
// The lowest y at which a row may still start when testing whether it is on screen.
int64_t RowLimit(const GridState* grid);
// The bottom limit of hit testing and RowsOnScreen.
int64_t RowsBottom(const GridState* grid);

// Recomputes the geometry from the host's bounds, resizes the surface, updates the bars and
// raises ControlResized. `dc` is the window's DC.
void Layout(GridState* grid, HDC dc);
// Columns of width 0 get DefaultColumnWidth, or (areaWidth + 1) / column count when that is 0.
void AutoSizeColumns(GridState* grid);

// Whether `row` (1-based) is on screen, and its top when it is.
struct RowPlace {
    bool onScreen;
    int64_t top;
};
RowPlace RowTop(const GridState* grid, int32_t row);

// The cell under a control point: row 0 is the header, -1 a point right of the columns below the
// header, row count + 1 a point below the last row; column 0 none.
struct GridHit {
    int32_t column;
    int32_t row;
};
GridHit HitTest(const GridState* grid, int32_t x, int32_t y);

// The BASIC methods. CellBounds leaves its outputs untouched unless its checks pass.
void CellFromPoint(const GridState* grid, int32_t x, int32_t y, int32_t* cellX, int32_t* cellY);
void CellBounds(const GridState* grid, int32_t col, int32_t row, int32_t* left, int32_t* top, int32_t* width,
                int32_t* height);
int32_t RowsOnScreen(const GridState* grid);

// Leading columns to scroll away so that the rest fits in areaWidth.
int32_t MaxHScroll(const GridState* grid);

}  // namespace tabulon
