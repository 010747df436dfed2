// BASIC values as clients build them and as a tool prints them.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "runtime/runtime.h"

namespace rt {
namespace {

// The shortest text that reads back to exactly `value` (fixed or exponent form, whichever is shorter).
std::string ExactDouble(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    char text[40];
    // Without a precision, to_chars picks the shortest text that reads back exactly. That is at
    // most 24 characters for a double, so 40 leave room, and no terminating zero is written.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Six payload bits go in each trailing byte and the rest in the lead byte: 0x20AC becomes E2 82
// AC. The caller must keep surrogates out, as they are not checked here.
void AppendUtf8(uint32_t code, std::string* out) {
    if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (code >> 6)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (code >> 12)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (code >> 18)));
        out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Little-endian UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::string& bytes) {
    std::string out;
    // An odd last byte is dropped.
    const size_t units = bytes.size() / 2;
    auto unit = [&](size_t i) {
        // Going through unsigned char stops bytes of 0x80 and above from being sign-extended into
        // the high bits.
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[2 * i])) |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8;
    };
    for (size_t i = 0; i < units; ++i) {
        const uint32_t first = unit(i);
        // The bounds test must come before unit(i + 1) is read. A pair D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600.
        if (first >= 0xD800 && first < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
            AppendUtf8(0x10000 + ((first - 0xD800) << 10) + (unit(i + 1) - 0xDC00), &out);
            // The low half has been used; without this step it would come out again as U+FFFD.
            ++i;
        } else if (first >= 0xD800 && first < 0xE000) {
            AppendUtf8(0xFFFD, &out);
        } else {
            AppendUtf8(first, &out);
        }
    }
    return out;
}

}  // namespace

Value Value::nil() { return Value(); }

Value Value::integerValue(int64_t v) {
    Value value;
    value.kind = Kind::Integer;
    value.integer = v;
    return value;
}

Value Value::hex(uint32_t v) {
    Value value;
    value.kind = Kind::Hex;
    // Widened from unsigned, so the stored integer is never negative.
    value.integer = v;
    return value;
}

Value Value::realValue(double v) {
    Value value;
    value.kind = Kind::Double;
    value.real = v;
    return value;
}

Value Value::boolean(bool v) {
    Value value;
    value.kind = Kind::Boolean;
    value.integer = v ? 1 : 0;
    return value;
}

Value Value::string(std::string v) {
    Value value;
    value.kind = Kind::String;
    value.text = std::move(v);
    return value;
}

Value Value::objectValue(ObjectRef v) {
    Value value;
    // Tested before the move below, which may empty `v`. An empty reference becomes nil, so
    // Kind::Object starts with a real object.
    value.kind = v ? Kind::Object : Kind::Nil;
    value.object = std::move(v);
    return value;
}

// The kind stays at its default, as in nil(); only the flag tells the two apart.
Value Value::byRefSlot() {
    Value value;
    value.byRef = true;
    return value;
}

std::string Value::toString() const {
    switch (kind) {
        case Kind::Nil:
            return "nil";
        case Kind::Integer:
            return std::to_string(integer);
        case Kind::Hex: {
            char text[16];
            // Six digits is a minimum: 255 prints as &h0000FF, while a value above 0xFFFFFF takes
            // up to eight. The longest text is 10 characters and its terminator.
            std::snprintf(text, sizeof text, "&h%06X", static_cast<unsigned>(integer & 0xFFFFFFFF));
            return text;
        }
        case Kind::Double:
            return ExactDouble(real);
        case Kind::Boolean:
            return integer != 0 ? "true" : "false";
        case Kind::String:
            // Only UTF-16 is converted; text in another encoding is returned byte for byte.
            return encoding == kREALEncodingUTF16 ? Utf16ToUtf8(text) : text;
        case Kind::Object: {
            // An object whose class name comes back empty prints as nil.
            const std::string name = Host::get().className(object.get());
            return name.empty() ? "nil" : "<" + name + ">";
        }
    }
    return "";
}

}  // namespace rt
