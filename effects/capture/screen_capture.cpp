// Screen capture: the capture area is clipped to the desktop, the display is copied into a
// compatible bitmap, read back as top-down 24-bit rows, turned from blue-green-red into
// red-green-blue and handed to the host to build the picture. Every GDI object goes on every path.
#include "effects/capture/screen_capture.h"

#include <cstdint>
#include <cstdlib>

#include "effects/frame/last_error.h"
#include "effects/frame/rectangle.h"
#include "effects/frame/routine.h"
#include "host/host_routines.h"
#include "platform/win32.h"

namespace vimo {

namespace {

const REALmethodDefinition kMethods[] = {
    {Routine<&ScreenCapture>(), nullptr, "Vimo_ScreenCapture(capture_rect as Vimo_Rectangle) as picture"},
};

// The GDI objects of one capture, deleted in reverse order of making.
struct CaptureObjects {
    HDC display = nullptr;
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;

    CaptureObjects() = default;
    CaptureObjects(const CaptureObjects&) = delete;
    CaptureObjects& operator=(const CaptureObjects&) = delete;
    ~CaptureObjects() {
        if (bitmap != nullptr) DeleteObject(bitmap);
        if (memory != nullptr) DeleteDC(memory);
        if (display != nullptr) DeleteDC(display);
    }
};

struct Buffer {
    unsigned char* bytes = nullptr;
    explicit Buffer(size_t size) : bytes(static_cast<unsigned char*>(std::malloc(size))) {}
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() { std::free(bytes); }
};

// The part of the desktop the rectangle covers, edges in 64 bits; the whole desktop for nil.
// False when nothing of it lies on the desktop.
bool CaptureArea(const RECT& desktop, REALobject captureRect, RECT* area) {
    int64_t left = desktop.left;
    int64_t top = desktop.top;
    int64_t right = desktop.right;
    int64_t bottom = desktop.bottom;
    if (const RectangleData* rect = RectangleOf(captureRect)) {
        left = rect->left > left ? rect->left : left;
        top = rect->top > top ? rect->top : top;
        const int64_t rectRight = int64_t(rect->left) + rect->width;
        const int64_t rectBottom = int64_t(rect->top) + rect->height;
        right = rectRight < right ? rectRight : right;
        bottom = rectBottom < bottom ? rectBottom : bottom;
    }
    if (left >= right || top >= bottom) {
        return false;
    }
    *area = RECT{LONG(left), LONG(top), LONG(right), LONG(bottom)};
    return true;
}

// Copies the display's area into the bitmap; false when a GDI call fails.
bool CopyDisplay(CaptureObjects& gdi, const RECT& area, int32_t w, int32_t h) {
    gdi.display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    gdi.memory = gdi.display != nullptr ? CreateCompatibleDC(gdi.display) : nullptr;
    gdi.bitmap = gdi.memory != nullptr ? CreateCompatibleBitmap(gdi.display, w, h) : nullptr;
    if (gdi.bitmap == nullptr) {
        return false;
    }
    const HGDIOBJ previous = SelectObject(gdi.memory, gdi.bitmap);
    if (previous == nullptr || previous == HGDI_ERROR) {
        return false;
    }
    const BOOL copied = BitBlt(gdi.memory, 0, 0, w, h, gdi.display, area.left, area.top, SRCCOPY);
    SelectObject(gdi.memory, previous);  // GetDIBits wants the bitmap selected nowhere
    return copied != FALSE;
}

}  // namespace

std::span<const REALmethodDefinition> ScreenCaptureMethods() { return kMethods; }

REALpicture ScreenCapture(REALobject, REALobject captureRect) {
    LastError = kErrorNone;
    const HWND desktopWindow = GetDesktopWindow();
    if (desktopWindow == nullptr) {
        return nullptr;
    }
    RECT desktop;
    if (!GetWindowRect(desktopWindow, &desktop)) {
        LastError = kErrorResultLock;
        return nullptr;
    }
    RECT area;
    if (!CaptureArea(desktop, captureRect, &area)) {
        LastError = kErrorInvalidSelection;
        return nullptr;
    }
    const int64_t w = int64_t(area.right) - area.left;
    const int64_t h = int64_t(area.bottom) - area.top;
    const int64_t rowBytes = (w * 3 + 3) / 4 * 4;
    CaptureObjects gdi;
    if (w > INT32_MAX || h > INT32_MAX || rowBytes > INT32_MAX || !CopyDisplay(gdi, area, int32_t(w), int32_t(h))) {
        LastError = kErrorResultLock;
        return nullptr;
    }
    if (uint64_t(h) > SIZE_MAX / uint64_t(rowBytes)) {
        return nullptr;
    }
    Buffer buffer(size_t(rowBytes) * size_t(h));
    if (buffer.bytes == nullptr) {
        return nullptr;
    }
    BITMAPINFO request{};
    request.bmiHeader.biSize = 40;
    request.bmiHeader.biWidth = LONG(w);
    request.bmiHeader.biHeight = LONG(-h);  // rows top-down
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 24;
    request.bmiHeader.biCompression = BI_RGB;
    if (GetDIBits(gdi.memory, gdi.bitmap, 0, UINT(h), buffer.bytes, &request, DIB_RGB_COLORS) != int(h)) {
        LastError = kErrorResultLock;
        return nullptr;
    }
    for (int64_t y = 0; y < h; ++y) {
        unsigned char* pixel = buffer.bytes + size_t(y) * size_t(rowBytes);
        for (int64_t x = 0; x < w; ++x, pixel += 3) {
            const unsigned char blue = pixel[0];
            pixel[0] = pixel[2];
            pixel[2] = blue;
        }
    }
    REALpicture picture = REALBuildPictureFromBuffer(int32_t(w), int32_t(h), 1, buffer.bytes, int32_t(rowBytes));
    if (picture == nullptr) {
        LastError = kErrorResultLock;
    }
    return picture;
}

}  // namespace vimo
