// Native calls and callbacks through libffi, followed to the letter: a boolean travels as an
// 8-bit 0 or 1, integral results come back through an ffi_arg, and a callback writes its
// integral result as a whole ffi_arg.
#include <ffi.h>

#include <array>
#include <cstring>

#include "runtime/native_calls.h"

namespace rt {
namespace {

// The descriptors are libffi's own static objects, so callers keep the bare pointers and free
// nothing.
ffi_type* FfiType(NativeType type) {
    switch (type) {
        case NativeType::Void: return &ffi_type_void;
        case NativeType::Int32: return &ffi_type_sint32;
        case NativeType::UInt32: return &ffi_type_uint32;
        case NativeType::Bool: return &ffi_type_uint8;
        case NativeType::Double: return &ffi_type_double;
        case NativeType::Pointer: return &ffi_type_pointer;
        // libffi has no descriptor for intptr_t, so its size picks one: 8 bytes gives sint64, 4
        // bytes gives sint32, both signed like intptr_t.
        case NativeType::PointerSized: return sizeof(intptr_t) == 8 ? &ffi_type_sint64 : &ffi_type_sint32;
    }
    return &ffi_type_void;
}

// After prepare() the closure holds the addresses of this object and of cif_, and cif_ points into
// types_. The object must therefore stay at one address, with types_ unchanged, for as long as C
// code may call the function.
class FfiCallback final : public NativeCallback {
public:
    FfiCallback(std::vector<NativeType> parameters, NativeType resultType, NativeHandler handler, void* data)
        : parameters_(std::move(parameters)), resultType_(resultType), handler_(handler), data_(data) {}
    // Frees the code behind function(), so a pointer handed out earlier must not be called
    // afterwards. closure_ is still null when prepare() failed before allocating.
    ~FfiCallback() override {
        if (closure_ != nullptr) {
            ffi_closure_free(closure_);
        }
    }
    FfiCallback(const FfiCallback&) = delete;
    FfiCallback& operator=(const FfiCallback&) = delete;

    // Runs once, before function() is used. types_ is filled completely first, because cif_ keeps
    // types_.data() and a later push_back could move the array.
    bool prepare() {
        for (NativeType type : parameters_) {
            types_.push_back(FfiType(type));
        }
        if (ffi_prep_cif(&cif_, FFI_DEFAULT_ABI, static_cast<unsigned>(types_.size()), FfiType(resultType_),
                         types_.data()) != FFI_OK) {
            return false;
        }
        // The allocation yields two addresses for one closure: closure_ is the one to write and
        // free, code_ the one to call. They may differ.
        closure_ = static_cast<ffi_closure*>(ffi_closure_alloc(sizeof(ffi_closure), &code_));
        // If the last step fails, closure_ stays set and the destructor frees it.
        return closure_ != nullptr && ffi_prep_closure_loc(closure_, &cif_, &Enter, this, code_) == FFI_OK;
    }

    REALproc function() const override { return reinterpret_cast<REALproc>(code_); }

private:
    // libffi needs a plain function pointer, so the object travels as the user data given to
    // ffi_prep_closure_loc and is cast back here.
    static void Enter(ffi_cif*, void* result, void** arguments, void* self) {
        static_cast<FfiCallback*>(self)->enter(result, arguments);
    }

