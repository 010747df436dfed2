// The grid's two native scroll bars, the subclassing that brings their messages and the wheel to
// the grid, and every way the grid scrolls: by rows (skipping hidden ones), by columns, by pages,
// by the thumb and by the wheel.
#include "grid/view/scrollbar.h"

#include <algorithm>
#include <vector>

#include "grid/model/arith.h"
#include "grid/model/system_values.h"
#include "grid/view/layout.h"
#include "grid/view/render.h"
#include "grid/view/view_support.h"
#include "host/c_edge.h"
#include "host/host_routines.h"

namespace tabulon {

namespace {

// The step of the page codes on both bars, so it counts columns as well as rows. It does not
// depend on how many rows fit: a page down from 35 asks for 45.
constexpr int32_t kPageRows = 10;

// Grids whose windows are subclassed: a window's user data is trusted only when it names one.
std::vector<GridState*>& SubclassedGrids() {
    // Built on the first call and shared by all grids; CreateScrollbars adds a grid and
    // ReleaseScrollbars takes it out.
    static std::vector<GridState*> grids;
    return grids;
}

// Compares addresses only and never follows `userData`, so a stale pointer or a value stored by
// someone else yields null instead of a bad read.
GridState* SubclassedGrid(LONG_PTR userData) {
    for (GridState* grid : SubclassedGrids()) {
        if (reinterpret_cast<LONG_PTR>(grid) == userData) {
            return grid;
        }
    }
    return nullptr;
}

// Without the system entry the answer is 0, which callers see as a null procedure or as user data
// that names no grid.
LONG_PTR GetLong(HWND window, int index) {
    return System().getWindowLong != nullptr ? System().getWindowLong(window, index) : 0;
}

void SetLong(HWND window, int index, LONG_PTR value) {
    if (System().setWindowLong != nullptr) {
        System().setWindowLong(window, index, value);
    }
}

// GetVersion sets its top bit on the Windows 9x family and leaves it clear on NT.
bool NtFamily() { return GetVersion() < 0x80000000u; }

// The host window is subclassed too on hosts before 5.5 running on the NT family.
bool SubclassesTopWindow() { return REALGetRBVersion() < 5.5 && NtFamily(); }

// A replaced procedure has to go through CallWindowProc, because the value read from GWL_WNDPROC
// may be a handle that only this call understands, not a plain address.
LRESULT PassOn(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (procedure == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return NtFamily() ? CallWindowProcW(procedure, window, message, wParam, lParam)
                      : CallWindowProcA(procedure, window, message, wParam, lParam);
}

// |steps| rows: a negative count scrolls down, a positive one up.
void WheelRows(GridState* grid, int32_t steps) {
    // Each step raises the scroll event, whose handler may release the bars, so `vBar` is tested
    // again before every step.
    for (int32_t n = 0; n < std::abs(steps) && grid->vBar != nullptr; ++n) {
        int32_t minimum = 0;
        int32_t maximum = 0;
        // Range and position are read anew for each step, since the previous one moved the bar and
        // its event may have changed the row count.
        grid->vBar->Range(&minimum, &maximum);
        if (steps < 0) {
            ScrollDown(grid, maximum, grid->vBar->Pos());
        } else {
            ScrollUp(grid, minimum, grid->vBar->Pos());
        }
    }
}

// WM_HSCROLL and WM_VSCROLL carry the thumb position in 16 bits only; asking the bar gives all 32,
// so positions above 65535 survive.
int32_t TrackPosition(const CScrollbar* bar) {
    SCROLLINFO info{};
    // The size of SCROLLINFO: seven members of 4 bytes.
    info.cbSize = 28;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(bar->hwnd, SB_CTL, &info);
    return info.nTrackPos;
}

// The position a page, thumb or other code of either bar asks for; `early` when the code returns
// without any further step (the line codes, the page codes at their limits).
struct BarRequest {
    bool early;
    // `position` counts only when this is true. With both flags false the caller leaves the bar
    // alone but still rereads it, repaints and raises the event.
    bool hasPosition;
    int32_t position;
};

// Serves both bars, as the system gives the left/right codes the same values as up/down. Only the
// limits are tested here, not the result: a page up from 5 asks for -5, and SetScrollPos brings
// that to the range's minimum.
BarRequest PageOrThumb(const CScrollbar* bar, WORD code, int32_t minimum, int32_t maximum, int32_t pos,
                       bool thumbTrack) {
    switch (code) {
        case SB_PAGEUP:
            return pos > minimum ? BarRequest{false, true, Saturate32(int64_t{pos} - kPageRows)} : BarRequest{true, false, 0};
        case SB_PAGEDOWN:
            return pos < maximum ? BarRequest{false, true, Saturate32(int64_t{pos} + kPageRows)} : BarRequest{true, false, 0};
        case SB_THUMBPOSITION:
            return BarRequest{false, true, TrackPosition(bar)};
        case SB_THUMBTRACK:
            // A drag moves the grid only when `thumbTrack` is set; otherwise the bar keeps its
            // position until SB_THUMBPOSITION arrives on release.
            return thumbTrack ? BarRequest{false, true, TrackPosition(bar)} : BarRequest{false, false, 0};
        default:
            return BarRequest{false, false, 0};
    }
}

void HorizontalMessage(GridState* grid, WPARAM wParam) {
    CScrollbar* bar = grid->hBar;
    int32_t minimum = 0;
    int32_t maximum = 0;
    bar->Range(&minimum, &maximum);
    const WORD code = LOWORD(wParam);
    if (code == SB_LINEUP) {
        ScrollLeft(grid);
        return;
    }
    if (code == SB_LINEDOWN) {
        ScrollRight(grid);
        return;
    }
    // The horizontal bar passes false, so it takes its thumb position on release whatever
    // LiveScroll says.
    const BarRequest request = PageOrThumb(bar, code, minimum, maximum, bar->Pos(), false);
    if (request.early) {
        return;
    }
    if (request.hasPosition) {
        SetScrollPos(bar->hwnd, SB_CTL, request.position, TRUE);
    }
    HScrolled(grid);
}

void VerticalMessage(GridState* grid, WPARAM wParam) {
    CScrollbar* bar = grid->vBar;
    int32_t minimum = 0;
    int32_t maximum = 0;
    bar->Range(&minimum, &maximum);
    const int32_t pos = bar->Pos();
    const WORD code = LOWORD(wParam);
    if (code == SB_LINEUP) {
        ScrollUp(grid, minimum, pos);
        return;
    }
    if (code == SB_LINEDOWN) {
        ScrollDown(grid, maximum, pos);
        return;
    }
    const BarRequest request = PageOrThumb(bar, code, minimum, maximum, pos, grid->LiveScroll);
    if (request.early) {
        return;
    }
    if (request.hasPosition) {
        SetScrollPos(bar->hwnd, SB_CTL, request.position, TRUE);
    }
    // Read back rather than copied from the request, because the bar has clamped the position to
    // its range. The value is stored before the repaint and the event, so both see the new one.
    grid->VScrollValue = bar->Pos();
    Refresh(grid);
    RaiseEvent(grid, kEventOnVScoll);
}

}  // namespace

CScrollbar::CScrollbar(HWND parent, BarBounds place, bool isHorizontal)
    : horizontal(isHorizontal ? 1 : 0), bounds(place) {
    // Without WS_VISIBLE the bar starts hidden, in step with `shown` being 0; Show changes both.
    // As a child control it sends its scroll messages to `parent`, which is why that window is
    // subclassed.
    const DWORD style = WS_CHILD | (isHorizontal ? 0u : SBS_VERT);
    hwnd = CreateWindowExA(0, "SCROLLBAR", nullptr, style, place.left, place.top, place.right - place.left,
                           place.bottom - place.top, parent, nullptr,
                           reinterpret_cast<HINSTANCE>(GetLong(parent, GWL_HINSTANCE)), nullptr);
    SetScrollPos(hwnd, SB_CTL, 1, TRUE);
}

CScrollbar::~CScrollbar() {
    if (hwnd != nullptr) {
        DestroyWindow(hwnd);
    }
}

int32_t CScrollbar::Min() const {
    int32_t minimum = 0;
    int32_t maximum = 0;
    Range(&minimum, &maximum);
    return minimum;
}

int32_t CScrollbar::Max() const {
    int32_t minimum = 0;
    int32_t maximum = 0;
    Range(&minimum, &maximum);
    return maximum;
}

void CScrollbar::Range(int32_t* minimum, int32_t* maximum) const {
    // Both stay 0 if the call fails, so the caller gets 0..0 and not garbage.
    int low = 0;
    int high = 0;
    GetScrollRange(hwnd, SB_CTL, &low, &high);
    *minimum = low;
    *maximum = high;
}

int32_t CScrollbar::Pos() const { return GetScrollPos(hwnd, SB_CTL); }

void CScrollbar::SetPos(int32_t position) { SetScrollPos(hwnd, SB_CTL, position, TRUE); }

void CScrollbar::SetMax(int32_t m) {
    // Narrowing the range also pulls the position inside it, without any event or change to the
    // grid's scroll values.
    SetScrollRange(hwnd, SB_CTL, 1, m, TRUE);
    EnableWindow(hwnd, m > 1);
}

void CScrollbar::Move(BarBounds place) {
    bounds = place;
    SetWindowPos(hwnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER);
}

void CScrollbar::Show(bool show) {
    shown = show ? 1 : 0;
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
}

void CScrollbar::Enable(bool enable) { EnableWindow(hwnd, enable); }

void CreateScrollbars(GridState* grid) {
    // Provisional places; the first layout moves both bars.
    grid->vBar = new CScrollbar(grid->hwnd, BarBounds{0, 0, 16, 16}, false);
    grid->hBar = new CScrollbar(grid->hwnd, BarBounds{0, 0, 16, 16}, true);
    // The grid is registered and its user data set before the procedure is replaced, because
    // ScrollWindowProc finds the grid through both from its first message on.
    SubclassedGrids().push_back(grid);
    grid->prevWndProc = reinterpret_cast<WNDPROC>(GetLong(grid->hwnd, GWL_WNDPROC));
    SetLong(grid->hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(grid));
    SetLong(grid->hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ScrollWindowProc));
    // A host that does not offer REALGetRBVersion yields 0.0 and so counts as older than 5.5.
    if (SubclassesTopWindow()) {
        HWND top = static_cast<HWND>(REALGetWindowHandle(getControlWindow(grid->instance)));
        if (top != nullptr) {
            // Unlike on the control's window, the user data is saved too: the host's own procedure
            // may rely on it, so TopWindowMessage puts it back around each call.
            grid->prevTopWndProc = reinterpret_cast<WNDPROC>(GetLong(top, GWL_WNDPROC));
            grid->prevTopUserData = GetLong(top, GWL_USERDATA);
            SetLong(top, GWL_USERDATA, reinterpret_cast<LONG_PTR>(grid));
            SetLong(top, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&TopWindowProc));
        }
    }
}

