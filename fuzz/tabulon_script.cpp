// tabulon scripts as anyone may write them, run against the grid with the effects plug-in at hand
// and files closed: nothing may crash, every failure is "error: line N: reason" for a line of the
// script (the status then 2), and every object, string, lock, handle and window is given back.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/check.h"
#include "runtime/runtime.h"
#include "tests/support/test_support.h"
#include "tools/tabulon/hosting.h"
#include "tools/tabulon/script.h"

namespace {

constexpr size_t kLines = 128;  // lines run per input; the rest is ignored

// The first kLines lines of the input.
std::string Script(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t end = 0;
    for (size_t line = 0; line < kLines && end < text.size(); ++line) {
        const size_t next = text.find('\n', end);
        end = next == std::string::npos ? text.size() : next + 1;
    }
    return text.substr(0, end);
}

// Digits then ": " then a reason at `at`; the number read into `number`.
bool NumberAndReason(const std::string& line, size_t at, uint64_t* number) {
    size_t digits = at;
    *number = 0;
    while (digits < line.size() && digits - at < 12 && line[digits] >= '0' && line[digits] <= '9') {
        *number = *number * 10 + uint64_t(line[digits++] - '0');
    }
    return digits > at && line.compare(digits, 2, ": ") == 0 && digits + 2 < line.size();
}

// What the script wrote on its error stream: "error: line N: reason" with N rising within the
// script's lines, "error: event NAME: reason" from a handler, each possibly followed by lines
// indented two spaces (a list of candidates). Returns whether any line failed.
bool CheckErrors(const std::string& err, size_t lines) {
    std::istringstream in(err);
    std::string line;
    uint64_t lastLine = 0;
    bool inError = false;
    bool lineFailed = false;
    while (std::getline(in, line)) {
        uint64_t number = 0;
        if (line.compare(0, 12, "error: line ") == 0) {
            Check(NumberAndReason(line, 12, &number), "an error names no line or gives no reason: " + line);
            Check(number > lastLine && number <= lines, "an error names a line out of order or past the end: " + line);
            lastLine = number;
            lineFailed = inError = true;
        } else if (line.compare(0, 13, "error: event ") == 0) {
            const size_t colon = line.find(": ", 13);
            Check(colon != std::string::npos && colon > 13 && colon + 2 < line.size(), "a handler's error says nothing: " + line);
            inError = true;
        } else {
            Check(inError && line.compare(0, 2, "  ") == 0 && line.size() > 2, "stray text on the error stream: " + line);
        }
    }
    return lineFailed;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tabulon_tool::PrepareSystem(true);
    std::string error;
    Check(tabulon_tool::LoadPlugins(&error), error);
    rt::Host::get().setPictureByteLimit(256 << 10);  // effects stay quick: larger results cannot be made
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rt::Host& host = rt::Host::get();
    tabulon_tool::PrepareSystem(true);
    const rt::test::LiveCounts before = rt::test::LiveCounts::now();
    const std::string script = Script(data, size);
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    const int status = tabulon_tool::RunScript(in, out, err, "Tabulon", tabulon_tool::ScriptFiles::Closed);
    size_t lines = 0;
    std::istringstream count(script);
    for (std::string line; std::getline(count, line);) ++lines;
    const bool failed = CheckErrors(err.str(), lines);
    Check(status == (failed ? 2 : 0), "the status " + std::to_string(status) + " does not match the errors:\n" + err.str());
    host.clearMessages();
    const std::string growth = rt::test::LiveCounts::now().growthSince(before);
    Check(growth.empty(), "left behind: " + growth);
    return 0;
}
