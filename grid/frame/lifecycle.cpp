// The view's behaviour callbacks: open makes the data set and styles, the first paint creates the
// scroll bars and lays the grid out, state changes follow the host, the wheel scrolls a row per
// step, and close gives back everything open and paint made.
#include <initializer_list>

#include "grid/frame/callbacks.h"
#include "grid/frame/control.h"
#include "grid/model/system_values.h"
#include "grid/view/grid_state.h"
#include "grid/view/layout.h"
#include "grid/view/render.h"
#include "grid/view/scrollbar.h"
#include "grid/view/view_support.h"
#include "host/host_routines.h"

namespace tabulon {

namespace {

// Grids opened and not yet closed: the first open opens the themes, the last close closes them.
int32_t openGrids = 0;

// GridOpen has to call this before it counts itself in openGrids; with the count raised first,
// even the first grid would return early and no theme would be opened.
void OpenThemes() {
    SystemValues& system = System();
    if (system.openThemeData == nullptr || openGrids > 0) {
        return;
    }
    // The header theme doubles as the test for whether themes can be used at all. The cast works
    // because char16_t and Windows' wchar_t are both 16 bits wide.
    system.headerTheme = system.openThemeData(nullptr, reinterpret_cast<LPCWSTR>(u"HEADER"));
    if (system.headerTheme == nullptr) {
        // Without the header theme the theme routines count as absent from now on.
        system.openThemeData = nullptr;
        system.closeThemeData = nullptr;
        system.drawThemeBackground = nullptr;
        system.visualStyles = false;
        return;
    }
    // Either of these may come back null without turning visual styles off; that rests on the
    // header theme alone.
    system.progressTheme = system.openThemeData(nullptr, reinterpret_cast<LPCWSTR>(u"PROGRESS"));
    system.buttonTheme = system.openThemeData(nullptr, reinterpret_cast<LPCWSTR>(u"BUTTON"));
    system.visualStyles = true;
}

void CloseThemes() {
    SystemValues& system = System();
    // Looping over the addresses lets each handle be cleared as well as closed. The routine
    // pointers stay, so a grid opened later can open the themes again.
    for (HTHEME* theme : {&system.headerTheme, &system.progressTheme, &system.buttonTheme}) {
        if (*theme != nullptr && system.closeThemeData != nullptr) {
            system.closeThemeData(*theme);
        }
        *theme = nullptr;
    }
    system.visualStyles = false;
}

void ReadScreenValues() {
    HWND desktop = GetDesktopWindow();
    HDC dc = GetWindowDC(desktop);
    // Pixels per logical inch, the scale between points and pixels: at 96, a 9-point font is 9 *
    // 96 / 72 = 12 pixels high.
    System().logPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(desktop, dc);
    System().defaultCharset = static_cast<uint8_t>(REALGetWin32Charset() & 0xFF);
}

// Each call makes a separate style, so GridOpen can turn the header's bold without touching the
// default style.
CStyle* StartupStyle(const GridState* grid) {
    return new CStyle(grid->StartupWin32Font, static_cast<int16_t>(grid->StartupWin32FontSize), 0);
}

}  // namespace

void GridOpen(REALcontrolInstance instance) {
    GridState* grid = GridOf(instance);
    // The counterpart of the test in GridConstruct: between them the handlers are fetched once
    // before 5.5 and at each open from 5.5.
    if (!HandlersAtConstruction()) {
        FetchEventHandlers(grid);
    }
    grid->opened = false;
    ScrollbarWidth = 16;
    OpenThemes();
    ++openGrids;
    grid->hotHeader = 0;
    ReadScreenValues();

    CStyle* defaultStyle = StartupStyle(grid);
    CStyle* headerStyle = StartupStyle(grid);
    headerStyle->SetBold(true);
    // The font is made after SetBold so that it is built from the bold setting.
    headerStyle->MakeFont();
    // A data set the grid already holds, for example one given before opening, is released first;
    // otherwise overwriting the pointer would lose it.
    if (grid->matrix != nullptr) {
        ReleaseMatrix(grid->matrix);
    }
    grid->matrix = CreateMatrix(defaultStyle, headerStyle, false);
    SetColumnCount(grid->matrix, grid->Cols, 0);
    SetRowCount(grid->matrix, grid->Rows);
    grid->matrix->tallestRow = grid->DefaultRowHeight;
    SetDefaultRowHeight(grid->matrix, grid->DefaultRowHeight);

    ApplyColours(grid, false);
    grid->areaWidth = 0;
    // No bars are made here, since the window is not known until the first GridRedraw, which
    // creates them when it finds hBar null.
    ReleaseScrollbars(grid);
    grid->SelectedCol = grid->SelectedRow = grid->SelectedRowEnd = grid->SelectedColEnd = 0;
    grid->VScrollValue = 1;
    grid->HScrollValue = 1;
    InstallRefreshHook(grid);
}

void GridRedraw(REALcontrolInstance instance, REALgraphics graphics) {
    GridState* grid = GridOf(instance);
    if (grid->matrix == nullptr) {
        return;
    }
    if (!grid->hwndKnown) {
        // The window is taken from the graphics the host passes in and remembered until GridClose
        // clears hwndKnown, so a reopened control looks it up afresh.
        grid->hwnd = WindowFromDC(static_cast<HDC>(REALGraphicsDC(graphics)));
        grid->hwndKnown = true;
    }
    WindowDC window(grid);
    // Returning while opened is still false leaves the first-time setup to the next redraw.
    if (window.get() == nullptr) {
        return;
    }
    if (grid->opened) {
        PaintAll(grid, window.get());
        return;
    }
    // Set before the layout and the event, so a redraw that arrives during either one just paints
    // and does not start the setup again.
    grid->opened = true;
    if (grid->hBar == nullptr) {
        CreateScrollbars(grid);
    }
    Layout(grid, window.get());
    PaintAll(grid, window.get());
    // Raised last, when BASIC code can already rely on the data set, the bars and the layout.
    RaiseEvent(grid, kEventControlCreated);
}

// changedField is a set of bits, so one call can carry several changes: 6 is 2 + 4 and updates
// both the enabled state and the visibility. Before the first paint there are no bars and the call
// is ignored.
void GridStateChanged(REALcontrolInstance instance, uint32_t changedField) {
    GridState* grid = GridOf(instance);
    if (grid->hBar == nullptr || grid->vBar == nullptr) {
        return;
    }
    if ((changedField & 1u) != 0) {
        UpdateSelectionColour(grid);
    }
    if ((changedField & 2u) != 0) {
        const bool enabled = controlEnabledGetter(instance, 0);
        grid->vBar->Enable(enabled);
        grid->hBar->Enable(enabled);
    }
    // The control counts as shown only when it and its tab panel are both visible. A bar whose
    // property is off is left alone, so showing the control does not bring it up.
    if ((changedField & 4u) != 0) {
        const bool shown = GetControlVisible(instance) && GetTabPanelVisible(instance);
        if (grid->VerticalScrollbar) {
            grid->vBar->Show(shown);
        }
        if (grid->HorizontalScrollbar) {
            grid->hBar->Show(shown);
        }
    }
    if ((changedField & 8u) != 0) {
        WindowDC window(grid);
        Layout(grid, window.get());
    }
}

void GridClose(REALcontrolInstance instance) {
    GridState* grid = GridOf(instance);
    ReleaseScrollbars(grid);
    grid->opened = false;
    grid->hwndKnown = false;
    // The count drops before the comparison: with two grids open, the first close goes from 2 to 1
    // and keeps the themes, the second reaches 0 and closes them. The test for > 0 keeps a surplus
    // close from making the count negative.
    if (openGrids > 0 && --openGrids == 0) {
        CloseThemes();
    }
    if (grid->matrix != nullptr) {
        ReleaseMatrix(grid->matrix);
        grid->matrix = nullptr;
    }
}

// The pointer position is ignored, and true is returned whether or not the step moved anything.
bool GridMouseWheel(REALcontrolInstance instance, int32_t, int32_t, int32_t delta) {
    WheelStep(GridOf(instance), delta);
    return true;
}

}  // namespace tabulon
