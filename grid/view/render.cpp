// Painting a grid: the surface's colours, the frame, the header strip and its buttons, the corner
// button with its sort arrow, and the rows, each cell drawn at (0, 0) of the off-screen surface and
// copied to the window with one BitBlt.
#include "grid/view/render.h"

#include <algorithm>

#include "grid/model/arith.h"
#include "grid/model/colour.h"
#include "grid/model/system_values.h"
#include "grid/view/layout.h"
#include "grid/view/offscreen_dc.h"
#include "grid/view/scrollbar.h"
#include "grid/view/view_support.h"
#include "host/host_routines.h"

namespace tabulon {

namespace {

// Paints the header strip and the cells by composing them on one shared off-screen surface, so
// each has to be copied to the window before the next overwrites it. PaintAll draws frame and
// header, then clips and draws the rows: DrawRows walks down, DrawRow walks across, and DrawCellAt
// reports how far to move. Screen row i stands for matrix row VScrollValue + i - 1. The surface
// needs its colours from ApplyColours and its size from ResizeSurface beforehand. Refresh goes
// through a hook, which lets LockDrawing turn repainting off.
bool VisualStyles() {
    return System().visualStyles && System().drawThemeBackground != nullptr && System().headerTheme != nullptr;
}

// FillRect leaves out the right and bottom edges, so filling (0, 0, w, h) keeps free the pixels at
// w and h where DrawCellAt puts its lines.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void MoveTo(HDC dc, int64_t x, int64_t y) { MoveToEx(dc, Saturate32(x), Saturate32(y), nullptr); }
void LineTo64(HDC dc, int64_t x, int64_t y) { LineTo(dc, Saturate32(x), Saturate32(y)); }

RECT MakeRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return RECT{Saturate32(left), Saturate32(top), Saturate32(right), Saturate32(bottom)};
}

int32_t ColumnWidth(const MatrixData* m, int32_t col) { return ColumnAt(m, col - 1)->width; }

// Both ends of each range are included. absoluteRow is the 1-based matrix row, not the screen
// index.
bool Selected(const GridState* grid, int64_t absoluteRow, int32_t col) {
    return grid->SelectedRow <= absoluteRow && absoluteRow <= grid->SelectedRowEnd &&
           (grid->SelectEntireRow || (grid->SelectedCol <= col && col <= grid->SelectedColEnd));
}

// What DrawCellAt left in the surface: the blit size and the columns it covered.
struct CellBlit {
    int64_t width;
    int64_t height;
    // How many columns DrawRow moves on; it has to be at least 1 or that loop would stand still.
    int32_t columns;
};

// Cell (or span, or out-of-bounds area) at column c of screen row i, drawn at (0, 0) of the surface
// with its right and bottom grid lines.
CellBlit DrawCellAt(GridState* grid, int32_t c, int32_t i, const CRow* row, bool selected) {
    const MatrixData* m = grid->matrix;
    COffscreenDC* surface = grid->surface;
    HDC dc = surface->dc;
    const int64_t verticalGrid = grid->VerticalGrid ? 1 : 0;
    const int64_t horizontalGrid = grid->HorizontalGrid ? 1 : 0;
    const int64_t absoluteRow = int64_t{i} + grid->VScrollValue - 1;
    int64_t offset = 0;
    int64_t w = 0;
    int64_t h = 0;
    int32_t columns = 1;
    COLORREF lineColour = 0;
    if (c <= ColumnCount(m) && row != nullptr) {
        CCell* cell = CellInRow(m, c - 1, row);
        int32_t column = c;
        int32_t span = 0;
        if (cell->colSpan == 1) {
            w = ColumnWidth(m, c) - verticalGrid;
        } else if (cell->colSpan >= 2) {
            w = SpanWidth(m, cell, c, &span) - verticalGrid;
            columns = cell->colSpan;
        } else {
            // The first column on screen may lie inside a span that starts further left, so the
            // owner is sought and the scrolled-off width collected. For a span of 3 over widths
            // 50, 60 and 70 entered at column 2, offset is 50, w falls from 179 to 129 with the
            // vertical grid line on, and columns is 3 - 1 = 2.
            while (column > 1 && cell->colSpan == 0) {
                --column;
                offset += ColumnWidth(m, column);
                cell = CellInRow(m, column - 1, row);
            }
            w = SpanWidth(m, cell, column, &span) - verticalGrid;
            columns = std::max(cell->colSpan - (c - column), 1);
            // The caller tested column c, but a span is selected by its owner's column, so the
            // remainder has to be tested again.
            selected = Selected(grid, absoluteRow, column);
        }
        h = int64_t{row->height} - horizontalGrid;
        // Banding follows the matrix row, so the stripes move with their rows when scrolling.
        const COLORREF background = cell->hasBackColor != 0 ? cell->backColor
                                    : (absoluteRow & 1) != 0 ? surface->oddRowColor
                                                             : surface->evenRowColor;
        SetBkColor(dc, background);
        w -= offset;
        cell->Draw(MakeRect(0, 0, w, h), Saturate32(offset), ColumnAt(m, column - 1)->alignment, surface->ForCells(),
                   selected);
        lineColour = surface->gridLineColor;
    } else {
        const int64_t rowHeight = absoluteRow > RowCount(m) || row == nullptr ? m->defaultRowHeight : row->height;
        h = rowHeight - horizontalGrid;
        // Past the last column one piece as wide as the whole area is filled, which ends DrawRow's
        // loop.
        w = c > ColumnCount(m) ? int64_t{grid->areaWidth} : ColumnWidth(m, c) - verticalGrid;
        FillSolid(dc, MakeRect(0, 0, w, h), surface->backColor);
        lineColour = surface->outOfBoundsGridLineColor;
    }
    {
        // With a grid line switched off, the line falls one pixel beyond the blit and is not
        // copied. LineTo omits its end point, hence h + 1 below to close the corner.
        ScopedPen pen(dc, lineColour);
        MoveTo(dc, -offset, h);
        LineTo64(dc, w, h);
        MoveTo(dc, w, 0);
        LineTo64(dc, w, h + 1);
    }
    return CellBlit{w + verticalGrid, h + horizontalGrid, columns};
}

void RefreshRows(GridState* grid) {
    if (!GetTabPanelVisible(grid->instance)) {
        return;
    }
    WindowDC window(grid);
    if (window.get() == nullptr) {
        return;
    }
    Clip(grid, window.get());
    DrawRows(grid, window.get());
    Unclip(window.get());
}

void RefreshNothing(GridState*) {}

// The pen colour a classic button's outline ended with (the corner's separator is drawn in it).
COLORREF DrawClassicButton(const GridState* grid, RECT& rect, int32_t state) {
    HDC dc = grid->surface->dc;
    const COLORREF face = grid->surface->headerBackColor;
    FillSolid(dc, rect, face);
    const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    COLORREF last = grid->shadowColor;
    {
        ScopedPen shadow(dc, grid->shadowColor);
        MoveTo(dc, right, top);
        LineTo64(dc, right, bottom);
        LineTo64(dc, left - 1, bottom);
        // The outline strokes below continue from this position, which a change of pen does not
        // move, so the order of the calls matters. In state 1 the highlight runs up and across
        // from here and the face colour closes the inner right and bottom; in state 3 shadow and
        // highlight take those parts.
        MoveTo(dc, left, bottom - 1);
        if (state == 3) {
            LineTo64(dc, left, top);
            LineTo64(dc, right - 1, top);
        }
    }
    if (state == 1) {
        {
            ScopedPen highlight(dc, grid->highlightColor);
            LineTo64(dc, left, top);
            LineTo64(dc, right - 1, top);
        }
        ScopedPen inner(dc, face);
        LineTo64(dc, right - 1, bottom - 1);
        LineTo64(dc, left + 1, bottom - 1);
        last = face;
    } else if (state == 3) {
        {
            ScopedPen highlight(dc, grid->highlightColor);
            LineTo64(dc, right - 1, bottom - 1);
            LineTo64(dc, left + 1, bottom - 1);
        }
        rect = MakeRect(left + 1, top + 1, right - 1, bottom - 1);
        last = grid->highlightColor;
    }
    // rect is also an output, the area left for the caption. From (0, 0, 99, 19) state 1 leaves
    // (1, 1, 99, 19) and state 3 leaves (2, 2, 98, 18), so a pressed caption shifts right and
    // down.
    rect.left = Saturate32(int64_t{rect.left} + 1);
    rect.top = Saturate32(int64_t{rect.top} + 1);
    return last;
}

// DrawHeaderButton's work, answering the pen colour its outline ended with.
COLORREF HeaderButton(GridState* grid, RECT rect, int32_t state, CCell* cell) {
    // DrawHeader passes right - 1, so a column of width 0 or 1 ends here undrawn.
    if (int64_t{rect.right} - rect.left < 1) {
        return grid->shadowColor;
    }
    HDC dc = grid->surface->dc;
    if (VisualStyles()) {
        RECT themed = rect;
        if (state == 1 && cell != nullptr) {
            themed.right = Saturate32(int64_t{themed.right} + 2);
        }
        themed.bottom = Saturate32(int64_t{themed.bottom} + 1);
        // The filler after the last column has no cell either, but comes with state 0 and so takes
        // HP_HEADERITEM.
        const int part = cell != nullptr || state != 1 ? HP_HEADERITEM : HP_HEADERITEMRIGHT;
        System().drawThemeBackground(System().headerTheme, dc, part, state, &themed, nullptr);
        if (cell != nullptr) {
            if (cell->style != nullptr) {
                ::SetTextColor(dc, cell->style->textColor);
            }
            // Lets the themed background show behind the caption. Opaque mode returns afterwards
            // because cells share this DC and set a background colour for their text.
            SetBkMode(dc, TRANSPARENT);
            cell->DrawCaptionText(rect, 0, cell->alignment, dc);
            SetBkMode(dc, OPAQUE);
        }
        return grid->shadowColor;
    }
    const COLORREF last = DrawClassicButton(grid, rect, state);
    if (cell != nullptr) {
        SetBkColor(dc, cell->hasBackColor != 0 ? cell->backColor : grid->surface->headerBackColor);
        cell->Draw(rect, 0, cell->alignment, grid->surface->ForCells(), false);
    }
    return last;
}

}  // namespace

