// Geometry of a grid: the layout of header, cell area, bars and corner button; column widths;
// hit testing, cell bounds and the rows that fit. Running positions are 64-bit, so that heights
// near the ends of the integer range give the results of exact arithmetic.
#include "grid/view/layout.h"

#include <algorithm>

#include "grid/model/arith.h"
#include "grid/view/render.h"
#include "grid/view/scrollbar.h"
#include "grid/view/view_support.h"
#include "host/host_routines.h"

namespace tabulon {

// Turns the host's control bounds into the rectangles and column widths painting reads, and
// answers point and cell questions from them. Layout writes controlRect, cellRect, areaWidth and
// cornerRect, so it has to run before the queries. Apart from MaxHScroll, which sums from the
// first column, the queries add column widths from HScrollValue and row heights from VScrollValue,
// both 1-based. CellBounds takes its vertical position from RowTop.
int32_t ScrollbarWidth = 16;

namespace {

// Height of the horizontal bar as the hit-testing limits count it.
int64_t HorizontalBarHeight(const GridState* grid) { return grid->HorizontalScrollbar ? 16 : 0; }

// A plain cast would wrap an edge of 40000 to -25536; clamping keeps it at 32767.
int16_t Edge16(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

int64_t CellAreaHeight(const GridState* grid) { return int64_t{grid->cellRect.bottom} - grid->cellRect.top; }

int64_t RowLimit(const GridState* grid) { return CellAreaHeight(grid) - HorizontalBarHeight(grid); }

// A cell area 200 high with the horizontal bar and a header of 20 gives RowLimit 184 and
// RowsBottom 204.
int64_t RowsBottom(const GridState* grid) { return RowLimit(grid) + grid->HeaderHeight; }

void AutoSizeColumns(GridState* grid) {
    const int32_t count = grid->matrix == nullptr ? 0 : ColumnCount(grid->matrix);
    if (count == 0) {
        return;
    }
    // The share counts columns that already have a width too, and truncates: an area of 300 over 4
    // columns gives 301 / 4 = 75.
    const int64_t width =
        grid->DefaultColumnWidth != 0 ? grid->DefaultColumnWidth : (int64_t{grid->areaWidth} + 1) / count;
    for (int32_t c = 1; c <= count; ++c) {
        CColumn* column = ColumnAt(grid->matrix, c - 1);
        if (column->width == 0) {
            column->width = static_cast<int16_t>(width);
        }
    }
}

void Layout(GridState* grid, HDC dc) {
    (void)dc;  // the geometry needs no drawing; the bars repaint through their own windows
    REALrect16 bounds{};
    GetControlBounds(grid->instance, &bounds);
    grid->controlRect = RECT{bounds.left, bounds.top, bounds.right, bounds.bottom};
    const int64_t width = ControlWidth(grid);
    const int64_t height = ControlHeight(grid);

    RECT work = grid->controlRect;
    work.right -= grid->VerticalScrollbar ? ScrollbarWidth : 1;
    const bool shown = GetControlVisible(grid->instance) && GetTabPanelVisible(grid->instance);

    int64_t shortening = 0;
    if (grid->HorizontalScrollbar) {
        work.bottom -= ScrollbarWidth;
        if (grid->hBar != nullptr) {
            // Edges go in as top, left, bottom, right. Beside a vertical bar this one ends at
            // width - 15, overlapping the other's left edge by one.
            grid->hBar->Move(BarBounds{Edge16(height - ScrollbarWidth), 0, Edge16(height),
                                       Edge16(width - (grid->VerticalScrollbar ? ScrollbarWidth - 1 : 0))});
            grid->hBar->Show(shown);
        }
    } else {
        work.bottom -= 1;
        if (grid->hBar != nullptr) {
            grid->hBar->Show(false);
        }
        if (grid->ShowResizeGlyph) {
            shortening = ScrollbarWidth - 1;
        }
    }
    if (grid->vBar != nullptr) {
        // In a control 200 high without a horizontal bar, the end is 199 + 2 = 201, or 186 with
        // the resize glyph. With the horizontal bar it is 184 + 2, again 186.
        grid->vBar->Move(BarBounds{Edge16(int64_t{grid->HeaderHeight} + 1), Edge16(width - ScrollbarWidth),
                                   Edge16(int64_t{work.bottom} - grid->controlRect.top + 2 - shortening),
                                   Edge16(width)});
        grid->vBar->Show(grid->VerticalScrollbar && shown);
    }
    grid->cellRect = work;

    const int16_t workWidth = static_cast<int16_t>(int64_t{work.right} - work.left);
    // An areaWidth of 0 marks the first layout. It is stored before AutoSizeColumns, which divides
    // it; the default of 50 is set afterwards, so the present columns share the area and
    // zero-width ones sized later get 50.
    if (grid->areaWidth == 0) {
        grid->areaWidth = workWidth;
        AutoSizeColumns(grid);
        if (REALinRuntime() && grid->DefaultColumnWidth == 0) {
            grid->DefaultColumnWidth = 50;
        }
    }
    grid->areaWidth = workWidth;
    ResizeSurface(grid);

    const int32_t count = grid->matrix == nullptr ? 0 : ColumnCount(grid->matrix);
    // Outside the runtime, columns are spread evenly at each layout, overwriting the widths they
    // had.
    if (!REALinRuntime() && count > 0) {
        const int64_t each =
            grid->DefaultColumnWidth != 0 ? grid->DefaultColumnWidth : (int64_t{grid->areaWidth} + 1) / count;
        for (int32_t c = 0; c < count; ++c) {
            ColumnAt(grid->matrix, c)->width = static_cast<int16_t>(each);
        }
    }
    grid->cornerRect = RECT{grid->controlRect.right - ScrollbarWidth + 1, grid->controlRect.top + 1,
                            grid->controlRect.right - 1,
                            Saturate32(int64_t{grid->controlRect.top} + grid->HeaderHeight - 1)};
    UpdateScrollbars(grid);
    RaiseEvent(grid, kEventControlResized);
}

// Adds heights from the first scrolled row down to the one before row. With header 20, rows of 25,
// a limit of 100 and VScrollValue 3, row 5 is found at 70. A row above VScrollValue never enters
// the loop and counts as off screen.
RowPlace RowTop(const GridState* grid, int32_t row) {
    const MatrixData* m = grid->matrix;
    if (m == nullptr) {
        return RowPlace{false, 0};
    }
    const int64_t limit = RowLimit(grid);
    const int32_t rowCount = RowCount(m);
    int64_t y = grid->HeaderHeight;
    int64_t i = grid->VScrollValue;
    while (y < limit && i < row && i <= rowCount) {
        y += VisibleHeight(m, static_cast<int32_t>(i));
        ++i;
    }
    return RowPlace{i == row, y};
}

GridHit HitTest(const GridState* grid, int32_t x, int32_t y) {
    const MatrixData* m = grid->matrix;
    if (m == nullptr) {
        return GridHit{0, 0};
    }
    const int32_t columnCount = ColumnCount(m);
    int32_t column = 0;
    int64_t s = 0;
    for (int32_t c = std::max(grid->HScrollValue, 1); c <= columnCount; ++c) {
        const int64_t right = s + ColumnAt(m, c - 1)->width;
        // The left edge is excluded because DrawRow copies cells one pixel to the right. With
        // widths 50 and 60, x = 50 is column 1, 51 is column 2 and 0 hits none.
        if (s < x && x <= right) {
            column = c;
            break;
        }
        s = right;
    }
    if (y <= grid->HeaderHeight) {
        return GridHit{column, 0};
    }
    if (column == 0) {
        return GridHit{0, -1};
    }
    const int32_t rowCount = RowCount(m);
    const int64_t bottomLimit = RowsBottom(grid);
    int64_t top = grid->HeaderHeight;
    for (int64_t r = std::max(grid->VScrollValue, 1); r <= rowCount && top < bottomLimit; ++r) {
        const CRow* row = RowAt(m, static_cast<int32_t>(r - 1));
        if (row->visible == 0) {
            continue;
        }
        const int64_t bottom = top + row->height;
        if (bottom >= y) {
            int32_t owner = column;
            // A colSpan of 0 marks a cell covered from the left. For spans 3, 0, 0 a hit on column
            // 3 walks back to column 1, even if that is scrolled away.
            while (owner > 1 && CellInRow(m, owner - 1, row)->colSpan == 0) {
                --owner;
            }
            return GridHit{owner, static_cast<int32_t>(r)};
        }
        top = bottom;
    }
    return GridHit{column, rowCount + 1};
}

void CellFromPoint(const GridState* grid, int32_t x, int32_t y, int32_t* cellX, int32_t* cellY) {
    const GridHit hit = HitTest(grid, x, y);
    *cellX = hit.column;
    *cellY = hit.row;
}

void CellBounds(const GridState* grid, int32_t col, int32_t row, int32_t* left, int32_t* top, int32_t* width,
                int32_t* height) {
    const MatrixData* m = grid->matrix;
    if (m == nullptr || row > RowCount(m) || row < 0 || col < grid->HScrollValue || col > ColumnCount(m) ||
        col < 1) {
        return;
    }
    *left = *top = *width = *height = 0;
    int64_t s = 0;
    for (int32_t c = std::max(grid->HScrollValue, 1); c < col; ++c) {
        s += ColumnAt(m, c - 1)->width;
    }
    // The outputs are zero by now, so a cell off screen reads as all zeros, while rejected
    // arguments leave the caller's values.
    if (s > int64_t{grid->cellRect.right} - grid->cellRect.left) {
        return;
    }
    const CColumn* column = ColumnAt(m, col - 1);
    if (row == 0) {
        *left = static_cast<int32_t>(s);
        *top = 0;
        *width = column->width;
        *height = grid->HeaderHeight;
        return;
    }
    const RowPlace place = row < grid->VScrollValue ? RowPlace{false, 0} : RowTop(grid, row);
    if (!place.onScreen) {
        return;
    }
    const CRow* rowRecord = RowAt(m, row - 1);
    // A covered cell answers its own column's position and width, whereas HitTest moves to the
    // span's owner.
    const CCell* cell = CellInRow(m, col - 1, rowRecord);
    int32_t span = 0;
    *left = static_cast<int32_t>(s);
    *top = Saturate32(place.top);
    *width = cell->colSpan >= 2 ? SpanWidth(m, cell, col, &span) : column->width;
    *height = rowRecord->height;
}

int32_t RowsOnScreen(const GridState* grid) {
    const MatrixData* m = grid->matrix;
    const int32_t rowCount = m == nullptr ? 0 : RowCount(m);
    if (rowCount == 0) {
        return 0;
    }
    const int64_t bottomLimit = RowsBottom(grid);
    int64_t y = grid->HeaderHeight;
    int64_t i = grid->VScrollValue;
    while (y < bottomLimit && i <= rowCount) {
        y += VisibleHeight(m, static_cast<int32_t>(i));
        // A row counts if its bottom stays above the limit. With header 20, rows of 25 and a limit
        // of 120, the bottoms 45, 70 and 95 pass and 120 does not, giving 3.
        if (y < bottomLimit) {
            ++i;
        }
    }
    return Saturate32(i - grid->VScrollValue);
}

int32_t MaxHScroll(const GridState* grid) {
    const MatrixData* m = grid->matrix;
    const int32_t count = m == nullptr ? 0 : ColumnCount(m);
    int64_t total = 0;
    for (int32_t c = 0; c < count; ++c) {
        total += ColumnAt(m, c)->width;
    }
    if (grid->areaWidth >= total) {
        return 0;
    }
    // Four columns of 100 in an area of 200 leave an excess of 200, which the first two cover, so
    // the answer is 2.
    const int64_t needed = total - grid->areaWidth;
    int64_t leading = 0;
    for (int32_t j = 1; j <= count; ++j) {
        leading += ColumnAt(m, j - 1)->width;
        if (leading >= needed) {
            return j;
        }
    }
    // Reached only with a negative areaWidth, when the excess is larger than the total.
    return count;
}

}  // namespace tabulon
