// Shared pieces of the grid model's suite: the host bound as the plug-in sees it, host strings,
// a memory DC to draw cells into, and a fixture that fails a test leaving grid objects, GDI
// objects or DCs behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "grid/model/matrix.h"
#include "platform/win32.h"

namespace gridtest {

// Binds the plug-in side to the host (once) and restores the process-wide values.
void BindHost();

// A host string with one reference, given back by the destructor.
class HostString {
public:
    explicit HostString(const std::string& bytes);
    HostString(const char16_t* units, size_t count);  // UTF-16
    ~HostString();
    HostString(const HostString&) = delete;
    HostString& operator=(const HostString&) = delete;
    REALstring get() const { return string_; }

private:
    REALstring string_;
};

std::string Text(REALstring s);  // the bytes of a host string ("<nil>" for null)

// A white width x height 32-bit host picture with its graphics, as the off-screen surface is.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return dc_; }
    REALgraphics graphics() const { return graphics_; }
    COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }
    // Pixels of `rect` not equal to `colour`.
    int countOther(const RECT& rect, COLORREF colour) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    REALpicture picture_;
    REALgraphics graphics_;
    HDC dc_;
};

class ModelTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A data set as the grid makes one: "MS Sans Serif" 9, black; the header style bold.
    tabulon::MatrixData* NewMatrix(int32_t rows, int32_t cols);
    tabulon::CStyle* NewStyle(const std::string& face, int32_t size, uint32_t colour);

private:
    size_t gridObjects_ = 0;
    size_t gdiObjects_ = 0;
    size_t dcs_ = 0;
};

}  // namespace gridtest
