// Shared pieces of the grid view's suite: a GridState built in code as construction and open
// leave it, hosted in a runtime control whose window it paints, with its pixels read back; and
// reference pictures kept as PNG files beside the suite.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/view/grid_state.h"
#include "platform/win32.h"
#include "runtime/runtime.h"
#include "tests/grid/model/model_tests.h"

namespace viewtest {

// A grid's window picture, 0x00RRGGBB rows top-down.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// 0x00RRGGBB of a COLORREF, as pictures hold colours.
constexpr uint32_t Rgb(COLORREF colour) {
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

class ViewTest : public gridtest::ModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A grid of `rows` x `cols` columns `colWidth` wide in a control of width x height at (10, 20)
    // of its host window, with construction's defaults; not yet painted.
    tabulon::GridState& MakeGrid(int32_t width, int32_t height, int32_t rows, int32_t cols, int16_t colWidth);
    // The first paint: bars created, laid out, painted.
    void FirstPaint();
    void Paint();  // PaintAll on the window's DC
    // Visual styles for this test (the three themes open), or the classic look (the default).
    void UseVisualStyles();

    Picture Pixels() const;
    HWND window() const;

    tabulon::GridState grid{};
    std::unique_ptr<rt::Control> control;

private:
    void CloseThemes();
};

// Compares `picture` with the PNG `name` of the suite's reference folder pixel for pixel; with
// VIEW_WRITE_REFERENCES set in the environment it writes the file instead.
void ExpectMatchesReference(const Picture& picture, const std::string& name);

}  // namespace viewtest
