// Reads vimo's command line into Options and checks what can be checked before anything runs:
// every option at most once, values in range, output formats known.
#include "tools/vimo/options.h"

#include <cctype>
#include <limits>
#include <map>

#include "runtime/image_files.h"

namespace vimo {

// Turns the argument list into a filled Options, or into a one-line message saying why it cannot.
// ParseOptions walks the words once, sorting them into options and positional words, then checks
// the values and how they fit together. It works on a local Options and copies it to the caller
// only on success, so a failed parse leaves the caller's struct as it was. Depth, quality and
// memory size are kept as text during the walk and converted afterwards, by ParseInteger and
// ParseByteSize among others.
const char* const kVersion = "vimo 1.0 (VimoEffects for REALbasic 5, run on its own host)";

const char* const kUsage =
    "usage: vimo [OPTIONS] INPUT [CALL ...] [-o OUTPUT]\n"
    "       vimo [OPTIONS] --capture [RECT] [CALL ...] [-o OUTPUT]\n"
    "       vimo --list [PATTERN] | --help [CALL | all] | --version\n"
    "\n"
    "Loads INPUT (BMP, PNG or JPEG; - reads standard input), applies each CALL to the picture the\n"
    "previous one returned and saves the last picture to OUTPUT (.bmp, .png or .jpg; - writes PNG\n"
    "to standard output, bmp:- png:- jpg:- choose the format). With no CALL it converts INPUT.\n"
    "A CALL is written as in BASIC:\n"
    "  'Vimo_AdjustRGB(rect(0, 0, 10, 10), 20, 0, -20)'   'rect(0, 0, 4, 3).Area()'   Vimo_BitDepth\n"
    "Arguments: integers, doubles, true/false, nil, &hRRGGBB, \"text\", rect(left, top, width, height),\n"
    "matrix(m00, m01, ..., m22), @picture-file, and ? for a ByRef argument (printed after the call).\n"
    "A call that returns no picture prints its result and leaves the picture as it was; a call that\n"
    "fails prints 'error CODE: MESSAGE' and vimo exits with status 1 (2: a command vimo cannot run).\n"
    "\n"
    "Pictures: a BMP loads as it is stored (RLE, bit fields, OS/2 and top-down files are decoded);\n"
    "PNG and JPEG load at 24 bits. A PNG's alpha becomes the picture's mask, 0 opaque and 255\n"
    "transparent, and PNG output writes the mask back as alpha. A call on an indexed or grey\n"
    "picture returns a 16-bit (5-5-5) one: white 255 becomes 248.\n"
    "\n"
    "Options:\n"
    "  --depth 8|16|24|32   load INPUT at this depth, a BMP converted (8: indexed and grey only);\n"
    "                       @pictures: PNG and JPEG at this depth, BMP as stored\n"
    "  --mask PATH          the input picture's own mask (0 opaque, 255 transparent), over a PNG's alpha\n"
    "  --save-mask PATH     save the last picture's mask\n"
    "  --quality N          JPEG output quality, 1..100 (90)\n"
    "  --memory-limit SIZE  bytes of pixel data a picture may take (K, M, G: powers of 1024; 1G);\n"
    "                       all pictures kept at once may take four times as much\n"
    "  --capture [RECT]     capture the desktop, or the part rect(left, top, width, height) covers\n"
    "  --plugin PATH        load the plug-in from PATH\n"
    "  --list [PATTERN]     print the registered declarations (those containing PATTERN)\n"
    "  --help [CALL|all]    explain a call, its arguments and its error codes (all: every call)\n"
    "  --version            print the version\n"
    "  --cases FILE         run each line \"ID CALL\" of FILE on pictures made by pic(depth, width,\n"
    "                       height, seed) and print one line of its outputs (for comparing builds)\n";

namespace {

constexpr int kDefaultQuality = 90;

// Returns false so that a check can store its message and leave the parser in one return
// statement.
bool Fail(std::string* error, const std::string& message) {
    *error = message;
    return false;
}

// The output's format: by extension, or "-" and FORMAT:- for standard output.
bool KnownOutput(const std::string& path) {
    // The standard-output names are matched whole, since they carry no file extension for
    // FormatOfPath to judge.
    if (path == "-" || path == "bmp:-" || path == "png:-" || path == "jpg:-" || path == "jpeg:-") return true;
    return rt::FormatOfPath(path) != rt::ImageFormat::None;
}

// A bare "-" is kept out because it writes PNG, so --quality is refused with "-o -" but accepted
// with "-o jpg:-".
bool JpegOutput(const std::string& path) {
    return path == "jpg:-" || path == "jpeg:-" || (path != "-" && rt::FormatOfPath(path) == rt::ImageFormat::Jpeg);
}

// Writes the value before the range test, so after a false return it may hold a number out of
// range: "101" with limits 1 and 100 stores 101 and fails.
bool ParseInteger(const std::string& text, int low, int high, int* value) {
    // Four digits at most, so the number is 9999 or less and std::stoi cannot throw for overflow.
    if (text.empty() || text.size() > 4) return false;
    for (char c : text) {
        // The cast matters because std::isdigit is undefined for negative values, which a plain
        // char can hold. A sign counts as a non-digit, so "-5" and "+5" fail.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    *value = std::stoi(text);
    return *value >= low && *value <= high;
}

}  // namespace

bool ParseByteSize(const std::string& text, uint64_t* bytes) {
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    // Fifteen digits stay below 10^15, which fits 64 bits, so std::stoull below cannot throw.
    if (digits == 0 || digits > 15) return false;
    // Whatever follows the digits must be a whole key of the table: "500M" leaves "M", while "1GB"
    // leaves "GB" and is refused, as is "1.5G" with ".5G".
    const std::string unit = text.substr(digits);
    static const std::map<std::string, int> shifts = {{"", 0}, {"K", 10}, {"M", 20}, {"G", 30}, {"k", 10},
                                                      {"m", 20}, {"g", 30}};
    const auto shift = shifts.find(unit);
    if (shift == shifts.end()) return false;
    const uint64_t number = std::stoull(text.substr(0, digits));
    // Comparing with the maximum shifted right finds an overflow before the left shift could lose
    // bits. For G the largest number is 17179869183 (2^34 - 1); "500M" gives 500 x 1048576 =
    // 524288000. Zero is refused because memoryLimit uses 0 for the host's own limit.
    if (number == 0 || number > (std::numeric_limits<uint64_t>::max() >> shift->second)) return false;
    *bytes = number << shift->second;
    return true;
}

bool ParseOptions(const std::vector<std::string>& args, Options* out, std::string* error) {
    Options options;
    std::vector<std::string> positional;
    std::map<std::string, bool> seen;
    // Empty means not given, which holds because an empty value is refused during the walk.
    std::string depth, quality, memory;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is positional, as it names standard input, and so is a word such as "-5" with
        // a digit after the dash.
        const bool option = arg.size() > 1 && arg[0] == '-' && !std::isdigit(static_cast<unsigned char>(arg[1]));
        if (!option) {
            positional.push_back(arg);
            continue;
        }
        if (seen[arg]) return Fail(error, arg + " is given twice");
        seen[arg] = true;
        // --list and --help take the next word when it is not an option.
        std::string* optional = arg == "--list" ? &options.listPattern : arg == "--help" || arg == "-h" ? &options.helpCall : nullptr;
        if (optional != nullptr) {
            (arg == "--list" ? options.list : options.help) = true;
            // The word after --list or --help is taken even if it was meant as the input, so
            // "--list Adjust" sets listPattern to "Adjust".
            if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') *optional = args[++i];
            continue;
        }
        // --capture takes no value here: a rect(...) after it stays positional and so can become
        // calls[0].
        if (arg == "--capture" || arg == "--version") {
            (arg == "--capture" ? options.capture : options.version) = true;
            continue;
        }
        // Picks where the next word goes: paths straight into options, values still to be checked
        // into the local strings.
        std::string* value = arg == "--depth"          ? &depth
                             : arg == "--mask"         ? &options.mask
                             : arg == "-o"             ? &options.output
                             : arg == "--save-mask"    ? &options.saveMask
                             : arg == "--plugin"       ? &options.plugin
                             : arg == "--quality"      ? &quality
                             : arg == "--memory-limit" ? &memory
                             : arg == "--cases"        ? &options.cases
                                                       : nullptr;
        if (value == nullptr) return Fail(error, "unknown option " + arg);
        // The end test must come first, or args[i + 1] would read past the vector. A value may
        // begin with a dash, which is what lets "-o -" work.
        if (i + 1 == args.size() || args[i + 1].empty()) return Fail(error, arg + " needs a value");
        *value = args[++i];
    }
    // These modes need no input picture, so they leave before the checks below; a --depth,
    // --quality or --memory-limit given with them is neither checked nor stored.
    if (options.help || options.list || options.version || !options.cases.empty()) {
        *out = options;
        return true;
    }
    if (!depth.empty()) {
        // Only these exact spellings pass, so std::stoi cannot fail, and "08" is refused.
        if (depth != "8" && depth != "16" && depth != "24" && depth != "32") {
            return Fail(error, "--depth must be 8, 16, 24 or 32, not " + depth);
        }
        options.depth = std::stoi(depth);
    }
    if (!quality.empty() && !ParseInteger(quality, 1, 100, &options.quality)) {
        return Fail(error, "--quality must be 1 to 100, not " + quality);
    }
    if (!memory.empty() && !ParseByteSize(memory, &options.memoryLimit)) {
        return Fail(error, "--memory-limit takes a size in bytes such as 2G or 500M, not " + memory);
    }
    if (options.capture) {
        // The desktop is the input, so no positional word is taken as a path.
        options.calls = positional;
    } else if (positional.empty()) {
        return Fail(error, "no input picture given");
    } else {
        options.input = positional[0];
        options.calls.assign(positional.begin() + 1, positional.end());
        if (options.calls.empty() && options.output.empty()) {
            return Fail(error, "nothing to do: give a CALL, or -o OUTPUT to convert " + options.input);
        }
    }
    if (!options.output.empty() && !KnownOutput(options.output)) {
        return Fail(error, "-o " + options.output + ": the output must end in .bmp, .png or .jpg (or be -)");
    }
    if (!options.saveMask.empty() && !KnownOutput(options.saveMask)) {
        return Fail(error, "--save-mask " + options.saveMask + ": the mask must end in .bmp, .png or .jpg (or be -)");
    }
    // Both are empty when neither was given, hence the second test. The names are compared as
    // text.
    if (options.output == options.saveMask && !options.output.empty()) {
        return Fail(error, "-o and --save-mask name the same file " + options.output);
    }
    if (!quality.empty() && !JpegOutput(options.output)) {
        return Fail(error, "--quality is for JPEG output; -o names no .jpg file");
    }
    // 0 can only mean not given, since the accepted range starts at 1. The default comes after the
    // --quality check, which goes by the option's text.
    if (options.quality == 0) options.quality = kDefaultQuality;
    *out = options;
    return true;
}

}  // namespace vimo
