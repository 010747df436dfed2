// The Tabulon control's methods in registration order, and the routines behind those that work
// on the grid's data set: cells, rows and columns by host number, each doing nothing (nil, 0)
// before the grid has a data set.
#include <iterator>

#include "grid/frame/control.h"
#include "grid/frame/routine.h"
#include "grid/frame/wrappers.h"
#include "grid/interaction/interaction.h"
#include "grid/model/content.h"
#include "grid/view/layout.h"
#include "grid/view/render.h"
#include "grid/view/scrollbar.h"
#include "grid/view/view_support.h"
#include "host/host_routines.h"

namespace tabulon {

namespace {

// Null before the control opens, unless a data set was assigned, and again after GridClose, so
// callers test the result each time.
MatrixData* Matrix(REALcontrolInstance instance) { return GridOf(instance)->matrix; }

// After rows came in: the bars follow and the rows are painted again (the whole control when
// there are no horizontal lines to separate them), unless drawing is locked or nothing shows.
void ShowNewRows(GridState* grid) {
    // Returning here loses no data: the callers have already put the rows into the data set, and
    // only the display is left as it was.
    if (grid->LockDrawing || !GetControlVisible(grid->instance) || grid->vBar == nullptr || grid->hBar == nullptr) {
        return;
    }
    UpdateScrollbars(grid);
    WindowDC window(grid);
    // The bars have been updated by now even if there is no device context to paint with.
    if (window.get() == nullptr) {
        return;
    }
    // Each path from here on must reach Unclip; the early returns all come before the clip is set.
    Clip(grid, window.get());
    if (grid->HorizontalGrid) {
        DrawRows(grid, window.get());
    } else {
        PaintAll(grid, window.get());
    }
    Unclip(window.get());
}

// The content:: prefix is needed, since the plain name would find this routine itself. The wrapper
// stands for a cell of the data set, and nil is returned when there is none.
REALobject Cell(REALcontrolInstance instance, int32_t x, int32_t y) {
    MatrixData* m = Matrix(instance);
    return m != nullptr ? NewCellWrapper(content::Cell(m, x, y)) : nullptr;
}

// Differs from Cell in asking the data set for a cell meant to be changed, through its own lookup.
REALobject WritableCell(REALcontrolInstance instance, int32_t x, int32_t y) {
    MatrixData* m = Matrix(instance);
    return m != nullptr ? NewCellWrapper(content::WritableCell(m, x, y)) : nullptr;
}

// The row wrapper is given the data set along with the row, which the cell and column wrappers are
// not.
REALobject Row(REALcontrolInstance instance, int32_t y) {
    MatrixData* m = Matrix(instance);
    return m != nullptr ? NewRowWrapper(content::Row(m, y), m) : nullptr;
}

REALobject Column(REALcontrolInstance instance, int32_t x) {
    MatrixData* m = Matrix(instance);
    return m != nullptr ? NewColumnWrapper(content::Column(m, x)) : nullptr;
}

int32_t GetRowHeight(REALcontrolInstance instance, int32_t y) {
    MatrixData* m = Matrix(instance);
    return m != nullptr ? content::RowHeight(m, y) : 0;
}

// A row taller than any before makes the surface grow with it.
void SetRowHeight(REALcontrolInstance instance, int32_t y, int32_t value) {
    GridState* grid = GridOf(instance);
    if (grid->matrix == nullptr) {
        return;
    }
    // Other outcomes need no work on the surface. If the tallest row was 16, a change that raises
    // it to 24 leads to ResizeSurface, while setting a row to 12 does not.
    if (content::SetRowHeight(grid->matrix, y, value) == content::HeightChange::TallestGrew) {
        ResizeSurface(grid);
    }
}

// A row inserted at or above the selected row moves the selection's first row down with it.
void RowInserted(GridState* grid, int32_t where) {
    // With row 3 selected, inserting at 3 or above moves the selection to 4, and inserting at 4
    // leaves it at 3. A selection of 0 stays 0 for any position from 1 on.
    if (grid->SelectedRow >= where) {
        ++grid->SelectedRow;
    }
}

void InsertRowObject(REALcontrolInstance instance, int32_t where, REALobject row) {
    GridState* grid = GridOf(instance);
    // Two cases end up as null here: BASIC code passed nil, or it passed a TabulonRow that has no
    // row inside.
    CRow* inner = row != nullptr ? RowOf(row)->row : nullptr;
    // The insertion stands last in the condition, so it is attempted only with a data set and a
    // row at hand. If it answers false, neither the selection nor the display changes.
    if (grid->matrix != nullptr && inner != nullptr && content::InsertRow(grid->matrix, where, inner)) {
        RowInserted(grid, where);
        ShowNewRows(grid);
    }
}

// Unlike InsertRowObject this leaves the selection alone, because a row added at the end lies
// below it.
void AppendRowObject(REALcontrolInstance instance, REALobject row) {
    GridState* grid = GridOf(instance);
    CRow* inner = row != nullptr ? RowOf(row)->row : nullptr;
    if (grid->matrix != nullptr && inner != nullptr) {
        content::AppendRow(grid->matrix, inner);
        ShowNewRows(grid);
    }
}

// Without a data set the ByRef arguments are not written, so the caller's variables keep the
// values they had.
void CellFromPointMethod(REALcontrolInstance instance, int32_t x, int32_t y, int32_t* cellX, int32_t* cellY) {
    const GridState* grid = GridOf(instance);
    if (grid->matrix != nullptr) {
        CellFromPoint(grid, x, y, cellX, cellY);
    }
}

// The four ByRef results follow the same rule as in CellFromPointMethod: no data set, no write.
void CellBoundsMethod(REALcontrolInstance instance, int32_t x, int32_t y, int32_t* left, int32_t* top,
                      int32_t* width, int32_t* height) {
    const GridState* grid = GridOf(instance);
    if (grid->matrix != nullptr) {
        CellBounds(grid, x, y, left, top, width, height);
    }
}

int32_t RowsOnScreenMethod(REALcontrolInstance instance) {
    const GridState* grid = GridOf(instance);
    return grid->matrix != nullptr ? RowsOnScreen(grid) : 0;
}

// This wraps the data set's own default cell, not one made for the call.
REALobject GetDefaultCell(REALcontrolInstance instance) {
    MatrixData* m = Matrix(instance);
    return m != nullptr ? NewCellWrapper(m->defaultCell) : nullptr;
}

// Default styles go through a wrapper routine of their own; GetHeaderDefaultStyle uses the same
// one for the header's style.
REALobject GetDefaultStyle(REALcontrolInstance instance) {
    MatrixData* m = Matrix(instance);
    return m != nullptr ? NewDefaultStyleWrapper(m->defaultStyle) : nullptr;
}

REALobject GetHeaderDefaultStyle(REALcontrolInstance instance) {
    MatrixData* m = Matrix(instance);
    return m != nullptr ? NewDefaultStyleWrapper(m->headerStyle) : nullptr;
}

// The first routine reads or runs, the second assigns; only CellText and RowHeight have both, so
// only they can stand on the left of an assignment. InsertRow, RemoveRow and AppendRow each appear
// twice and are told apart by their parameters, so a routine's C++ parameters after the instance
// have to match its declaration in number, order and type.
REALmethodDefinition kMethods[] = {
    {Routine<Cell>(), nullptr, "Cell(x as integer, y as integer) as TabulonCell"},
    {Routine<WritableCell>(), nullptr, "WritableCell(x as integer, y as integer) as TabulonCell"},
    {Routine<Row>(), nullptr, "Row(y as Integer) as TabulonRow"},
    {Routine<Column>(), nullptr, "Column(x as Integer) as TabulonColumn"},
    {Routine<GetCellText>(), Routine<SetCellText>(), "CellText(x as integer, y as integer) as String"},
    {Routine<GetRowHeight>(), Routine<SetRowHeight>(), "RowHeight(iRow as integer) as Integer"},
    {Routine<InsertTextRow>(), nullptr, "InsertRow(where as Integer,value as String)"},
    {Routine<InsertRowObject>(), nullptr, "InsertRow(where as Integer,row as TabulonRow)"},
    {Routine<RemoveOneRow>(), nullptr, "RemoveRow(where as Integer)"},
    {Routine<RemoveRows>(), nullptr, "RemoveRow(where as Integer,count as Integer)"},
    {Routine<InsertCol>(), nullptr, "InsertCol(where as Integer,newLabel as String)"},
    {Routine<RemoveCol>(), nullptr, "RemoveCol(where as Integer)"},
    {Routine<SelectCellMethod>(), nullptr, "SelectCell(column as Integer, Row as Integer)"},
    {Routine<SelectRangeMethod>(), nullptr,
     "SelectRange(column as Integer,Row as Integer,ColEnd as Integer,RowEnd as Integer)"},
    {Routine<EditCellMethod>(), nullptr, "EditCell(column as Integer, Row as Integer)"},
    {Routine<AppendTextRow>(), nullptr, "AppendRow(value as String)"},
    {Routine<AppendRowObject>(), nullptr, "AppendRow(row as TabulonRow)"},
    {Routine<CellFromPointMethod>(), nullptr,
     "CellFromPoint(x as Integer,y as Integer,ByRef cellX as Integer,ByRef cellY as Integer)"},
    {Routine<CellBoundsMethod>(), nullptr,
     "CellBounds(x as Integer,y as Integer,ByRef left as Integer,ByRef top as Integer,ByRef width as Integer,"
     "ByRef height as Integer)"},
    {Routine<DrawCellMethod>(), nullptr, "DrawCell(x as Integer,y as Integer)"},
    {Routine<SwapRows>(), nullptr, "SwapRows(rowA as Integer,rowB as Integer)"},
    {Routine<GetDefaultCell>(), nullptr, "GetDefaultCell() as TabulonCell"},
    {Routine<GetDefaultStyle>(), nullptr, "GetDefaultStyle() as TabulonStyle"},
    {Routine<GetHeaderDefaultStyle>(), nullptr, "GetHeaderDefaultStyle() as TabulonStyle"},
    {Routine<MoveSelectionRightMethod>(), nullptr, "MoveSelectionRight()"},
    {Routine<MoveSelectionLeftMethod>(), nullptr, "MoveSelectionLeft()"},
    {Routine<MoveSelectionUpMethod>(), nullptr, "MoveSelectionUp()"},
    {Routine<MoveSelectionDownMethod>(), nullptr, "MoveSelectionDown()"},
    {Routine<RowsOnScreenMethod>(), nullptr, "RowsOnScreen() as Integer"},
};

}  // namespace

// The span is a view of the static table, not a copy, so the pointer MakeDefinition takes from it
// stays valid as long as the library is loaded.
std::span<REALmethodDefinition> ControlMethods() { return kMethods; }

// Nil here means there is no data set; with one, the answer is whatever content::CellText gives
// for the position.
REALstring GetCellText(REALcontrolInstance instance, int32_t x, int32_t y) {
    MatrixData* m = Matrix(instance);
    return m != nullptr ? content::CellText(m, x, y) : nullptr;
}

// The cell's row is painted again when the cell lies within the columns and the control shows.
void SetCellText(REALcontrolInstance instance, int32_t x, int32_t y, REALstring value) {
    GridState* grid = GridOf(instance);
    // The text is stored before any question of drawing, so a locked or hidden control still takes
    // the new value and just is not repainted.
    if (grid->matrix == nullptr || !content::SetCellText(grid->matrix, x, y, value)) {
        return;
    }
    if (!grid->LockDrawing && GetControlVisible(instance) && x <= ColumnCount(grid->matrix)) {
        RedrawCell(grid, x, y);
    }
}

void AppendTextRow(REALcontrolInstance instance, REALstring value) {
    GridState* grid = GridOf(instance);
    if (grid->matrix != nullptr) {
        content::AppendRow(grid->matrix, value);
        ShowNewRows(grid);
    }
}

void InsertTextRow(REALcontrolInstance instance, int32_t where, REALstring value) {
    GridState* grid = GridOf(instance);
    // Follows the same steps as InsertRowObject: insert, shift the selection, then show. The
    // selection has to move before painting, or the highlight would be drawn on the wrong row.
    if (grid->matrix != nullptr && content::InsertRow(grid->matrix, where, value)) {
        RowInserted(grid, where);
        ShowNewRows(grid);
    }
}

// Removing the selected row raises SelectionChanged; when it was the last row the selection's
// first row becomes 0.
void RemoveOneRow(REALcontrolInstance instance, int32_t where) {
    GridState* grid = GridOf(instance);
    // When the data set refuses the removal, nothing is repainted and no event is raised.
    if (grid->matrix == nullptr || !content::RemoveRow(grid->matrix, where)) {
        return;
    }
    UpdateScrollbars(grid);
    Refresh(grid);
    if (grid->SelectedRow == where) {
        // RowCount is already the reduced count. Removing selected row 5 of 5 leaves 4, which is
        // below 5, so the selection becomes 0; removing selected row 3 of 5 also leaves 4, so the
        // selection stays at 3, now the row that followed.
        if (RowCount(grid->matrix) < where) {
            grid->SelectedRow = 0;
        }
        // Raised even when the number is unchanged, because a different row now stands at that
        // position. It comes after the bars, the display and the selection are up to date, so a
        // handler sees the finished state.
        RaiseEvent(grid, kEventSelectionChanged, grid->SelectedCol, grid->SelectedRow);
    }
}

void RemoveRows(REALcontrolInstance instance, int32_t where, int32_t count) {
    GridState* grid = GridOf(instance);
    // The bars and the display are touched only if the data set reports that the removal took
    // place.
    if (grid->matrix != nullptr && content::RemoveRows(grid->matrix, where, count)) {
        Refresh(grid);
        UpdateScrollbars(grid);
    }
}

// Works on the data set alone: this routine neither updates the bars nor paints. RemoveCol and
// SwapRows do the same.
void InsertCol(REALcontrolInstance instance, int32_t where, REALstring label) {
    if (MatrixData* m = Matrix(instance)) {
        content::InsertCol(m, where, label);
    }
}

void RemoveCol(REALcontrolInstance instance, int32_t where) {
    if (MatrixData* m = Matrix(instance)) {
        content::RemoveCol(m, where);
    }
}

void SwapRows(REALcontrolInstance instance, int32_t rowA, int32_t rowB) {
    // The pointer is declared inside the condition, so it exists only where it is known not to be
    // null; without a data set the call does nothing.
    if (MatrixData* m = Matrix(instance)) {
        content::SwapRows(m, rowA, rowB);
    }
}

}  // namespace tabulon
