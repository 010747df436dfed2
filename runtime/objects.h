// Host objects inside the runtime: every REALobject the plug-ins see is one of these. Plug-in
// classes keep their data at the offset written into their record; built-in classes (Picture,
// Graphics, ...) keep the runtime's own data.
#pragma once

#include <cstddef>
#include <string>

#include "host/plugin_abi.h"

namespace rt {

struct ClassInfo;  // a registered plug-in class or a built-in class

// A built-in class of the host; `destroy` runs on the object's data at the last release.
ClassInfo* BuiltinClass(const std::string& name, size_t dataSize, void (*destroy)(void* data));
// A new object of a built-in class with one reference owned by the caller; data zeroed.
REALobject NewBuiltinObject(ClassInfo* cls);
void* BuiltinData(REALobject object);   // null unless `object` is a live built-in object
bool IsLiveObject(REALobject object);
bool IsInstanceOf(REALobject object, const ClassInfo* cls);
void RetainObject(REALobject object);   // REALLockObject
void ReleaseObject(REALobject object);  // REALUnlockObject: destructor at the last release

}  // namespace rt
