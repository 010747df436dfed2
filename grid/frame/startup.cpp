// Start-up: the version gate, the spare words, the Windows routines, and the registrations in
// the host's order (the classes cells and rows refer to first, then the control).
#include "grid/frame/startup.h"

#include "grid/frame/control.h"
#include "grid/frame/windows_routines.h"
#include "grid/frame/wrappers.h"
#include "host/host_routines.h"

namespace tabulon {

void StartUp() {
    const double hostVersion = REALGetRBVersion();
    if (hostVersion < 5.0) {
        return;
    }
    PresetSpareWords(hostVersion);
    LoadWindowsRoutines();

    PluginRegisterClass(&PictureClass());
    PluginRegisterClass(&StyleClass());
    PluginRegisterClass(&CellClass());
    PluginRegisterClass(&RowClass());
    ClassRefs().cell = pluginObjectType("TabulonCell");
    ClassRefs().row = pluginObjectType("TabulonRow");
    ClassRefs().style = pluginObjectType("TabulonStyle");
    PluginRegisterClass(&ColumnClass());
    PluginRegisterClass(&MatrixClass());
    PluginRegisterControl(&TabulonControl());
}

}  // namespace tabulon
