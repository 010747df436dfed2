// The table behind the resolver: host routine names and the runtime functions that serve them.
#pragma once

namespace rt {

void AddHostRoutine(const char* name, void* address);
void* FindHostRoutine(const char* name);  // what the plug-ins' resolver answers; null if absent

// Each module of the runtime adds its routines; the host calls these once when it starts.
void AddObjectRoutines();
void AddStringRoutines();
void AddPictureRoutines();
void AddRegistrationRoutines();

}  // namespace rt
