// The calling thread's last-error code, as kernel32 keeps it.
#pragma once

#include "platform/types.h"

#define ERROR_SUCCESS 0u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_NOT_LOCKED 158u

extern "C" {
DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD error);
}
