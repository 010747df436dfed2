// Native calls and callbacks for the 32-bit C calling convention (cdecl) without libffi: the
// caller pushes every argument as 32-bit words, right to left (a double as two, low word
// first), and removes them itself, so a function is called through a pointer type taking as
// many words as its arguments fill. Integral and pointer results come back in EAX, doubles on
// the x87 stack, so the pointer type's result is a word or a double by the result's class.
// A callback is one of a fixed pool of variadic entries: each reads the words its signature
// declares from its own argument list.
#include <array>
#include <cstdarg>
#include <cstring>
#include <type_traits>
#include <utility>

#include "runtime/native_calls.h"

static_assert(sizeof(void*) == 4 && sizeof(intptr_t) == 4, "the cdecl word calls are for 32-bit x86");

namespace rt {
namespace {

using Word = uint32_t;
constexpr size_t kMaxWords = 32;
constexpr size_t kCallbackSlots = 256;

size_t WordsOf(NativeType type) { return type == NativeType::Double ? 2 : type == NativeType::Void ? 0 : 1; }

template <typename Result, size_t... Index>
Result CallWithWords(REALproc function, const Word* words, std::index_sequence<Index...>) {
    using Function = Result (*)(decltype(Index, Word())...);
    return reinterpret_cast<Function>(function)(words[Index]...);
}

template <typename Result, size_t Count>
Result CallWords(REALproc function, const Word* words) {
    return CallWithWords<Result>(function, words, std::make_index_sequence<Count>());
}

template <typename Result, size_t... Count>
constexpr auto WordCallers(std::index_sequence<Count...>) {
    return std::array<Result (*)(REALproc, const Word*), sizeof...(Count)>{&CallWords<Result, Count>...};
}

constexpr auto kWordCallers = WordCallers<Word>(std::make_index_sequence<kMaxWords + 1>());
constexpr auto kRealCallers = WordCallers<double>(std::make_index_sequence<kMaxWords + 1>());

// A value's words on the stack; the receiving NativeValue member from a result word.
void PushWords(NativeType type, const NativeValue& value, Word* words, size_t* count) {
    switch (type) {
        case NativeType::Int32: words[(*count)++] = static_cast<Word>(value.int32); return;
        case NativeType::UInt32: words[(*count)++] = value.uint32; return;
        case NativeType::Bool: words[(*count)++] = value.boolean != 0 ? 1 : 0; return;
        case NativeType::Pointer: words[(*count)++] = static_cast<Word>(reinterpret_cast<uintptr_t>(value.pointer)); return;
        case NativeType::PointerSized: words[(*count)++] = static_cast<Word>(value.pointerSized); return;
        case NativeType::Double: {
            Word halves[2];
            std::memcpy(halves, &value.real, sizeof halves);
            words[(*count)++] = halves[0];
            words[(*count)++] = halves[1];
            return;
        }
        case NativeType::Void: return;
    }
}

void FromWord(NativeType type, Word word, NativeValue* value) {
    switch (type) {
        case NativeType::Int32: value->int32 = static_cast<int32_t>(word); return;
        case NativeType::UInt32: value->uint32 = word; return;
        case NativeType::Bool: value->boolean = (word & 0xFF) != 0 ? 1 : 0; return;  // only AL is set
        case NativeType::Pointer: value->pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(word)); return;
        case NativeType::PointerSized: value->pointerSized = static_cast<intptr_t>(word); return;
        case NativeType::Double:
        case NativeType::Void: return;
    }
}

class WordCallback;
WordCallback* g_slots[kCallbackSlots] = {};

class WordCallback final : public NativeCallback {
public:
    WordCallback(size_t slot, std::vector<NativeType> parameters, NativeType resultType, NativeHandler handler,
                 void* data)
        : slot_(slot), parameters_(std::move(parameters)), resultType_(resultType), handler_(handler), data_(data) {
        g_slots[slot_] = this;
    }
    ~WordCallback() override { g_slots[slot_] = nullptr; }
    WordCallback(const WordCallback&) = delete;
    WordCallback& operator=(const WordCallback&) = delete;

