// Focus gained and lost: the selection is repainted in its active or inactive colour, the
// system focus goes to the host window holding the control, and GotFocus / LostFocus are raised.
#include "grid/frame/callbacks.h"
#include "grid/view/render.h"
#include "host/host_routines.h"

namespace tabulon {

void GridGainedFocus(REALcontrolInstance instance) {
    GridState* grid = GridOf(instance);
    grid->focused = true;
    UpdateSelectionColour(grid);
    Refresh(grid);
    if (HWND hostWindow = static_cast<HWND>(REALGetWindowHandle(getControlWindow(instance)))) {
        SetFocus(hostWindow);
    }
    RaiseEvent(grid, kEventGotFocus);
}

void GridLostFocus(REALcontrolInstance instance) {
    GridState* grid = GridOf(instance);
    grid->focused = false;
    UpdateSelectionColour(grid);
    Refresh(grid);
    RaiseEvent(grid, kEventLostFocus);
}

}  // namespace tabulon
