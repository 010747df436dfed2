// Calling what the plug-ins registered as BASIC would: overload resolution over the parsed
// declarations, then the native call with the ABI's C types, results turned into Values.
#include <climits>
#include <cstring>
#include <limits>
#include <memory>

#include "runtime/c_types.h"
#include "runtime/classes.h"
#include "runtime/runtime.h"
#include "runtime/objects.h"
#include "runtime/registry.h"
#include "runtime/strings.h"

namespace rt {
namespace {

// Value keeps integers in 64 bits while a BASIC Integer parameter takes 32, so Fit uses this to
// refuse what a cast would cut, and Arguments::add uses it before it seeds a ByRef slot.
bool InInt32(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

// Does `argument` fit a parameter of `type`? 2 = its own kind, 1 = converted, 0 = no.
int Fit(const Value& argument, const std::string& type, bool byRef) {
    // The type name is compared as it stands with lower-case names, and a by-value name that is
    // none of the five basic ones counts as a class. Resolve adds these scores up over the
    // arguments, so 1 against 2 is what makes an overload that needs a conversion lose to an exact
    // one.
    const CType ctype = TypeOf(type, byRef);
    // Both sides must be ByRef: a plain value never fits a ByRef parameter, nor a ByRef argument a
    // by-value one. The score is 2 for integer and double slots alike, whatever the argument
    // holds, so between two such overloads Resolve keeps the earlier one.
    if (argument.byRef || byRef) {
        return argument.byRef && (ctype == CType::IntegerRef || ctype == CType::DoubleRef) ? 2 : 0;
    }
    switch (argument.kind) {
        case Value::Kind::Nil:
            return ctype == CType::Object ? 2 : 0;
        case Value::Kind::Integer:
            // Double is tested before the 32-bit range, because a double can take larger integers:
            // 3000000000 fits a Double parameter with score 1 but neither an Integer nor a Color
            // one.
            if (ctype == CType::Double) return 1;
            if (!InInt32(argument.integer)) return 0;
            return ctype == CType::Integer ? 2 : ctype == CType::Color ? 1 : 0;
        case Value::Kind::Hex:
            // Hex literals cover the unsigned 32-bit range, 0 to 4294967295. They prefer Color, so
            // &hFF0000 scores 2 for a Color parameter and 1 for an Integer one, the reverse of a
            // decimal literal.
            if (argument.integer < 0 || argument.integer > UINT32_MAX) return 0;
            return ctype == CType::Color ? 2 : ctype == CType::Integer ? 1 : 0;
        case Value::Kind::Double:
            return ctype == CType::Double ? 2 : 0;
        case Value::Kind::Boolean:
            return ctype == CType::Boolean ? 2 : 0;
        case Value::Kind::String:
            return ctype == CType::String ? 2 : 0;
        case Value::Kind::Object: {
            if (ctype != CType::Object) return 0;
            // Only the object's own class is compared, so an instance fits no parameter declared
            // with another class name. An object for which ClassOf finds no class fits nothing.
            const ClassInfo* cls = ClassOf(argument.object.get());
            return cls != nullptr && Lower(cls->name) == type ? 2 : 0;
        }
    }
    return 0;
}

// Names a value for error messages the way Fit sees it: ByRef hides the kind, Hex stays apart from
// Integer, and an object goes by its class name.
std::string KindName(const Value& value) {
    if (value.byRef) return "ByRef";
    switch (value.kind) {
        case Value::Kind::Nil: return "nil";
        case Value::Kind::Integer: return "Integer";
        case Value::Kind::Hex: return "Hex";
        case Value::Kind::Double: return "Double";
        case Value::Kind::Boolean: return "Boolean";
        case Value::Kind::String: return "String";
        case Value::Kind::Object: {
            const ClassInfo* cls = ClassOf(value.object.get());
            return cls != nullptr ? cls->name : "nil";
        }
    }
    return "";
}

// Holds the C arguments of one call (and the ByRef targets they point to) and gives back the
// strings it built, on every path.
class Arguments {
public:
    // All targets exist from the start because add() hands out pointers into this vector, and
    // growing it later would leave them dangling. `count` must therefore cover every slot pushed,
    // including the receiver, a property's param and an assigned value.
    explicit Arguments(size_t count) : targets_(count) {
        types_.reserve(count);
        values_.reserve(count);
    }
    // A copy would release the same strings a second time, and its ByRef pointers would still lead
    // into the first object's targets.
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;
    ~Arguments() {
        // The strings must outlive the native call, so they are released here and not right after
        // it. The caller keeps this object in scope until the result has been read.
        for (REALstring string : strings_) {
            ReleaseString(string);
        }
    }

    void addPointer(void* pointer) {
        NativeValue value;
        value.pointer = pointer;
        push(NativeType::Pointer, value);
    }

    // A property's pointer-sized parameter.
    void addParam(intptr_t param) {
        NativeValue value;
        value.pointerSized = param;
        push(NativeType::PointerSized, value);
    }

    // A BASIC value as a C argument of `type` (the value was checked to fit).
    void add(const Value& value, CType type) {
        NativeValue native;
        // The number of slots pushed so far is the index of the one being built. A target is
        // reserved for each slot, used or not, so that byRefValue can find it by the same index.
        ByRefTarget& target = targets_[types_.size()];
        switch (type) {
            case CType::Integer:
                // Going through uint32_t keeps the low 32 bits, which gives a Hex value its signed
                // reading: &hFFFFFFFF, 4294967295 in the Value, is passed as -1.
                native.int32 = static_cast<int32_t>(static_cast<uint32_t>(value.integer));
                break;
            case CType::Double:
                // Fit also lets an Integer into a Double parameter, and its number is then in
                // `integer`, not in `real`: 5 is passed as 5.0.
                native.real = value.kind == Value::Kind::Double ? value.real : static_cast<double>(value.integer);
                break;
            case CType::Boolean:
                native.boolean = value.integer != 0 ? 1 : 0;
                break;
            case CType::Color:
                native.uint32 = static_cast<uint32_t>(value.integer);
                break;
            case CType::String:
                // The string built here belongs to this object, so it is noted in strings_ for the
                // destructor, which needs no word from the routine on whether it kept it.
                native.pointer = NewString(value.text, value.encoding);
                strings_.push_back(static_cast<REALstring>(native.pointer));
                break;
            case CType::Object:
                // The object is passed as a bare pointer without a new reference; the Value goes
                // on holding it during the call. Nil becomes a null pointer.
                native.pointer = value.kind == Value::Kind::Object ? value.object.get() : nullptr;
                break;
            case CType::IntegerRef:
                // A ByRef argument may carry a starting value. It is used only when its kind
                // matches the slot and it is in range; a bare ? or a value of another kind starts
                // at 0. Fit does not look at the range of ByRef arguments, hence the test here.
                target.integer = value.kind == Value::Kind::Integer && InInt32(value.integer)
                                     ? static_cast<int32_t>(value.integer) : 0;
                native.pointer = &target.integer;
                break;
            case CType::DoubleRef:
                target.real = value.kind == Value::Kind::Double ? value.real : 0.0;
                native.pointer = &target.real;
                break;
            case CType::Unsupported:
                // Nothing is pushed, so later arguments would move up one slot. Resolve turns down
                // overloads with such a parameter before they get here.
                return;
        }
        push(NativeTypeOf(type), native);
    }

    // The value a ByRef slot holds after the call.
    Value byRefValue(size_t index, CType type) const {
        // The result keeps its ByRef mark and takes the slot's kind, so the caller can hand it to
        // the same parameter again and add() will start from this value.
        Value value = type == CType::IntegerRef ? Value::integerValue(targets_[index].integer)
                                                : Value::realValue(targets_[index].real);
        value.byRef = true;
        return value;
    }

    // Calls `function`; the result is turned into a Value of `resultType`.
    Value call(REALproc function, const std::string& resultType) {
        // An empty result type stands for a routine that returns nothing, as with setters. It has
        // to be tested before TypeOf, which would take the empty name for a class.
        const CType ctype = resultType.empty() ? CType::Unsupported : TypeOf(resultType, false);
        NativeValue result;
        // Cleared first, so that bytes the native call does not write read as zero.
        std::memset(&result, 0, sizeof result);
        if (!CallNative(function, types_, values_, NativeTypeOf(ctype), &result) || resultType.empty()) {
            return Value::nil();
        }
        return ResultValue(ctype, result);
    }

    static Value ResultValue(CType type, const NativeValue& result) {
        switch (type) {
            case CType::Integer:
                return Value::integerValue(result.int32);
            case CType::Double:
                return Value::realValue(result.real);
            case CType::Boolean:
                return Value::boolean(result.boolean != 0);
            case CType::Color:
                return Value::hex(result.uint32);
            case CType::String: {
                Value value = Value::string("");
                auto* string = static_cast<REALstring>(result.pointer);
                // The text and its encoding are copied into the Value before the returned string
                // is released, since nothing else here keeps it. ReadField differs: there the
                // string still belongs to the field.
                if (!StringContents(string, &value.text, &value.encoding)) {
                    return Value::nil();
                }
                ReleaseString(string);
                return value;
            }
            default:
                // The returned reference is taken over, not counted again, in line with the
                // release of a returned string above. ReadField retains instead, because the field
                // keeps its own reference.
                return Value::objectValue(ObjectRef::adopt(static_cast<REALobject>(result.pointer)));
        }
    }

private:
    // Where a ByRef argument's value lives during the call.
    struct ByRefTarget {
        // Only the member that matches the slot's type is used; the routine gets its address and
        // writes straight into it.
        int32_t integer = 0;
        double real = 0.0;
    };

    void push(NativeType type, const NativeValue& value) {
        // Types and values grow together, so index i in both describes the same C argument. Every
        // slot has to go through here.
        types_.push_back(type);
        values_.push_back(value);
    }

    std::vector<ByRefTarget> targets_;
    std::vector<NativeType> types_;
    std::vector<NativeValue> values_;
    std::vector<REALstring> strings_;
};

// The members of a live receiver's class (its own or an extension's).
std::vector<const Members*> MembersOf(const Value& receiver) {
    // Gives one set or none. It is a list only so that objects and nil, which reaches many
    // extension sets, share the same code. None can mean a dead object or a class without members,
    // so ReceiverSets reports the first of these itself.
    const ClassInfo* cls = receiver.kind == Value::Kind::Object ? ClassOf(receiver.object.get()) : nullptr;
    const Members* members = cls != nullptr ? FindMembers(cls->name) : nullptr;
    return members != nullptr ? std::vector<const Members*>{members} : std::vector<const Members*>{};
}

using MethodLists = std::vector<const std::vector<MethodEntry>*>;

// Reduces member sets to their method lists, the form the global methods also come in, so that
// CallMethod serves both. The lists are pointed to, not copied.
MethodLists MethodsOf(const std::vector<const Members*>& sets) {
    MethodLists lists;
    for (const Members* members : sets) {
        lists.push_back(&members->methods);
    }
    return lists;
}

std::vector<const MethodEntry*> MethodsNamed(const MethodLists& lists, const std::string& name, bool assignment) {
    std::vector<const MethodEntry*> found;
    const std::string key = Lower(name);
    for (const std::vector<MethodEntry>* methods : lists) {
        for (const MethodEntry& entry : *methods) {
            // Entries whose declaration could not be parsed are passed over, as their name and
            // parameters mean nothing. For an assignment only entries with a setter count, so a
            // method without one is reported as unknown there.
            if (entry.parseError.empty() && Lower(entry.declaration.name) == key &&
                (!assignment || entry.definition->setterFunction != nullptr)) {
                found.push_back(&entry);
            }
        }
    }
    return found;
}

CallResult Failure(const std::string& error) {
    CallResult result;
    result.error = error;
    return result;
}

// The overload BASIC would pick: the right count, every argument fitting, most exact kinds first.
// `extra` is the assigned value of the assignment form (fitted against the result type).
const MethodEntry* Resolve(const std::vector<const MethodEntry*>& candidates, const std::vector<Value>& args,
                           const Value* extra) {
    const MethodEntry* best = nullptr;
    // Starts below zero so that a method without parameters, whose score is 0, can still win.
    int bestScore = -1;
    for (const MethodEntry* entry : candidates) {
        const auto& parameters = entry->declaration.parameters;
        if (parameters.size() != args.size()) {
            continue;
        }
        // With arguments (1, 2.5), f(Integer, Double) scores 2 + 2 = 4 and f(Double, Double) 1 + 2
        // = 3, so the first is picked. One argument that does not fit rules an overload out,
        // however well the others do.
        int score = 0;
        bool fits = true;
        for (size_t i = 0; i < args.size() && fits; ++i) {
            const int fit = Fit(args[i], parameters[i].type, parameters[i].byRef);
            fits = fit > 0 && TypeOf(parameters[i].type, parameters[i].byRef) != CType::Unsupported;
            score += fit;
        }
        if (fits && extra != nullptr) {
            const int fit = Fit(*extra, entry->declaration.resultType, false);
            // A method without a result type has nothing to assign to. The test is needed because
            // TypeOf takes the empty name for a class, so that assigning nil would otherwise score
            // 2.
            fits = fit > 0 && !entry->declaration.resultType.empty();
            score += fit;
        }
        // The comparison is strict, so among equal scores the overload listed first wins.
        if (fits && score > bestScore) {
            best = entry;
            bestScore = score;
        }
    }
    return best;
}

std::string NoFit(const std::string& name, const std::vector<const MethodEntry*>& candidates,
                  const std::vector<Value>& args) {
    // Lists the argument kinds and then every method of that name, those with another number of
    // parameters included, so that the reader can see which one was meant.
    std::string kinds;
    for (const Value& arg : args) {
        kinds += (kinds.empty() ? "" : ", ") + KindName(arg);
    }
    std::string text = "no overload of " + name + " fits (" + kinds + "); candidates:";
    for (const MethodEntry* entry : candidates) {
        text += "\n  " + std::string(entry->definition->declaration);
    }
    return text;
}

// Resolve must have chosen `entry` for these arguments, since their count and kinds are not
// checked again. A null `receiver` means a global method, which gets no instance argument; a nil
// Value as receiver does get one, a null pointer. On return, ByRef elements of `args` hold what
// the routine left in them.
CallResult Invoke(const MethodEntry& entry, const Value* receiver, std::vector<Value>& args, const Value* assigned) {
    const auto& parameters = entry.declaration.parameters;
    REALproc function = assigned != nullptr ? entry.definition->setterFunction : entry.definition->function;
    if (function == nullptr) {
        return Failure(std::string(entry.definition->declaration) + " has no routine");
    }
    // Two slots more than the arguments: one for the receiver, one for the assigned value.
    Arguments arguments(args.size() + 2);
    if (receiver != nullptr) {
        arguments.addPointer(receiver->kind == Value::Kind::Object ? receiver->object.get() : nullptr);
    }
    for (size_t i = 0; i < args.size(); ++i) {
        arguments.add(args[i], TypeOf(parameters[i].type, parameters[i].byRef));
    }
    if (assigned != nullptr) {
        // The assigned value travels as the last C argument, after the method's own, and in the
        // type the method would return.
        arguments.add(*assigned, TypeOf(entry.declaration.resultType, false));
    }
    CallResult result;
    result.value = arguments.call(function, assigned != nullptr ? std::string() : entry.declaration.resultType);
    // Slots count the receiver, `args` does not: with a receiver, argument 0 lies in slot 1,
    // without one in slot 0.
    const size_t first = receiver != nullptr ? 1 : 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const CType type = TypeOf(parameters[i].type, parameters[i].byRef);
        if (type == CType::IntegerRef || type == CType::DoubleRef) {
            args[i] = arguments.byRefValue(first + i, type);
        }
    }
    result.ok = true;
    result.declaration = entry.definition->declaration;
    return result;
}

CallResult CallMethod(const Value* receiver, const MethodLists& lists, const std::string& method,
                      std::vector<Value>& args, const Value* assigned) {
    const auto candidates = MethodsNamed(lists, method, assigned != nullptr);
    // No method of that name and no overload that fits are separate errors; the second can list
    // candidates.
    if (candidates.empty()) {
        const bool nil = receiver != nullptr && receiver->kind == Value::Kind::Nil;
        return Failure("unknown method " + method + (nil ? " of nil" : ""));
    }
    const MethodEntry* entry = Resolve(candidates, args, assigned);
    if (entry == nullptr) {
        return Failure(NoFit(method, candidates, args));
    }
    return Invoke(*entry, receiver, args, assigned);
}

// The member sets a receiver reaches. A nil receiver reaches the extensions of host classes
// (whose routines check for nil), never a plug-in class's members.
std::vector<const Members*> ReceiverSets(const Value& receiver, std::string* error) {
    // Callers must test `error`, not the returned list: a live object whose class has no
    // registered members also gives an empty list, without being an error.
    if (receiver.kind == Value::Kind::Object) {
        if (ClassOf(receiver.object.get()) == nullptr) {
            *error = "the receiver is not a live object";
        }
        return MembersOf(receiver);
    }
    if (receiver.kind != Value::Kind::Nil) {
        *error = "the receiver is not an object";
        return {};
    }
    return ExtensionMembers();
}

// A property of the receiver's class; for nil, an extension's property, whose getter or
// setter sees the nil instance as BASIC passes it.
const PropertyEntry* FindProperty(const Value& object, const std::string& name, std::string* error) {
    const auto sets = ReceiverSets(object, error);
    // `error` has to be empty on entry, as its text is the only sign that ReceiverSets failed.
    if (!error->empty()) {
        return nullptr;
    }
    const std::string key = Lower(name);
    for (const Members* members : sets) {
        for (const PropertyEntry& entry : members->properties) {
            // The name is tested for null before it is lowered, and a property without a type is
            // passed over because its value could not be converted. The first match wins.
            if (entry.property->name != nullptr && !entry.type.empty() && Lower(entry.property->name) == key) {
                return &entry;
            }
        }
    }
    const ClassInfo* cls = ClassOf(object.object.get());
    *error = "unknown property " + name + (cls != nullptr ? " of " + cls->name : "");
    return nullptr;
}

// Bytes a field takes inside the instance. Strings and objects are stored as pointers, a Boolean
// as a single byte; 0 marks a type no field can have, which Field refuses.
size_t FieldSize(CType type) {
    switch (type) {
        case CType::Integer: return sizeof(int32_t);
        case CType::Double: return sizeof(double);
        case CType::Boolean: return sizeof(uint8_t);
        case CType::Color: return sizeof(uint32_t);
        case CType::String: return sizeof(REALstring);
        case CType::Object: return sizeof(REALobject);
        default: return 0;
    }
}

// The field `param` bytes into the instance's plug-in data, when it lies wholly inside it.
unsigned char* Field(REALobject object, const PropertyEntry& entry, CType type, std::string* error) {
    const ClassInfo* cls = ClassOf(object);
    if (cls == nullptr) {
        *error = "property " + std::string(entry.property->name) + " of nil";
        return nullptr;
    }
    // Without a getter or setter, `param` is the field's offset; with one, the same number is
    // passed to the routine as an argument.
    const intptr_t offset = entry.property->param;
    const size_t size = FieldSize(type);
    // The order matters: the sign is checked before the cast to size_t, and the offset against
    // dataSize before the subtraction, which could wrap otherwise. With 16 bytes of data, a Double
    // at offset 8 leaves 8 bytes and passes; at offset 12 it leaves 4 and is refused.
    if (cls->builtin || size == 0 || offset < 0 || static_cast<size_t>(offset) > cls->dataSize ||
        cls->dataSize - static_cast<size_t>(offset) < size) {
        *error = "property " + std::string(entry.property->name) + " has no field in " + cls->name;
        return nullptr;
    }
    return reinterpret_cast<unsigned char*>(object) + kObjectDataOffset + static_cast<size_t>(offset);
}

// A field's bytes as a T, and a T into them; fields need not be aligned.
template <typename T>
T Load(const unsigned char* field) {
    T value;
    std::memcpy(&value, field, sizeof value);
    return value;
}

template <typename T>
void Store(unsigned char* field, T value) {
    std::memcpy(field, &value, sizeof value);
}

Value ReadField(const unsigned char* field, CType type) {
    switch (type) {
        case CType::Integer: return Value::integerValue(Load<int32_t>(field));
        case CType::Double: return Value::realValue(Load<double>(field));
        case CType::Boolean: return Value::boolean(*field != 0);
        case CType::Color: return Value::hex(Load<uint32_t>(field));
        case CType::String: {
            // The field goes on owning its string, so the text is copied and nothing is released.
            Value value = Value::string("");
            return StringContents(Load<REALstring>(field), &value.text, &value.encoding) ? value : Value::nil();
        }
        // The Value takes a reference of its own, so it stays valid when the field is overwritten
        // later.
        default: return Value::objectValue(ObjectRef::retain(Load<REALobject>(field)));
    }
}

// Writes a field; strings and objects held in it are counted references.
void WriteField(unsigned char* field, CType type, const Value& value) {
    // setProperty has checked the value with Fit, so the casts below lose nothing except the sign
    // reading: Hex above INT32_MAX turns negative in an Integer field, as it does in
    // Arguments::add.
    switch (type) {
        case CType::Integer:
            Store(field, static_cast<int32_t>(static_cast<uint32_t>(value.integer)));
            return;
        case CType::Double:
            Store(field, value.kind == Value::Kind::Double ? value.real : static_cast<double>(value.integer));
            return;
        case CType::Boolean:
            *field = value.integer != 0 ? 1 : 0;
            return;
        case CType::Color:
            Store(field, static_cast<uint32_t>(value.integer));
            return;
        case CType::String: {
            // The new string is in place before the old one is released, so the field never points
            // to a string it has given up.
            const REALstring old = Load<REALstring>(field);
            Store(field, NewString(value.text, value.encoding));
            ReleaseString(old);
            return;
        }
        default: {
            const REALobject old = Load<REALobject>(field);
            REALobject object = value.kind == Value::Kind::Object ? value.object.get() : nullptr;
            // The new object is retained and stored before the old one is released. The field thus
            // never names an object it no longer holds, even when both are the same one.
            RetainObject(object);
            Store(field, object);
            ReleaseObject(old);
            return;
        }
    }
}

}  // namespace

// Calls a method on an object, or an extension's method on nil. `args` is written to as well as
// read: its ByRef elements come back with the values after the call.
CallResult Host::call(const Value& receiver, const std::string& method, std::vector<Value>& args) {
    std::string error;
    const auto sets = ReceiverSets(receiver, &error);
    if (!error.empty()) {
        return Failure(error);
    }
    return CallMethod(&receiver, MethodsOf(sets), method, args, nullptr);
}

CallResult Host::callGlobal(const std::string& method, std::vector<Value>& args) {
    // The null receiver tells Invoke to pass no instance argument, and the global list stands in
    // for a class's methods.
    return CallMethod(nullptr, {&GlobalMethods()}, method, args, nullptr);
}

// Runs object.method(args) = value. The value is kept out of `args`: it must fit the method's
// result type and goes to the setter, not to the method's plain routine.
CallResult Host::assign(const Value& object, const std::string& method, std::vector<Value>& args,
                        const Value& value) {
    std::string error;
    const auto sets = ReceiverSets(object, &error);
    if (!error.empty()) {
        return Failure(error);
    }
    return CallMethod(&object, MethodsOf(sets), method, args, &value);
}

CallResult Host::getProperty(const Value& object, const std::string& name) {
    std::string error;
    const PropertyEntry* entry = FindProperty(object, name, &error);
    if (entry == nullptr) {
        return Failure(error);
    }
    const CType type = TypeOf(entry->type, false);
    CallResult result;
    // A getter takes precedence over the field. It receives the instance, null for nil, and then
    // `param`, which lets one routine serve several properties.
    if (entry->property->getter != nullptr) {
        Arguments arguments(2);
        arguments.addPointer(object.object.get());
        arguments.addParam(entry->property->param);
        result.value = arguments.call(entry->property->getter, entry->type);
    } else {
        // Without a getter a nil object ends here with an error, as there is no instance to read
        // from.
        const unsigned char* field = Field(object.object.get(), *entry, type, &error);
        if (field == nullptr) {
            return Failure(error);
        }
        result.value = ReadField(field, type);
    }
    result.ok = true;
    result.declaration = entry->declaration;
    return result;
}

CallResult Host::setProperty(const Value& object, const std::string& name, const Value& value) {
    std::string error;
    const PropertyEntry* entry = FindProperty(object, name, &error);
    if (entry == nullptr) {
        return Failure(error);
    }
    const CType type = TypeOf(entry->type, false);
    // Checked before either way of writing, since neither Arguments::add nor WriteField checks
    // again. An Integer 5 fits a Double property and is stored as 5.0; a Double 2.5 does not fit
    // an Integer one.
    if (Fit(value, entry->type, false) == 0) {
        return Failure("a " + KindName(value) + " does not fit property " + entry->declaration);
    }
    if (entry->property->setter != nullptr) {
        Arguments arguments(3);
        arguments.addPointer(object.object.get());
        arguments.addParam(entry->property->param);
        arguments.add(value, type);
        // The empty result type makes this a call without a result.
        arguments.call(entry->property->setter, "");
    } else if (entry->property->getter != nullptr) {
        // A getter without a setter means the value is computed, so `param` need not be an offset
        // and the field must not be written.
        return Failure("property " + name + " is read-only");
    } else {
        unsigned char* field = Field(object.object.get(), *entry, type, &error);
        if (field == nullptr) {
            return Failure(error);
        }
        WriteField(field, type, value);
    }
    CallResult result;
    result.ok = true;
    result.declaration = entry->declaration;
    return result;
}

}  // namespace rt