    REALproc function() const override;

    // The handler's answer to a call whose first word is `first` and whose others follow in `rest`.
    NativeValue enter(Word first, va_list rest) const {
        std::array<NativeValue, kMaxCallbackParameters> values;
        bool haveFirst = true;
        const auto next = [&]() -> Word {
            if (haveFirst) {
                haveFirst = false;
                return first;
            }
            return va_arg(rest, Word);
        };
        for (size_t i = 0; i < parameters_.size(); ++i) {
            if (parameters_[i] == NativeType::Double) {
                const Word halves[2] = {next(), next()};
                std::memcpy(&values[i].real, halves, sizeof halves);
            } else {
                FromWord(parameters_[i], next(), &values[i]);
            }
        }
        NativeValue answer;
        std::memset(&answer, 0, sizeof answer);
        handler_(data_, values.data(), &answer);
        return answer;
    }

    NativeType resultType() const { return resultType_; }

private:
    size_t slot_;
    std::vector<NativeType> parameters_;
    NativeType resultType_;
    NativeHandler handler_;
    void* data_;
};

// The word an integral answer returns in EAX.
Word AnswerWord(NativeType type, const NativeValue& answer) {
    Word words[2] = {0, 0};
    size_t count = 0;
    PushWords(type, answer, words, &count);
    return words[0];
}

// The pool's entries: slot `Slot` of each result class (a word in EAX, or a double). Every
// callback declares the instance (or some first argument) as its first parameter, so there is
// always a first word to name.
template <typename Result, size_t Slot>
Result Entry(Word first, ...) {
    const WordCallback* callback = g_slots[Slot];
    if (callback == nullptr) {
        return Result();
    }
    va_list rest;
    va_start(rest, first);
    const NativeValue answer = callback->enter(first, rest);
    va_end(rest);
    if constexpr (std::is_same_v<Result, double>) {
        return answer.real;
    } else {
        return AnswerWord(callback->resultType(), answer);
    }
}

template <typename Result, size_t... Slot>
constexpr auto Entries(std::index_sequence<Slot...>) {
    return std::array<Result (*)(Word, ...), sizeof...(Slot)>{&Entry<Result, Slot>...};
}

constexpr auto kWordEntries = Entries<Word>(std::make_index_sequence<kCallbackSlots>());
constexpr auto kRealEntries = Entries<double>(std::make_index_sequence<kCallbackSlots>());

REALproc WordCallback::function() const {
    return resultType_ == NativeType::Double ? reinterpret_cast<REALproc>(kRealEntries[slot_])
                                             : reinterpret_cast<REALproc>(kWordEntries[slot_]);
}

}  // namespace

bool CallNative(REALproc function, const std::vector<NativeType>& types, const std::vector<NativeValue>& arguments,
                NativeType resultType, NativeValue* result) {
    if (types.size() != arguments.size()) {
        return false;
    }
    Word words[kMaxWords + 2];
    size_t count = 0;
    for (size_t i = 0; i < types.size(); ++i) {
        if (count + WordsOf(types[i]) > kMaxWords) {
            return false;
        }
        PushWords(types[i], arguments[i], words, &count);
    }
    if (resultType == NativeType::Double) {
        result->real = kRealCallers[count](function, words);
    } else {
        const Word word = kWordCallers[count](function, words);
        FromWord(resultType, word, result);
    }
    return true;
}

std::unique_ptr<NativeCallback> MakeNativeCallback(std::vector<NativeType> parameters, NativeType resultType,
                                                   NativeHandler handler, void* data) {
    if (parameters.empty() || parameters.front() == NativeType::Double || parameters.size() > kMaxCallbackParameters) {
        return nullptr;  // the entries name one first word
    }
    for (size_t slot = 0; slot < kCallbackSlots; ++slot) {
        if (g_slots[slot] == nullptr) {
            return std::make_unique<WordCallback>(slot, std::move(parameters), resultType, handler, data);
        }
    }
    return nullptr;
}

const char* NativeCallPath() { return "cdecl words"; }

}  // namespace rt
