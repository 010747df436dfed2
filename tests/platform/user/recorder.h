// A window procedure for tests that records every message it gets, a class using it, and
// the picture of a window read back as 0x00RRGGBB pixels.
#pragma once

#include <vector>

#include "platform/extensions.h"
#include "platform/win32.h"

namespace platform::test {

struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Seen&) const = default;
};

inline std::vector<Seen> g_seen;

inline LRESULT CALLBACK Recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_seen.push_back({window, message, wParam, lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

inline std::vector<UINT> Messages(HWND window) {
    std::vector<UINT> out;
    for (const Seen& seen : g_seen) {
        if (seen.window == window) {
            out.push_back(seen.message);
        }
    }
    return out;
}

inline void RegisterRecorderClass() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Recorder;
    windowClass.lpszClassName = WIDE_TEXT("RecorderClass");
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&windowClass);
}

// A window's picture as the screen would show it.
struct Picture {
    LONG width = 0;
    LONG height = 0;
    std::vector<DWORD> pixels;
    DWORD At(LONG x, LONG y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

inline Picture PictureOf(HWND window) {
    Picture picture;
    PlatformWindowPicture(window, nullptr, 0, &picture.width, &picture.height);
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    PlatformWindowPicture(window, picture.pixels.data(), picture.pixels.size(), nullptr, nullptr);
    return picture;
}

// A COLORREF as a picture holds it.
inline DWORD Xrgb(COLORREF colour) { return (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu); }

}  // namespace platform::test