// Where the grid has no colour of its own, the button face or a mid-grey is used. evenRowColor,
// oddRowColor and selectedTextColor are left as they are.
void ApplyColours(GridState* grid, bool invalidate) {
    COffscreenDC* surface = grid->surface;
    if (surface != nullptr) {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        surface->headerBackColor = grid->HasHeaderBackColor ? ToColorRef(grid->HeaderBackColor) : face;
        UpdateSelectionColour(grid);
        surface->backColor = grid->HasBackColor ? ToColorRef(grid->BackColor) : face;
        surface->gridLineColor = grid->HasCellGridLineColor ? ToColorRef(grid->GridLineColor) : 0x808080;
        surface->outOfBoundsGridLineColor =
            grid->HasOutOfBoundsGridLineColor ? ToColorRef(grid->OutOfBoundsGridLineColor) : 0x808080;
    }
    if (invalidate && grid->matrix != nullptr) {
        REALInvalidateControl(grid->instance);
    }
}

void UpdateSelectionColour(GridState* grid) {
    if (grid->surface == nullptr) {
        return;
    }
    constexpr COLORREF kSilver = 0xC0C0C0;
    const bool focused = REALGetControlFocus(grid->instance);
    COLORREF colour = kSilver;
    // Neither setting stands in for the other: a focused grid without a selection colour gets
    // silver even when an inactive colour is set.
    if (focused && grid->HasSelectionColor) {
        colour = ToColorRef(grid->SelectionColor);
    } else if (!focused && grid->HasInactiveSelectionColor) {
        colour = ToColorRef(grid->InactiveSelectionColor);
    }
    grid->surface->selectionColor = colour;
}

