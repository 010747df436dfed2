// BASIC events of controls: a client's handler turned into a real C function by a libffi
// closure built from the event's declaration (the instance first), and GetEventInstance,
// which hands that function to the plug-in.
#include <ffi.h>

#include <cmath>
#include <cstring>

#include "runtime/c_types.h"
#include "runtime/classes.h"
#include "runtime/controls.h"
#include "runtime/objects.h"
#include "runtime/routines.h"
#include "runtime/strings.h"

namespace rt {

namespace {

size_t g_liveClosures = 0;

}  // namespace

struct EventClosure {
    ControlRecord* record = nullptr;
    std::string name;  // lower case
    std::vector<CType> parameters;
    CType result = CType::Unsupported;  // the event returns nothing
    std::vector<ffi_type*> types;
    ffi_cif cif{};
    ffi_closure* closure = nullptr;
    void* code = nullptr;
};

void FreeEventClosure(EventClosure* closure) {
    if (closure == nullptr) {
        return;
    }
    if (closure->closure != nullptr) {
        ffi_closure_free(closure->closure);
        --g_liveClosures;
    }
    delete closure;
}

size_t LiveEventClosureCount() { return g_liveClosures; }

namespace {

Value ArgumentValue(CType slot, void* argument) {
    switch (slot) {
        case CType::Integer: return Value::integerValue(*static_cast<int32_t*>(argument));
        case CType::Double: return Value::realValue(*static_cast<double*>(argument));
        case CType::Boolean: return Value::boolean(*static_cast<uint8_t*>(argument) != 0);
        case CType::Color: return Value::hex(*static_cast<uint32_t*>(argument));
        case CType::String: {
            Value value = Value::string("");
            std::string bytes;
            uint32_t encoding = 0;
            if (!StringContents(*static_cast<REALstring*>(argument), &bytes, &encoding)) {
                return Value::nil();
            }
            value.text = std::move(bytes);
            value.encoding = encoding;
            return value;
        }
        case CType::Object: return Value::objectValue(ObjectRef::retain(*static_cast<REALobject*>(argument)));
        case CType::IntegerRef: {
            const int32_t* target = *static_cast<int32_t**>(argument);
            Value value = Value::integerValue(target != nullptr ? *target : 0);
            value.byRef = true;
            return value;
        }
        case CType::DoubleRef: {
            const double* target = *static_cast<double**>(argument);
            Value value = Value::realValue(target != nullptr ? *target : 0.0);
            value.byRef = true;
            return value;
        }
        case CType::Unsupported: break;
    }
    return Value::nil();
}

// A value as a 32-bit integer: integral kinds wrap, doubles truncate toward zero within range
// (NaN gives 0).
int32_t AsInt32(const Value& value) {
    if (value.kind == Value::Kind::Double) {
        if (!(value.real > -2147483649.0 && value.real < 2147483648.0)) {
            return std::isnan(value.real) ? 0 : value.real < 0 ? INT32_MIN : INT32_MAX;
        }
        return static_cast<int32_t>(value.real);
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value.integer));
}

double AsDouble(const Value& value) {
    return value.kind == Value::Kind::Double ? value.real : static_cast<double>(value.integer);
}

void WriteBack(CType slot, void* argument, const Value& value) {
    if (slot == CType::IntegerRef) {
        if (int32_t* target = *static_cast<int32_t**>(argument); target != nullptr) {
            *target = AsInt32(value);
        }
    } else if (slot == CType::DoubleRef) {
        if (double* target = *static_cast<double**>(argument); target != nullptr) {
            *target = AsDouble(value);
        }
    }
}

// The handler's result in the closure's result buffer; integral results fill a whole ffi_arg.
void WriteResult(CType slot, void* result, const Value& value) {
    switch (slot) {
        case CType::Integer: *static_cast<ffi_sarg*>(result) = AsInt32(value); return;
        case CType::Boolean: *static_cast<ffi_arg*>(result) = value.integer != 0 ? 1 : 0; return;
        case CType::Color: *static_cast<ffi_arg*>(result) = static_cast<uint32_t>(value.integer); return;
        case CType::Double: *static_cast<double*>(result) = AsDouble(value); return;
        case CType::String:
            // A new string the caller owns.
            *static_cast<REALstring*>(result) =
                value.kind == Value::Kind::String ? NewString(value.text, value.encoding) : nullptr;
            return;
        case CType::Object: {
            REALobject object = value.kind == Value::Kind::Object ? value.object.get() : nullptr;
            RetainObject(object);  // the caller owns the reference
            *static_cast<REALobject*>(result) = object;
            return;
        }
        default: return;
    }
}

void ZeroResult(CType slot, void* result) {
    if (slot == CType::Double) {
        *static_cast<double*>(result) = 0.0;
    } else if (slot != CType::Unsupported) {
        std::memset(result, 0, sizeof(ffi_arg));
    }
}

// The closure's body: the C arguments as Values, the client's handler, ByRef values and the
// result written back. Nothing thrown by a handler leaves here.
void Dispatch(ffi_cif*, void* result, void** arguments, void* data) {
    const EventClosure& closure = *static_cast<EventClosure*>(data);
    ZeroResult(closure.result, result);
    auto found = closure.record->handlers.find(closure.name);
    if (found == closure.record->handlers.end()) {
        return;
    }
    try {
        std::vector<Value> args;
        args.reserve(closure.parameters.size() + 1);
        args.push_back(Value::objectValue(ObjectRef::retain(*static_cast<REALobject*>(arguments[0]))));
        for (size_t i = 0; i < closure.parameters.size(); ++i) {
            args.push_back(ArgumentValue(closure.parameters[i], arguments[i + 1]));
        }
        EventHandler handler = found->second;  // the handler may replace itself while it runs
        const Value value = handler(args);
        for (size_t i = 0; i < closure.parameters.size() && i + 1 < args.size(); ++i) {
            WriteBack(closure.parameters[i], arguments[i + 1], args[i + 1]);
        }
        WriteResult(closure.result, result, value);
    } catch (...) {
        ZeroResult(closure.result, result);
    }
}

// The declaration of an event; a bare name ("CornerBtnClick") takes no arguments.
bool EventDeclaration(const REALevent* event, Declaration* declaration) {
    if (event == nullptr || event->declaration == nullptr) {
        return false;
    }
    std::string text = event->declaration;
    if (text.find('(') == std::string::npos) {
        const size_t as = Lower(text).find(" as ");
        text.insert(as == std::string::npos ? text.size() : as, "()");
    }
    return ParseDeclaration(text, declaration, nullptr);
}

std::unique_ptr<EventClosure, EventClosureDeleter> MakeClosure(ControlRecord& record, const Declaration& declaration) {
    std::unique_ptr<EventClosure, EventClosureDeleter> closure(new EventClosure);
    closure->record = &record;
    closure->name = Lower(declaration.name);
    closure->types.push_back(&ffi_type_pointer);  // the instance
    for (const Parameter& parameter : declaration.parameters) {
        const CType slot = TypeOf(parameter.type, parameter.byRef);
        if (slot == CType::Unsupported) {
            return nullptr;
        }
        closure->parameters.push_back(slot);
        closure->types.push_back(FfiType(slot));
    }
    closure->result = declaration.resultType.empty() ? CType::Unsupported : TypeOf(declaration.resultType, false);
    ffi_type* resultType = closure->result == CType::Unsupported ? &ffi_type_void : FfiType(closure->result);
    if (ffi_prep_cif(&closure->cif, FFI_DEFAULT_ABI, static_cast<unsigned>(closure->types.size()), resultType,
                     closure->types.data()) != FFI_OK) {
        return nullptr;
    }
    closure->closure = static_cast<ffi_closure*>(ffi_closure_alloc(sizeof(ffi_closure), &closure->code));
    if (closure->closure == nullptr) {
        return nullptr;
    }
    ++g_liveClosures;
    if (ffi_prep_closure_loc(closure->closure, &closure->cif, &Dispatch, closure.get(), closure->code) != FFI_OK) {
        return nullptr;
    }
    return closure;
}

}  // namespace

