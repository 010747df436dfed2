// Hot header tracking: with visual styles, the header button (or the corner button) under the
// mouse is drawn hot; the control's own mouse-move and mouse-exit handlers, which then raise the
// BASIC events of the same names.
#include "grid/frame/callbacks.h"
#include "grid/interaction/grid_access.h"
#include "grid/interaction/interaction.h"
#include "grid/model/system_values.h"
#include "grid/view/layout.h"
#include "grid/view/render.h"

namespace tabulon {

namespace {

void ReturnHotToNormal(GridState* grid) {
    if (grid->hotHeader != 0) {
        ShowHeaderState(grid, grid->hotHeader, kHeaderNormal);
        grid->hotHeader = 0;
    }
}

}  // namespace

void UpdateHotHeader(GridState* grid, int32_t x, int32_t y) {
    if (!System().visualStyles || grid->matrix == nullptr) {
        return;
    }
    if (static_cast<int64_t>(y) > static_cast<int64_t>(grid->HeaderHeight) + 2) {
        ReturnHotToNormal(grid);
        return;
    }
    const int64_t controlWidth = static_cast<int64_t>(grid->controlRect.right) - grid->controlRect.left;
    int32_t item = HitTest(grid, x, y).column;
    if (x >= controlWidth - ScrollbarWidth && grid->VerticalScrollbar) {
        item = kHeaderItemCorner;
    }
    if (item == grid->hotHeader) {
        return;
    }
    ReturnHotToNormal(grid);
    if (item == kHeaderItemCorner || (item >= 1 && item <= interaction::ColumnCountOf(grid))) {
        grid->hotHeader = item;
        ShowHeaderState(grid, item, kHeaderHot);
    }
}

void GridMouseMove(REALcontrolInstance instance, int32_t x, int32_t y) {
    GridState* grid = GridOf(instance);
    UpdateHotHeader(grid, x, y);
    RaiseEvent(grid, kEventMouseMove, x, y);
}

void GridMouseExit(REALcontrolInstance instance) {
    GridState* grid = GridOf(instance);
    ReturnHotToNormal(grid);
    RaiseEvent(grid, kEventMouseExit);
}

}  // namespace tabulon
