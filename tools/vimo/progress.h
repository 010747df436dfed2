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

}  // namespace vimo
