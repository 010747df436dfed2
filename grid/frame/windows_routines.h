// The Windows routines the grid takes from "User32.dll" and "UxTheme.dll" at run time, by the
// Windows version the system reports.
#pragma once

namespace tabulon {

// Fills the routines of System(): the wide window-long routines and DrawTextW on the NT family
// (the ANSI window-long routines and no DrawTextW elsewhere); the theme routines only on NT 5.1
// or later. The theme handles start again from none.
void LoadWindowsRoutines();

}  // namespace tabulon
