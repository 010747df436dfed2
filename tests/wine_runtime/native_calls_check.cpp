// Calls functions of many signatures through the runtime's native calls and is called back
// through its native callbacks, each checked against the same function called, or the same
// function pointer type called, directly by the compiler. One line per case, the same natively
// (libffi) and under Wine (the cdecl word shim): the comparison runs it on both and compares
// the lines, and the first line names the path that ran. Exit status 1 on any mismatch.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/native_calls.h"

namespace {

using rt::NativeType;
using rt::NativeValue;

// Report adds to this for a failed case, and the two checks that only the word shim runs add to it
// directly. main prints the total and turns any non-zero count into exit status 1.
int g_failures = 0;
// The block's contents are never read; only addresses within it matter. The cases point as far as
// base+60, so a new case has to stay within the 64 bytes for the pointer subtraction to stay
// defined.
char g_base[64];  // pointers are printed as offsets into this block, the same on both builds

// A 64-bit value needs at most 16 hex digits, so the buffer cannot run out. std::to_chars writes
// no terminator, hence the string is built from the end pointer. Leading zeros are dropped: 0
// gives "0".
std::string Hex(uint64_t bits) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, bits, 16).ptr;
    return std::string(text, end);
}

// Declared without a general definition, so a signature using a type that has no specialisation
// below fails to build instead of being described wrongly to the runtime.
template <typename T>
NativeType TypeOf();
template <> NativeType TypeOf<int32_t>() { return NativeType::Int32; }
template <> NativeType TypeOf<uint32_t>() { return NativeType::UInt32; }
template <> NativeType TypeOf<bool>() { return NativeType::Bool; }
template <> NativeType TypeOf<double>() { return NativeType::Double; }
template <> NativeType TypeOf<void*>() { return NativeType::Pointer; }

// Each overload clears the whole value before setting one member, so a narrow member such as a
// bool or an int32 leaves no stray bytes beside it.
NativeValue ValueOf(int32_t v) { NativeValue n; std::memset(&n, 0, sizeof n); n.int32 = v; return n; }
NativeValue ValueOf(uint32_t v) { NativeValue n; std::memset(&n, 0, sizeof n); n.uint32 = v; return n; }
NativeValue ValueOf(bool v) { NativeValue n; std::memset(&n, 0, sizeof n); n.boolean = v ? 1 : 0; return n; }
NativeValue ValueOf(double v) { NativeValue n; std::memset(&n, 0, sizeof n); n.real = v; return n; }
NativeValue ValueOf(void* v) { NativeValue n; std::memset(&n, 0, sizeof n); n.pointer = v; return n; }

// A value as its type prints it: integers in decimal, doubles as their bits, pointers as offsets.
std::string Text(NativeType type, const NativeValue& value) {
    switch (type) {
        case NativeType::Int32: return std::to_string(value.int32);
        case NativeType::UInt32: return std::to_string(value.uint32);
        // Any non-zero value counts as true, so two bools compare equal here even if their stored
        // values differ.
        case NativeType::Bool: return value.boolean != 0 ? "true" : "false";
        // The checks compare these texts, so printing the bits makes the comparison exact: a NaN
        // matches the same NaN, which == would deny, and -0.0 (0x8000000000000000) differs from
        // 0.0 (0x0).
        case NativeType::Double: {
            uint64_t bits = 0;
            std::memcpy(&bits, &value.real, sizeof bits);
            return "0x" + Hex(bits);
        }
        case NativeType::Pointer:
            return value.pointer == nullptr ? "null"
                                            : "base+" + std::to_string(static_cast<char*>(value.pointer) - g_base);
        case NativeType::PointerSized: return std::to_string(static_cast<long long>(value.pointerSized));
        case NativeType::Void: return "void";
    }
    return "";
}

// The line is printed whether or not the case passed, so a failure changes a line's ending but not
// the number or order of lines.
void Report(const std::string& line, bool ok) {
    std::printf("%s%s\n", line.c_str(), ok ? "" : "  MISMATCH");
    g_failures += ok ? 0 : 1;
}