    // libffi passes one address per argument, and each is read with the exact C type declared for
    // it. The fixed array cannot overflow, since MakeNativeCallback turns away longer parameter
    // lists.
    void enter(void* result, void** arguments) {
        std::array<NativeValue, kMaxCallbackParameters> values;
        for (size_t i = 0; i < parameters_.size(); ++i) {
            NativeValue& value = values[i];
            switch (parameters_[i]) {
                case NativeType::Int32: value.int32 = *static_cast<int32_t*>(arguments[i]); break;
                case NativeType::UInt32: value.uint32 = *static_cast<uint32_t*>(arguments[i]); break;
                case NativeType::Bool: value.boolean = *static_cast<uint8_t*>(arguments[i]) != 0 ? 1 : 0; break;
                case NativeType::Double: value.real = *static_cast<double*>(arguments[i]); break;
                case NativeType::Pointer: value.pointer = *static_cast<void**>(arguments[i]); break;
                case NativeType::PointerSized: value.pointerSized = *static_cast<intptr_t*>(arguments[i]); break;
                case NativeType::Void: break;
            }
        }
        NativeValue answer;
        // A handler that writes nothing thus returns 0, 0.0 or a null pointer.
        std::memset(&answer, 0, sizeof answer);
        handler_(data_, values.data(), &answer);
        switch (resultType_) {
            // ffi_sarg widens with the sign: -1 fills all 8 bytes where ffi_arg has 8. Storing
            // only an int32_t would leave the upper half of the result undefined.
            case NativeType::Int32: *static_cast<ffi_sarg*>(result) = answer.int32; return;
            case NativeType::UInt32: *static_cast<ffi_arg*>(result) = answer.uint32; return;
            case NativeType::Bool: *static_cast<ffi_arg*>(result) = answer.boolean != 0 ? 1 : 0; return;
            case NativeType::Double: *static_cast<double*>(result) = answer.real; return;
            case NativeType::Pointer: *static_cast<void**>(result) = answer.pointer; return;
            case NativeType::PointerSized: *static_cast<ffi_sarg*>(result) = answer.pointerSized; return;
            case NativeType::Void: return;
        }
    }

    std::vector<NativeType> parameters_;
    NativeType resultType_;
    NativeHandler handler_;
    void* data_;
    std::vector<ffi_type*> types_;
    ffi_cif cif_{};
    ffi_closure* closure_ = nullptr;
    void* code_ = nullptr;
};

}  // namespace

bool CallNative(REALproc function, const std::vector<NativeType>& types, const std::vector<NativeValue>& arguments,
                NativeType resultType, NativeValue* result) {
    constexpr size_t kMaxArguments = 64;  // far past any declaration; the call allocates nothing
    std::array<ffi_type*, kMaxArguments> ffiTypes;
    std::array<void*, kMaxArguments> values;
    // Checked before the loop, which indexes both fixed arrays and `arguments` by the position in
    // `types`.
    if (types.size() != arguments.size() || types.size() > kMaxArguments) {
        return false;
    }
    for (size_t i = 0; i < types.size(); ++i) {
        ffiTypes[i] = FfiType(types[i]);
        values[i] = const_cast<NativeValue*>(&arguments[i]);  // read only; every member starts at the union's address
    }
    ffi_cif cif;
    // cif refers to ffiTypes rather than copying it, so both have to live until ffi_call returns.
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(types.size()), FfiType(resultType), ffiTypes.data()) !=
        FFI_OK) {
        return false;
    }
    // libffi writes an integral result as a whole ffi_arg even when the declared type is smaller,
    // so the buffer must be at least that wide.
    union {
        ffi_arg integral;
        double real;
        void* pointer;
    } answer;
    std::memset(&answer, 0, sizeof answer);
    ffi_call(&cif, function, &answer, values.data());
    switch (resultType) {
        // Keeps the low 32 bits and reads them as signed: 0xFFFFFFFF becomes -1, whatever the
        // upper half holds.
        case NativeType::Int32: result->int32 = static_cast<int32_t>(static_cast<uint32_t>(answer.integral)); break;
        case NativeType::UInt32: result->uint32 = static_cast<uint32_t>(answer.integral); break;
        // Only the low byte counts: 0x100 reads as 0, 0x102 as 1.
        case NativeType::Bool: result->boolean = static_cast<uint8_t>(answer.integral) != 0 ? 1 : 0; break;
        case NativeType::Double: result->real = answer.real; break;
        case NativeType::Pointer: result->pointer = answer.pointer; break;
        case NativeType::PointerSized: result->pointerSized = static_cast<intptr_t>(answer.integral); break;
        // `result` is not touched here, so a void call may pass null.
        case NativeType::Void: break;
    }
    return true;
}

std::unique_ptr<NativeCallback> MakeNativeCallback(std::vector<NativeType> parameters, NativeType resultType,
                                                   NativeHandler handler, void* data) {
    if (parameters.size() > kMaxCallbackParameters) {
        return nullptr;
    }
    // The object is built on the heap before prepare() records its address. Returning the
    // unique_ptr moves only the pointer, so that address stays right.
    auto callback = std::make_unique<FfiCallback>(std::move(parameters), resultType, handler, data);
    if (!callback->prepare()) {
        return nullptr;
    }
    return callback;
}

const char* NativeCallPath() { return "libffi"; }

}  // namespace rt
