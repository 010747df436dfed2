// tabulon: shows a CSV file in the grid (a live window, or a PNG with --png), or runs a BASIC
// script against one hosted grid (--script).
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "tools/tabulon/hosting.h"
#include "tools/tabulon/script.h"
#include "tools/tabulon/viewer.h"

namespace {

constexpr const char* kUsage =
    "usage: tabulon FILE.csv [--png OUT.png] [--size WxH] [--no-visual-styles]\n"
    "       tabulon --script FILE [--no-visual-styles]\n"
    "  FILE.csv          shown in a live window (X11); the first row holds the column captions\n"
    "  --png OUT.png     draw the grid into a picture instead\n"
    "  --size WxH        the window's or picture's size (default 800x500)\n"
    "  --script FILE     run a script: BASIC statements, print, on EVENT and a user's actions\n"
    "  --no-visual-styles  the look without visual styles (no theme opens)\n";

// Returns the exit status so that callers can report and leave in one statement; errors in the
// arguments all end with status 2.
int Usage(const std::string& message) {
    std::cerr << "tabulon: " << message << "\n" << kUsage;
    return 2;
}

// Takes digits, one lower-case x, digits: "800x500" splits at x = 3. A missing number on either
// side is refused. The outputs may already be overwritten when the range check at the end fails.
bool ParseSize(const std::string& text, int32_t* width, int32_t* height) {
    const size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
    // Position x alone is exempt from the digit test, so a second x, a sign or a space is refused.
    for (size_t i = 0; i < text.size(); ++i) {
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    }
    // Five digits at most on each side keep std::stoi within int, so it cannot throw; 99999 passes
    // here and falls to the range check below.
    if (x > 5 || text.size() - x - 1 > 5) return false;
    *width = std::stoi(text.substr(0, x));
    *height = std::stoi(text.substr(x + 1));
    return *width >= 1 && *width <= 16384 && *height >= 1 && *height <= 16384;
}

int RunScriptFile(const std::string& path, bool visualStyles) {
    std::ifstream script(path, std::ios::binary);
    if (!script) return Usage("cannot read the script " + path);
    tabulon_tool::PrepareSystem(true, visualStyles);
    std::string error;
    if (!tabulon_tool::LoadPlugins(&error)) {
        std::cerr << "tabulon: " << error << "\n";
        return 2;
    }
    // Runtime messages go to stderr, which keeps stdout for what the script prints and the events
    // it shows.
    rt::Host::get().setMessageSink([](const std::string& message) { std::cerr << message << "\n"; });
    return tabulon_tool::RunScript(script, std::cout, std::cerr, "Tabulon");
}

// Reads the arguments left to right, then picks the mode. A repeated option overwrites its earlier
// value, while a second file name is an error.
int Main(const std::vector<std::string>& args) {
    tabulon_tool::ViewerOptions viewer;
    std::string script;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--no-visual-styles") {
            viewer.visualStyles = false;
        } else if (arg == "--script" || arg == "--png" || arg == "--size") {
            if (!hasValue) return Usage(arg + " needs a value");
            // The value is consumed here whatever it looks like, so one that begins with a dash is
            // not taken for an option.
            const std::string& value = args[++i];
            if (arg == "--script") {
                script = value;
            } else if (arg == "--png") {
                viewer.png = value;
            } else if (!ParseSize(value, &viewer.width, &viewer.height)) {
                return Usage("--size takes WIDTHxHEIGHT, each 1 to 16384, not " + value);
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage("unknown option " + arg);
        } else if (viewer.file.empty()) {
            // A lone "-" also comes here, since the option test above wants more than one
            // character; it counts as a file name.
            viewer.file = arg;
        } else {
            return Usage("one CSV file at a time");
        }
    }
    // Conflicts are checked after the loop so that the order of the arguments does not matter.
    if (!script.empty()) {
        if (!viewer.file.empty() || !viewer.png.empty()) return Usage("--script runs without a CSV file or --png");
        return RunScriptFile(script, viewer.visualStyles);
    }
    if (viewer.file.empty()) return Usage("name a CSV file or a --script");
#ifdef _WIN32
    // All arguments are still parsed on Windows, so mistakes in them are reported before this
    // refusal, and --script has already returned above.
    return Usage("this build runs scripts only: the CSV viewer shows its window on X11");
#else
    return tabulon_tool::RunViewer(viewer);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // The program's own name is left out, so args[0] in Main is the first real argument.
    const int status = Main(std::vector<std::string>(argv + 1, argv + argc));
    std::cout.flush();
    return status;
}
