// Text for the grid: well-formed UTF-8 as a host string in little-endian UTF-16, the encoding
// the grid draws through DrawTextW.
#pragma once

#include <string_view>

#include "runtime/runtime.h"

namespace tabulon_tool {

rt::Value Utf16String(std::string_view utf8);

}  // namespace tabulon_tool
