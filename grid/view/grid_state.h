// GridState: the record the host keeps inside every Tabulon control, field by field in the
// order other plug-ins rely on (the interface header first), and the event slots it holds.
#pragma once

#include <cstdint>

#include "grid/model/matrix.h"
#include "host/plugin_abi.h"
#include "platform/win32.h"

namespace tabulon {

class COffscreenDC;
class CScrollbar;

// The control's BASIC events, by the handler slot each fills (registration order).
enum GridEvent : int32_t {
    kEventSelectionChanged,
    kEventColumnHeaderClick,
    kEventCornerBtnClick,
    kEventRenderCornerBtn,
    kEventMouseDown,
    kEventMouseUp,
    kEventOnEditCell,
    kEventCellDblClick,
    kEventOnVScoll,
    kEventOnHScoll,
    kEventMouseDrag,
    kEventGotFocus,
    kEventLostFocus,
    kEventKeyDown,
    kEventControlCreated,
    kEventMouseExit,
    kEventMouseMove,
    kEventCellAction,
    kEventControlResized,
    kGridEventCount
};

// headerStateItem / pressedHeader / hotHeader values that are not a column number.
constexpr int32_t kHeaderItemNone = -2;
constexpr int32_t kHeaderItemCorner = -1;
// headerStateValue.
constexpr int32_t kHeaderNormal = 1;
constexpr int32_t kHeaderHot = 2;
constexpr int32_t kHeaderPressed = 3;

struct GridState;
using RefreshHook = void (*)(GridState* grid);
// Another plug-in's way into a grid: entry `index` of the grid's routine table.
using GridApiAccessor = REALproc (*)(int32_t index);

struct GridState {
    // Interface header for other plug-ins.
    int32_t apiVersion;
    char apiSignature[4];
    GridApiAccessor apiAccessor;

    MatrixData* matrix;

    int32_t SelectedCol;
    int32_t SelectedRow;
    int32_t SelectedRowEnd;
    int32_t SelectedColEnd;

    int32_t visibleRowCount;
    int32_t VScrollValue;
    int32_t HScrollValue;

    // Host colours, 0x00RRGGBB.
    uint32_t HeaderBackColor;
    uint32_t SelectionColor;
    uint32_t GridLineColor;
    uint32_t OutOfBoundsGridLineColor;
    uint32_t CellOddColor;

    int32_t Cols;
    int32_t Rows;
    int32_t DefaultRowHeight;

    bool SelectEntireRow;
    bool AreaSelection;
    bool UseFocusRing;
    bool GetFocusOnClick;
    bool HorizontalGrid;
    bool VerticalGrid;
    bool CancelEventAction;
    bool CornerBtnEnabled;
    bool RenderSortOrder;
    bool ShowResizeGlyph;

    int32_t HeaderHeight;
    int32_t DefaultColumnWidth;

    bool LockDrawing;
    bool opened;

    REALstring StartupMacFont;
    REALstring StartupWin32Font;
    int32_t StartupMacFontSize;
    int32_t StartupWin32FontSize;

    int32_t headerStateItem;
    int32_t headerStateValue;

    bool HorizontalScrollbar;
    bool VerticalScrollbar;

    uint32_t CellEvenColor;

    bool HasHeaderBackColor;
    bool HasSelectionColor;
    bool HasBackColor;
    bool HasCellGridLineColor;
    bool HasOutOfBoundsGridLineColor;
    bool LiveScroll;
    bool HasInactiveSelectionColor;

    uint32_t InactiveSelectionColor;

    REALstring StartupLinuxFont;
    int32_t StartupLinuxFontSize;

    COffscreenDC* surface;

    uint32_t BackColor;

    int16_t areaWidth;

    bool headerPressShown;
    int32_t pressedHeader;

    REALproc events[kGridEventCount];

    int32_t anchorCol;
    int32_t anchorRow;
    int32_t anchorColEnd;
    int32_t anchorRowEnd;

    CScrollbar* hBar;
    CScrollbar* vBar;

    // COLORREFs (0x00BBGGRR).
    COLORREF shadowColor;
    COLORREF highlightColor;
    COLORREF frameColor;
    COLORREF arrowColor;

    REALcontrolInstance instance;

    CCell* capturedCell;
    int32_t capTop;
    int32_t capLeft;
    int32_t capWidth;
    int32_t capHeight;
    int32_t capturedCol;
    int32_t capturedRow;

    HWND hwnd;

    RECT cellRect;    // parent coordinates, header included
    RECT cornerRect;  // parent coordinates

    DWORD lastClickTime;
    bool focused;

    RefreshHook refreshHook;

    bool hwndKnown;

    RECT controlRect;  // parent coordinates

    WNDPROC prevTopWndProc;
    LONG_PTR prevTopUserData;
    WNDPROC prevWndProc;

    int32_t hotHeader;
};

// Width of both scroll bars, set by the open step.
extern int32_t ScrollbarWidth;

}  // namespace tabulon

namespace tabulon {

// The GridState inside a control instance (at the offset the host wrote into the control's
// registration record); defined by the control's registration in grid/frame/.
GridState* GridOf(REALcontrolInstance instance);

// Raises `event` with the instance first when BASIC code implements it; otherwise does nothing
// and answers Result's zero (False for the Boolean events).
template <typename Result = void, typename... Args>
Result RaiseEvent(const GridState* grid, GridEvent event, Args... args) {
    REALproc handler = grid->events[event];
    if (handler == nullptr) {
        return Result();
    }
    return reinterpret_cast<Result (*)(REALcontrolInstance, Args...)>(handler)(grid->instance, args...);
}

}  // namespace tabulon
