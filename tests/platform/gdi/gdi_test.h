// What the GDI suites share: a fixture that fails a test leaving GDI objects or DCs behind,
// a white memory canvas, and pictures of pixels as rows of characters.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/extensions.h"
#include "platform/gdi/dc_internal.h"
#include "platform/win32.h"

namespace gdi_test {

class GdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        objects_ = PlatformLiveGdiObjects();
        dcs_ = PlatformLiveDcs();
    }
    void TearDown() override {
        EXPECT_EQ(PlatformLiveGdiObjects(), objects_) << "GDI objects left behind";
        EXPECT_EQ(PlatformLiveDcs(), dcs_) << "DCs left behind";
    }

private:
    size_t objects_ = 0;
    size_t dcs_ = 0;
};

// A memory DC over a white bitmap of w x h, released at the end of the scope.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(dc_, width, height);
        previous_ = SelectObject(dc_, bitmap_);
        const RECT all{0, 0, width, height};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// The DC's pixels, one string a row: '.' white, '#' `ink`, '?' anything else.
inline std::vector<std::string> Picture(HDC dc, int width, int height, COLORREF ink = RGB(0, 0, 0)) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const COLORREF pixel = GetPixel(dc, x, y);
            row += pixel == RGB(255, 255, 255) ? '.' : pixel == ink ? '#' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace gdi_test
