// The Tabulon control's registration record and what the rest of the grid asks of it: the
// event handlers fetched into a grid's slots, the property and method tables it is made of.
#pragma once

#include <cstdint>
#include <span>

#include "grid/view/grid_state.h"
#include "host/plugin_abi.h"

namespace tabulon {

// The record registered with the host; the host writes the data offset into it.
REALcontrol& TabulonControl();
// The two spare words other plug-ins read: 28 and 108 on hosts before 5.5, 24 and 104 from 5.5.
void PresetSpareWords(double hostVersion);
// Hosts before 5.5 hand out event handlers at construction, later ones at open.
bool HandlersAtConstruction();

// Fills every event slot with the handler BASIC code gave (null where it gave none). The
// constructor calls it before 5.5; the open step from 5.5.
void FetchEventHandlers(GridState* grid);

// The control's tables, in registration order.
std::span<REALproperty> ControlProperties();
std::span<REALmethodDefinition> ControlMethods();

// Routines the method table and GridApiTable share (the instance first, as the host calls them).
REALstring GetCellText(REALcontrolInstance instance, int32_t x, int32_t y);
void SetCellText(REALcontrolInstance instance, int32_t x, int32_t y, REALstring value);
void AppendTextRow(REALcontrolInstance instance, REALstring value);
void InsertTextRow(REALcontrolInstance instance, int32_t where, REALstring value);
void RemoveOneRow(REALcontrolInstance instance, int32_t where);
void RemoveRows(REALcontrolInstance instance, int32_t where, int32_t count);
void InsertCol(REALcontrolInstance instance, int32_t where, REALstring label);
void RemoveCol(REALcontrolInstance instance, int32_t where);
void SwapRows(REALcontrolInstance instance, int32_t rowA, int32_t rowB);

// Property accessors GridApiTable hands out too: getter(instance, param), setter(instance, param, value).
void SetLockDrawing(REALcontrolInstance instance, intptr_t param, bool value);
int32_t GetRows(REALcontrolInstance instance, intptr_t param);
void SetRows(REALcontrolInstance instance, intptr_t param, int32_t value);
int32_t GetCols(REALcontrolInstance instance, intptr_t param);
void SetCols(REALcontrolInstance instance, intptr_t param, int32_t value);
bool GetSortedBackwardsFlag(REALcontrolInstance instance, intptr_t param);
void SetSortedBackwardsFlag(REALcontrolInstance instance, intptr_t param, bool value);

// The interface header's accessor: entry `index` of GridApiTable, null outside 0..16.
REALproc ApiAccessor(int32_t index);

}  // namespace tabulon