void ReleaseScrollbars(GridState* grid) {
    if (grid->vBar != nullptr) {
        grid->vBar->Release();
        grid->vBar = nullptr;
    }
    if (grid->hBar != nullptr) {
        grid->hBar->Release();
        grid->hBar = nullptr;
    }
    auto& grids = SubclassedGrids();
    const auto found = std::find(grids.begin(), grids.end(), grid);
    // A grid that is not registered has no procedures to put back, so a second release ends here.
    if (found == grids.end()) {
        return;
    }
    grids.erase(found);
    if (grid->hwnd != nullptr && grid->prevWndProc != nullptr) {
        SetLong(grid->hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(grid->prevWndProc));
    }
    grid->prevWndProc = nullptr;
    if (grid->prevTopWndProc != nullptr) {
        HWND top = static_cast<HWND>(REALGetWindowHandle(getControlWindow(grid->instance)));
        if (top != nullptr) {
            SetLong(top, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(grid->prevTopWndProc));
            SetLong(top, GWL_USERDATA, grid->prevTopUserData);
        }
        grid->prevTopWndProc = nullptr;
        grid->prevTopUserData = 0;
    }
}

void UpdateScrollbars(GridState* grid) {
    if (grid->vBar == nullptr || grid->hBar == nullptr || grid->matrix == nullptr) {
        return;
    }
    const int64_t rowCount = RowCount(grid->matrix);
    const int64_t spare = rowCount - grid->visibleRowCount;
    // With 100 rows and 20 visible, spare is 80 and the range is 1..82. When the rows exactly fill
    // the area it is 1..2, so the bar stays enabled.
    int64_t vMax = spare + 2;
    if (spare < 0) {
        // Kept at 1 or more: a range 1..0 would be taken as 0..0, leaving the position on no row.
        vMax = grid->vBar->Pos() >= 2 ? std::max<int64_t>(rowCount, 1) : 1;
    }
    grid->vBar->SetMax(Saturate32(vMax));

    const int32_t m = MaxHScroll(grid);
    // Bar positions are 1-based, so `m` columns of scroll need a range of 1..m + 1. An unchanged
    // range is not set again.
    if (m + 1 != grid->hBar->Max()) {
        // Done before the range shrinks: SetMax would pull the position to 1 by itself, this test
        // would then fail, and HScrollValue and the painted columns would stay behind.
        if (m == 0 && grid->hBar->Pos() > 1) {
            grid->hBar->SetPos(1);
            HScrolled(grid);
        }
        grid->hBar->SetMax(m + 1);
    }
}