// GetEventInstance(instance, event): the event must be one of the instance's control's own.
REALproc served::GetEventInstance(REALcontrolInstance instance, REALevent* event) {
    ControlRecord* record = FindControlRecord(instance);
    if (record == nullptr || event == nullptr) {
        return nullptr;
    }
    const REALcontrol& control = *record->control;
    bool own = false;
    for (uint32_t i = 0; control.events != nullptr && i < control.eventCount && !own; ++i) {
        own = &control.events[i] == event;
    }
    return own ? EventFunction(*record, event) : nullptr;
}

REALproc EventFunction(ControlRecord& record, const REALevent* event) {
    Declaration declaration;
    if (!EventDeclaration(event, &declaration) || record.handlers.count(Lower(declaration.name)) == 0) {
        return nullptr;
    }
    auto& slot = record.closures[event];
    if (slot == nullptr) {
        slot = MakeClosure(record, declaration);
        if (slot == nullptr) {
            record.closures.erase(event);
            return nullptr;
        }
    }
    return reinterpret_cast<REALproc>(slot->code);
}

// Whether the control declares an event of that name.
bool DeclaresEvent(const REALcontrol& control, const std::string& name) {
    for (uint32_t i = 0; control.events != nullptr && i < control.eventCount; ++i) {
        Declaration declaration;
        if (EventDeclaration(&control.events[i], &declaration) && Lower(declaration.name) == Lower(name)) {
            return true;
        }
    }
    return false;
}

}  // namespace rt
