// The grid view suite's shared pieces.
#include "tests/grid/view/view_tests.h"

#include <cstdlib>
#include <cstring>

#include "grid/model/colour.h"
#include "grid/model/system_values.h"
#include "grid/view/layout.h"
#include "grid/view/offscreen_dc.h"
#include "grid/view/render.h"
#include "grid/view/scrollbar.h"
#include "host/host_routines.h"
#include "platform/extensions.h"
#include "runtime/image_files.h"

namespace viewtest {

using namespace tabulon;

namespace {

// Builds a grid in code inside a runtime control, paints it through the window's DC and compares
// the resulting pixels with stored PNG files. MakeGrid comes first, because it creates the
// control, window, matrix and surface that the paint and pixel calls use; FirstPaint then creates
// the scroll bars and the layout. The host and the system values outlive a test, so SetUp and
// TearDown put version, runtime flag and themes back to fixed values. The plug-in is loaded once,
// on first use.
rt::Host& ProbeHost() {
    static const bool loaded = rt::Host::get().load(CONTROL_TEST_PLUGIN, nullptr);
    EXPECT_TRUE(loaded);
    return rt::Host::get();
}

}  // namespace

void ViewTest::SetUp() {
    ModelTest::SetUp();
    ProbeHost().setVersion(5.5);
    ProbeHost().setInRuntime(true);
    SystemValues& system = System();
    system.getWindowLong = &GetWindowLongW;
    system.setWindowLong = &SetWindowLongW;
    // 5.1 build 2600 is Windows XP; setting it for every test keeps one test's version from
    // reaching the next.
    PlatformSetWindowsVersion(5, 1, 2600, TRUE);
}

void ViewTest::TearDown() {
    // The grid's parts are released while it still holds their pointers and the control's window
    // still exists. A test that never called MakeGrid arrives here with a null surface and matrix.
    ReleaseScrollbars(&grid);
    if (grid.surface != nullptr) {
        grid.surface->Release();
    }
    if (grid.matrix != nullptr) {
        ReleaseMatrix(grid.matrix);
    }
    grid = GridState{};
    control.reset();
    CloseThemes();
    ProbeHost().setVersion(5.5);
    ProbeHost().setInRuntime(true);
    ModelTest::TearDown();
}

// The returned reference is the fixture's own grid, so fields a test changes through it are what
// FirstPaint and Paint draw.
GridState& ViewTest::MakeGrid(int32_t width, int32_t height, int32_t rows, int32_t cols, int16_t colWidth) {
    control = rt::Control::create("Probe", {10, 20, width, height}, 0, 0);
    EXPECT_NE(control, nullptr);
    control->open();
    grid = GridState{};
    grid.instance = control->instance();
    grid.hwnd = control->window();
    grid.hwndKnown = true;
    grid.HeaderHeight = 16;
    grid.DefaultRowHeight = 16;
    grid.HorizontalGrid = grid.VerticalGrid = true;
    grid.HorizontalScrollbar = grid.VerticalScrollbar = true;
    grid.CornerBtnEnabled = grid.RenderSortOrder = true;
    grid.HeaderBackColor = 0xDEDEDE;
    grid.SelectionColor = grid.InactiveSelectionColor = 0xEBEBEB;
    grid.GridLineColor = grid.OutOfBoundsGridLineColor = 0xB4B4B4;
    grid.CellOddColor = grid.CellEvenColor = 0xFFFFFF;
    grid.BackColor = 0xDEDEDE;
    grid.headerStateItem = kHeaderItemNone;
    grid.shadowColor = GetSysColor(COLOR_BTNSHADOW);
    grid.highlightColor = GetSysColor(COLOR_3DHILIGHT);
    grid.frameColor = 0x282828;
    grid.VScrollValue = grid.HScrollValue = 1;
    grid.Rows = rows;
    grid.Cols = cols;
    grid.matrix = NewMatrix(rows, cols);
    SetDefaultRowHeight(grid.matrix, 16);
    // Row heights are written straight into the rows here, so the matrix's tallest-row figure is
    // set by hand to agree with them.
    grid.matrix->tallestRow = 16;
    for (int32_t r = 0; r < rows; ++r) {
        RowAt(grid.matrix, r)->height = 16;
    }
    for (int32_t c = 0; c < cols; ++c) {
        ColumnAt(grid.matrix, c)->width = colWidth;
    }
    grid.surface = new COffscreenDC;
    grid.surface->oddRowColor = ToColorRef(grid.CellOddColor);
    grid.surface->evenRowColor = ToColorRef(grid.CellEvenColor);
    ApplyColours(&grid, false);
    InstallRefreshHook(&grid);
    return grid;
}

void ViewTest::FirstPaint() {
    HDC dc = GetDC(grid.hwnd);
    grid.opened = true;
    CreateScrollbars(&grid);
    Layout(&grid, dc);
    PaintAll(&grid, dc);
    ReleaseDC(grid.hwnd, dc);
}

void ViewTest::Paint() {
    HDC dc = GetDC(grid.hwnd);
    PaintAll(&grid, dc);
    ReleaseDC(grid.hwnd, dc);
}

// The theme handles stay in the system values until TearDown closes them. Only the header theme
// decides whether visual styles count as on.
void ViewTest::UseVisualStyles() {
    SystemValues& system = System();
    system.drawThemeBackground = &DrawThemeBackground;
    system.openThemeData = &OpenThemeData;
    system.closeThemeData = &CloseThemeData;
    system.headerTheme = OpenThemeData(nullptr, reinterpret_cast<LPCWSTR>(u"HEADER"));
    system.progressTheme = OpenThemeData(nullptr, reinterpret_cast<LPCWSTR>(u"PROGRESS"));
    system.buttonTheme = OpenThemeData(nullptr, reinterpret_cast<LPCWSTR>(u"BUTTON"));
    system.visualStyles = system.headerTheme != nullptr;
}

void ViewTest::CloseThemes() {
    SystemValues& system = System();
    // Loops over the addresses of the handles, so that setting one to null reaches the system
    // values and a second call closes nothing twice.
    for (HTHEME* theme : {&system.headerTheme, &system.progressTheme, &system.buttonTheme}) {
        if (*theme != nullptr) {
            CloseThemeData(*theme);
            *theme = nullptr;
        }
    }
    system.visualStyles = false;
    system.drawThemeBackground = nullptr;
}

Picture ViewTest::Pixels() const {
    Picture picture;
    picture.pixels = control->windowPixels(&picture.width, &picture.height);
    return picture;
}

HWND ViewTest::window() const { return grid.hwnd; }

namespace {

std::string ReferencePath(const std::string& name) { return std::string(VIEW_REFERENCE_DIR) + "/" + name + ".png"; }

// A bottom-up 24-bit packed DIB of the picture.
std::vector<uint8_t> ToDib(const Picture& picture) {
    // DIB rows are padded to 4 bytes: a width of 5 gives 15 bytes, and (15 + 3) & ~3 = 16.
    const size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> dib(40 + stride * picture.height, 0);
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = picture.width;
    header.biHeight = picture.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    std::memcpy(dib.data(), &header, 40);
    for (int32_t y = 0; y < picture.height; ++y) {
        // Image row 0 goes last in a bottom-up DIB: with a height of 3, y = 0 lands in buffer row
        // 2.
        uint8_t* row = dib.data() + 40 + stride * (picture.height - 1 - y);
        for (int32_t x = 0; x < picture.width; ++x) {
            const uint32_t colour = picture.at(x, y);
            row[x * 3] = colour & 0xFF;
            row[x * 3 + 1] = (colour >> 8) & 0xFF;
            row[x * 3 + 2] = (colour >> 16) & 0xFF;
        }
    }
    return dib;
}

}  // namespace

void ExpectMatchesReference(const Picture& picture, const std::string& name) {
    const std::string path = ReferencePath(name);
    std::string error;
    // Only the variable's presence counts, not its value. In this mode nothing is compared, but a
    // failed write still fails the test.
    if (std::getenv("VIEW_WRITE_REFERENCES") != nullptr) {
        EXPECT_TRUE(rt::SaveImageFile(path, ToDib(picture), {}, &error)) << error;
        return;
    }
    std::vector<uint8_t> dib;
    ASSERT_TRUE(rt::LoadImageFile(path, rt::LoadOptions{}, &dib, &error)) << error;
    int32_t differ = 0;
    int32_t firstX = -1;
    int32_t firstY = -1;
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            uint32_t expected = 0;
            // A pixel the reference does not have counts as a difference, so a reference that is
            // too small fails here.
            if (!rt::DibPixel(dib, x, y, &expected) || expected != picture.at(x, y)) {
                if (differ++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    uint32_t outside = 0;
    // The loop above cannot notice extra reference pixels, so this probes one step past the right
    // and bottom edges.
    EXPECT_FALSE(rt::DibPixel(dib, picture.width, 0, &outside) || rt::DibPixel(dib, 0, picture.height, &outside))
        << name << ": the reference is larger";
    EXPECT_EQ(differ, 0) << name << ": first difference at (" << firstX << ", " << firstY << ")";
}

}  // namespace viewtest
