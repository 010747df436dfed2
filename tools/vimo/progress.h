// Progress of long calls on a terminal: once a call has run about a second, standard error shows
// which call of how many is running and the time so far, until it ends. Nothing on a pipe.
#pragma once

#include <cstddef>
#include <string>

namespace vimo {

class Progress {
public:
    explicit Progress(size_t calls);  // shows anything only when standard error is a terminal
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void begin(size_t index, const std::string& call);  // index from 0
    void end();                                          // clears the line if it was shown

private:
    bool terminal_;
    size_t calls_;
};

// The line's parts, shared by the timers of each system: the label of a call ("\rvimo: call 2
// of 5, CALL: ") copied into `label` (at most `capacity` bytes, the count returned), and the
// whole line with the seconds so far, made without allocating (a signal handler makes it).
size_t WriteProgressLabel(size_t index, size_t calls, const std::string& call, char* label, size_t capacity);
size_t WriteProgressLine(const char* label, size_t labelBytes, unsigned long long seconds, char* line);
constexpr size_t kProgressLabelBytes = 160;
constexpr size_t kProgressLineBytes = 200;  // a label, 20 digits and " s"

}  // namespace vimo