bool ScrollUp(GridState* grid, int32_t min, int32_t pos) {
    if (min >= pos || grid->vBar == nullptr || grid->matrix == nullptr) {
        return false;
    }
    const int32_t rowCount = RowCount(grid->matrix);
    int32_t p = pos - 1;
    // Walks back past hidden rows and past positions below the data. Row 1 ends the walk even when
    // hidden. With rows 4 and 5 hidden, position 6 goes to 3.
    while (p > 1 && !(p <= rowCount && RowAt(grid->matrix, p - 1)->visible != 0)) {
        --p;
    }
    grid->vBar->SetPos(p);
    grid->VScrollValue = grid->vBar->Pos();
    Refresh(grid);
    RaiseEvent(grid, kEventOnVScoll);
    return true;
}

bool ScrollDown(GridState* grid, int32_t max, int32_t pos) {
    if (pos >= max || grid->vBar == nullptr || grid->matrix == nullptr) {
        return false;
    }
    const int32_t rowCount = RowCount(grid->matrix);
    // The target never passes the last row, and is 1 for an empty grid. `pos` is below `max` here,
    // so adding 1 cannot overflow.
    int32_t p = std::min(pos + 1, std::max(rowCount, 1));
    // RowAt is 0-based and positions are 1-based, hence p - 1. With rows 4 and 5 hidden, position
    // 3 goes to 6; the last row is taken even when hidden.
    while (p < rowCount && RowAt(grid->matrix, p - 1)->visible == 0) {
        ++p;
    }
    grid->vBar->SetPos(p);
    grid->VScrollValue = grid->vBar->Pos();
    Refresh(grid);
    RaiseEvent(grid, kEventOnVScoll);
    return true;
}

