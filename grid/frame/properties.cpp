// The Tabulon control's 50 properties in registration order, and the accessors of those whose
// getting or setting does more than read or write their GridState field.
#include <cstddef>
#include <iterator>

#include "grid/frame/control.h"
#include "grid/frame/routine.h"
#include "grid/frame/wrappers.h"
#include "grid/model/colour.h"
#include "grid/view/layout.h"
#include "grid/view/offscreen_dc.h"
#include "grid/view/render.h"
#include "grid/view/scrollbar.h"
#include "grid/view/view_support.h"
#include "host/host_routines.h"

namespace tabulon {

namespace {

// The field of `grid` that lies `param` bytes into it, as the host reads and writes it.
template <typename T>
T& FieldAt(GridState* grid, intptr_t param) {
    // The cast to unsigned char makes `param` count bytes, not whole GridStates. Nothing checks T
    // against the field found there, so the caller must name the field's real type: int32_t in
    // GetIntegerField, bool in SetColourFlag.
    return *reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(grid) + param);
}

// The whole control painted on its window, once the window is known.
void PaintEverything(GridState* grid) {
    WindowDC window(grid);
    // Both a known window and a device context from it are needed. Otherwise nothing is painted,
    // so SetDataPtr and SetLockDrawing can call this without checking for a window themselves.
    if (grid->hwndKnown && window.get() != nullptr) {
        PaintAll(grid, window.get());
    }
}

// Read-only fields: BASIC reads them, only the grid writes them.
int32_t GetIntegerField(REALcontrolInstance instance, intptr_t param) {
    // One function serves SelectedRow, SelectedCol, SelectedRowEnd and SelectedColEnd, because the
    // offset in each table entry picks the field.
    return FieldAt<int32_t>(GridOf(instance), param);
}

// Colour setters: store; when the flag that makes the colour count is on, the surface takes it
// and the grid repaints.
template <uint32_t GridState::*colour, bool GridState::*flag>
void SetCountedColour(REALcontrolInstance instance, intptr_t, uint32_t value) {
    GridState* grid = GridOf(instance);
    // The colour is stored even while its flag is off, so it isn't lost. With HasBackColor False,
    // setting BackColor changes only the field; setting HasBackColor to True later runs
    // ApplyColours, which then finds the stored colour.
    grid->*colour = value;
    if (grid->*flag) {
        ApplyColours(grid, true);
    }
}

// Each name stands for one instantiation, which pairs a colour with the flag that makes it count,
// and can be passed to Routine in the table. The names of a pair don't always match: GridLineColor
// goes with HasCellGridLineColor.
constexpr auto SetHeaderBackColor = &SetCountedColour<&GridState::HeaderBackColor, &GridState::HasHeaderBackColor>;
constexpr auto SetSelectionColor = &SetCountedColour<&GridState::SelectionColor, &GridState::HasSelectionColor>;
constexpr auto SetGridLineColor = &SetCountedColour<&GridState::GridLineColor, &GridState::HasCellGridLineColor>;
constexpr auto SetOutOfBoundsGridLineColor =
    &SetCountedColour<&GridState::OutOfBoundsGridLineColor, &GridState::HasOutOfBoundsGridLineColor>;
constexpr auto SetBackColor = &SetCountedColour<&GridState::BackColor, &GridState::HasBackColor>;

// The flags that decide which colours count.
void SetColourFlag(REALcontrolInstance instance, intptr_t param, bool value) {
    GridState* grid = GridOf(instance);
    FieldAt<bool>(grid, param) = value;
    // Runs for both values, since turning a flag off changes the look as much as turning it on.
    ApplyColours(grid, true);
}

// Only the surface keeps the selected-text colour and its flag; without one they read 0 and
// False and setting them changes nothing.
uint32_t GetSelectedTextColor(REALcontrolInstance instance, intptr_t) {
    const COffscreenDC* surface = GridOf(instance)->surface;
    // The surface holds a Windows COLORREF and BASIC uses the host's colour form, so the getter
    // and the setter convert in opposite directions.
    return surface != nullptr ? ToHostColor(surface->selectedTextColor) : 0;
}
void SetSelectedTextColor(REALcontrolInstance instance, intptr_t, uint32_t value) {
    if (COffscreenDC* surface = GridOf(instance)->surface) {
        // Neither this setter nor the one for the flag repaints, so a change shows no earlier than
        // the next paint.
        surface->selectedTextColor = ToColorRef(value);
    }
}

bool GetHasSelectedTextColor(REALcontrolInstance instance, intptr_t) {
    const COffscreenDC* surface = GridOf(instance)->surface;
    return surface != nullptr && surface->hasSelectedTextColor != 0;
}
void SetHasSelectedTextColor(REALcontrolInstance instance, intptr_t, bool value) {
    if (COffscreenDC* surface = GridOf(instance)->surface) {
        surface->hasSelectedTextColor = value ? 1 : 0;
    }
}

void SetCellOddColor(REALcontrolInstance instance, intptr_t, uint32_t value) {
    GridState* grid = GridOf(instance);
    // The field keeps the host's form, because BASIC reads it back directly: the table entry has
    // no getter. The surface gets a converted copy, if there is a surface yet.
    grid->CellOddColor = value;
    if (grid->surface != nullptr) {
        grid->surface->oddRowColor = ToColorRef(value);
    }
    if (grid->matrix != nullptr) {
        Refresh(grid);
    }
}

void SetCellEvenColor(REALcontrolInstance instance, intptr_t, uint32_t value) {
    GridState* grid = GridOf(instance);
    grid->CellEvenColor = value;
    if (grid->surface != nullptr) {
        grid->surface->evenRowColor = ToColorRef(value);
    }
    // Asks the host to repaint the control, with or without a data set, where SetCellOddColor
    // calls Refresh and only when there is one.
    REALInvalidateControl(instance);
}

void SetSelectEntireRow(REALcontrolInstance instance, intptr_t, bool value) {
    GridState* grid = GridOf(instance);
    grid->SelectEntireRow = value;
    // Only a selected row looks different under the new setting. Rows count from 1, so a
    // SelectedRow of 0 means nothing is selected and no refresh is needed.
    if (grid->matrix != nullptr && grid->SelectedRow != 0) {
        Refresh(grid);
    }
}

int32_t GetDefaultRowHeight(REALcontrolInstance instance, intptr_t) {
    const GridState* grid = GridOf(instance);
    // The height lives in the data set once there is one, and in the grid's field before that. The
    // setter makes the same choice, so a value set is read back from the place it went to.
    return grid->matrix != nullptr ? grid->matrix->defaultRowHeight : grid->DefaultRowHeight;
}

void SetDefaultRowHeight(REALcontrolInstance instance, intptr_t, int32_t value) {
    GridState* grid = GridOf(instance);
    if (grid->matrix == nullptr) {
        grid->DefaultRowHeight = value;
        return;
    }
    // This is the overload that takes a data set, not a call back into this function.
    SetDefaultRowHeight(grid->matrix, value);
    // The tallest height is only raised here, never lowered. If it is 20 at this point, a value of
    // 32 makes it 32 and resizes the surface, while a value of 16 leaves both alone.
    if (value > grid->matrix->tallestRow) {
        grid->matrix->tallestRow = value;
        ResizeSurface(grid);
    }
}

// A new TabulonMatrix holding this grid's data set; nil before the grid has one.
REALobject GetDataPtr(REALcontrolInstance instance, intptr_t) { return NewMatrixWrapper(GridOf(instance)->matrix); }

// The grid shows the data set of `value` from now on, from its first row and column with
// nothing selected. Nil and a TabulonMatrix without a data set are ignored.
void SetDataPtr(REALcontrolInstance instance, intptr_t, REALobject value) {
    MatrixData* matrix = value != nullptr ? MatrixOf(value)->matrix : nullptr;
    if (matrix == nullptr) {
        return;
    }
    GridState* grid = GridOf(instance);
    // Retaining comes before releasing because both may be the same data set: a wrapper read from
    // this grid's DataPtr and assigned back holds the one the grid already has. Released first, it
    // could be freed before it is stored again.
    RetainMatrix(matrix);
    if (grid->matrix != nullptr) {
        ReleaseMatrix(grid->matrix);
    }
    grid->matrix = matrix;
    // Rows and columns count from 1, so 0 clears the selection and a scroll value of 1 is the
    // first row or column. The old numbers may lie outside the new data set. The fields are
    // written directly, and no SelectionChanged is raised from here.
    grid->SelectedCol = grid->SelectedRow = grid->SelectedRowEnd = grid->SelectedColEnd = 0;
    grid->VScrollValue = grid->HScrollValue = 1;
    // Either scrollbar may be missing; one that exists is moved to agree with the scroll values
    // just stored.
    for (CScrollbar* bar : {grid->vBar, grid->hBar}) {
        if (bar != nullptr) {
            bar->SetPos(1);
        }
    }
    // The surface is resized before the paint because the new data set may bring other row
    // heights.
    ResizeSurface(grid);
    PaintEverything(grid);
}

// These two only adapt the property signature. Reading needs no routine, as the table gives the
// offsets of both fields.
void SetVScroll(REALcontrolInstance instance, intptr_t, int32_t value) { SetVScrollValue(GridOf(instance), value); }
void SetHScroll(REALcontrolInstance instance, intptr_t, int32_t value) { SetHScrollValue(GridOf(instance), value); }

int32_t GetSortIndicatorColumn(REALcontrolInstance instance, intptr_t) {
    const MatrixData* matrix = GridOf(instance)->matrix;
    // The sort column belongs to the data set, so grids that share one through DataPtr share this
    // value too. Without a data set it reads 0 and the setter drops the value.
    return matrix != nullptr ? matrix->sortIndicatorColumn : 0;
}
void SetSortIndicatorColumn(REALcontrolInstance instance, intptr_t, int32_t value) {
    if (MatrixData* matrix = GridOf(instance)->matrix) {
        matrix->sortIndicatorColumn = value;
    }
}

// The byte offset of a GridState member, in the type of the record's last field, which comes back
// to the accessors as `param`.
#define AT(member) static_cast<intptr_t>(offsetof(GridState, member))

// With no getter and no setter the host reads and writes the field at the given offset itself, so
// the declared type must fit the field. With only a setter, as for HeaderBackColor, reads still go
// straight to the field. With only a getter, as for SelectedRow, the property is read-only.
// Entries with offset 0 have both routines, and these don't use `param`.
REALproperty kProperties[] = {
    {"Font", "StartupMacFont", "String", 1, nullptr, nullptr, AT(StartupMacFont)},
    {"Font", "StartupMacFontSize", "Integer", 1, nullptr, nullptr, AT(StartupMacFontSize)},
    {"Font", "StartupWin32Font", "String", 1, nullptr, nullptr, AT(StartupWin32Font)},
    {"Font", "StartupWin32FontSize", "Integer", 1, nullptr, nullptr, AT(StartupWin32FontSize)},
    {"Font", "StartupLinuxFont", "String", 1, nullptr, nullptr, AT(StartupLinuxFont)},
    {"Font", "StartupLinuxFontSize", "Integer", 1, nullptr, nullptr, AT(StartupLinuxFontSize)},
    {"Colors", "HeaderBackColor", "Color", 0, nullptr, Routine<SetHeaderBackColor>(), AT(HeaderBackColor)},
    {"Colors", "SelectionColor", "Color", 0, nullptr, Routine<SetSelectionColor>(), AT(SelectionColor)},
    {"Colors", "InactiveSelectionColor", "Color", 0, nullptr, nullptr, AT(InactiveSelectionColor)},
    {"Colors", "SelectedTextColor", "Color", 0, Routine<GetSelectedTextColor>(), Routine<SetSelectedTextColor>(), 0},
    {"Colors", "GridLineColor", "Color", 0, nullptr, Routine<SetGridLineColor>(), AT(GridLineColor)},
    {"Colors", "OutOfBoundsGridLineColor", "Color", 0, nullptr, Routine<SetOutOfBoundsGridLineColor>(),
     AT(OutOfBoundsGridLineColor)},
    {"Colors", "CellOddColor", "Color", 0, nullptr, Routine<SetCellOddColor>(), AT(CellOddColor)},
    {"Colors", "CellEvenColor", "Color", 0, nullptr, Routine<SetCellEvenColor>(), AT(CellEvenColor)},
    {"Colors", "BackColor", "Color", 0, nullptr, Routine<SetBackColor>(), AT(BackColor)},
    {"Appearance", "UseFocusRing", "Boolean", 0, nullptr, nullptr, AT(UseFocusRing)},
    {"Appearance", "GetFocusOnClick", "Boolean", 0, nullptr, nullptr, AT(GetFocusOnClick)},
    {"Appearance", "Cols", "Integer", 1, Routine<GetCols>(), Routine<SetCols>(), AT(Cols)},
    {"Appearance", "Rows", "Integer", 1, Routine<GetRows>(), Routine<SetRows>(), AT(Rows)},
    {"Appearance", "HeaderHeight", "Integer", 1, nullptr, nullptr, AT(HeaderHeight)},
    {"Appearance", "DefaultRowHeight", "Integer", 1, Routine<GetDefaultRowHeight>(), Routine<SetDefaultRowHeight>(),
     AT(DefaultRowHeight)},
    {"Appearance", "DefaultColumnWidth", "Integer", 1, nullptr, nullptr, AT(DefaultColumnWidth)},
    {"Appearance", "HorizontalScrollbar", "Boolean", 1, nullptr, nullptr, AT(HorizontalScrollbar)},
    {"Appearance", "VerticalScrollbar", "Boolean", 1, nullptr, nullptr, AT(VerticalScrollbar)},
    {"Selection", "SelectEntireRow", "Boolean", 1, nullptr, Routine<SetSelectEntireRow>(), AT(SelectEntireRow)},
    {"Selection", "AreaSelection", "Boolean", 0, nullptr, nullptr, AT(AreaSelection)},
    {"Grid lines", "HorizontalGrid", "Boolean", 1, nullptr, nullptr, AT(HorizontalGrid)},
    {"Grid lines", "VerticalGrid", "Boolean", 1, nullptr, nullptr, AT(VerticalGrid)},
    {"CornerButton", "CornerBtnEnabled", "Boolean", 1, nullptr, nullptr, AT(CornerBtnEnabled)},
    {"CornerButton", "RenderSortOrder", "Boolean", 1, nullptr, nullptr, AT(RenderSortOrder)},
    {nullptr, "LockDrawing", "Boolean", 2, nullptr, Routine<SetLockDrawing>(), AT(LockDrawing)},
    {nullptr, "VScrollValue", "Integer", 2, nullptr, Routine<SetVScroll>(), AT(VScrollValue)},
    {nullptr, "HScrollValue", "Integer", 2, nullptr, Routine<SetHScroll>(), AT(HScrollValue)},
    {"Appearance", "ShowResizeGlyph", "Boolean", 1, nullptr, nullptr, AT(ShowResizeGlyph)},
    {nullptr, "SelectedRow", "Integer", 2, Routine<GetIntegerField>(), nullptr, AT(SelectedRow)},
    {nullptr, "SelectedCol", "Integer", 2, Routine<GetIntegerField>(), nullptr, AT(SelectedCol)},
    {nullptr, "SelectedRowEnd", "Integer", 2, Routine<GetIntegerField>(), nullptr, AT(SelectedRowEnd)},
    {nullptr, "SelectedColEnd", "Integer", 2, Routine<GetIntegerField>(), nullptr, AT(SelectedColEnd)},
    {nullptr, "DataPtr", "TabulonMatrix", 2, Routine<GetDataPtr>(), Routine<SetDataPtr>(), 0},
    {nullptr, "SortedBackwardsFlag", "Boolean", 2, Routine<GetSortedBackwardsFlag>(), Routine<SetSortedBackwardsFlag>(),
     0},
    {nullptr, "SortIndicatorColumn", "Integer", 2, Routine<GetSortIndicatorColumn>(), Routine<SetSortIndicatorColumn>(),
     0},
    {nullptr, "CancelEventAction", "Boolean", 2, nullptr, nullptr, AT(CancelEventAction)},
    {"Colors", "HasHeaderBackColor", "Boolean", 0, nullptr, Routine<SetColourFlag>(), AT(HasHeaderBackColor)},
    {"Colors", "HasSelectionColor", "Boolean", 0, nullptr, Routine<SetColourFlag>(), AT(HasSelectionColor)},
    {"Colors", "HasInactiveSelectionColor", "Boolean", 0, nullptr, nullptr, AT(HasInactiveSelectionColor)},
    {"Colors", "HasBackColor", "Boolean", 0, nullptr, Routine<SetColourFlag>(), AT(HasBackColor)},
    {"Colors", "HasCellGridLineColor", "Boolean", 0, nullptr, Routine<SetColourFlag>(), AT(HasCellGridLineColor)},
    {"Colors", "HasOutOfBoundsGridLineColor", "Boolean", 0, nullptr, Routine<SetColourFlag>(),
     AT(HasOutOfBoundsGridLineColor)},
    {"Colors", "HasSelectedTextColor", "Boolean", 0, Routine<GetHasSelectedTextColor>(),
     Routine<SetHasSelectedTextColor>(), 0},
    {"Behavior", "LiveScroll", "Boolean", 0, nullptr, nullptr, AT(LiveScroll)},
};

#undef AT

}  // namespace

