// SHA-256 of a byte string as 64 lower-case hex digits: how a case's pictures are told apart
// when they are too large to print.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vimo {

std::string Sha256Hex(const uint8_t* bytes, size_t count);

}  // namespace vimo
