// tabulon --script: BASIC statements, prints, event handlers and a user's actions, one a line,
// run against one control hosted in a borderless window at the screen's origin.
#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace tabulon_tool {

// Whether a script may name files (`save PATH`, @path pictures): a script that is not the
// user's own, such as a fuzzer's, runs with them closed.
enum class ScriptFiles { Open, Closed };

// Runs the script against a new control of `className` (its bounds 10, 10, 410, 310). The
// print and event lines go to `out`, "error: line N: ..." to `err`. Returns 2 when any line
// failed (or no control could be made), else 0. The plug-ins are loaded and the system set.
int RunScript(std::istream& script, std::ostream& out, std::ostream& err, const std::string& className,
              ScriptFiles files = ScriptFiles::Open);

}  // namespace tabulon_tool
