// The Tabulon control's definition: its events, event instances and behaviour callbacks, the
// record that holds them with the property and method tables, and the way from an instance
// to its GridState.
#include "grid/frame/control.h"

#include <iterator>

#include "grid/frame/callbacks.h"
#include "grid/frame/routine.h"
#include "host/c_edge.h"
#include "host/host_routines.h"

namespace tabulon {

namespace {

// In slot order (GridEvent).
REALevent kEvents[kGridEventCount] = {
    {"SelectionChanged(x As Integer,y As Integer)"},
    {"ColumnHeaderClick(Column as Integer)"},
    {"CornerBtnClick"},
    {"RenderCornerBtn(Left as Integer,Top as Integer,Right as Integer,Bottom as Integer, isDown as Boolean)"},
    {"MouseDown(x as Integer,y as Integer) as Boolean"},
    {"MouseUp(x as Integer,y as Integer)"},
    {"OnEditCell(x as Integer, y as Integer,cellLeft as Integer,cellTop as Integer,cellWidth as Integer,"
     "cellHeight as Integer,xCord as Integer,yCord as Integer)"},
    {"CellDblClick(CellX as Integer, CellY as Integer,x as Integer,y as Integer)"},
    {"OnVScoll"},
    {"OnHScoll"},
    {"MouseDrag(x as Integer,y as Integer) as Boolean"},
    {"GotFocus"},
    {"LostFocus"},
    {"KeyDown(charCode as Integer, keyCode as Integer, modifiers as Integer) as Boolean"},
    {"ControlCreated"},
    {"MouseExit"},
    {"MouseMove(x as Integer,y as Integer)"},
    {"CellAction(CellX as Integer, CellY as Integer)"},
    {"ControlResized"},
};

REALcontrolBehaviour kBehaviour = {
    CallbackEdge<GridConstruct>,        // constructor
    CallbackEdge<GridDestruct>,         // destructor
    CallbackEdge<GridOpen>,             // open
    CallbackEdge<GridClose>,            // close
    CallbackEdge<GridRedraw>,           // redraw
    CallbackEdge<GridClick>,            // click
    CallbackEdge<GridMouseDrag>,        // mouse drag
    CallbackEdge<GridMouseUp>,          // mouse up
    CallbackEdge<GridKeyDown>,          // key down
    CallbackEdge<GridMouseWheel>,       // mouse wheel
    CallbackEdge<GridGainedFocus>,      // gained focus
    CallbackEdge<GridLostFocus>,        // lost focus
    CallbackEdge<GridStateChanged>,     // state changed
};

// Host events the control handles itself: hot header tracking, then the BASIC events.
REALeventInstance kEventInstances[] = {
    {"MouseMove", Routine<GridMouseMove>()},
    {"MouseExit", Routine<GridMouseExit>()},
};

REALcontrol MakeDefinition() {
    REALcontrol control{};
    control.version = 5;
    control.name = "Tabulon";
    control.dataSize = sizeof(GridState);
    control.flags = 0x41;
    control.toolbarPicture = 169;
    control.toolbarDownPicture = 170;
    control.defaultWidth = 150;
    control.defaultHeight = 100;
    control.properties = ControlProperties().data();
    control.propertyCount = static_cast<uint32_t>(ControlProperties().size());
    control.methods = ControlMethods().data();
    control.methodCount = static_cast<uint32_t>(ControlMethods().size());
    control.events = kEvents;
    control.eventCount = kGridEventCount;
    control.behaviour = &kBehaviour;
    control.eventInstances = kEventInstances;
    control.eventInstanceCount = static_cast<uint32_t>(std::size(kEventInstances));
    return control;
}

}  // namespace

REALcontrol& TabulonControl() {
    static REALcontrol control = MakeDefinition();
    return control;
}

void PresetSpareWords(double hostVersion) {
    REALcontrol& control = TabulonControl();
    const bool before55 = hostVersion < 5.5;
    control.spare[0] = before55 ? 28 : 24;
    control.spare[1] = before55 ? 108 : 104;
}

bool HandlersAtConstruction() { return REALGetRBVersion() < 5.5; }

GridState* GridOf(REALcontrolInstance instance) { return REALInstanceData<GridState>(instance, TabulonControl()); }

void FetchEventHandlers(GridState* grid) {
    for (int32_t i = 0; i < kGridEventCount; ++i) {
        grid->events[i] = GetEventInstance(grid->instance, &kEvents[i]);
    }
}

}  // namespace tabulon
