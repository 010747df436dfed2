// A small demo window drawn only through the Win32 subset: a themed header, rows of cells with
// text in every format the grid uses, check boxes, a progress bar and two scroll bars; and
// PNG files of window pictures, written and read back.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

namespace platform::test {

// The demo window (shown, at the desktop's top-left), drawn in the themed or classic look.
// Destroy it with DestroyWindow.
HWND BuildDemoWindow(bool themed);

// 0x00RRGGBB pixels, rows top-down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

Image WindowImage(HWND window);
bool SavePng(const Image& image, const std::string& path);
bool LoadPng(const std::string& path, Image* image);

}  // namespace platform::test
