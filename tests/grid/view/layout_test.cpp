// Layout, column sizing, hit testing, cell bounds, rows on screen and the horizontal scroll
// limit, against numbers worked out by hand for a 215 x 150 grid at (10, 20) of its window.
#include <climits>

#include "grid/view/layout.h"
#include "grid/view/scrollbar.h"
#include "tests/grid/view/view_tests.h"

namespace {

using namespace tabulon;

class Layouts : public viewtest::ViewTest {
protected:
    // Four columns 50 wide and `rows` rows 16 high; laid out (cell area 199 wide, 134 high).
    GridState& FourColumns(int32_t rows) {
        MakeGrid(215, 150, rows, 4, 50);
        FirstPaint();
        return grid;
    }
    void SetWidths(std::initializer_list<int16_t> widths) {
        int32_t c = 0;
        for (int16_t w : widths) {
            ColumnAt(grid.matrix, c++)->width = w;
        }
    }
};

TEST_F(Layouts, FirstLayoutPlacesAreaBarsAndCornerAndSizesColumns) {
    MakeGrid(215, 150, 3, 4, 0);
    FirstPaint();
    EXPECT_EQ(grid.controlRect.left, 10);
    EXPECT_EQ(grid.controlRect.top, 20);
    EXPECT_EQ(grid.controlRect.right, 225);
    EXPECT_EQ(grid.controlRect.bottom, 170);
    EXPECT_EQ(grid.cellRect.right, 209);
    EXPECT_EQ(grid.cellRect.bottom, 154);
    EXPECT_EQ(grid.areaWidth, 199);
    for (int32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(ColumnAt(grid.matrix, c)->width, 50) << c;  // (199 + 1) / 4
    }
    EXPECT_EQ(grid.DefaultColumnWidth, 50);  // the run-time default once sized
    const BarBounds h = grid.hBar->bounds;
    EXPECT_EQ((std::array<int, 4>{h.left, h.top, h.right, h.bottom}), (std::array<int, 4>{0, 134, 200, 150}));
    const BarBounds v = grid.vBar->bounds;
    EXPECT_EQ((std::array<int, 4>{v.left, v.top, v.right, v.bottom}), (std::array<int, 4>{199, 17, 215, 136}));
    EXPECT_TRUE(IsWindowVisible(grid.hBar->hwnd));
    EXPECT_TRUE(IsWindowVisible(grid.vBar->hwnd));
    EXPECT_EQ((std::array<LONG, 4>{grid.cornerRect.left, grid.cornerRect.top, grid.cornerRect.right,
                                   grid.cornerRect.bottom}),
              (std::array<LONG, 4>{210, 21, 224, 35}));

    // A fifth column made later with width 0 gets the run-time default.
    SetColumnCount(grid.matrix, 5, 0);
    AutoSizeColumns(&grid);
    EXPECT_EQ(ColumnAt(grid.matrix, 4)->width, 50);
}

TEST_F(Layouts, WithoutHorizontalBarTheResizeGlyphShortensTheVerticalBar) {
    MakeGrid(215, 150, 3, 4, 50);
    grid.HorizontalScrollbar = false;
    grid.ShowResizeGlyph = true;
    FirstPaint();
    EXPECT_EQ(grid.cellRect.bottom, 169);
    EXPECT_EQ(grid.vBar->bounds.bottom, 169 - 20 + 2 - 15);
    EXPECT_FALSE(IsWindowVisible(grid.hBar->hwnd));
}

TEST_F(Layouts, DesignTimeLayoutGivesEveryColumnTheDefaultWidth) {
    MakeGrid(215, 150, 3, 4, 77);
    rt::Host::get().setInRuntime(false);
    FirstPaint();
    for (int32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(ColumnAt(grid.matrix, c)->width, 50) << c;
    }
    EXPECT_EQ(grid.DefaultColumnWidth, 0);
    grid.DefaultColumnWidth = 30;
    Paint();  // at design time every paint lays out
    EXPECT_EQ(ColumnAt(grid.matrix, 3)->width, 30);
}

TEST_F(Layouts, HitTestFindsColumnsRowsHeaderAndSpanOwners) {
    FourColumns(10);
    SetColSpan(grid.matrix, RowAt(grid.matrix, 0), 0, 3);
    struct Case {
        int32_t x, y, column, row;
        int32_t hScroll = 1, vScroll = 1, hiddenRow = 0;
    };
    const Case cases[] = {
        {1, 5, 1, 0},       {0, 5, 0, 0},          {50, 16, 1, 0},  // header; a boundary is the left column's
        {51, 33, 2, 2},     {50, 32, 1, 1},        {50, 33, 1, 2},  // rows by their bottoms
        {201, 40, 0, -1},   {0, 40, 0, -1},                         // no column below the header
        {120, 20, 1, 1},                                            // inside a span: its owner
        {10, 140, 1, 8},    {10, 150, 1, 11},                       // a row starting above the limit; below it
        {10, 40, 1, 3, 1, 1, 2},                                    // hidden row 2 takes no space
        {10, 20, 2, 3, 2, 3},                                       // scrolled
    };
    for (const Case& c : cases) {
        grid.HScrollValue = c.hScroll;
        grid.VScrollValue = c.vScroll;
        for (int32_t r = 0; r < 10; ++r) {
            RowAt(grid.matrix, r)->visible = r + 1 == c.hiddenRow ? 0 : 1;
        }
        const GridHit hit = HitTest(&grid, c.x, c.y);
        EXPECT_EQ(hit.column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(hit.row, c.row) << c.x << "," << c.y;
    }
    // Below the last of five rows: row count + 1 with the column under the point.
    SetRowCount(grid.matrix, 5);
    grid.HScrollValue = grid.VScrollValue = 1;
    EXPECT_EQ(HitTest(&grid, 160, 97).row, 6);
    EXPECT_EQ(HitTest(&grid, 160, 97).column, 4);
    int32_t cellX = -9;
    int32_t cellY = -9;
    CellFromPoint(&grid, 51, 33, &cellX, &cellY);
    EXPECT_EQ(cellX, 2);
    EXPECT_EQ(cellY, 2);
}

TEST_F(Layouts, CellBoundsReportsControlCoordinatesOrLeavesOutputs) {
    FourColumns(10);
    SetColSpan(grid.matrix, RowAt(grid.matrix, 0), 0, 3);
    struct Case {
        int32_t col, row;
        std::array<int32_t, 4> expected;  // left, top, width, height
        int32_t hScroll = 1, vScroll = 1;
    };
    constexpr int32_t u = -7;  // untouched
    const Case cases[] = {
        {1, 1, {0, 16, 150, 16}},         // a span owner: the span's width
        {2, 1, {50, 16, 50, 16}},         // a covered cell: its own column
        {3, 0, {100, 0, 50, 16}},         // header
        {2, 2, {50, 32, 50, 16}},
        {1, 8, {0, 128, 50, 16}},         // reached as the loop ends below the row limit
        {1, 9, {0, 0, 0, 0}},             // not on screen
        {1, 2, {0, 0, 0, 0}, 1, 3},       // above VScrollValue
        {1, 3, {0, 16, 50, 16}, 1, 3},
        {1, 2, {u, u, u, u}, 2},          // scrolled out to the left
        {5, 1, {u, u, u, u}},             // no such column
        {1, 11, {u, u, u, u}},            // no such row
        {1, -1, {u, u, u, u}},
    };
    for (const Case& c : cases) {
        grid.HScrollValue = c.hScroll;
        grid.VScrollValue = c.vScroll;
        std::array<int32_t, 4> out{u, u, u, u};
        CellBounds(&grid, c.col, c.row, &out[0], &out[1], &out[2], &out[3]);
        EXPECT_EQ(out, c.expected) << c.col << "," << c.row;
    }
    // Columns 80 wide: column 4 starts at 240, beyond the area's 199.
    SetWidths({80, 80, 80, 80});
    grid.HScrollValue = grid.VScrollValue = 1;
    std::array<int32_t, 4> out{u, u, u, u};
    CellBounds(&grid, 4, 1, &out[0], &out[1], &out[2], &out[3]);
    EXPECT_EQ(out, (std::array<int32_t, 4>{0, 0, 0, 0}));
}

TEST_F(Layouts, RowsOnScreenCountsRowsEndingAboveTheLimit) {
    FourColumns(10);
    struct Case {
        int32_t rows, vScroll, hiddenRow, expected;
    };
    const Case cases[] = {
        {10, 1, 0, 7},  // bottoms 32 .. 128 lie above 134
        {10, 1, 2, 8},  // a hidden row takes no space but counts
        {3, 1, 0, 3},
        {10, 5, 0, 6},
        {0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SetRowCount(grid.matrix, c.rows);
        grid.VScrollValue = c.vScroll;
        for (int32_t r = 0; r < c.rows; ++r) {
            RowAt(grid.matrix, r)->visible = r + 1 == c.hiddenRow ? 0 : 1;
        }
        EXPECT_EQ(RowsOnScreen(&grid), c.expected) << c.rows << " rows from " << c.vScroll;
    }
}

TEST_F(Layouts, RowTopSkipsHiddenRowsAndNeverShowsRowsAboveTheFirst) {
    FourColumns(10);
    RowAt(grid.matrix, 1)->visible = 0;
    EXPECT_EQ(RowTop(&grid, 1).top, 16);
    EXPECT_EQ(RowTop(&grid, 3).top, 32);
    EXPECT_TRUE(RowTop(&grid, 3).onScreen);
    grid.VScrollValue = 4;
    EXPECT_FALSE(RowTop(&grid, 3).onScreen);
    EXPECT_TRUE(RowTop(&grid, 4).onScreen);
    EXPECT_EQ(RowTop(&grid, 4).top, 16);
}

TEST_F(Layouts, MaxHScrollIsTheLeadingColumnsToScrollAway) {
    FourColumns(1);
    struct Case {
        std::initializer_list<int16_t> widths;
        int16_t area;
        int32_t expected;
    };
    const Case cases[] = {
        {{50, 50, 50, 50}, 120, 2}, {{30, 100, 20, 0}, 120, 1}, {{50, 50, 50, 50}, 200, 0},
        {{50, 50, 50, 50}, 199, 1}, {{200, 0, 0, 0}, 10, 1},
    };
    for (const Case& c : cases) {
        SetWidths(c.widths);
        grid.areaWidth = c.area;
        EXPECT_EQ(MaxHScroll(&grid), c.expected) << c.area;
    }
}

// A header near the top of the integer range: running positions are exact, nothing wraps.
TEST_F(Layouts, HeightsNearTheIntegerLimitGiveExactPositions) {
    FourColumns(3);
    grid.HeaderHeight = INT32_MAX - 5;
    for (int32_t r = 0; r < 3; ++r) {
        RowAt(grid.matrix, r)->height = INT16_MAX;
    }
    EXPECT_EQ(HitTest(&grid, 10, INT32_MAX).row, 1);
    EXPECT_EQ(HitTest(&grid, 10, INT32_MAX - 5).row, 0);
    const RowPlace first = RowTop(&grid, 1);
    EXPECT_TRUE(first.onScreen);
    EXPECT_EQ(first.top, INT32_MAX - 5);
    EXPECT_FALSE(RowTop(&grid, 2).onScreen);
    std::array<int32_t, 4> out{};
    CellBounds(&grid, 1, 1, &out[0], &out[1], &out[2], &out[3]);
    EXPECT_EQ(out, (std::array<int32_t, 4>{0, INT32_MAX - 5, 50, INT16_MAX}));
    EXPECT_EQ(RowsOnScreen(&grid), 0);
}

}  // namespace
