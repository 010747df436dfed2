// Calls into C functions, and C function pointers that call back, whose signatures are known only
// at run time: every argument and result is one of the ABI's C types. One implementation per
// system: libffi (native_calls_ffi.cpp), or 32-bit words on the stack (native_calls_cdecl.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/plugin_abi.h"

namespace rt {

enum class NativeType { Void, Int32, UInt32, Bool, Double, Pointer, PointerSized };

// One argument or result, in the member its type names (`boolean` is 0 or 1).
union NativeValue {
    int32_t int32;
    uint32_t uint32;
    uint8_t boolean;
    double real;
    void* pointer;
    intptr_t pointerSized;
};

// Calls `function` with `arguments` of `types` (one each); false, with nothing called, when
// the signature cannot be called. `result` receives a non-void result.
bool CallNative(REALproc function, const std::vector<NativeType>& types, const std::vector<NativeValue>& arguments,
                NativeType resultType, NativeValue* result);

// What a callback runs: the arguments its caller passed, one per parameter type; `result`
// (zeroed before) takes the value to return.
using NativeHandler = void (*)(void* data, const NativeValue* arguments, NativeValue* result);

// The most parameters a callback takes: its arguments are gathered without allocating, so that
// nothing can throw into the C frames that call it.
constexpr size_t kMaxCallbackParameters = 32;

// A C function of a signature known at run time whose calls reach `handler`; released with it.
class NativeCallback {
public:
    virtual ~NativeCallback() = default;
    virtual REALproc function() const = 0;
};

// Null when no more callbacks can be made or there are more than kMaxCallbackParameters.
std::unique_ptr<NativeCallback> MakeNativeCallback(std::vector<NativeType> parameters, NativeType resultType,
                                                   NativeHandler handler, void* data);

// Which implementation this build calls through: "libffi" or "cdecl words".
const char* NativeCallPath();

}  // namespace rt
