// The progress line's text, the same on every system: the call's label, then the seconds it
// has run so far.
#include <cstring>

#include "tools/vimo/progress.h"

namespace vimo {

size_t WriteProgressLabel(size_t index, size_t calls, const std::string& call, char* label, size_t capacity) {
    const std::string text = call.size() > 60 ? call.substr(0, 57) + "..." : call;
    const std::string line = "\rvimo: call " + std::to_string(index + 1) + " of " + std::to_string(calls) + ", " + text + ": ";
    const size_t bytes = line.size() < capacity ? line.size() : capacity;
    std::memcpy(label, line.data(), bytes);
    return bytes;
}

size_t WriteProgressLine(const char* label, size_t labelBytes, unsigned long long seconds, char* line) {
    std::memcpy(line, label, labelBytes);
    size_t at = labelBytes;
    char digits[24];
    size_t count = 0;
    do {
        digits[count++] = char('0' + seconds % 10);
        seconds /= 10;
    } while (seconds > 0 && count < sizeof digits);
    while (count > 0) line[at++] = digits[--count];
    line[at++] = ' ';
    line[at++] = 's';
    return at;
}

}  // namespace vimo