// The height is bounded by the control's: nothing below it can reach the window.
void ResizeSurface(GridState* grid) {
    if (grid->surface == nullptr) {
        return;
    }
    const int64_t tallest = grid->matrix == nullptr ? 0 : grid->matrix->tallestRow;
    const int64_t wanted = std::max<int64_t>(grid->HeaderHeight, tallest + 1);
    // The upper bound is raised to at least 1 because std::clamp needs ordered bounds. With a
    // header of 20, a tallest row of 45 and a control 30 high, 46 is wanted and 30 used.
    const int64_t height = std::clamp<int64_t>(wanted, 1, std::max<int64_t>(ControlHeight(grid), 1));
    // The corner button lies beyond the cell area but is drawn here too. A control 300 wide with
    // the vertical bar has areaWidth 284 and a surface of 304, which holds the button at 284 to
    // 299.
    const int64_t width = std::max<int64_t>(int64_t{grid->areaWidth} + 20, 1);
    grid->surface->Resize(static_cast<int32_t>(width), static_cast<int32_t>(height));
}

void Clip(const GridState* grid, HDC dc) {
    const int64_t bottom = ControlHeight(grid) - (grid->HorizontalScrollbar ? 16 : 0);
    HRGN region = CreateRectRgn(0, 0, Saturate32(CellAreaWidth(grid)), Saturate32(bottom));
    SelectClipRgn(dc, region);
    DeleteObject(region);
}

