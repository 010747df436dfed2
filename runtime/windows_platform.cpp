// What the runtime asks of platform/extensions.h beyond Win32, over the real Win32 on Windows:
// a memory handle that refuses GlobalLock (its block discarded, the bytes kept aside until the
// refusal ends) and a window's picture (the pixels its window DC shows).
#include <windows.h>

#include <cstring>
#include <map>
#include <vector>

#include "platform/extensions.h"

namespace {

std::map<HGLOBAL, std::vector<uint8_t>>& KeptBlocks() {
    static std::map<HGLOBAL, std::vector<uint8_t>> kept;
    return kept;
}

}  // namespace

extern "C" void PlatformSetGlobalLockRefused(HGLOBAL memory, BOOL refused) {
    auto& kept = KeptBlocks();
    const auto found = kept.find(memory);
    if (refused && found == kept.end()) {
        const auto* bytes = static_cast<const uint8_t*>(GlobalLock(memory));
        if (bytes == nullptr) {
            return;
        }
        std::vector<uint8_t> copy(bytes, bytes + GlobalSize(memory));
        GlobalUnlock(memory);
        // A moveable block reallocated to no bytes is discarded: GlobalLock gives null for it.
        if (GlobalReAlloc(memory, 0, GMEM_MOVEABLE) != nullptr && (GlobalFlags(memory) & GMEM_DISCARDED) != 0) {
            kept.emplace(memory, std::move(copy));
        }
    } else if (!refused && found != kept.end()) {
        if (GlobalReAlloc(memory, found->second.size(), GMEM_MOVEABLE) != nullptr) {
            if (auto* bytes = static_cast<uint8_t*>(GlobalLock(memory)); bytes != nullptr) {
                std::memcpy(bytes, found->second.data(), found->second.size());
                GlobalUnlock(memory);
            }
        }
        kept.erase(found);
    }
}

// The system's heap tells nothing of where a block's memory was: every block counts as fresh.
extern "C" BOOL PlatformGlobalBlockReused(HGLOBAL) { return FALSE; }

extern "C" BOOL PlatformWindowPicture(HWND window, DWORD* pixels, size_t count, LONG* width, LONG* height) {
    RECT bounds;
    if (!IsWindow(window) || !GetWindowRect(window, &bounds)) {
        return FALSE;
    }
    const LONG w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    *width = w;
    *height = h;
    if (pixels == nullptr) {
        return TRUE;
    }
    if (w <= 0 || h <= 0 || count < size_t(w) * size_t(h)) {
        return FALSE;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = section != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
    HDC shown = memory != nullptr ? GetWindowDC(window) : nullptr;
    BOOL copied = FALSE;
    if (shown != nullptr) {
        const HGDIOBJ previous = SelectObject(memory, section);
        copied = BitBlt(memory, 0, 0, w, h, shown, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* source = static_cast<const DWORD*>(bits);
        for (size_t i = 0; copied && i < size_t(w) * size_t(h); ++i) {
            pixels[i] = source[i] & 0xFFFFFF;
        }
        SelectObject(memory, previous);
        ReleaseDC(window, shown);
    }
    if (memory != nullptr) {
        DeleteDC(memory);
    }
    if (section != nullptr) {
        DeleteObject(section);
    }
    return copied;
}