// The span refers to the table itself, not to a copy, and carries its length, so adding an entry
// needs no count changed elsewhere.
std::span<REALproperty> ControlProperties() { return kProperties; }

int32_t GetCols(REALcontrolInstance instance, intptr_t) {
    const GridState* grid = GridOf(instance);
    // The data set's count wins over the field, which SetDataPtr doesn't update. A grid with Cols
    // at 5 that is given a data set of 8 columns answers 8.
    return grid->matrix != nullptr ? ColumnCount(grid->matrix) : grid->Cols;
}

void SetCols(REALcontrolInstance instance, intptr_t, int32_t value) {
    GridState* grid = GridOf(instance);
    grid->Cols = value;
    if (grid->matrix != nullptr) {
        SetColumnCount(grid->matrix, value, 0);
        // An area width of 0 gives the columns no room to be fitted into, so sizing is skipped.
        if (grid->areaWidth != 0) {
            AutoSizeColumns(grid);
        }
    }
}

int32_t GetRows(REALcontrolInstance instance, intptr_t) {
    const GridState* grid = GridOf(instance);
    return grid->matrix != nullptr ? RowCount(grid->matrix) : grid->Rows;
}

// Rows past the new count leave the selection: a selection that started below it goes, one
// that ended below it ends at the new last row; either change raises SelectionChanged.
void SetRows(REALcontrolInstance instance, intptr_t, int32_t value) {
    GridState* grid = GridOf(instance);
    if (grid->matrix != nullptr) {
        SetRowCount(grid->matrix, value);
    }
    grid->Rows = value;
    // A scroll position past the new end returns to the first row, not to the last one. Scrolled
    // to 60, a new count of 40 sets it to 1, while a count of 80 leaves it at 60.
    if (value < grid->VScrollValue) {
        grid->VScrollValue = 1;
    }
    bool changed = false;
    // For a selection from row 8 to row 12, a count of 10 shortens it to rows 8 to 10, and a count
    // of 5 clears both ends to 0. The selected columns stay as they are in either case.
    if (grid->SelectedRow > value) {
        grid->SelectedRow = grid->SelectedRowEnd = 0;
        changed = true;
    } else if (grid->SelectedRowEnd > value) {
        grid->SelectedRowEnd = value;
        changed = true;
    }
    // The event comes last, when the counts, the scroll value and the selection are all settled,
    // so a handler that reads them sees the new state. After a cleared selection it carries row 0
    // with the former column.
    if (changed) {
        RaiseEvent(grid, kEventSelectionChanged, grid->SelectedCol, grid->SelectedRow);
    }
}

// While drawing is locked the refresh hook does nothing; unlocking repaints everything.
void SetLockDrawing(REALcontrolInstance instance, intptr_t, bool value) {
    GridState* grid = GridOf(instance);
    grid->LockDrawing = value;
    // Runs on locking and unlocking alike, and only after the new flag is stored.
    InstallRefreshHook(grid);
    // PaintEverything draws straight on the window, so it is held back while the control's tab
    // panel is hidden. Setting False on a grid that wasn't locked repaints as well.
    if (!value && GetTabPanelVisible(instance)) {
        PaintEverything(grid);
    }
}

bool GetSortedBackwardsFlag(REALcontrolInstance instance, intptr_t) {
    const MatrixData* matrix = GridOf(instance)->matrix;
    // The data set stores a number, and any value but 0 reads as True; without a data set the
    // answer is False.
    return matrix != nullptr && matrix->sortedBackwards != 0;
}

void SetSortedBackwardsFlag(REALcontrolInstance instance, intptr_t, bool value) {
    if (MatrixData* matrix = GridOf(instance)->matrix) {
        // Only the flag changes here: the rows are neither sorted nor repainted.
        matrix->sortedBackwards = value ? 1 : 0;
    }
}

}  // namespace tabulon