void Unclip(HDC dc) { SelectClipRgn(dc, nullptr); }

void PaintAll(GridState* grid, HDC dc) {
    // Has to come before Layout, which places the vertical bar by HeaderHeight.
    if (grid->HeaderHeight == 1) {
        grid->HeaderHeight = 0;
    }
    if (!REALinRuntime()) {
        Layout(grid, dc);
    }
    const int64_t width = ControlWidth(grid);
    {
        ScopedPen frame(dc, grid->frameColor);
        MoveTo(dc, 0, CellAreaHeight(grid) - 1);
        LineTo64(dc, 0, 0);
        LineTo64(dc, width - 1, 0);
        // Beside a vertical bar the right edge stops just below the header, as the bar covers the
        // rest. DrawRows adds the bottom edge.
        LineTo64(dc, width - 1, grid->VerticalScrollbar ? int64_t{grid->HeaderHeight} + 1 : ControlHeight(grid));
    }
    // Drawn before Clip because the corner button lies right of the clipped area.
    DrawHeader(grid, dc);
    Clip(grid, dc);
    DrawRows(grid, dc);
    UpdateScrollbars(grid);
    Unclip(dc);
}

void DrawHeaderButton(GridState* grid, RECT rect, int32_t state, CCell* cell) {
    HeaderButton(grid, rect, state, cell);
}

