// What the real system would decide, set by tests and the runtime (never by the plug-ins),
// and the counts a test build checks for leaks.
#pragma once

#include "platform/types.h"

extern "C" {
// Memory handles.
size_t PlatformLiveGlobalHandles();     // allocated and not yet freed
size_t PlatformLockedGlobalHandles();   // with a lock count above zero
UINT PlatformGlobalLockCount(HGLOBAL memory);
// A handle that refuses to lock: GlobalLock gives null for it while set.
void PlatformSetGlobalLockRefused(HGLOBAL memory, BOOL refused);
// Released blocks are kept and handed to later allocations of the same size, so that a new
// block does not pay for first-touch page faults. Off in sanitizer builds (a use after release
// must be caught); a settable switch otherwise.
void PlatformSetMemoryReuse(BOOL reuse);
BOOL PlatformMemoryReuse();
void PlatformReleaseReusableMemory();
}
