// GetLastError / SetLastError: one value per thread.
#include "platform/system/last_error.h"

namespace {
thread_local DWORD g_lastError = ERROR_SUCCESS;
}

extern "C" {
DWORD WINAPI GetLastError() { return g_lastError; }
void WINAPI SetLastError(DWORD error) { g_lastError = error; }
}