// `function` called directly and through CallNative with the same arguments.
template <typename R, typename... A>
void CheckCall(const char* name, R (*function)(A...), A... args) {
    // Both lists expand the same parameter pack, so types[i] always describes values[i]. A is
    // deduced from the function and from the arguments, and the two must agree exactly; that is
    // why callers cast to void* or int32_t.
    const std::vector<NativeType> types = {TypeOf<A>()...};
    const std::vector<NativeValue> values = {ValueOf(args)...};
    NativeValue got;
    std::memset(&got, 0, sizeof got);
    // The cast to REALproc carries only the address. The signature reaches the runtime solely
    // through the type list and the return type, so an error in TypeOf would be a wrong call.
    const bool called = rt::CallNative(reinterpret_cast<REALproc>(function), types, values, TypeOf<R>(), &got);
    // The direct call supplies the expected value, so each function runs twice per case and has to
    // give the same result both times, with no side effects.
    const std::string expected = Text(TypeOf<R>(), ValueOf(function(args...)));
    // No value prints as "not called", so a refused call always shows up as a mismatch.
    const std::string actual = called ? Text(TypeOf<R>(), got) : "not called";
    Report(std::string("call ") + name + " = " + actual, actual == expected);
}

// What a callback received and answers.
struct Recording {
    // Set by the checker before the callback runs, because the handler gets a bare pointer to the
    // arguments with no length.
    size_t count = 0;
    std::vector<NativeValue> received;
    NativeValue answer;
};

// The handler behind every callback made here. `data` is the Recording handed to
// MakeNativeCallback, so that Recording must still exist whenever the callback is called.
void Record(void* data, const NativeValue* arguments, NativeValue* result) {
    auto* recording = static_cast<Recording*>(data);
    // Copied so that the arguments can be examined after the callback has returned. A second call
    // replaces what the first one recorded.
    recording->received.assign(arguments, arguments + recording->count);
    *result = recording->answer;
}

// Whether the callback received each argument sent; what it received is added to `line`.
bool Received(const std::vector<NativeType>& types, const std::vector<NativeValue>& sent, const Recording& recording,
              std::string* line) {
    // A callback that never reached Record leaves `received` empty, which fails here before any
    // element is read.
    bool ok = recording.received.size() == sent.size();
    *line += " (";
    // Stops after the first argument that differs, having already added its text, so the last
    // value inside the parentheses is the wrong one.
    for (size_t i = 0; ok && i < sent.size(); ++i) {
        const std::string text = Text(types[i], recording.received[i]);
        ok = text == Text(types[i], sent[i]);
        *line += (i == 0 ? "" : ", ") + text;
    }
    *line += ")";
    return ok;
}

// A callback of signature R(A...) called through that pointer type with `args`: it must see
// each argument and give back `answer`.
template <typename R, typename... A>
void CheckCallback(const char* name, R answer, A... args) {
    // Declared before the callback and so destroyed after it, which keeps the handler's data valid
    // for as long as the callback exists.
    Recording recording;
    recording.count = sizeof...(A);
    recording.answer = ValueOf(answer);
    const std::vector<NativeType> types = {TypeOf<A>()...};
    auto callback = rt::MakeNativeCallback(types, TypeOf<R>(), &Record, &recording);
    if (callback == nullptr) {
        Report(std::string("callback ") + name + ": none made", false);
        return;
    }
    // Here the compiler lays out the arguments for a real R(A...) call, and the runtime has to
    // unpack them. `callback` owns the function, so it must stay in scope until the call returns.
    const R got = reinterpret_cast<R (*)(A...)>(callback->function())(args...);
    std::string line = std::string("callback ") + name;
    const bool ok = Received(types, {ValueOf(args)...}, recording, &line);
    const std::string result = Text(TypeOf<R>(), ValueOf(got));
    // Both directions have to hold: the arguments as received and the answer as returned. The
    // answer is compared as text, so a NaN answer can pass.
    Report(line + " = " + result, ok && result == Text(TypeOf<R>(), recording.answer));
}

// The same for a callback that returns nothing.
template <typename... A>
void CheckVoidCallback(const char* name, A... args) {
    Recording recording;
    recording.count = sizeof...(A);
    const std::vector<NativeType> types = {TypeOf<A>()...};
    auto callback = rt::MakeNativeCallback(types, NativeType::Void, &Record, &recording);
    if (callback == nullptr) {
        Report(std::string("callback ") + name + ": none made", false);
        return;
    }
    reinterpret_cast<void (*)(A...)>(callback->function())(args...);
    std::string line = std::string("callback ") + name;
    const bool ok = Received(types, {ValueOf(args)...}, recording, &line);
    Report(line, ok);
}

