// The part of the Win32 API that the plug-ins call. On Windows this is the system's own
// <windows.h>; elsewhere it is our subset, declared under the same names and sizes.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <uxtheme.h>
#include <vssym32.h>
#else
#include "platform/types.h"
#include "platform/memory/memory.h"
#include "platform/system/last_error.h"
#include "platform/system/system.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/user/user.h"
#include "platform/theme/theme.h"
#endif

// A wide (WCHAR) string literal in the same source on both sides: WIDE_TEXT("HEADER").
#ifdef _WIN32
#define WIDE_TEXT(s) L##s
#else
#define WIDE_TEXT(s) u##s
#endif
