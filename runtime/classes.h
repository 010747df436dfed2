// The classes the host knows, built-in and registered by plug-ins, and the layout of every
// instance: a header, then the data at one fixed 16-byte-aligned offset. Internal to the runtime.
#pragma once

#include <cstddef>
#include <string>

#include "host/plugin_abi.h"

namespace rt {

// Where the data of every instance lies, as written into each registration record.
inline constexpr size_t kObjectDataOffset = 32;

struct ClassInfo {
    std::string name;
    bool builtin = false;
    size_t dataSize = 0;
    void (*destroy)(void* data) = nullptr;          // built-in classes
    REALclassDefinition* definition = nullptr;      // plug-in classes: constructor, destructor
};

// Lower-case copy: BASIC names are case-insensitive.
std::string Lower(const std::string& text);

ClassInfo* FindClass(const std::string& name);  // case-insensitive; null if unknown
// Adds a plug-in class from its record; false when a class of that name already exists.
ClassInfo* AddPluginClass(REALclassDefinition* definition);
bool IsClass(const void* candidate);     // a ClassInfo the host made
ClassInfo* ClassOf(REALobject object);   // null unless `object` is live
// A new instance with one reference owned by the caller, data zeroed, constructor run.
REALobject NewInstance(ClassInfo* cls);
size_t LiveObjectCount();

}  // namespace rt