// Functions whose result depends on every argument and its place (unsigned arithmetic wraps).
int32_t NoArguments() { return -7; }
// Negating in unsigned arithmetic keeps the lowest int32 defined: 0 - 0x80000000 wraps to
// 0x80000000, so kMin comes back as kMin.
int32_t Negate(int32_t a) { return int32_t(0u - uint32_t(a)); }
// Each argument has its own weight, so swapped words change the result. With base+3, kMin, kMax
// and -1 the sum is 3000009 + 2^31 + (2^31 - 7) + 1, which wraps to 3000003.
int32_t Mix4(void* p, int32_t a, int32_t b, int32_t c) {
    return int32_t(uint32_t(static_cast<char*>(p) - g_base) * 1000003u + uint32_t(a) * 31u + uint32_t(b) * 7u - uint32_t(c));
}
// For base+9 and 0x123456 the exclusive or gives 0xED34A9, and adding 9 gives 0xED34B2.
uint32_t Colour(void* p, uint32_t colour) { return (colour ^ 0xFF00FFu) + uint32_t(static_cast<char*>(p) - g_base); }
// For a non-null p this is an exclusive or of `flag` and the sign of `a`, so neither can be lost
// unnoticed: true with 0 gives true, true with kMin gives false.
bool Flag(void* p, bool flag, int32_t a) { return p != nullptr && flag != (a < 0); }
bool NotFlag(bool flag) { return !flag; }
double Half(double a) { return a / 2; }
double MixDoubles(void* p, int32_t a, double x, bool flag, double y) {
    return (flag ? x - y : x + y) * double(a) + double(static_cast<char*>(p) - g_base);
}
void* Offset(void* p, double x, uint32_t colour, bool flag) {
    return static_cast<char*>(p) + (flag ? int(x) : int(colour & 7));
}
void Store(void* p, int32_t* count, double* ratio) {
    *count = int32_t(static_cast<char*>(p) - g_base) + 1;
    *ratio = 0.25;
}
int32_t StoreAndCount(void* p, int32_t* count, double* ratio) {
    Store(p, count, ratio);
    return 3;
}
// Eleven arguments of every kind, doubles between words.
double Many(void* p, int32_t a, double b, bool c, uint32_t d, double e, int32_t f, bool g, double h, void* q,
            int32_t i) {
    return double(a) - b + (c ? 1 : 2) + double(d) * 3 - e + double(f) * 5 + (g ? 7 : 11) + h * 13 +
           double(static_cast<char*>(q) - static_cast<char*>(p)) + double(i) * 17;
}
// Sixteen doubles: 32 words, the most the word shim pushes.
double Sixteen(double a, double b, double c, double d, double e, double f, double g, double h, double i, double j,
               double k, double l, double m, double n, double o, double p) {
    // Rising weights with alternating signs expose doubles that change places: a = 1 and b = 2
    // contribute 1 - 4 = -3, but swapped they would contribute 2 - 2 = 0.
    return a - b * 2 + c * 3 - d * 4 + e * 5 - f * 6 + g * 7 - h * 8 + i * 9 - j * 10 + k * 11 - l * 12 + m * 13 -
           n * 14 + o * 15 - p * 16;
}
int32_t Getter(void* instance, intptr_t param) { return int32_t(static_cast<char*>(instance) - g_base) * 100 + int32_t(param); }

