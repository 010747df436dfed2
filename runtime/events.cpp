// BASIC events of controls: a client's handler turned into a real C function by a native
// callback built from the event's declaration (the instance first), and GetEventInstance,
// which hands that function to the plug-in.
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

// Counts closures that own a native callback: MakeClosure adds one once the callback exists,
// FreeEventClosure takes it off.
size_t g_liveClosures = 0;

}  // namespace

// What a handed-out C function needs when it is called. The record's `closures` map owns it, so
// the function stays callable only as long as that entry does.
struct EventClosure {
    // Not owned: the record owns the closure, not the reverse.
    ControlRecord* record = nullptr;
    std::string name;  // lower case
    // Leaves out the instance, so parameter i is C argument i + 1.
    std::vector<CType> parameters;
    CType result = CType::Unsupported;  // the event returns nothing
    std::unique_ptr<NativeCallback> callback;
};

void FreeEventClosure(EventClosure* closure) {
    if (closure == nullptr) {
        return;
    }
    // A closure abandoned halfway through MakeClosure has no callback and was never counted.
    if (closure->callback != nullptr) {
        --g_liveClosures;
    }
    delete closure;
}

size_t LiveEventClosureCount() { return g_liveClosures; }

namespace {

// Turns one C argument into a Value for the handler. ByRef slots are read through their pointer
// here and marked `byRef`; the handler changes this copy, and WriteBack stores it afterwards.
Value ArgumentValue(CType slot, const NativeValue& argument) {
    switch (slot) {
        case CType::Integer: return Value::integerValue(argument.int32);
        case CType::Double: return Value::realValue(argument.real);
        case CType::Boolean: return Value::boolean(argument.boolean != 0);
        case CType::Color: return Value::hex(argument.uint32);
        case CType::String: {
            Value value = Value::string("");
            std::string bytes;
            uint32_t encoding = 0;
            // A string whose contents can't be read reaches the handler as Nil, not as an empty
            // string.
            if (!StringContents(static_cast<REALstring>(argument.pointer), &bytes, &encoding)) {
                return Value::nil();
            }
            value.text = std::move(bytes);
            value.encoding = encoding;
            return value;
        }
        // The Value holds a reference of its own, so the plug-in's reference is unaffected when
        // the arguments are destroyed.
        case CType::Object: return Value::objectValue(ObjectRef::retain(static_cast<REALobject>(argument.pointer)));
        case CType::IntegerRef: {
            const int32_t* target = static_cast<const int32_t*>(argument.pointer);
            // A null pointer reads as 0, and WriteBack later skips it.
            Value value = Value::integerValue(target != nullptr ? *target : 0);
            value.byRef = true;
            return value;
        }
        case CType::DoubleRef: {
            const double* target = static_cast<const double*>(argument.pointer);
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
        // Both bounds are exclusive, one beyond the range, so 2147483647.9 still truncates to
        // 2147483647. The test is negated so that NaN, which fails every comparison, also lands
        // here instead of in the cast, which would be undefined for it.
        if (!(value.real > -2147483649.0 && value.real < 2147483648.0)) {
            return std::isnan(value.real) ? 0 : value.real < 0 ? INT32_MIN : INT32_MAX;
        }
        return static_cast<int32_t>(value.real);
    }
    // Keeps the low 32 bits: 4294967295 becomes -1.
    return static_cast<int32_t>(static_cast<uint32_t>(value.integer));
}

double AsDouble(const Value& value) {
    return value.kind == Value::Kind::Double ? value.real : static_cast<double>(value.integer);
}

// The slot, not the value's kind, decides the type stored, so an integer left in a double slot is
// converted. Slots passed by value are ignored.
void WriteBack(CType slot, const NativeValue& argument, const Value& value) {
    if (slot == CType::IntegerRef) {
        if (int32_t* target = static_cast<int32_t*>(argument.pointer); target != nullptr) {
            *target = AsInt32(value);
        }
    } else if (slot == CType::DoubleRef) {
        if (double* target = static_cast<double*>(argument.pointer); target != nullptr) {
            *target = AsDouble(value);
        }
    }
}

// The handler's result as the callback returns it.
void WriteResult(CType slot, NativeValue* result, const Value& value) {
    switch (slot) {
        case CType::Integer: result->int32 = AsInt32(value); return;
        case CType::Boolean: result->boolean = value.integer != 0 ? 1 : 0; return;
        case CType::Color: result->uint32 = static_cast<uint32_t>(value.integer); return;
        case CType::Double: result->real = AsDouble(value); return;
        // A value of another kind gives a null string; it is not converted to text.
        case CType::String:
            // A new string the caller owns.
            result->pointer = value.kind == Value::Kind::String ? NewString(value.text, value.encoding) : nullptr;
            return;
        case CType::Object: {
            REALobject object = value.kind == Value::Kind::Object ? value.object.get() : nullptr;
            // Needed because `value` drops its own reference when Dispatch ends, which could
            // otherwise destroy the object before the caller sees it.
            RetainObject(object);  // the caller owns the reference
            result->pointer = object;
            return;
        }
        // An event without a result has the slot Unsupported and leaves `result` alone.
        default: return;
    }
}

// The callback's body: the C arguments as Values, the client's handler, ByRef values and the
// result written back. Nothing thrown by a handler leaves here.
void Dispatch(void* data, const NativeValue* arguments, NativeValue* result) {
    const EventClosure& closure = *static_cast<EventClosure*>(data);
    // Looked up by name at each call, so a function already handed out follows a replaced handler
    // and does nothing once the handler is removed.
    auto found = closure.record->handlers.find(closure.name);
    if (found == closure.record->handlers.end()) {
        return;
    }
    try {
        std::vector<Value> args;
        args.reserve(closure.parameters.size() + 1);
        // The instance comes first in the C arguments and is the handler's first Value too.
        args.push_back(Value::objectValue(ObjectRef::retain(static_cast<REALobject>(arguments[0].pointer))));
        for (size_t i = 0; i < closure.parameters.size(); ++i) {
            args.push_back(ArgumentValue(closure.parameters[i], arguments[i + 1]));
        }
        EventHandler handler = found->second;  // the handler may replace itself while it runs
        const Value value = handler(args);
        // The size check covers a handler that shortened its argument list. A handler that throws
        // never gets here, so its ByRef targets keep their old values.
        for (size_t i = 0; i < closure.parameters.size() && i + 1 < args.size(); ++i) {
            WriteBack(closure.parameters[i], arguments[i + 1], args[i + 1]);
        }
        WriteResult(closure.result, result, value);
    } catch (...) {
        // A failed call returns all zero bits: 0, false or a null pointer.
        std::memset(result, 0, sizeof *result);
    }
}

// The declaration of an event; a bare name ("CornerBtnClick") takes no arguments.
bool EventDeclaration(const REALevent* event, Declaration* declaration) {
    if (event == nullptr || event->declaration == nullptr) {
        return false;
    }
    std::string text = event->declaration;
    // ParseDeclaration insists on parentheses, so they are put in before any result: "Foo as
    // integer" becomes "Foo() as integer", and "Foo" becomes "Foo()".
    if (text.find('(') == std::string::npos) {
        const size_t as = Lower(text).find(" as ");
        text.insert(as == std::string::npos ? text.size() : as, "()");
    }
    // The error text is dropped; a malformed declaration simply counts as no event.
    return ParseDeclaration(text, declaration, nullptr);
}

// Null when a parameter type has no C form or the callback can't be made; the smart pointer then
// frees the partly built closure.
std::unique_ptr<EventClosure, EventClosureDeleter> MakeClosure(ControlRecord& record, const Declaration& declaration) {
    std::unique_ptr<EventClosure, EventClosureDeleter> closure(new EventClosure);
    closure->record = &record;
    closure->name = Lower(declaration.name);
    // Grows in step with `closure->parameters`, always one entry longer because of the instance.
    std::vector<NativeType> types = {NativeType::Pointer};  // the instance
    for (const Parameter& parameter : declaration.parameters) {
        const CType slot = TypeOf(parameter.type, parameter.byRef);
        if (slot == CType::Unsupported) {
            return nullptr;
        }
        closure->parameters.push_back(slot);
        types.push_back(NativeTypeOf(slot));
    }
    closure->result = declaration.resultType.empty() ? CType::Unsupported : TypeOf(declaration.resultType, false);
    // The callback keeps the closure's raw address. That stays valid when the smart pointer moves
    // into the record's map, since the closure itself does not move.
    closure->callback = MakeNativeCallback(std::move(types), NativeTypeOf(closure->result), &Dispatch, closure.get());
    if (closure->callback == nullptr) {
        return nullptr;
    }
    ++g_liveClosures;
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
        // Compares addresses, not names: another control's event is refused even if it is declared
        // identically.
        own = &control.events[i] == event;
    }
    return own ? EventFunction(*record, event) : nullptr;
}

// The handler is checked first, so no closure is built for an event the client ignores. Later
// requests for the same event return the same function.
REALproc EventFunction(ControlRecord& record, const REALevent* event) {
    Declaration declaration;
    if (!EventDeclaration(event, &declaration) || record.handlers.count(Lower(declaration.name)) == 0) {
        return nullptr;
    }
    // Indexing inserts an empty entry for a new event. If MakeClosure fails it is erased again,
    // and `slot` must not be used after that.
    auto& slot = record.closures[event];
    if (slot == nullptr) {
        slot = MakeClosure(record, declaration);
        if (slot == nullptr) {
            record.closures.erase(event);
            return nullptr;
        }
    }
    return slot->callback->function();
}

// Whether the control declares an event of that name.
bool DeclaresEvent(const REALcontrol& control, const std::string& name) {
    // Names are compared in any case, and declarations that do not parse are passed over.
    for (uint32_t i = 0; control.events != nullptr && i < control.eventCount; ++i) {
        Declaration declaration;
        if (EventDeclaration(&control.events[i], &declaration) && Lower(declaration.name) == Lower(name)) {
            return true;
        }
    }
    return false;
}

}  // namespace rt
