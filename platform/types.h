// Win32's basic types with Windows' sizes in any process: LONG and DWORD are 32-bit, never long.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK

// Declares the Win32 scalar types, handles, colour macros and records that the rest of the
// platform code shares. Scalars rest on fixed-width or pointer-sized integers, and the records are
// built from those, so their layout does not depend on how wide the compiler makes long or
// wchar_t. The assertions at the end stop the build if a size drifts.
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t UINT;
typedef int32_t INT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef uint32_t ULONG;
typedef char CHAR;
typedef char16_t WCHAR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef size_t SIZE_T;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef void* HANDLE;
typedef HANDLE HGLOBAL;

#ifndef TRUE
// BOOL is a plain integer in which any nonzero value counts as true, so compare against FALSE
// rather than TRUE.
#define TRUE 1
#define FALSE 0
#endif

// Handles are distinct types, as Windows declares them, so that one cannot pass for another.
#define PLATFORM_HANDLE(name) \
    struct name##__ {          \
        int unused;            \
    };                         \
    typedef name##__* name
PLATFORM_HANDLE(HWND);
PLATFORM_HANDLE(HDC);
PLATFORM_HANDLE(HBITMAP);
PLATFORM_HANDLE(HBRUSH);
PLATFORM_HANDLE(HPEN);
PLATFORM_HANDLE(HFONT);
PLATFORM_HANDLE(HRGN);
PLATFORM_HANDLE(HINSTANCE);
#undef PLATFORM_HANDLE
// Being void*, it accepts any of the handle types above without a cast, but going back to a
// specific one needs a cast.
typedef void* HGDIOBJ;
typedef HINSTANCE HMODULE;

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
// Carries no parameter list, so a routine fetched as FARPROC must be cast back to its real
// signature before it is called.
typedef INT_PTR(WINAPI* FARPROC)();

typedef DWORD COLORREF;  // 0x00BBGGRR
// Each part is cut to a byte first, so 256 becomes 0. RGB(6, 176, 37) gives 0x0025B006, and
// GetGValue takes 0xB0, 176, back out of it.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))
// Its top byte is set, which RGB never does, so it cannot collide with a colour made by that
// macro.
#define CLR_INVALID 0xFFFFFFFFu

// Width is right minus left and height bottom minus top, so the right column and bottom row lie
// just outside.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
    LONG cx;
    LONG cy;
};

// Blue comes first in memory, whereas COLORREF keeps red in its lowest byte, so copying one over
// the other swaps red and blue.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // negative: rows stored top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Stands for a table of any length, and sizeof counts just one entry: 256 colours need 40 +
    // 256 * 4 = 1064 bytes, not 44.
    RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* LPBITMAPINFO;

#define BI_RGB 0u
#define BI_BITFIELDS 3u

#define LF_FACESIZE 32

// Five LONGs, eight BYTEs and 32 characters make 60 bytes; LOGFONTW has the same fields with
// two-byte characters, hence 92. The face name's 32 places include the terminator.
struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};

struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};

struct OSVERSIONINFOA {
    // By Win32 convention the caller stores the structure's size here before asking for the
    // version.
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;

// These sizes are fixed by the Windows ABI, so when one fails, correct the type and not the
// number.
static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(WCHAR) == 2, "Win32 type sizes");
static_assert(sizeof(COLORREF) == 4 && sizeof(LONG_PTR) == sizeof(void*), "Win32 type sizes");
static_assert(sizeof(RECT) == 16 && sizeof(POINT) == 8 && sizeof(SIZE) == 8, "Win32 record sizes");
static_assert(sizeof(RGBQUAD) == 4 && sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPINFO) == 44, "DIB records");
static_assert(sizeof(LOGFONTA) == 60 && sizeof(LOGFONTW) == 92, "LOGFONT sizes");
static_assert(sizeof(OSVERSIONINFOA) == 148, "OSVERSIONINFOA size");
