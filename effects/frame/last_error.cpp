// LastError, the table of codes and messages, and the global methods that expose them.
#include "effects/frame/last_error.h"

#include <algorithm>
#include <array>

#include "effects/frame/routine.h"
#include "host/host_routines.h"

namespace vimo {

int32_t LastError = kErrorNone;

namespace {

constexpr int32_t kCodes[] = {
#define VIMO_ERROR_CODE_VALUE(name, code, message) code,
    VIMO_ERROR_CODES(VIMO_ERROR_CODE_VALUE)
#undef VIMO_ERROR_CODE_VALUE
};

using MessageTable = std::array<std::string_view, size_t(*std::ranges::max_element(kCodes)) + 1>;

// Messages indexed by code; a code the list skips (1) has none and reads as unknown.
constexpr MessageTable MessagesByCode() {
    MessageTable messages{};
#define VIMO_ERROR_MESSAGE(name, code, message) messages[name] = message;
    VIMO_ERROR_CODES(VIMO_ERROR_MESSAGE)
#undef VIMO_ERROR_MESSAGE
    return messages;
}

constexpr size_t CodesWithMessage(const MessageTable& messages) {
    size_t count = 0;
    for (std::string_view message : messages) {
        count += message.empty() ? 0 : 1;
    }
    return count;
}

constexpr MessageTable kMessages = MessagesByCode();
static_assert(CodesWithMessage(MessagesByCode()) == std::size(kCodes), "each code stands once in the list, with a message");

int32_t GetLastErrorMethod() { return LastError; }

// The message as a new host string of its bytes (no terminating zero); LastError is left alone.
REALstring GetErrorMessageMethod(int32_t code) {
    const std::string_view message = ErrorMessage(code);
    return REALBuildString(message.data(), int32_t(message.size()));
}

const REALmethodDefinition kMethods[] = {
    {Routine<&GetLastErrorMethod>(), nullptr, "Vimo_GetLastError() as integer"},
    {Routine<&GetErrorMessageMethod>(), nullptr,
     "Vimo_GetErrorMessage(error_code as integer) as String"},
};

}  // namespace

std::string_view ErrorMessage(int32_t code) {
    if (code < 0 || size_t(code) >= kMessages.size() || kMessages[size_t(code)].empty()) {
        return "Unknown Error";
    }
    return kMessages[size_t(code)];
}

std::span<const REALmethodDefinition> LastErrorMethods() { return kMethods; }

}  // namespace vimo
