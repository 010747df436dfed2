// Host objects: a header (magic, class, reference count) followed by the data at a fixed offset,
// the set of live objects that validates every pointer a plug-in hands back, and the classes.
#include "runtime/objects.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <unordered_set>

#include "runtime/classes.h"
#include "runtime/runtime.h"
#include "runtime/routines.h"

namespace rt {
namespace {

constexpr uint32_t kObjectMagic = 0x4F424A31;  // "OBJ1"
// operator new and operator delete must be given the same alignment, so both take it from here.
constexpr std::align_val_t kObjectAlignment{16};

// Sits at the very start of the block, so the REALobject pointer is also the header's address.
struct ObjectHeader {
    uint32_t magic;
    bool dying;
    ClassInfo* cls;
    int64_t references;
};
// The header must end before the data begins. With a 16-byte aligned block and an offset divisible
// by 16, the class data is 16-byte aligned too.
static_assert(sizeof(ObjectHeader) <= kObjectDataOffset && kObjectDataOffset % 16 == 0);

// Keyed by lower-case name. Entries are never removed and each ClassInfo has its own heap block,
// so a ClassInfo pointer stays valid until the process ends.
std::map<std::string, std::unique_ptr<ClassInfo>>& Classes() {
    static auto* classes = new std::map<std::string, std::unique_ptr<ClassInfo>>;  // outlives every client
    return *classes;
}

std::unordered_set<const void*>& LiveObjects() {
    static auto* live = new std::unordered_set<const void*>;  // references in static clients end after it
    return *live;
}

// The pointer is looked up as a bare address before anything is read through it, so null and
// addresses not in the live set give null without touching memory.
ObjectHeader* Header(REALobject object) {
    if (object == nullptr || LiveObjects().count(object) == 0) {
        return nullptr;
    }
    return reinterpret_cast<ObjectHeader*>(object);
}

void* DataOf(REALobject object) { return reinterpret_cast<unsigned char*>(object) + kObjectDataOffset; }

// Returns a block with zeroed data and one reference, which belongs to the caller, or null when
// memory runs out. It runs no constructor.
REALobject Allocate(ClassInfo* cls) {
    const size_t size = kObjectDataOffset + std::max<size_t>(cls->dataSize, 1);
    void* memory = ::operator new(size, kObjectAlignment, std::nothrow);
    if (memory == nullptr) {
        return nullptr;
    }
    std::memset(memory, 0, size);
    auto* header = static_cast<ObjectHeader*>(memory);
    header->magic = kObjectMagic;
    header->cls = cls;
    header->references = 1;
    // Registered before NewInstance runs the constructor, so host routines called from there
    // already accept the object.
    LiveObjects().insert(memory);
    return static_cast<REALobject>(memory);
}

// The object stays in the live set while its destructor runs, so the destructor can still reach
// its data through the host. Only then is it unregistered and freed.
void Destroy(REALobject object, ObjectHeader* header) {
    header->dying = true;  // references taken and given back by the destructor change nothing
    ClassInfo* cls = header->cls;
    // A built-in class's function receives the data, a plug-in's destructor the object itself.
    if (cls->builtin) {
        if (cls->destroy != nullptr) {
            cls->destroy(DataOf(object));
        }
    } else if (cls->definition != nullptr && cls->definition->destructor != nullptr) {
        cls->definition->destructor(object);
    }
    LiveObjects().erase(object);
    header->magic = 0;
    ::operator delete(static_cast<void*>(object), kObjectAlignment);
}

}  // namespace

// Host routines.
REALobject served::PluginNewInstance(const char* className) {
    if (className == nullptr) {
        return nullptr;
    }
    return NewInstance(FindClass(className));
}

// The reference is the ClassInfo address under another type. Built-in classes are reported as
// unknown, matching NewInstance, which refuses them.
REALclassRef served::pluginObjectType(const char* className) {
    if (className == nullptr) {
        return nullptr;
    }
    ClassInfo* cls = FindClass(className);
    return cls == nullptr || cls->builtin ? nullptr : reinterpret_cast<REALclassRef>(cls);
}

REALobject served::CreateInstance(REALclassRef classRef) {
    if (!IsClass(classRef)) {
        return nullptr;
    }
    return NewInstance(reinterpret_cast<ClassInfo*>(classRef));
}

void served::REALLockObject(REALobject object) { RetainObject(object); }

void served::REALUnlockObject(REALobject object) { ReleaseObject(object); }

std::string Lower(const std::string& text) {
    std::string lower = text;
    // tolower is undefined for negative values, which a plain char above 127 may be, hence the
    // unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

ClassInfo* FindClass(const std::string& name) {
    auto found = Classes().find(Lower(name));
    return found == Classes().end() ? nullptr : found->second.get();
}

// Keeps the definition pointer instead of a copy, and its constructor and destructor are read
// later, so it must outlive the class. A name differing only in case, such as "Foo" after "foo",
// returns null and leaves the first class in place.
ClassInfo* AddPluginClass(REALclassDefinition* definition) {
    const std::string key = Lower(definition->name);
    if (Classes().count(key) != 0) {
        return nullptr;
    }
    auto cls = std::make_unique<ClassInfo>();
    cls->name = definition->name;
    cls->dataSize = definition->dataSize;
    cls->definition = definition;
    ClassInfo* result = cls.get();
    Classes()[key] = std::move(cls);
    return result;
}

// Compares addresses without reading through `candidate`, so a bad class reference is simply not
// found. The map is ordered by name, hence the scan.
bool IsClass(const void* candidate) {
    if (candidate == nullptr) {
        return false;
    }
    for (const auto& entry : Classes()) {
        if (entry.second.get() == candidate) {
            return true;
        }
    }
    return false;
}

ClassInfo* ClassOf(REALobject object) {
    ObjectHeader* header = Header(object);
    return header == nullptr ? nullptr : header->cls;
}

REALobject NewInstance(ClassInfo* cls) {
    // Built-in classes carry no definition, which the lines below read unchecked.
    if (cls == nullptr || cls->builtin) {
        return nullptr;
    }
    REALobject object = Allocate(cls);
    if (object != nullptr && cls->definition->constructor != nullptr) {
        cls->definition->constructor(object);
    }
    return object;
}

size_t LiveObjectCount() { return LiveObjects().size(); }

// Finds or creates. A repeated call returns the first registration with its original size and
// destroy function, ignoring the new ones; a name held by a plug-in class gives null.
ClassInfo* BuiltinClass(const std::string& name, size_t dataSize, void (*destroy)(void* data)) {
    const std::string key = Lower(name);
    auto found = Classes().find(key);
    if (found != Classes().end()) {
        return found->second->builtin ? found->second.get() : nullptr;
    }
    auto cls = std::make_unique<ClassInfo>();
    cls->name = name;
    cls->builtin = true;
    cls->dataSize = dataSize;
    cls->destroy = destroy;
    ClassInfo* result = cls.get();
    Classes()[key] = std::move(cls);
    return result;
}

REALobject NewBuiltinObject(ClassInfo* cls) {
    if (cls == nullptr || !cls->builtin) {
        return nullptr;
    }
    return Allocate(cls);
}

void* BuiltinData(REALobject object) {
    ObjectHeader* header = Header(object);
    return header == nullptr || !header->cls->builtin ? nullptr : DataOf(object);
}

bool IsLiveObject(REALobject object) { return Header(object) != nullptr; }

// Compares the exact class; no inheritance is followed.
bool IsInstanceOf(REALobject object, const ClassInfo* cls) {
    ObjectHeader* header = Header(object);
    return header != nullptr && cls != nullptr && header->cls == cls;
}

void RetainObject(REALobject object) {
    ObjectHeader* header = Header(object);
    if (header != nullptr && !header->dying) {
        ++header->references;
    }
}

void ReleaseObject(REALobject object) {
    ObjectHeader* header = Header(object);
    if (header == nullptr || header->dying) {
        return;
    }
    // A new object starts at 1: one retain makes 2, the first release 1, the second 0, which
    // destroys it.
    if (--header->references == 0) {
        Destroy(object, header);
    }
}

// References held by clients.
ObjectRef ObjectRef::adopt(REALobject object) {
    ObjectRef ref;
    // Takes over a reference the caller already holds, so the count does not change. An object
    // that is not live leaves the reference empty.
    ref.object_ = IsLiveObject(object) ? object : nullptr;
    return ref;
}

ObjectRef ObjectRef::retain(REALobject object) {
    // The count added here is the one the adopted reference later gives back.
    RetainObject(object);
    return adopt(object);
}

ObjectRef::ObjectRef(const ObjectRef& other) : object_(other.object_) { RetainObject(object_); }

ObjectRef::ObjectRef(ObjectRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }

// The parameter is already a copy or a moved-from value, so after the swap its destructor releases
// the old object. Self-assignment is harmless for the same reason.
ObjectRef& ObjectRef::operator=(ObjectRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
}

ObjectRef::~ObjectRef() { ReleaseObject(object_); }

// Hands the count to the caller, who must release it; the destructor then finds null and does
// nothing.
REALobject ObjectRef::release() {
    REALobject object = object_;
    object_ = nullptr;
    return object;
}

}  // namespace rt
