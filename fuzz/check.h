// What a fuzz target does when what it checks does not hold: it says so, naming itself, and
// aborts, so that libFuzzer keeps the input that showed it.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

inline void Check(bool holds, const std::string& what) {
    if (!holds) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
        std::abort();
    }
}
