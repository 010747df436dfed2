// How a BASIC type of a declaration travels in C, and as a native call's type: shared by calls
// into the plug-ins and by the event callbacks they call back. Internal to the runtime.
#pragma once

#include <string>

#include "runtime/native_calls.h"

namespace rt {

// How a declared BASIC type travels in C.
enum class CType { Integer, Double, Boolean, Color, String, Object, IntegerRef, DoubleRef, Unsupported };

inline CType TypeOf(const std::string& type, bool byRef) {
    if (byRef) {
        return type == "integer" ? CType::IntegerRef : type == "double" ? CType::DoubleRef : CType::Unsupported;
    }
    if (type == "integer") return CType::Integer;
    if (type == "double") return CType::Double;
    if (type == "boolean") return CType::Boolean;
    if (type == "color") return CType::Color;
    if (type == "string") return CType::String;
    return CType::Object;
}

inline NativeType NativeTypeOf(CType type) {
    switch (type) {
        case CType::Integer: return NativeType::Int32;
        case CType::Double: return NativeType::Double;
        case CType::Boolean: return NativeType::Bool;
        case CType::Color: return NativeType::UInt32;
        case CType::Unsupported: return NativeType::Void;
        default: return NativeType::Pointer;
    }
}

}  // namespace rt
