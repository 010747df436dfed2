// The plug-in's start-up once its resolver is kept and its interface version announced.
#pragma once

namespace tabulon {

// Nothing below host 5.0. Otherwise presets the control's spare words for the host's version,
// loads the Windows routines, registers the companion classes and the control in their order
// and fetches the class references the grid makes wrappers from.
void StartUp();

}  // namespace tabulon