void CheckCalls() {
    const int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    const double kInf = std::numeric_limits<double>::infinity(), kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kTiny = std::numeric_limits<double>::denorm_min();
    CheckCall("NoArguments", &NoArguments);
    for (int32_t a : {0, 1, -1, kMin, kMax}) CheckCall("Negate", &Negate, a);
    CheckCall("Mix4", &Mix4, static_cast<void*>(g_base + 3), kMin, kMax, int32_t(-1));
    CheckCall("Mix4", &Mix4, static_cast<void*>(g_base), int32_t(5), int32_t(0), kMin);
    for (uint32_t colour : {0u, 0xFFFFFFu, 0x123456u, 0xFFFFFFFFu}) CheckCall("Colour", &Colour, static_cast<void*>(g_base + 9), colour);
    for (bool flag : {false, true}) {
        for (int32_t a : {kMin, 0, kMax}) CheckCall("Flag", &Flag, static_cast<void*>(g_base), flag, a);
        CheckCall("Flag", &Flag, static_cast<void*>(nullptr), flag, int32_t(1));
        CheckCall("NotFlag", &NotFlag, flag);
    }
    // Covers values that a conversion on the way could spoil: signed zeros, infinities, a NaN and
    // the smallest denormal, whose half rounds to 0.
    for (double a : {0.0, -0.0, 1.0, -2.5, 1e300, kInf, -kInf, kNaN, kTiny, 0.1}) CheckCall("Half", &Half, a);
    CheckCall("MixDoubles", &MixDoubles, static_cast<void*>(g_base + 1), int32_t(-3), 0.1, true, 1e-5);
    // x + y is -2e308, beyond the range of a double, so the expected result is minus infinity.
    CheckCall("MixDoubles", &MixDoubles, static_cast<void*>(g_base + 2), kMax, -1e308, false, -1e308);
    // With the flag set, 5.9 is cut to 5 and the result is base+9. In the next case the flag is
    // clear, 0xFFFFFE & 7 is 6, and the result is base+10.
    CheckCall("Offset", &Offset, static_cast<void*>(g_base + 4), 5.9, 0xFFFFFFu, true);
    CheckCall("Offset", &Offset, static_cast<void*>(g_base + 4), 5.9, 0xFFFFFEu, false);
    CheckCall("Many", &Many, static_cast<void*>(g_base), int32_t(-9), 0.5, true, 0xFFFFFFFFu, kTiny, kMin, false, 1.0 / 3,
              static_cast<void*>(g_base + 20), kMax);
    CheckCall("Sixteen", &Sixteen, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.5, 0.1);

    // ByRef targets written by the callee, and a property getter's pointer-sized parameter.
    int32_t count = 0;
    double ratio = 0.0;
    // The second and third values are the addresses of `count` and `ratio`, so this list serves
    // both calls below and the results are read from the variables themselves.
    std::vector<NativeValue> values = {ValueOf(static_cast<void*>(g_base + 41)), ValueOf(static_cast<void*>(&count)),
                                       ValueOf(static_cast<void*>(&ratio))};
    const std::vector<NativeType> byRef = {NativeType::Pointer, NativeType::Pointer, NativeType::Pointer};
    NativeValue result;
    // The returned bool is not needed: if the call were not made, `count` would stay 0 and the
    // check for 42 (offset 41 plus 1) would fail. The ratio 0.25 is exact in binary, so == is
    // sound.
    rt::CallNative(reinterpret_cast<REALproc>(&Store), byRef, values, NativeType::Void, &result);
    Report("call Store: count " + std::to_string(count) + ", ratio " + std::to_string(ratio), count == 42 && ratio == 0.25);
    // Reset so that the values checked next must come from StoreAndCount and not from the call
    // before.
    count = 0;
    ratio = 0.0;
    rt::CallNative(reinterpret_cast<REALproc>(&StoreAndCount), byRef, values, NativeType::Int32, &result);
    Report("call StoreAndCount = " + std::to_string(result.int32) + ": count " + std::to_string(count),
           result.int32 == 3 && count == 42 && ratio == 0.25);
    // PointerSized has no TypeOf or ValueOf here, so its type and value are given by hand. Getter
    // then returns 2 * 100 - 5 = 195.
    NativeValue param;
    param.pointerSized = -5;
    rt::CallNative(reinterpret_cast<REALproc>(&Getter), {NativeType::Pointer, NativeType::PointerSized},
                   {ValueOf(static_cast<void*>(g_base + 2)), param}, NativeType::Int32, &result);
    Report("call Getter = " + std::to_string(result.int32), result.int32 == 195);

    // Past the word shim's 32 words a call is refused, never made with arguments cut off.
    if (std::strcmp(rt::NativeCallPath(), "cdecl words") == 0) {
        // Seventeen doubles at two words each make 34 words. Only a failure prints, because a line
        // for success would appear on this path alone and upset the comparison of the two outputs.
        std::vector<NativeType> types(17, NativeType::Double);
        std::vector<NativeValue> doubles(17, ValueOf(1.0));
        if (rt::CallNative(reinterpret_cast<REALproc>(&Half), types, doubles, NativeType::Double, &result)) {
            std::printf("a call of 34 words was made\n");
            ++g_failures;
        }
    }
}

