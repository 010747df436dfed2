// The table of host routines by name, which the plug-ins' resolver answers from.
#include "runtime/routines.h"

#include <map>
#include <string>

namespace rt {
namespace {

std::map<std::string, void*>& Table() {
    static auto* table = new std::map<std::string, void*>;  // plug-ins may resolve until the process ends
    return *table;
}

}  // namespace

void AddHostRoutine(const char* name, void* address) { Table()[name] = address; }

void* FindHostRoutine(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    auto found = Table().find(name);
    return found == Table().end() ? nullptr : found->second;
}

}  // namespace rt
