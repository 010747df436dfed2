// Host strings and their routines: building, counting, contents, encoding, and StringStr's
// decimal text of a double as BASIC's Str writes it.
#include "runtime/strings.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "runtime/number_text.h"
#include "runtime/routines.h"

namespace rt {
namespace {

// The object's own address serves as the REALstring handle. The reference count starts at one, for
// the caller of NewString.
struct StringObject {
    std::string bytes;
    uint32_t encoding = kREALEncodingUTF8;
    int64_t references = 1;
};

std::unordered_map<const void*, std::unique_ptr<StringObject>>& LiveStrings() {
    // Never deleted, so a string released while static objects are being destroyed still finds the
    // table.
    static auto* live = new std::unordered_map<const void*, std::unique_ptr<StringObject>>;  // as objects
    return *live;
}

// Compares only the pointer's value, so a null or unknown handle gives nullptr without being read
// through.
StringObject* Find(REALstring string) {
    auto found = LiveStrings().find(string);
    return found == LiveStrings().end() ? nullptr : found->second.get();
}

// Integral values print without decimals; others with seven significant digits, as Str does.
std::string DecimalText(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    // Whole values of 1e15 and above go to SignificantText instead: 123456789012 prints in full,
    // 1e15 does not take this path.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        // Negative zero equals 0.0 too, so it is swapped for plain zero and cannot print a minus
        // sign.
        return FixedText(value == 0.0 ? 0.0 : value, 0);
    }
    return SignificantText(value, 7);
}

}  // namespace

// Null bytes or a negative length give the empty string.
REALstring served::REALBuildString(const char* bytes, int32_t length) {
    if (bytes == nullptr || length <= 0) {
        return NewString(std::string(), kREALEncodingUTF8);
    }
    // The length is passed on, so zero bytes inside the text are kept.
    return NewString(std::string(bytes, static_cast<size_t>(length)), kREALEncodingUTF8);
}

// Locking is only reference counting: each lock needs its own unlock.
void served::REALLockString(REALstring string) { RetainString(string); }

void served::REALUnlockString(REALstring string) { ReleaseString(string); }

REALstring served::StringStr(double value) { return NewString(DecimalText(value), kREALEncodingUTF8); }

// The pointer leads into the string's own storage and dies with its last release. The count leaves
// out the terminating zero.
const char* served::REALGetStringContents(REALstring string, size_t* byteCount) {
    StringObject* object = Find(string);
    if (byteCount != nullptr) {
        *byteCount = object == nullptr ? 0 : object->bytes.size();
    }
    return object == nullptr ? nullptr : object->bytes.c_str();
}

uint32_t served::REALGetStringEncoding(REALstring string) {
    StringObject* object = Find(string);
    return object == nullptr ? 0 : object->encoding;
}

REALstring NewString(const std::string& bytes, uint32_t encoding) {
    auto object = std::make_unique<StringObject>();
    object->bytes = bytes;
    object->encoding = encoding;
    auto* handle = reinterpret_cast<REALstring>(object.get());
    // The handle was taken before this move, which leaves `object` null; from here the table owns
    // the string.
    LiveStrings()[handle] = std::move(object);
    return handle;
}

bool StringContents(REALstring string, std::string* bytes, uint32_t* encoding) {
    StringObject* object = Find(string);
    if (object == nullptr) {
        return false;
    }
    *bytes = object->bytes;
    *encoding = object->encoding;
    return true;
}

void RetainString(REALstring string) {
    if (StringObject* object = Find(string)) {
        ++object->references;
    }
}

void ReleaseString(REALstring string) {
    StringObject* object = Find(string);
    if (object != nullptr && --object->references == 0) {
        // Destroys the object, and with it the bytes REALGetStringContents handed out.
        LiveStrings().erase(string);
    }
}

size_t LiveStringCount() { return LiveStrings().size(); }

}  // namespace rt
