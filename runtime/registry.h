// What the plug-ins registered, as the call machinery looks it up: methods and properties by
// class (plug-in classes and extensions of host classes) and global methods. Internal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/plugin_abi.h"
#include "runtime/runtime.h"

namespace rt {

struct MethodEntry {
    const REALmethodDefinition* definition;
    Declaration declaration;
    std::string parseError;  // not empty when the declaration could not be parsed
};

struct PropertyEntry {
    const REALproperty* property;
    std::string type;         // lower-case
    std::string declaration;  // "name as Type", as listed
};

struct Members {
    bool extension = false;  // added to a host class ("picture", "screen")
    std::vector<MethodEntry> methods;
    std::vector<PropertyEntry> properties;
};

// The members registered for a class name (the class's own or an extension's); null if none.
const Members* FindMembers(const std::string& className);
std::vector<const Members*> ExtensionMembers();  // every extension's, by class name
const std::vector<MethodEntry>& GlobalMethods();

// Host state the registration routines report to.
void RecordMessage(const std::string& text);
void RecordPluginVersion(int32_t version);

}  // namespace rt
