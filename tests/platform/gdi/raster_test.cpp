// FillRect, FrameRect, MoveToEx / LineTo and clip regions, pinned pixel by pixel on small
// white canvases.
#include <climits>
#include <cstdlib>
#include <random>

#include "tests/platform/gdi/gdi_test.h"

namespace gdi_test {
namespace {

using Rows = std::vector<std::string>;

// Draws shapes on small canvases and compares the pixels read back with pictures typed into
// tables, or with ReferenceLine, which works out a line's footprint by a separate, slower route.
// The later tests go below the public calls and open a SurfaceAccess on a DC to run BlendMask and
// FillSolid directly. The static pointer serves the last test, whose surface hooks hand the pixel
// buffer it points at to a window DC. Hooks outlive a DC, so they are put back after use; pens are
// deselected before they are deleted.
class RasterTest : public GdiTest {
protected:
    // Static because the hooks are lambdas without captures and have no other way to reach the
    // test's surface. It owns nothing and has to be set before the window DC is made.
    static inline const platform::gdi::Surface* current = nullptr;  // served by a test's hooks
};

// One rectangle with the two 6 x 5 pictures it should give, since filling and framing treat
// inverted rectangles differently.
struct RectCase {
    const char* name;
    RECT rect;
    Rows fill;   // FillRect
    Rows frame;  // FrameRect
    bool framed; // FrameRect's result: 0 for an empty or inverted rectangle
};

// "inside" {1, 1, 5, 4} covers columns 1 to 4 and rows 1 to 3. With left 5 and right 1, the
// inverted fill covers columns 2 to 5: the larger edge is included and the smaller one left out.
// For the rectangle over the corner, the frame's left and top edges lie off the canvas, so pixel
// (0, 0) is interior and stays white.
TEST_F(RasterTest, FillAndFrameExcludeRightAndBottom) {
    const RectCase cases[] = {
        {"inside", {1, 1, 5, 4},
         {"......", ".####.", ".####.", ".####.", "......"},
         {"......", ".####.", ".#..#.", ".####.", "......"}, true},
        {"one pixel", {2, 2, 3, 3},
         {"......", "......", "..#...", "......", "......"},
         {"......", "......", "..#...", "......", "......"}, true},
        {"one row", {1, 1, 4, 2},
         {"......", ".###..", "......", "......", "......"},
         {"......", ".###..", "......", "......", "......"}, true},
        {"empty", {2, 2, 2, 5}, {"......", "......", "......", "......", "......"},
         {"......", "......", "......", "......", "......"}, false},
        {"inverted: (right, left] x (bottom, top]", {5, 4, 1, 1},
         {"......", "......", "..####", "..####", "..####"},
         {"......", "......", "......", "......", "......"}, false},
        {"inverted across", {4, 1, 1, 3}, {"......", "..###.", "..###.", "......", "......"},
         {"......", "......", "......", "......", "......"}, false},
        {"over the top-left corner", {-3, -3, 2, 2},
         {"##....", "##....", "......", "......", "......"},
         {".#....", "##....", "......", "......", "......"}, true},
        {"whole integer range", {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         {"######", "######", "######", "######", "######"},
         {"......", "......", "......", "......", "......"}, true},
    };
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Canvas canvas(6, 5);
            // FillRect reports success for empty and inverted rectangles as well; the shape
            // affects the result of FrameRect alone.
            EXPECT_NE(FillRect(canvas.dc(), &c.rect, black), 0);
            EXPECT_EQ(Picture(canvas.dc(), 6, 5), c.fill);
        }
        {
            // A fresh canvas, because the fill before it would hide a frame that painted too
            // little.
            Canvas canvas(6, 5);
            EXPECT_EQ(FrameRect(canvas.dc(), &c.rect, black) != 0, c.framed);
            EXPECT_EQ(Picture(canvas.dc(), 6, 5), c.frame);
        }
    }
    DeleteObject(black);
}

TEST_F(RasterTest, FillRefusesBadArguments) {
    Canvas canvas(2, 2);
    const RECT rect{0, 0, 2, 2};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(FillRect(nullptr, &rect, brush), 0);
    EXPECT_EQ(FillRect(canvas.dc(), nullptr, brush), 0);
    EXPECT_EQ(FillRect(canvas.dc(), &rect, reinterpret_cast<HBRUSH>(pen)), 0);
    EXPECT_EQ(FrameRect(canvas.dc(), &rect, nullptr), 0);
    DeleteObject(brush);
    EXPECT_EQ(FillRect(canvas.dc(), &rect, brush), 0) << "a deleted brush";
    // The stock NULL_BRUSH is a valid brush that paints nothing, so it succeeds where a null
    // handle fails. The picture after it shows that none of these calls touched a pixel.
    EXPECT_NE(FillRect(canvas.dc(), &rect, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 0);
    EXPECT_EQ(Picture(canvas.dc(), 2, 2), (Rows{"..", ".."}));
    DeleteObject(pen);
}

// Pictures are 8 x 6. At least one point is needed, as the first is read without a check.
struct LineCase {
    const char* name;
    int width;
    std::vector<POINT> points;  // MoveToEx to the first, LineTo each next
    Rows picture;
};

// A 1-pixel line omits its end point. A wide pen on a straight line paints its round end at
// every pixel, both ends included; on a slanted line a w x w square at each pixel of the path
// but the end, its corner w/2 above and left of it.
TEST_F(RasterTest, LinesOmitTheirEndPointAndStampWidePens) {
    // "shallow" takes four steps with y at 0, 0.5, 1 and 1.5; halves go toward the start, giving
    // rows 0, 0, 1, 1. Run backwards from y 2 the values 2, 1.5, 1, 0.5 give rows 2, 2, 1, 1, so
    // the two directions paint different pixels. A zero-length line paints nothing at width 1 but
    // a full round end at width 3. The INT_MIN to INT_MAX cases span 2^32 - 1, more than 32-bit
    // signed arithmetic can hold.
    const LineCase cases[] = {
        {"right", 1, {{1, 1}, {5, 1}}, {"........", ".####...", "........", "........", "........", "........"}},
        {"left", 1, {{5, 1}, {1, 1}}, {"........", "..####..", "........", "........", "........", "........"}},
        {"down", 1, {{2, 0}, {2, 4}}, {"..#.....", "..#.....", "..#.....", "..#.....", "........", "........"}},
        {"diagonal", 1, {{0, 0}, {4, 4}}, {"#.......", ".#......", "..#.....", "...#....", "........", "........"}},
        {"shallow", 1, {{0, 0}, {4, 2}}, {"##......", "..##....", "........", "........", "........", "........"}},
        {"shallow backwards", 1, {{4, 2}, {0, 0}},
         {"........", ".##.....", "...##...", "........", "........", "........"}},
        {"steep", 1, {{1, 0}, {3, 5}}, {".#......", ".#......", "..#.....", "..#.....", "...#....", "........"}},
        {"zero length", 1, {{3, 3}, {3, 3}}, {"........", "........", "........", "........", "........", "........"}},
        {"corner", 1, {{1, 1}, {4, 1}, {4, 4}},
         {"........", ".####...", "....#...", "....#...", "........", "........"}},
        {"width 2 right", 2, {{1, 2}, {5, 2}},
         {"........", "######..", "######..", "........", "........", "........"}},
        {"width 2 left", 2, {{5, 2}, {1, 2}},
         {"........", "######..", "######..", "........", "........", "........"}},
        {"width 3 right", 3, {{2, 2}, {5, 2}},
         {"........", "..####..", ".######.", "..####..", "........", "........"}},
        {"width 3 down", 3, {{3, 1}, {3, 4}},
         {"...#....", "..###...", "..###...", "..###...", "..###...", "...#...."}},
        {"width 3 point", 3, {{3, 2}, {3, 2}},
         {"........", "...#....", "..###...", "...#....", "........", "........"}},
        {"width 5 right", 5, {{2, 2}, {4, 2}},
         {".#####..", "#######.", "#######.", "#######.", ".#####..", "........"}},
        {"width 6 point", 6, {{3, 3}, {3, 3}},
         {"..##....", ".####...", "######..", "######..", ".####...", "..##...."}},
        {"width 2 diagonal", 2, {{1, 1}, {3, 3}},
         {"##......", "###.....", ".##.....", "........", "........", "........"}},
        {"width 3 diagonal", 3, {{0, 0}, {3, 3}},
         {"###.....", "####....", "####....", ".###....", "........", "........"}},
        {"enormous pen", INT_MAX, {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}},
         {"########", "########", "########", "########", "########", "########"}},
        {"enormous pen straight", INT_MAX, {{INT_MIN, 3}, {INT_MAX, 3}},
         {"########", "########", "########", "########", "########", "########"}},
        {"width 0 draws as 1", 0, {{1, 1}, {3, 1}},
         {"........", ".##.....", "........", "........", "........", "........"}},
        {"across the integer range", 1, {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}},
         {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#.."}},
        {"far outside", 1, {{-1000000, -5}, {1000000, -5}},
         {"........", "........", "........", "........", "........", "........"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(8, 6);
        HPEN pen = CreatePen(PS_SOLID, c.width, RGB(0, 0, 0));
        HGDIOBJ previous = SelectObject(canvas.dc(), pen);
        MoveToEx(canvas.dc(), c.points[0].x, c.points[0].y, nullptr);
        // Each LineTo starts where the last one ended. In "corner" the first line omits (4, 1) and
        // the second paints it as its start, so the joint has no gap.
        for (size_t i = 1; i < c.points.size(); ++i) {
            EXPECT_TRUE(LineTo(canvas.dc(), c.points[i].x, c.points[i].y));
        }
        EXPECT_EQ(Picture(canvas.dc(), 8, 6), c.picture);
        // The pen is deselected first so that DeleteObject ends it now and not when the canvas DC
        // goes.
        SelectObject(canvas.dc(), previous);
        DeleteObject(pen);
    }
}

// The documented footprint, pixel by pixel: a square at each step's path pixel, the path
// rounding half-way points toward the start; on a straight line of a wide pen, the round end
// (doubled offsets u, v from the square's centre with u^2 + v^2 <= w^2 - 3, or the whole
// square for width 2) at every path pixel, the end point too. LineTo must paint that set.
Rows ReferenceLine(POINT from, POINT to, int width, int canvasWidth, int canvasHeight) {
    Rows rows(size_t(canvasHeight), std::string(size_t(canvasWidth), '.'));
    // Widened before subtracting, since the distance between two int coordinates may not fit an
    // int.
    const int64_t dx = int64_t(to.x) - from.x, dy = int64_t(to.y) - from.y;
    const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    // Even widths reach one pixel further left and up than right and down: width 4 covers x - 2 to
    // x + 1.
    const int64_t half = width / 2;
    // A zero-length line has both deltas zero and so counts as straight.
    const bool round = width >= 2 && (dx == 0 || dy == 0);
    // Width 2 has doubled offsets of -1 and 1, so each of its pixels sums to 2. The general
    // formula would give a limit of 1 and drop the whole square.
    const int64_t limit = width == 2 ? 2 : int64_t(width) * width - 3;
    // The extra step for round pens paints the end point, and lets a line of zero steps paint
    // once.
    for (int64_t k = 0; k < steps + (round ? 1 : 0); ++k) {
        // Position along each axis after k of `steps` steps, exact halves toward the start.
        auto along = [&](int64_t start, int64_t delta) {
            const int64_t q = k * std::llabs(delta);
            // The strict comparison sends exact halves back. With delta 2 over 4 steps, k = 1
            // gives q = 2, quotient 0 and remainder 2; 4 > 4 is false, so it stays at 0. At k = 3,
            // q = 6 gives 1.
            const int64_t moved = q / steps + (2 * (q % steps) > steps ? 1 : 0);
            // The distance is rounded without its sign, which is applied here, so halves go toward
            // the start in both directions.
            return start + (delta < 0 ? -moved : moved);
        };
        // With no steps the lambda would divide by zero, so the start point is used as it is.
        const int64_t x = steps == 0 ? from.x : along(from.x, dx), y = steps == 0 ? from.y : along(from.y, dy);
        for (int64_t sy = y - half; sy < y - half + width; ++sy) {
            for (int64_t sx = x - half; sx < x - half + width; ++sx) {
                // Doubling keeps the distance from the centre whole for even widths too: width 3
                // gives -2, 0, 2 and width 2 gives -1, 1. At width 3 the limit is 6, so corners (4
                // + 4) drop out and edge pixels (4 + 0) stay, leaving a plus shape.
                const int64_t u = 2 * (sx - x + half) + 1 - width, v = 2 * (sy - y + half) + 1 - width;
                if (round && u * u + v * v > limit) {
                    continue;
                }
                if (sx >= 0 && sy >= 0 && sx < canvasWidth && sy < canvasHeight) {
                    rows[size_t(sy)][size_t(sx)] = '#';
                }
            }
        }
    }
    return rows;
}

TEST_F(RasterTest, RandomLinesMatchTheFootprintRule) {
    // A fixed seed repeats the same lines on each run. Coordinates from -6 to 25 pass the 20 x 16
    // canvas on all sides, so clipping is tested along with the footprint.
    std::mt19937 random(6);
    std::uniform_int_distribution<int> coordinate(-6, 25);
    std::uniform_int_distribution<int> width(1, 11);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    Canvas canvas(20, 16);
    for (int i = 0; i < 400; ++i) {
        const POINT from{coordinate(random), coordinate(random)};
        POINT to{coordinate(random), coordinate(random)};
        // Random end points seldom line up, and the round-end rule applies just to straight lines,
        // so half of the cases are forced straight.
        if (i % 4 == 1) {
            to.y = from.y;  // a quarter of the lines horizontal, a quarter vertical
        } else if (i % 4 == 2) {
            to.x = from.x;
        }
        const int w = width(random);
        SCOPED_TRACE(::testing::Message() << "(" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y
                                          << ") width " << w);
        const RECT all{0, 0, 20, 16};
        // The canvas is shared by all 400 lines, so the previous one has to be wiped first.
        FillRect(canvas.dc(), &all, white);
        HPEN pen = CreatePen(PS_SOLID, w, RGB(0, 0, 0));
        HGDIOBJ previous = SelectObject(canvas.dc(), pen);
        MoveToEx(canvas.dc(), from.x, from.y, nullptr);
        LineTo(canvas.dc(), to.x, to.y);
        SelectObject(canvas.dc(), previous);
        DeleteObject(pen);
        // ASSERT_EQ leaves the test at the first mismatch; the pen has been released by then, so
        // the fixture does not report a leak on top.
        ASSERT_EQ(Picture(canvas.dc(), 20, 16), ReferenceLine(from, to, w, 20, 16));
    }
}

TEST_F(RasterTest, LineToMovesThePositionAndNullPenPaintsNothing) {
    Canvas canvas(4, 3);
    // Starts at -1 so that the zeros checked below must have been written by the call: a new DC's
    // position is the origin.
    POINT before{-1, -1};
    EXPECT_TRUE(MoveToEx(canvas.dc(), 1, 2, &before));
    EXPECT_EQ(before.x, 0);
    EXPECT_EQ(before.y, 0);
    HGDIOBJ previous = SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    EXPECT_TRUE(LineTo(canvas.dc(), 3, 0));
    // Used here to read the position: the null pen painted nothing, but LineTo still moved to (3,
    // 0).
    MoveToEx(canvas.dc(), 0, 0, &before);
    EXPECT_EQ(before.x, 3);
    EXPECT_EQ(before.y, 0);
    EXPECT_EQ(Picture(canvas.dc(), 4, 3), (Rows{"....", "....", "...."}));
    SelectObject(canvas.dc(), previous);
    EXPECT_FALSE(LineTo(nullptr, 1, 1));
    EXPECT_FALSE(MoveToEx(nullptr, 1, 1, nullptr));
}

TEST_F(RasterTest, ClipRegionBoundsEveryPrimitive) {
    Canvas canvas(8, 5);
    // Sorted, the corners are (2, 1) and (6, 4), with right and bottom excluded: columns 2 to 5
    // and rows 1 to 3.
    HRGN region = CreateRectRgn(6, 4, 2, 1);  // corners in any order
    EXPECT_EQ(SelectClipRgn(canvas.dc(), region), SIMPLEREGION);
    DeleteObject(region);  // the DC keeps its own copy
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    const RECT all{0, 0, 8, 5};
    FillRect(canvas.dc(), &all, black);
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), CLR_INVALID) << "outside the clip";
    EXPECT_EQ(GetPixel(canvas.dc(), 2, 1), RGB(0, 0, 0));
    // Reading is clipped too, so Picture would show '?' outside the region; the clip has to go
    // before the canvas is read.
    SelectClipRgn(canvas.dc(), nullptr);
    EXPECT_EQ(Picture(canvas.dc(), 8, 5), (Rows{"........", "..####..", "..####..", "..####..", "........"}));

    // An empty region lets nothing through; selecting none lets everything through again.
    HRGN empty = CreateRectRgn(3, 3, 3, 3);
    // For a region, SelectObject sets the clip and returns the region's complexity cast to a
    // handle, not a previous object to put back.
    EXPECT_EQ(SelectObject(canvas.dc(), empty), reinterpret_cast<HGDIOBJ>(LONG_PTR(NULLREGION)));
    // White over the black band makes a leak visible: under the empty clip row 2 must stay
    // "..####..", and the same line without a clip must erase it.
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ previous = SelectObject(canvas.dc(), white);
    MoveToEx(canvas.dc(), 0, 2, nullptr);
    LineTo(canvas.dc(), 8, 2);
    SelectClipRgn(canvas.dc(), nullptr);
    EXPECT_EQ(Picture(canvas.dc(), 8, 5)[2], "..####..");
    MoveToEx(canvas.dc(), 0, 2, nullptr);
    LineTo(canvas.dc(), 8, 2);
    EXPECT_EQ(Picture(canvas.dc(), 8, 5)[2], "........");
    EXPECT_EQ(SelectClipRgn(canvas.dc(), reinterpret_cast<HRGN>(black)), ERROR);
    EXPECT_EQ(SelectClipRgn(nullptr, nullptr), ERROR);
    SelectObject(canvas.dc(), previous);
    DeleteObject(white);
    DeleteObject(empty);
    DeleteObject(black);
}

// The primitives text/ and theme/ draw with: coverage blending rounds to nearest, both keep
// to the clip box.
TEST_F(RasterTest, BlendMaskAndFillSolidKeepToTheClipBox) {
    namespace gdi = platform::gdi;
    Canvas canvas(4, 2);
    // Leaves column 3 outside the clip; it must stay white although its coverage is 255 in both
    // rows.
    HRGN region = CreateRectRgn(0, 0, 3, 2);
    SelectClipRgn(canvas.dc(), region);
    DeleteObject(region);
    const uint8_t coverage[2][4] = {{0, 128, 255, 255}, {1, 254, 64, 255}};
    {
        // The access is held in its own scope, which ends before the clip is changed and the
        // pixels are read.
        gdi::SurfaceAccess access(*gdi::FindDc(canvas.dc()));
        ASSERT_TRUE(access.Ok());
        EXPECT_EQ(access.ClipBox().right, 3);
        gdi::BlendMask(access, 0, 0, &coverage[0][0], 4, 2, 4, RGB(255, 0, 0));
        // Of this rectangle just pixel (0, 1) lies on the canvas, and it becomes plain blue
        // whatever the mask left there.
        gdi::FillSolid(access, RECT{-5, 1, 1, 9}, RGB(0, 0, 255));
        // Shifted by (-1, -1), so the mask's second row lands on row 0: coverage 254, 64 and 255
        // fall on columns 0, 1 and 2. It blends over the result of the red mask, so the order of
        // the calls matters.
        gdi::BlendMask(access, -1, -1, &coverage[0][0], 4, 2, 4, RGB(0, 0, 0));  // reaches (0, 0) to (2, 0)
    }
    SelectClipRgn(canvas.dc(), nullptr);
    // Each channel becomes (colour x a + pixel x (255 - a) + 127) / 255: red at 128 over white
    // gives (255, 127, 127), black at 64 over that (191, 95, 95), black at 254 over white 1.
    const COLORREF expected[2][4] = {
        {RGB(1, 1, 1), RGB(191, 95, 95), RGB(0, 0, 0), RGB(255, 255, 255)},
        {RGB(0, 0, 255), RGB(255, 1, 1), RGB(255, 191, 191), RGB(255, 255, 255)},
    };
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(GetPixel(canvas.dc(), x, y), expected[y][x]) << x << ", " << y;
        }
    }
}