bool ScrollLeft(GridState* grid) {
    if (grid->hBar == nullptr || grid->hBar->Min() >= grid->hBar->Pos()) {
        return false;
    }
    grid->hBar->SetPos(grid->hBar->Pos() - 1);
    HScrolled(grid);
    return true;
}

bool ScrollRight(GridState* grid) {
    if (grid->hBar == nullptr || grid->hBar->Pos() >= grid->hBar->Max()) {
        return false;
    }
    grid->hBar->SetPos(grid->hBar->Pos() + 1);
    HScrolled(grid);
    return true;
}

void HScrolled(GridState* grid) {
    // With the horizontal bar switched off, the value stays as it is and no event is raised.
    if (!grid->HorizontalScrollbar || grid->hBar == nullptr) {
        return;
    }
    grid->HScrollValue = grid->hBar->Pos();
    // LockDrawing holds back the painting only; the value is stored and the event raised all the
    // same.
    if (!grid->LockDrawing) {
        WindowDC window(grid);
        if (window.get() != nullptr) {
            // The header is drawn before the clip is set, because the clip covers only the cell
            // area and would cut it off.
            DrawHeader(grid, window.get());
            Clip(grid, window.get());
            DrawRows(grid, window.get());
            Unclip(window.get());
        }
    }
    RaiseEvent(grid, kEventOnHScoll);
}