void DrawHeader(GridState* grid, HDC dc) {
    const MatrixData* m = grid->matrix;
    if (grid->HeaderHeight < 1 || m == nullptr || grid->surface == nullptr || grid->surface->dc == nullptr) {
        return;
    }
    const int64_t areaRight = CellAreaWidth(grid);
    const int64_t bottom = int64_t{grid->HeaderHeight} - 1;
    const int32_t count = ColumnCount(m);
    int64_t x = 0;
    bool lastDrawn = count < std::max(grid->HScrollValue, 1);
    for (int32_t c = std::max(grid->HScrollValue, 1); c <= count && x < areaRight; ++c) {
        CColumn* column = ColumnAt(m, c - 1);
        const int64_t right = x + column->width;
        if (right == 0) {
            break;
        }
        const int32_t state = c == grid->headerStateItem ? grid->headerStateValue : kHeaderNormal;
        DrawHeaderButton(grid, MakeRect(x, 0, right - 1, bottom), state, column->header);
        lastDrawn = c == count;
        x = right;
    }
    // Also true when no column remains from the scroll position on, so the filler then covers the
    // whole strip.
    if (lastDrawn) {
        DrawHeaderButton(grid, MakeRect(x, 0, areaRight, bottom), 0, nullptr);
    }
    if (grid->VerticalScrollbar) {
        DrawCornerButton(grid, grid->headerStateItem == kHeaderItemCorner ? grid->headerStateValue : kHeaderNormal);
    }
    // The strip goes out in one copy, corner button included, to just inside the frame. The state
    // is then used up, and the next header is drawn normal unless ShowHeaderState sets it again.
    BitBlt(dc, 1, 1, Saturate32(ControlWidth(grid) - 3), grid->HeaderHeight, grid->surface->dc, 0, 0, SRCCOPY);
    grid->headerStateItem = kHeaderItemNone;
}

void DrawCornerButton(GridState* grid, int32_t state) {
    if (grid->HeaderHeight < 1 || grid->surface == nullptr || grid->surface->dc == nullptr) {
        return;
    }
    HDC dc = grid->surface->dc;
    const int64_t width = ControlWidth(grid);
    const RECT r = MakeRect(width - ScrollbarWidth, 0, width - 1, int64_t{grid->HeaderHeight} - 1);
    const COLORREF outline = HeaderButton(grid, r, state, nullptr);
    if (VisualStyles()) {
        // Limits the themed item drawn next to its last pixel column, left of the button, as a
        // separator. Unclip has to follow, since cells use the same DC.
        HRGN region = CreateRectRgn(r.left - 1, r.top, r.left + 5, r.bottom);
        SelectClipRgn(dc, region);
        DeleteObject(region);
        const RECT edge = MakeRect(int64_t{r.left} - 3, r.top, r.left, int64_t{r.bottom} + 1);
        System().drawThemeBackground(System().headerTheme, dc, HP_HEADERITEM, 1, &edge, nullptr);
        Unclip(dc);
    } else {
        ScopedPen pen(dc, outline);
        MoveTo(dc, int64_t{r.right} - 16, r.top);
        LineTo64(dc, int64_t{r.right} - 16, int64_t{r.top} + grid->HeaderHeight);
    }
    // Without RenderSortOrder the glyph is left to the event's handler and no arrow is drawn.
    if (!grid->RenderSortOrder) {
        RaiseEvent(grid, kEventRenderCornerBtn, grid->cornerRect.left, grid->cornerRect.top, grid->cornerRect.right,
                   Saturate32(int64_t{grid->cornerRect.bottom} + 1), state == kHeaderPressed);
        return;
    }
    ScopedPen pen(dc, grid->CornerBtnEnabled ? grid->arrowColor : grid->shadowColor);
    // A header of 24 gives y0 = 7 and strokes at 7, 9, 11, 13 and 15. They widen from 2 to 10
    // pixels as i grows; sorted backwards, the narrowest is lowest and the arrow points down.
    const int64_t y0 = r.top + (int64_t{grid->HeaderHeight} - 8) / 2 - 1;
    const bool down = grid->matrix != nullptr && grid->matrix->sortedBackwards != 0;
    for (int64_t i = 0; i <= 4; ++i) {
        const int64_t y = down ? y0 + 8 - 2 * i : y0 + 2 * i;
        MoveTo(dc, r.left + 6 - i, y);
        LineTo64(dc, r.right - 7 + i, y);
    }
}

