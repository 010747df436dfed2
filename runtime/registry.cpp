// Registration routines: the host keeps every record the plug-ins hand over, writes the data
// offset into it, and lists each declaration exactly as registered, in registration order.
#include "runtime/registry.h"

#include <map>

#include "runtime/classes.h"
#include "runtime/controls.h"
#include "runtime/routines.h"
#include "runtime/strings.h"

namespace rt {
namespace {

// Collects what plug-ins register into one process-wide store with two views: members grouped by
// lower-case class name for lookup, and a flat list of registrations for display. Each
// registration routine checks its record, then passes the member arrays to the Add helpers, which
// append to one or both views. Entries point into the plug-ins' own records instead of copying
// them, so those records must stay in place and alive. The lookup functions at the end read the
// same store.
struct Registry {
    std::map<std::string, Members> members;  // by lower-case class name
    std::vector<MethodEntry> globals;
    std::vector<REALcontrol*> controls;
    std::vector<Host::Registration> registrations;
};

Registry& TheRegistry() {
    static auto* registry = new Registry;  // the records' routines may run until the process ends
    return *registry;
}

// Constructing a std::string from a null pointer is undefined, so a missing C string becomes an
// empty one here.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

// An unparsable declaration still yields an entry. Its parseError is made non-empty even if the
// parser gave no reason, because that text is the only sign that the parsed declaration cannot be
// used.
MethodEntry ParseMethod(const REALmethodDefinition* definition) {
    MethodEntry entry{definition, {}, {}};
    if (!ParseDeclaration(Text(definition->declaration), &entry.declaration, &entry.parseError) &&
        entry.parseError.empty()) {
        entry.parseError = "unreadable declaration";
    }
    return entry;
}

void Note(Host::Registration::Kind kind, const std::string& owner, const char* what, const std::string& text) {
    TheRegistry().registrations.push_back({kind, owner, what, text});
}

// A null array counts as empty whatever its count says. Methods go into both views, including
// those that failed to parse, so the listing still shows them.
void AddMethods(Host::Registration::Kind kind, const std::string& owner, REALmethodDefinition* methods,
                uint32_t count, Members* members) {
    for (uint32_t i = 0; methods != nullptr && i < count; ++i) {
        members->methods.push_back(ParseMethod(&methods[i]));
        Note(kind, owner, "method", Text(methods[i].declaration));
    }
}

void AddProperties(Host::Registration::Kind kind, const std::string& owner, REALproperty* properties,
                   uint32_t count, Members* members) {
    for (uint32_t i = 0; properties != nullptr && i < count; ++i) {
        const std::string declaration = Text(properties[i].name) + " as " + Text(properties[i].type);
        // The type is lowered for matching while the listed text keeps its case: "Width" and
        // "Integer" give the type "integer" and the declaration "Width as Integer".
        members->properties.push_back({&properties[i], Lower(Text(properties[i].type)), declaration});
        Note(kind, owner, "property", declaration);
    }
}

// Events are only listed; like constants, they get no entry in Members, so FindMembers does not
// show them.
void AddEvents(Host::Registration::Kind kind, const std::string& owner, REALevent* events, uint32_t count) {
    for (uint32_t i = 0; events != nullptr && i < count; ++i) {
        Note(kind, owner, "event", Text(events[i].declaration));
    }
}

void AddConstants(Host::Registration::Kind kind, const std::string& owner, REALconstant* constants, uint32_t count) {
    for (uint32_t i = 0; constants != nullptr && i < count; ++i) {
        Note(kind, owner, "constant", Text(constants[i].declaration));
    }
}

}  // namespace

void served::RegisterPluginVersion(int32_t version) { RecordPluginVersion(version); }

double served::REALGetRBVersion() { return Host::get().version(); }

// A class whose name is taken (or missing) is refused and its record left untouched.
void served::PluginRegisterClass(REALclassDefinition* definition) {
    // The order matters: AddPluginClass runs only once the record and its name are known to exist,
    // and nothing is written or listed until it accepts the class.
    if (definition == nullptr || definition->name == nullptr || AddPluginClass(definition) == nullptr) {
        return;
    }
    definition->forSystemUse = kObjectDataOffset;
    const auto kind = Host::Registration::Kind::Class;
    // Creates the entry on first use, or continues one that an extension of the same name began.
    // The reference stays valid because std::map does not move its elements.
    Members& members = TheRegistry().members[Lower(definition->name)];
    AddMethods(kind, definition->name, definition->methods, definition->methodCount, &members);
    AddProperties(kind, definition->name, definition->properties, definition->propertyCount, &members);
    AddEvents(kind, definition->name, definition->events, definition->eventCount);
    AddConstants(kind, definition->name, definition->constants, definition->constantCount);
}

// Unlike a class, an extension is not checked against known classes and cannot be refused for its
// name. Extending the same class again, in any letter case, adds to the same entry.
void served::PluginRegisterClassExtension(REALclassExtension* extension) {
    if (extension == nullptr || extension->className == nullptr) {
        return;
    }
    const auto kind = Host::Registration::Kind::Extension;
    Members& members = TheRegistry().members[Lower(extension->className)];
    members.extension = true;
    AddMethods(kind, extension->className, extension->methods, extension->methodCount, &members);
    AddProperties(kind, extension->className, extension->properties, extension->propertyCount, &members);
}

// A global method has no class, so it is kept in its own list and noted with an empty owner.
void served::PluginRegisterMethod(REALmethodDefinition* method) {
    if (method == nullptr) {
        return;
    }
    TheRegistry().globals.push_back(ParseMethod(method));
    Note(Host::Registration::Kind::GlobalMethod, "", "method", Text(method->declaration));
}

// Controls are kept with their offsets; their instances are objects of a class of their name.
void served::PluginRegisterControl(REALcontrol* control) {
    // As with classes, a refused control leaves no trace in this registry and its record is not
    // written to.
    if (control == nullptr || control->name == nullptr || !AddControlClass(control)) {
        return;
    }
    control->forSystemUse = kObjectDataOffset;  // the spare words stay the plug-in's
    TheRegistry().controls.push_back(control);
    const auto kind = Host::Registration::Kind::Control;
    Members& members = TheRegistry().members[Lower(control->name)];
    AddMethods(kind, control->name, control->methods, control->methodCount, &members);
    AddProperties(kind, control->name, control->properties, control->propertyCount, &members);
    AddEvents(kind, control->name, control->events, control->eventCount);
    AddConstants(kind, control->name, control->constants, control->constantCount);
}

void served::RuntimeMsgBox(REALstring message) {
    std::string bytes;
    uint32_t encoding = 0;
    // A string whose contents cannot be fetched records no message. The bytes are passed on as
    // stored, without using their encoding.
    if (StringContents(message, &bytes, &encoding)) {
        RecordMessage(bytes);
    }
}

// The lookup ignores letter case. Entries are never erased, so the pointer stays good, but a later
// registration for the same class can reallocate the vectors inside it.
const Members* FindMembers(const std::string& className) {
    auto found = TheRegistry().members.find(Lower(className));
    return found == TheRegistry().members.end() ? nullptr : &found->second;
}

// The map's order makes the result sorted by lower-case class name, not by registration.
std::vector<const Members*> ExtensionMembers() {
    std::vector<const Members*> all;
    for (const auto& entry : TheRegistry().members) {
        if (entry.second.extension) {
            all.push_back(&entry.second);
        }
    }
    return all;
}

// Returns the live list, not a copy: registering another global method may move its entries, so do
// not hold pointers to them across registrations.
const std::vector<MethodEntry>& GlobalMethods() { return TheRegistry().globals; }

std::vector<Host::Registration> Host::registrations() const { return TheRegistry().registrations; }

std::vector<std::string> Host::declarations() const {
    std::vector<std::string> all;
    for (const Registration& registration : TheRegistry().registrations) {
        all.push_back(registration.declaration);
    }
    return all;
}

}  // namespace rt
