// GridApiTable: the routines another plug-in reaches through a grid's interface header
// (apiAccessor), each taking the control instance first.
#include <iterator>

#include "grid/frame/control.h"
#include "grid/frame/routine.h"

namespace tabulon {

namespace {

MatrixData* GetMatrix(REALcontrolInstance instance) { return GridOf(instance)->matrix; }

const REALproc kGridApiTable[] = {
    Routine<GetMatrix>(),
    Routine<GetCellText>(),
    Routine<SetCellText>(),
    Routine<AppendTextRow>(),
    Routine<InsertTextRow>(),
    Routine<RemoveOneRow>(),
    Routine<RemoveRows>(),
    Routine<InsertCol>(),
    Routine<RemoveCol>(),
    Routine<SetLockDrawing>(),
    Routine<SwapRows>(),
    Routine<GetRows>(),
    Routine<SetRows>(),
    Routine<GetCols>(),
    Routine<SetCols>(),
    Routine<GetSortedBackwardsFlag>(),
    Routine<SetSortedBackwardsFlag>(),
};
static_assert(std::size(kGridApiTable) == 17);

}  // namespace

REALproc ApiAccessor(int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(std::size(kGridApiTable)) ? kGridApiTable[index] : nullptr;
}

}  // namespace tabulon
