// How a BASIC type of a declaration travels in C, and its libffi type: shared by calls into
// the plug-ins and by the event closures they call back. Internal to the runtime.
#pragma once

#include <ffi.h>

#include <string>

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

inline ffi_type* FfiType(CType type) {
    switch (type) {
        case CType::Integer: return &ffi_type_sint32;
        case CType::Double: return &ffi_type_double;
        case CType::Boolean: return &ffi_type_uint8;
        case CType::Color: return &ffi_type_uint32;
        default: return &ffi_type_pointer;
    }
}

}  // namespace rt