void DrawRows(GridState* grid, HDC dc) {
    const MatrixData* m = grid->matrix;
    if (m == nullptr || grid->surface == nullptr || grid->surface->dc == nullptr) {
        return;
    }
    const int64_t cellH = CellAreaHeight(grid);
    const int32_t rowCount = RowCount(m);
    int64_t y = grid->HeaderHeight;
    int32_t hidden = 0;
    int32_t i = 1;
    for (; y < cellH; ++i) {
        const int64_t r = int64_t{grid->VScrollValue} + i - 1;
        if (r > rowCount) {
            // Empty rows of no height would never fill the area.
            if (m->defaultRowHeight <= 0) {
                break;
            }
            DrawEmptyRow(grid, i, y, dc);
            y += m->defaultRowHeight;
            continue;
        }
        CRow* row = RowAt(m, static_cast<int32_t>(r - 1));
        if (row->visible != 0) {
            DrawRow(grid, row, i, y, dc);
            y += row->height;
        } else {
            ++hidden;
        }
    }
    // Hidden rows take a value of i but no height, so they are subtracted: three drawn and one
    // hidden leave i at 5 and give 3. Empty rows are included.
    grid->visibleRowCount = i - 1 - hidden;
    if (!grid->HorizontalScrollbar) {
        const int64_t bottom = ControlHeight(grid) - 1;
        ScopedPen frame(dc, grid->frameColor);
        MoveTo(dc, 0, bottom);
        LineTo64(dc, ControlWidth(grid) - 1, bottom);
    }
}

void DrawRow(GridState* grid, CRow* row, int32_t screenIndex, int64_t y, HDC dc) {
    if (grid->areaWidth <= 0 || grid->matrix == nullptr || grid->surface == nullptr) {
        return;
    }
    const int64_t absoluteRow = int64_t{screenIndex} + grid->VScrollValue - 1;
    int64_t x = 0;
    // A zero-width column yields no blit but still moves c on by what DrawCellAt reports.
    for (int32_t c = std::max(grid->HScrollValue, 1); x < grid->areaWidth;) {
        const bool selected = row != nullptr && Selected(grid, absoluteRow, c);
        const CellBlit blit = DrawCellAt(grid, c, screenIndex, row, selected);
        if (blit.width > 0 && blit.height > 0) {
            BitBlt(dc, Saturate32(x + 1), Saturate32(y + 1), Saturate32(blit.width), Saturate32(blit.height),
                   grid->surface->dc, 0, 0, SRCCOPY);
        }
        x += blit.width;
        c = Saturate32(int64_t{c} + blit.columns);
    }
}

void DrawEmptyRow(GridState* grid, int32_t screenIndex, int64_t y, HDC dc) { DrawRow(grid, nullptr, screenIndex, y, dc); }

// Repaints the whole row; col is merely range checked.
void RedrawCell(GridState* grid, int32_t col, int32_t row) {
    const MatrixData* m = grid->matrix;
    if (m == nullptr || row < 1 || row > RowCount(m) || col < 1 || col > ColumnCount(m)) {
        return;
    }
    const RowPlace place = RowTop(grid, row);
    if (!place.onScreen) {
        return;
    }
    WindowDC window(grid);
    if (window.get() != nullptr) {
        DrawRow(grid, RowAt(m, row - 1), row - grid->VScrollValue + 1, place.top, window.get());
    }
}

// DrawHeader clears the item after use, so the state shows for one drawing. Without a window DC it
// stays set for the next one.
void ShowHeaderState(GridState* grid, int32_t item, int32_t state) {
    grid->headerStateItem = item;
    grid->headerStateValue = state;
    WindowDC window(grid);
    if (window.get() != nullptr) {
        DrawHeader(grid, window.get());
    }
}

// The choice is made here, not in Refresh, so this has to run again whenever LockDrawing changes.
void InstallRefreshHook(GridState* grid) { grid->refreshHook = grid->LockDrawing ? &RefreshNothing : &RefreshRows; }

void Refresh(GridState* grid) {
    if (grid->refreshHook != nullptr) {
        grid->refreshHook(grid);
    }
}

}  // namespace tabulon
