// UTF-8 decoded code point by code point into UTF-16 units, surrogate pairs above U+FFFF.
#include "tools/tabulon/host_text.h"

#include <cstdint>

namespace tabulon_tool {
namespace {

// The low byte goes first whatever the machine's byte order, so U+20AC is stored as AC 20.
void AppendUnit(uint32_t unit, std::string* out) {
    out->push_back(static_cast<char>(unit & 0xFF));
    out->push_back(static_cast<char>(unit >> 8));
}

}  // namespace

rt::Value Utf16String(std::string_view utf8) {
    std::string bytes;
    // Two output bytes per input byte is the upper bound: one-byte text doubles, and longer
    // sequences give no more than that.
    bytes.reserve(utf8.size() * 2);
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        uint32_t code = p[i];
        size_t length = 1;
        if (code >= 0xF0) {
            code &= 0x07;
            length = 4;
        } else if (code >= 0xE0) {
            code &= 0x0F;
            length = 3;
        } else if (code >= 0xC0) {
            code &= 0x1F;
            length = 2;
        }
        // The bound on i + k keeps a sequence cut off by the end of the text from being read past
        // it.
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            code = code << 6 | (p[i + k] & 0x3F);
        }
        i += length;
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600 here; its top bits 0x3D give 0xD83D and its low ten bits 0x200
            // give 0xDE00.
            code -= 0x10000;
            AppendUnit(0xD800 | code >> 10, &bytes);
            AppendUnit(0xDC00 | (code & 0x3FF), &bytes);
        } else {
            AppendUnit(code, &bytes);
        }
    }
    rt::Value value = rt::Value::string(std::move(bytes));
    value.encoding = kREALEncodingUTF16;
    return value;
}

}  // namespace tabulon_tool
