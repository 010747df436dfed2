// A Tabulon control's construction and destruction: the interface header for other plug-ins,
// the event handlers on old hosts, the start-up fonts and every property's default.
#include <cstring>

#include "grid/frame/callbacks.h"
#include "grid/frame/control.h"
#include "grid/frame/wrappers.h"
#include "grid/model/colour.h"
#include "grid/view/offscreen_dc.h"
#include "grid/view/render.h"
#include "host/host_routines.h"

namespace tabulon {

namespace {

// The string made here belongs to whoever stores it; the font names below are given back through
// UnlockString in GridDestruct.
REALstring HostText(const char* text) { return REALBuildString(text, static_cast<int32_t>(std::strlen(text))); }

// Meant for a fresh GridState: the three font names are overwritten without unlocking what was
// there, so a second call on the same grid would leak the first strings.
void SetDefaults(GridState* grid) {
    grid->StartupMacFont = HostText("Geneva");
    grid->StartupMacFontSize = 10;
    grid->StartupWin32Font = HostText("MS Sans Serif");
    grid->StartupWin32FontSize = 9;
    grid->StartupLinuxFont = HostText("Geneva");
    grid->StartupLinuxFontSize = 9;

    grid->HeaderBackColor = 0xDEDEDE;
    grid->SelectionColor = 0xEBEBEB;
    grid->InactiveSelectionColor = 0xEBEBEB;
    grid->GridLineColor = 0xB4B4B4;
    grid->OutOfBoundsGridLineColor = 0xB4B4B4;
    grid->CellOddColor = 0xFFFFFF;
    grid->CellEvenColor = 0xFFFFFF;
    grid->BackColor = 0xDEDEDE;

    grid->UseFocusRing = true;
    grid->GetFocusOnClick = true;
    grid->Cols = 3;
    grid->Rows = 3;
    grid->HeaderHeight = 16;
    grid->DefaultRowHeight = 16;
    grid->DefaultColumnWidth = 0;
    grid->HorizontalScrollbar = true;
    grid->VerticalScrollbar = true;
    grid->SelectEntireRow = false;
    grid->AreaSelection = false;
    grid->HorizontalGrid = true;
    grid->VerticalGrid = true;
    grid->CornerBtnEnabled = true;
    grid->RenderSortOrder = true;
    grid->LockDrawing = false;
    // Scroll positions count from 1, while 0 in the selection fields stands for no selected row or
    // column. GridOpen puts the same values back each time the control opens.
    grid->VScrollValue = 1;
    grid->HScrollValue = 1;
    grid->ShowResizeGlyph = false;
    grid->SelectedRow = 0;
    grid->SelectedCol = 0;
    grid->SelectedRowEnd = 0;
    grid->SelectedColEnd = 0;
    grid->CancelEventAction = false;
    grid->HasHeaderBackColor = false;
    grid->HasSelectionColor = false;
    grid->HasInactiveSelectionColor = false;
    grid->HasBackColor = false;
    grid->HasCellGridLineColor = false;
    grid->HasOutOfBoundsGridLineColor = false;
    grid->LiveScroll = false;

    grid->headerStateItem = kHeaderItemNone;
    grid->headerStateValue = 0;
    // GetSysColor already answers a COLORREF, so these two need no ToColorRef, unlike the row
    // colours in GridConstruct.
    grid->shadowColor = GetSysColor(COLOR_BTNSHADOW);
    grid->highlightColor = GetSysColor(COLOR_3DHILIGHT);
    grid->frameColor = 0x282828;
    grid->arrowColor = 0;
}

// Taking the string by reference lets the field be cleared along with the unlock, so a repeated
// call finds null and does nothing.
void UnlockString(REALstring& string) {
    if (string != nullptr) {
        REALUnlockString(string);
        string = nullptr;
    }
}

}  // namespace

// The order matters: the instance is stored before handlers are fetched, the surface exists before
// row colours are written to it, and SetDefaults runs before those colours are read.
void GridConstruct(REALcontrolInstance instance) {
    GridState* grid = GridOf(instance);
    grid->apiVersion = 5;
    // Exactly four bytes are copied, with no terminating zero, so the field must not be read as a
    // C string.
    std::memcpy(grid->apiSignature, "1vAB", 4);
    grid->apiAccessor = ApiAccessor;
    // The control record is shared by all grids, so each construction writes this word again,
    // replacing any value PresetSpareWords put there.
    TabulonControl().spare[1] = TabulonControl().forSystemUse;

    grid->instance = instance;
    // FetchEventHandlers reads grid->instance, hence the assignment just before. On later hosts
    // GridOpen makes the same call.
    if (HandlersAtConstruction()) {
        FetchEventHandlers(grid);
    }
    grid->surface = new COffscreenDC;
    // These two false flags send the first GridRedraw down its one-time path, where it looks up
    // the window, creates the bars and lays the grid out.
    grid->opened = false;
    grid->refreshHook = nullptr;
    grid->hwndKnown = false;
    grid->prevTopWndProc = nullptr;
    // Null means there is no data set yet; the control's methods test for it before doing any
    // work.
    grid->matrix = nullptr;
    grid->focused = false;
    grid->capturedCell = nullptr;

    SetDefaults(grid);
    // The row colours reach the surface only through their setters: it starts with the defaults.
    grid->surface->oddRowColor = ToColorRef(grid->CellOddColor);
    grid->surface->evenRowColor = ToColorRef(grid->CellEvenColor);
    ApplyColours(grid, false);
}

void GridDestruct(REALcontrolInstance instance) {
    GridState* grid = GridOf(instance);
    UnlockString(grid->StartupMacFont);
    UnlockString(grid->StartupWin32Font);
    UnlockString(grid->StartupLinuxFont);
    Drop(grid->surface);
    // A grid that never opened can still hold a data set given through DataPtr.
    if (grid->matrix != nullptr) {
        // GridClose clears the pointer after its own release, so a grid that was closed normally
        // does not release its data set a second time here.
        ReleaseMatrix(grid->matrix);
        grid->matrix = nullptr;
    }
}

}  // namespace tabulon
