// The command line of vimo: the input, the calls in order, and the options around them.
#pragma once

#include <string>
#include <vector>

namespace vimo {

struct Options {
    int depth = 24;              // PNG and JPEG load to this; 8 keeps indexed and grey pictures
    std::string input;
    bool capture = false;        // --capture: the desktop is the input; calls[0] may be its rect(...)
    std::vector<std::string> calls;
    std::string mask;            // --mask: the input picture's own mask
    std::string output;          // -o: .bmp or .png
    std::string saveMask;        // --save-mask: the last picture's mask, as a .bmp
    std::string plugin;          // --plugin: overrides where the plug-in is found
    bool list = false;           // --list: print the registered declarations
    bool help = false;
};

// False with a message when the command line is not one vimo can run.
bool ParseOptions(const std::vector<std::string>& args, Options* out, std::string* error);

extern const char* const kUsage;

}  // namespace vimo