void SyncScrollbars(GridState* grid) {
    if (grid->vBar == nullptr || grid->hBar == nullptr) {
        return;
    }
    // A bar already at the stored value is left alone, so calling this again neither repaints nor
    // raises an event.
    if (grid->VScrollValue != grid->vBar->Pos()) {
        grid->vBar->SetPos(grid->VScrollValue);
        Refresh(grid);
        RaiseEvent(grid, kEventOnVScoll);
    }
    if (grid->HScrollValue != grid->hBar->Pos()) {
        grid->hBar->SetPos(grid->HScrollValue);
        WindowDC window(grid);
        if (window.get() != nullptr) {
            PaintAll(grid, window.get());
        }
        RaiseEvent(grid, kEventOnHScoll);
    }
}

namespace {

void SetScrollValue(GridState* grid, CScrollbar* bar, int32_t& field, int32_t value) {
    if (!grid->opened || bar == nullptr) {
        return;
    }
    // Limited before syncing, so that the field matches what the bar will accept: with a maximum
    // of 82, 200 becomes 82 and -3 becomes 1.
    field = value <= 0 ? 1 : std::min(value, bar->Max());
    SyncScrollbars(grid);
}

}  // namespace

void SetVScrollValue(GridState* grid, int32_t value) { SetScrollValue(grid, grid->vBar, grid->VScrollValue, value); }

void SetHScrollValue(GridState* grid, int32_t value) { SetScrollValue(grid, grid->hBar, grid->HScrollValue, value); }

// The sign runs opposite to WheelRows, where a positive count goes up.
void WheelStep(GridState* grid, int32_t d) {
    if (grid->vBar == nullptr) {
        return;
    }
    if (d > 0) {
        ScrollDown(grid, grid->vBar->Max(), grid->vBar->Pos());
    } else if (d < 0) {
        ScrollUp(grid, grid->vBar->Min(), grid->vBar->Pos());
    }
}

namespace {

LRESULT CALLBACK ScrollWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    GridState* grid = SubclassedGrid(GetLong(hwnd, GWL_USERDATA));
    // The user data must name a live grid and that grid must own this window; otherwise the
    // message gets default handling.
    if (grid == nullptr || grid->hwnd != hwnd) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    switch (message) {
        case WM_HSCROLL:
            if (grid->hBar != nullptr) {
                HorizontalMessage(grid, wParam);
            }
            return 0;
        case WM_VSCROLL:
            if (grid->vBar != nullptr) {
                VerticalMessage(grid, wParam);
            }
            return 0;
        case WM_MOUSEWHEEL: {
            // Taken before scrolling, because a handler of the scroll event may release the grid,
            // which clears `prevWndProc`. The wheel message is then passed on as well.
            const WNDPROC previous = grid->prevWndProc;
            // One step per full notch: a delta of -240 gives -2, so two rows down.
            WheelRows(grid, GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
            return PassOn(previous, hwnd, message, wParam, lParam);
        }
        default:
            return PassOn(grid->prevWndProc, hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK TopWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    GridState* grid = SubclassedGrid(GetLong(hwnd, GWL_USERDATA));
    if (grid == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // Only the focused grid takes the wheel, and the host window then does not see the message.
    if (message == WM_MOUSEWHEEL && grid->focused) {
        WheelRows(grid, GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    }
    const WNDPROC previous = grid->prevTopWndProc;
    // The earlier procedure runs with its own user data and itself installed, as if never
    // subclassed. With two grids on one host window, the later grid's saved values are
    // TopWindowProc and the first grid, so this swap hands the message to the first.
    SetLong(hwnd, GWL_USERDATA, grid->prevTopUserData);
    SetLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    const LRESULT result = CallWindowProcA(previous, hwnd, message, wParam, lParam);
    // The message may have closed the grid; then its procedure stays out.
    if (SubclassedGrid(reinterpret_cast<LONG_PTR>(grid)) == grid && grid->prevTopWndProc == previous) {
        SetLong(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(grid));
        SetLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&TopWindowProc));
    }
    return result;
}

}  // namespace

// The procedures the subclassed windows get: their messages handled behind the C edge, so that
// nothing thrown unwinds into the system's frames.
using WindowProcedureEdge = StdcallEdge<LRESULT, HWND, UINT, WPARAM, LPARAM>;

// If the handler throws, the window receives 0 as the message's result.
LRESULT CALLBACK ScrollWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProcedureEdge::Call<&ScrollWindowMessage>(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK TopWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProcedureEdge::Call<&TopWindowMessage>(hwnd, message, wParam, lParam);
}

}  // namespace tabulon
