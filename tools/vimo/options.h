// The command line of vimo: the input, the calls in order, and the options around them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vimo {

struct Options {
    int depth = 0;               // --depth: 0 when not given (BMP as it is, PNG and JPEG at 24)
    int quality = 0;             // --quality: JPEG output, 0 when not given (90)
    std::string input;           // a path, or "-" for standard input
    bool capture = false;        // --capture: the desktop is the input; calls[0] may be its rect(...)
    std::vector<std::string> calls;
    std::string mask;            // --mask: the input picture's own mask
    std::string output;          // -o: .bmp, .png or .jpg; "-" (PNG) or bmp:-, png:-, jpg:- for standard output
    std::string saveMask;        // --save-mask: the last picture's mask
    std::string plugin;          // --plugin: overrides where the plug-in is found
    uint64_t memoryLimit = 0;    // --memory-limit: bytes of pixel data a picture may have, 0: the host's
    bool list = false;           // --list [PATTERN]: print the registered declarations
    std::string listPattern;
    bool help = false;           // --help [CALL]
    std::string helpCall;
    bool version = false;
    std::string cases;           // --cases FILE: run the file's cases, one line of outputs each
};

// False with a one-line message when the command line is not one vimo can run.
bool ParseOptions(const std::vector<std::string>& args, Options* out, std::string* error);

// A size in bytes with an optional K, M or G (powers of 1024); false when it is not one.
bool ParseByteSize(const std::string& text, uint64_t* bytes);

extern const char* const kUsage;
extern const char* const kVersion;

}  // namespace vimo
