// The control's behaviour callbacks and its two event instances, as the control's registration
// (grid/frame/control.cpp) lists them; each is defined by the part of the grid it belongs to.
#pragma once

#include <cstdint>

#include "host/plugin_abi.h"

namespace tabulon {

// Construction and destruction (grid/frame/).
void GridConstruct(REALcontrolInstance instance);
void GridDestruct(REALcontrolInstance instance);

// Open, paint, close, state changes and the wheel (the view's lifecycle).
void GridOpen(REALcontrolInstance instance);
void GridClose(REALcontrolInstance instance);
void GridRedraw(REALcontrolInstance instance, REALgraphics graphics);
void GridStateChanged(REALcontrolInstance instance, uint32_t changedField);
bool GridMouseWheel(REALcontrolInstance instance, int32_t x, int32_t y, int32_t delta);

// Mouse, keyboard and focus (grid/interaction/).
bool GridClick(REALcontrolInstance instance, int32_t x, int32_t y, int32_t modifiers);
void GridMouseDrag(REALcontrolInstance instance, int32_t x, int32_t y);
void GridMouseUp(REALcontrolInstance instance, int32_t x, int32_t y);
bool GridKeyDown(REALcontrolInstance instance, int32_t charCode, int32_t keyCode, int32_t modifiers);
void GridGainedFocus(REALcontrolInstance instance);
void GridLostFocus(REALcontrolInstance instance);
void GridMouseMove(REALcontrolInstance instance, int32_t x, int32_t y);  // control coordinates
void GridMouseExit(REALcontrolInstance instance);

}  // namespace tabulon
