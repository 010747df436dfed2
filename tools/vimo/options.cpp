// Reads vimo's command line into Options and checks what can be checked before anything runs.
#include "tools/vimo/options.h"

#include <algorithm>
#include <cctype>

namespace vimo {

const char* const kUsage =
    "usage: vimo [--depth 8|16|24|32] [--mask PATH] INPUT CALL [CALL ...] [-o OUTPUT] [--save-mask PATH]\n"
    "       vimo [--mask PATH] --capture [RECT] [CALL ...] -o OUTPUT [--save-mask PATH]\n"
    "       vimo --list\n"
    "Loads INPUT (BMP, PNG or JPEG), applies each CALL to the picture the previous one returned and\n"
    "saves the last picture to OUTPUT (.bmp or .png). A CALL is written as in BASIC:\n"
    "  'Vimo_AdjustRGB(rect(0, 0, 10, 10), 20, 0, -20)'   'rect(0, 0, 4, 3).Area()'   Vimo_BitDepth\n"
    "Arguments: integers, doubles, true/false, nil, &hRRGGBB, \"text\", rect(left, top, width, height),\n"
    "matrix(m00, m01, ..., m22), @picture-file, and ? for a ByRef argument (printed after the call).\n"
    "A call that returns no picture prints its result and leaves the picture as it was.\n"
    "--capture takes the desktop instead of INPUT, or the part of it a first argument\n"
    "rect(left, top, width, height) covers, clipped to the desktop.\n"
    "Options: --plugin PATH loads the plug-in from PATH; --list prints every registered declaration.\n";

namespace {

bool HasExtension(const std::string& path, const std::string& extension) {
    if (path.size() <= extension.size()) return false;
    return std::equal(extension.begin(), extension.end(), path.end() - static_cast<std::ptrdiff_t>(extension.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options* out, std::string* error) {
    Options options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--list") {
            options.list = true;
            continue;
        }
        if (arg == "--capture") {
            options.capture = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        std::string* value = nullptr;
        std::string depth;
        if (arg == "--depth") value = &depth;
        else if (arg == "--mask") value = &options.mask;
        else if (arg == "-o") value = &options.output;
        else if (arg == "--save-mask") value = &options.saveMask;
        else if (arg == "--plugin") value = &options.plugin;
        else if (arg.size() > 1 && arg[0] == '-') {
            *error = "unknown option " + arg;
            return false;
        }
        if (!value) {
            positional.push_back(arg);
            continue;
        }
        if (i + 1 == args.size() || args[i + 1].empty()) {
            *error = arg + " needs a value";
            return false;
        }
        *value = args[++i];
        if (value == &depth) {
            if (depth != "8" && depth != "16" && depth != "24" && depth != "32") {
                *error = "--depth must be 8, 16, 24 or 32, not " + depth;
                return false;
            }
            options.depth = std::stoi(depth);
        }
    }
    if (options.help || options.list) {
        *out = options;
        return true;
    }
    if (options.capture) {
        options.calls = positional;
        if (options.output.empty()) {
            *error = "--capture makes a picture: name the output with -o";
            return false;
        }
    } else if (positional.size() < 2) {
        *error = positional.empty() ? "no input picture given" : "no call given";
        return false;
    } else {
        options.input = positional[0];
        options.calls.assign(positional.begin() + 1, positional.end());
    }
    if (!options.output.empty() && !HasExtension(options.output, ".bmp") && !HasExtension(options.output, ".png")) {
        *error = "-o " + options.output + ": the output must end in .bmp or .png";
        return false;
    }
    if (!options.saveMask.empty() && !HasExtension(options.saveMask, ".bmp")) {
        *error = "--save-mask " + options.saveMask + ": the mask is saved as a BMP and must end in .bmp";
        return false;
    }
    *out = options;
    return true;
}

}  // namespace vimo
