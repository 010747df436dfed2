// What each call of the effects plug-in does, its arguments with their ranges and units, and
// its error codes: the text of `vimo --help CALL`, and of the README's reference (`--help all`).
#pragma once

#include <string>
#include <vector>

namespace vimo {

struct CallHelp {
    const char* name;     // as registered, or a vimo form such as rect(...)
    const char* text;     // paragraphs separated by blank lines
};

// The conventions every call shares, then one entry per call, in the plug-in's families.
const char* ReferenceConventions();
const std::vector<CallHelp>& CallReference();

// The entry whose name matches `name` (case-insensitive, with or without a trailing "(...)"),
// or null.
const CallHelp* FindCallHelp(const std::string& name);

}  // namespace vimo
