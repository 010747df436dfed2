// The calling thread's last-error code, as kernel32 keeps it.
#pragma once

#include "platform/types.h"

#define ERROR_SUCCESS 0u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_MOD_NOT_FOUND 126u
#define ERROR_PROC_NOT_FOUND 127u
#define ERROR_NOT_LOCKED 158u

extern "C" {
DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD error);
}