void CheckCallbacks() {
    const int32_t kMin = std::numeric_limits<int32_t>::min();
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    // The first argument of each callback below, printed as base+12; the first Click line, for
    // example, reads "(base+12, 10, 20, 768) = true".
    void* instance = g_base + 12;
    CheckVoidCallback("Opened", instance);
    CheckVoidCallback("Moved", instance, int32_t(-1), kMin);
    CheckCallback("Click", true, instance, int32_t(10), int32_t(20), int32_t(0x300));
    CheckCallback("Click", false, instance, int32_t(0), int32_t(0), int32_t(0));
    CheckCallback("Scale", -0.5, instance, 2.25, true);
    // The answer is a NaN and the argument a denormal, so both must cross the callback bit for bit
    // to match.
    CheckCallback("Scale", kNaN, instance, -1e-310, false);
    CheckCallback("Colour", 0xFFFFFFFFu, instance, 0x00ABCDEFu);
    CheckCallback("Count", kMin, instance, 1.5, int32_t(7), 2.5, false, static_cast<void*>(g_base + 60));
    CheckCallback("Pick", static_cast<void*>(g_base + 33), instance, true, 0.75, uint32_t(5));
    // Past the most parameters no callback is made.
    Recording unused;
    // One parameter over the limit has to yield a null pointer. Nothing calls this callback, so
    // `unused` needs no count.
    const bool refused = rt::MakeNativeCallback(std::vector<NativeType>(rt::kMaxCallbackParameters + 1, NativeType::Int32),
                                                NativeType::Void, &Record, &unused) == nullptr;
    Report(std::string("callback of ") + std::to_string(rt::kMaxCallbackParameters + 1) + " parameters: " +
               (refused ? "refused" : "made"),
           refused);
    // The word shim's callbacks come from a pool: when it is spent no more are made, and a
    // callback released gives its place to a new one.
    if (std::strcmp(rt::NativeCallPath(), "cdecl words") == 0) {
        std::vector<std::unique_ptr<rt::NativeCallback>> pool;
        // The bound ends the loop even if the runtime never runs out; the size check below would
        // then report it.
        while (pool.size() < 1000) {
            auto callback = rt::MakeNativeCallback({NativeType::Pointer}, NativeType::Void, &Record, &unused);
            if (callback == nullptr) break;
            pool.push_back(std::move(callback));
        }
        // Erasing the owner destroys that callback, which is the release being tested. Which one
        // goes does not matter.
        pool.erase(pool.begin() + 7);
        auto again = rt::MakeNativeCallback({NativeType::Pointer}, NativeType::Void, &Record, &unused);
        // 255 left after one release means that the pool gave 256. The count relies on no other
        // callback being alive: those of the earlier checks were released when their functions
        // returned.
        if (pool.size() != 255 || again == nullptr) {
            std::printf("the callback pool held %zu and gave %s after a release\n", pool.size() + 1,
                        again == nullptr ? "none" : "one");
            ++g_failures;
        }
    }
    // Many callbacks alive at once each reach their own handler.
    Recording first, second;
    // Both signatures have two parameters, so Record stores the instance at index 0 and the
    // integer at index 1, which the report reads.
    first.count = second.count = 2;
    first.answer = ValueOf(int32_t(1));
    second.answer = ValueOf(int32_t(2));
    auto one = rt::MakeNativeCallback({NativeType::Pointer, NativeType::Int32}, NativeType::Int32, &Record, &first);
    auto two = rt::MakeNativeCallback({NativeType::Pointer, NativeType::Int32}, NativeType::Int32, &Record, &second);
    if (one == nullptr || two == nullptr) {
        Report("callbacks apart: none made", false);
        return;
    }
    using Function = int32_t (*)(void*, int32_t);
    // Called in the opposite order to their creation, so a runtime that mixed up the handlers
    // would return the wrong answer. The expected line is "callbacks apart = 2 1 (11, 22)".
    const int32_t a = reinterpret_cast<Function>(two->function())(instance, 22);
    const int32_t b = reinterpret_cast<Function>(one->function())(instance, 11);
    Report("callbacks apart = " + std::to_string(a) + " " + std::to_string(b) + " (" + Text(NativeType::Int32, first.received[1]) +
               ", " + Text(NativeType::Int32, second.received[1]) + ")",
           a == 2 && b == 1 && first.received[1].int32 == 11 && second.received[1].int32 == 22);
}

}  // namespace

int main() {
    std::printf("path: %s\n", rt::NativeCallPath());
    CheckCalls();
    CheckCallbacks();
    std::printf("%d mismatches\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
