// Host strings: counted byte strings with an encoding. Internal to the runtime; the plug-ins
// reach them through the string host routines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/plugin_abi.h"

namespace rt {

// A new string with one reference owned by the caller.
REALstring NewString(const std::string& bytes, uint32_t encoding);
// False (and nothing written) unless `string` is a live host string.
bool StringContents(REALstring string, std::string* bytes, uint32_t* encoding);
void RetainString(REALstring string);
void ReleaseString(REALstring string);  // freed at the last release; unknown pointers ignored
size_t LiveStringCount();

}  // namespace rt
