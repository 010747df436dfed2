// vimo --cases: runs a file of cases (one call each, on pictures made from seeds) in one process
// and prints one line per case with everything the call gave back, so two builds can be compared.
#pragma once

#include <istream>
#include <ostream>

namespace vimo {

// Each line "ID CALL" ('#' begins a comment), run with LastError 0 before it; returns the exit status (2 when a line cannot be
// read as a case at all; a case that fails or is refused is an outcome, printed like the others).
int RunCases(std::istream& cases, std::ostream& out);

}  // namespace vimo
