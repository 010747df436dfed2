// The control's BASIC methods for the selection, editing and moves, as the host calls them:
// the instance first, then the declared arguments.
#include "grid/interaction/interaction.h"
#include "grid/view/render.h"

namespace tabulon {

void SelectCellMethod(REALcontrolInstance instance, int32_t column, int32_t row) {
    SetSelection(GridOf(instance), column, row, column, row);
}

void SelectRangeMethod(REALcontrolInstance instance, int32_t column, int32_t row, int32_t colEnd, int32_t rowEnd) {
    SetSelection(GridOf(instance), column, row, colEnd, rowEnd);
}

void EditCellMethod(REALcontrolInstance instance, int32_t column, int32_t row) {
    EditCell(GridOf(instance), column, row);
}

// Repaints the row of an existing cell.
void DrawCellMethod(REALcontrolInstance instance, int32_t x, int32_t y) { RedrawCell(GridOf(instance), x, y); }

void MoveSelectionRightMethod(REALcontrolInstance instance) { MoveSelectionRight(GridOf(instance)); }
void MoveSelectionLeftMethod(REALcontrolInstance instance) { MoveSelectionLeft(GridOf(instance)); }
void MoveSelectionUpMethod(REALcontrolInstance instance) { MoveSelectionUp(GridOf(instance)); }
void MoveSelectionDownMethod(REALcontrolInstance instance) { MoveSelectionDown(GridOf(instance)); }

}  // namespace tabulon