// The 32-bit loop (two channels a lane) against the 24-bit loop (a channel at a time) on
// random pixels and coverage, pixel for pixel.
TEST_F(RasterTest, BlendLoopsAgreeOnRandomPixels) {
    namespace gdi = platform::gdi;
    std::mt19937 random(7);
    std::vector<uint32_t> wide(16 * 8);
    std::vector<uint8_t> narrow(16 * 8 * 3);
    std::vector<uint8_t> coverage(16 * 8);
    for (int round = 0; round < 50; ++round) {
        for (size_t i = 0; i < wide.size(); ++i) {
            // The top byte starts at zero and has to stay so through blending, as whole words are
            // compared at the end.
            wide[i] = random() & 0xFFFFFFu;
            // The 24-bit copy stores the low byte, blue, first, so both buffers start a round with
            // the same colours.
            narrow[i * 3] = uint8_t(wide[i]);
            narrow[i * 3 + 1] = uint8_t(wide[i] >> 8);
            narrow[i * 3 + 2] = uint8_t(wide[i] >> 16);
            // A quarter of the coverage is forced to 0 and a quarter to 255, values that random
            // bytes alone would rarely give.
            const uint32_t pick = random() % 4;
            coverage[i] = pick == 0 ? 0 : pick == 1 ? 255 : uint8_t(random());
        }
        const COLORREF colour = random() & 0xFFFFFFu;
        const gdi::Surface surfaces[] = {
            {reinterpret_cast<uint8_t*>(wide.data()), 16 * 4, 16, 8, gdi::PixelFormat::Xrgb32},
            {narrow.data(), 16 * 3, 16, 8, gdi::PixelFormat::Bgr24},
        };
        for (const gdi::Surface& surface : surfaces) {
            // The first hook copies the current surface out and reports success; the second has
            // nothing to release. The earlier hooks are kept for restoring.
            const gdi::WindowSurfaceHooks previous = gdi::SetWindowSurfaceHooks(
                {[](HWND, bool, gdi::Surface* out) { *out = *current; return true; }, [](HWND, bool) {}});
            current = &surface;
            HDC dc = gdi::NewWindowDc(nullptr, false);
            {
                gdi::SurfaceAccess access(*gdi::FindDc(dc));
                gdi::BlendMask(access, 0, 0, coverage.data(), 16, 8, 16, colour);
            }
            gdi::EndWindowDc(dc);
            // The hooks are set globally, so they are restored before the next surface and before
            // the assertions, which may leave the test early.
            gdi::SetWindowSurfaceHooks(previous);
        }
        for (size_t i = 0; i < wide.size(); ++i) {
            const uint32_t fromNarrow = uint32_t(narrow[i * 3 + 2]) << 16 | uint32_t(narrow[i * 3 + 1]) << 8 | narrow[i * 3];
            ASSERT_EQ(wide[i], fromNarrow) << "pixel " << i << " coverage " << int(coverage[i]);
        }
    }
}

}  // namespace
}  // namespace gdi_test
