// Painting pixel by pixel: grid lines with each flag, rows' colours, out-of-bounds cells,
// selection colours, header buttons in every state and both looks, the corner button and its
// arrow, a span scrolled half out of view, hidden rows, and whole grids against references.
#include <climits>

#include "grid/model/colour.h"
#include "grid/model/system_values.h"
#include "grid/view/layout.h"
#include "grid/view/offscreen_dc.h"
#include "grid/view/render.h"
#include "grid/view/scrollbar.h"
#include "host/host_routines.h"
#include "platform/extensions.h"
#include "tests/grid/view/view_tests.h"

namespace {

using namespace tabulon;
using viewtest::Picture;
using viewtest::Rgb;

constexpr uint32_t kWhite = 0xFFFFFF;

class Rendering : public viewtest::ViewTest {
protected:
    CCell* Label(int32_t col, int32_t row, const std::string& text) {
        gridtest::HostString s(text);
        CCell* cell = WritableCell(grid.matrix, col - 1, RowAt(grid.matrix, row - 1));
        cell->SetText(s.get());
        return cell;
    }
    void Caption(int32_t col, const std::string& text) {
        gridtest::HostString s(text);
        ColumnAt(grid.matrix, col - 1)->header->SetText(text.empty() ? nullptr : s.get());
    }
    void ClearCaptions() {
        for (int32_t c = 1; c <= ColumnCount(grid.matrix); ++c) {
            Caption(c, "");
        }
    }
    void Colours(uint32_t gridLine, uint32_t back, uint32_t outOfBounds) {
        grid.HasCellGridLineColor = grid.HasBackColor = grid.HasOutOfBoundsGridLineColor = true;
        grid.GridLineColor = gridLine;
        grid.BackColor = back;
        grid.OutOfBoundsGridLineColor = outOfBounds;
        ApplyColours(&grid, false);
    }
    // Pixels of the window in [x0, x1) x [y0, y1) that are not `colour`.
    static int CountOther(const Picture& p, int x0, int y0, int x1, int y1, uint32_t colour) {
        int other = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                other += p.at(x, y) != colour ? 1 : 0;
            }
        }
        return other;
    }
};

// Cell (1, 1) of 50-pixel columns lies at window x 1..50, y 17..32: its right line at x 50, its
// bottom line at y 32, unless the flag hides them and the content takes their place.
TEST_F(Rendering, GridLinesFollowTheirFlags) {
    struct Case {
        bool horizontal, vertical;
        uint32_t right, bottom;
    };
    const Case cases[] = {
        {true, true, 0x0000FF, 0x0000FF},
        {true, false, kWhite, 0x0000FF},
        {false, true, 0x0000FF, kWhite},
        {false, false, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        MakeGrid(215, 150, 5, 4, 50);
        Colours(0x0000FF, 0x00FF00, 0xFF0000);
        grid.HorizontalGrid = c.horizontal;
        grid.VerticalGrid = c.vertical;
        FirstPaint();
        const Picture p = Pixels();
        EXPECT_EQ(p.at(50, 20), c.right) << c.horizontal << c.vertical;
        EXPECT_EQ(p.at(10, 32), c.bottom) << c.horizontal << c.vertical;
        EXPECT_EQ(p.at(49, 20), kWhite);
        EXPECT_EQ(p.at(10, 31), kWhite);
        // Without vertical lines every column is one pixel wider: column 2 starts at x 51 either way.
        EXPECT_EQ(p.at(51, 20), kWhite);
        TearDown();
        SetUp();
    }
}

TEST_F(Rendering, RowsTakeOddAndEvenColoursByTheirOwnNumber) {
    MakeGrid(215, 150, 10, 4, 50);
    grid.surface->oddRowColor = ToColorRef(0xAA0000);
    grid.surface->evenRowColor = ToColorRef(0x00AA00);
    FirstPaint();
    EXPECT_EQ(Pixels().at(10, 20), 0xAA0000u);  // row 1
    EXPECT_EQ(Pixels().at(10, 36), 0x00AA00u);  // row 2
    grid.VScrollValue = 2;
    Paint();
    EXPECT_EQ(Pixels().at(10, 20), 0x00AA00u);  // row 2 first on screen
    EXPECT_EQ(Pixels().at(10, 36), 0xAA0000u);
}

// Three columns of 50 in an area 199 wide and three rows: the area right of x 151 and below
// y 65 is back colour with out-of-bounds lines, empty rows as high as the default.
TEST_F(Rendering, OutOfBoundsCellsAreBackColourWithTheirOwnLines) {
    MakeGrid(215, 150, 3, 3, 50);
    Colours(0x0000FF, 0x00FF00, 0xFF0000);
    grid.matrix->defaultRowHeight = 20;  // the rows keep their 16
    grid.matrix->tallestRow = 20;
    FirstPaint();
    const Picture p = Pixels();
    EXPECT_EQ(p.at(160, 20), 0x00FF00u);   // right of the last column
    EXPECT_EQ(p.at(150, 20), 0x0000FFu);   // column 3's own line
    EXPECT_EQ(p.at(160, 32), 0xFF0000u);   // the out-of-bounds cell's bottom line
    EXPECT_EQ(p.at(10, 70), 0x00FF00u);    // an empty row below the data
    EXPECT_EQ(p.at(50, 70), 0xFF0000u);    // its cell's right line
    EXPECT_EQ(p.at(10, 84), 0xFF0000u);    // its bottom line: the default height 20 (65 + 19)
    EXPECT_EQ(p.at(10, 83), 0x00FF00u);
    EXPECT_EQ(p.at(10, 64), 0x0000FFu);    // row 3's bottom line, a data cell's colour
    EXPECT_EQ(grid.visibleRowCount, 7);    // 3 rows and 4 empty ones until y reaches 134
}

TEST_F(Rendering, SelectionColourFollowsFocusAndTheColoursSet) {
    struct Case {
        bool focused, hasSelection, hasInactive;
        uint32_t expected;
    };
    const Case cases[] = {
        {true, true, false, 0x00FF00},  {true, false, true, 0xC0C0C0},  {false, true, true, 0x0000FF},
        {false, true, false, 0xC0C0C0}, {false, false, false, 0xC0C0C0},
    };
    for (const Case& c : cases) {
        MakeGrid(215, 150, 5, 4, 50);
        grid.SelectedRow = grid.SelectedRowEnd = 2;
        grid.SelectedCol = grid.SelectedColEnd = 2;
        grid.SelectionColor = 0x00FF00;
        grid.InactiveSelectionColor = 0x0000FF;
        grid.HasSelectionColor = c.hasSelection;
        grid.HasInactiveSelectionColor = c.hasInactive;
        control->setFocus(c.focused);
        UpdateSelectionColour(&grid);
        FirstPaint();
        const Picture p = Pixels();
        EXPECT_EQ(p.at(60, 40), c.expected) << c.focused << c.hasSelection << c.hasInactive;
        EXPECT_EQ(p.at(10, 40), kWhite);  // column 1 is not selected
        EXPECT_EQ(p.at(60, 20), kWhite);  // nor is row 1
        TearDown();
        SetUp();
    }
}

TEST_F(Rendering, SelectEntireRowSelectsEveryColumnOfTheRows) {
    MakeGrid(215, 150, 5, 4, 50);
    grid.SelectedRow = 2;
    grid.SelectedRowEnd = 3;
    grid.SelectedCol = grid.SelectedColEnd = 2;
    grid.SelectEntireRow = true;
    FirstPaint();
    const Picture p = Pixels();
    for (int x : {10, 60, 110, 160}) {
        EXPECT_EQ(p.at(x, 40), 0xC0C0C0u) << x;
        EXPECT_EQ(p.at(x, 56), 0xC0C0C0u) << x;
        EXPECT_EQ(p.at(x, 72), kWhite) << x;
    }
}

// Classic header buttons of column 1 (surface rectangle 0, 0, 49, 15 shown at 1, 1): the
// outline of each state at points worked out from its lines.
TEST_F(Rendering, ClassicHeaderButtonsDrawEachState) {
    MakeGrid(215, 150, 3, 4, 50);
    grid.HasHeaderBackColor = true;
    grid.HeaderBackColor = 0x336699;
    ApplyColours(&grid, false);
    ClearCaptions();
    FirstPaint();
    const uint32_t face = 0x336699;
    const uint32_t shadow = Rgb(grid.shadowColor);
    const uint32_t light = Rgb(grid.highlightColor);
    struct Case {
        int32_t state;
        uint32_t left, top, right, bottom, innerRight, innerBottom;
    };
    // Surface points: left (0, 5), top (5, 0), right (49, 5), bottom (5, 15), inner right
    // (48, 5), inner bottom (5, 14).
    const Case cases[] = {
        {kHeaderNormal, light, light, shadow, shadow, face, face},
        {kHeaderHot, face, face, shadow, shadow, face, face},
        {kHeaderPressed, shadow, shadow, shadow, shadow, light, light},
    };
    for (const Case& c : cases) {
        ShowHeaderState(&grid, 1, c.state);
        const Picture p = Pixels();
        EXPECT_EQ(p.at(1, 6), c.left) << c.state;
        EXPECT_EQ(p.at(6, 1), c.top) << c.state;
        EXPECT_EQ(p.at(50, 6), c.right) << c.state;
        EXPECT_EQ(p.at(6, 16), c.bottom) << c.state;
        EXPECT_EQ(p.at(49, 6), c.innerRight) << c.state;
        EXPECT_EQ(p.at(6, 15), c.innerBottom) << c.state;
        EXPECT_EQ(p.at(20, 8), face) << c.state;
        EXPECT_EQ(p.at(51, 1), light) << c.state;  // column 2 stays normal
        EXPECT_EQ(grid.headerStateItem, kHeaderItemNone);
    }
}

// With visual styles each header button is the theme's header item, its rectangle one pixel
// lower (and two wider in the normal state, under the next button).
TEST_F(Rendering, ThemedHeaderButtonsAreTheThemesParts) {
    UseVisualStyles();
    ASSERT_TRUE(System().visualStyles);
    MakeGrid(215, 150, 3, 4, 50);
    ClearCaptions();
    FirstPaint();
    for (int32_t state : {kHeaderNormal, kHeaderHot, kHeaderPressed}) {
        ShowHeaderState(&grid, 2, state);
        const Picture p = Pixels();
        gridtest::Canvas expected(60, 20);
        RECT item{0, 0, 49 + (state == kHeaderNormal ? 2 : 0), 16};
        DrawThemeBackground(System().headerTheme, expected.dc(), HP_HEADERITEM, state, &item, nullptr);
        int differ = 0;
        // The button's last column (x 49) lies outside the theme's right-exclusive rectangle.
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 49; ++x) {
                differ += p.at(51 + x, 1 + y) != Rgb(expected.at(x, y)) ? 1 : 0;
            }
        }
        EXPECT_EQ(differ, 0) << state;
        EXPECT_GT(CountOther(p, 51, 1, 101, 17, p.at(70, 8)), 0) << "a themed button has an edge";
    }
}

// The corner button of a 215-wide grid lies at surface x 199..214: its up arrow's lines, five of
// them from (205 - i, 3 + 2i) to (207 + i) exclusive, shown one pixel right and down.
TEST_F(Rendering, CornerArrowPointsBySortDirection) {
    struct Case {
        bool backwards, enabled;
    };
    for (const Case& c : {Case{false, true}, Case{true, true}, Case{false, false}}) {
        MakeGrid(215, 150, 3, 4, 50);
        grid.matrix->sortedBackwards = c.backwards ? 1 : 0;
        grid.CornerBtnEnabled = c.enabled;
        FirstPaint();
        const Picture p = Pixels();
        const uint32_t arrow = c.enabled ? Rgb(grid.arrowColor) : Rgb(grid.shadowColor);
        const uint32_t face = Rgb(grid.surface->headerBackColor);
        for (int i = 0; i <= 4; ++i) {
            const int y = 1 + (c.backwards ? 3 + 8 - 2 * i : 3 + 2 * i);
            EXPECT_EQ(p.at(1 + 205 - i, y), arrow) << i;
            EXPECT_EQ(p.at(1 + 206 + i, y), arrow) << i;
            EXPECT_EQ(p.at(1 + 204 - i, y), face) << i;
            EXPECT_EQ(p.at(1 + 207 + i, y), face) << i;
            EXPECT_EQ(p.at(1 + 205, y + 1), face) << i;  // a line every other row
        }
        TearDown();
        SetUp();
    }
}

struct CornerCall {
    int calls = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool isDown = false;
};
CornerCall g_corner;

void RecordCorner(REALcontrolInstance, int32_t left, int32_t top, int32_t right, int32_t bottom, bool isDown) {
    g_corner.calls += 1;
    g_corner = CornerCall{g_corner.calls, left, top, right, bottom, isDown};
}

TEST_F(Rendering, WithoutSortOrderTheCornerIsLeftToRenderCornerBtn) {
    MakeGrid(215, 150, 3, 4, 50);
    grid.RenderSortOrder = false;
    grid.events[kEventRenderCornerBtn] = reinterpret_cast<REALproc>(&RecordCorner);
    g_corner = CornerCall{};
    FirstPaint();
    EXPECT_EQ(g_corner.calls, 1);
    EXPECT_EQ((std::array<int32_t, 4>{g_corner.left, g_corner.top, g_corner.right, g_corner.bottom}),
              (std::array<int32_t, 4>{210, 21, 224, 36}));
    EXPECT_FALSE(g_corner.isDown);
    ShowHeaderState(&grid, kHeaderItemCorner, kHeaderPressed);
    EXPECT_EQ(g_corner.calls, 2);
    EXPECT_TRUE(g_corner.isDown);
    ShowHeaderState(&grid, kHeaderItemCorner, kHeaderHot);
    EXPECT_FALSE(g_corner.isDown);
    Paint();
    EXPECT_EQ(g_corner.calls, 4);
    EXPECT_FALSE(g_corner.isDown);
    // No arrow was drawn: the corner's middle is plain face.
    EXPECT_EQ(Pixels().at(207, 8), Rgb(grid.surface->headerBackColor));
}

// A span over columns 2-4 with column 3 shown first is drawn from column 3 on with its content
// shifted left by column 2's width: exactly the right part of the span as it shows unscrolled.
TEST_F(Rendering, SpanScrolledHalfOutShowsItsRightPart) {
    MakeGrid(215, 150, 3, 6, 50);
    CCell* owner = Label(2, 1, "A spanning caption that runs across");
    owner->backColor = RGB(255, 240, 200);
    owner->hasBackColor = 1;
    ASSERT_TRUE(SetColSpan(grid.matrix, RowAt(grid.matrix, 0), 1, 3));
    FirstPaint();
    const Picture whole = Pixels();
    grid.HScrollValue = 3;
    Paint();
    const Picture scrolled = Pixels();
    int differ = 0;
    // Unscrolled, column 3 starts at x 101 and the area ends at 199.
    for (int y = 17; y <= 32; ++y) {
        for (int x = 1; x <= 98; ++x) {
            differ += scrolled.at(x, y) != whole.at(x + 100, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(CountOther(scrolled, 1, 17, 100, 32, Rgb(owner->backColor)), 20) << "text reaches the shown part";
    EXPECT_EQ(scrolled.at(100, 20), Rgb(grid.surface->gridLineColor));  // the span's right line
    EXPECT_EQ(scrolled.at(120, 20), kWhite);                              // column 5 follows
}

TEST_F(Rendering, HiddenRowsTakeNoSpace) {
    MakeGrid(215, 150, 20, 4, 50);
    RowAt(grid.matrix, 1)->visible = 0;
    CCell* third = WritableCell(grid.matrix, 0, RowAt(grid.matrix, 2));
    third->backColor = RGB(10, 200, 30);
    third->hasBackColor = 1;
    FirstPaint();
    EXPECT_EQ(Pixels().at(10, 40), 0x0AC81Eu);  // row 3 where row 2 would be
    EXPECT_EQ(grid.visibleRowCount, 8);        // rows 1 and 3..9; the hidden one is not counted
}

TEST_F(Rendering, ZeroDefaultRowHeightEndsBelowTheData) {
    MakeGrid(215, 150, 3, 4, 50);
    SetDefaultRowHeight(grid.matrix, 0);
    FirstPaint();
    EXPECT_EQ(grid.visibleRowCount, 3);
    EXPECT_EQ(Pixels().at(10, 60), kWhite);
}

// Huge heights paint without overflow; the surface is never taller than the control.
TEST_F(Rendering, HugeHeightsPaintWithABoundedSurface) {
    MakeGrid(215, 150, 3, 4, 50);
    RowAt(grid.matrix, 0)->height = INT16_MAX;
    grid.matrix->tallestRow = INT16_MAX;
    grid.HeaderHeight = INT32_MAX - 1;
    FirstPaint();
    EXPECT_EQ(grid.surface->height, 150);
    EXPECT_EQ(grid.surface->width, 199 + 20);
    EXPECT_EQ(grid.visibleRowCount, 0);
    grid.HeaderHeight = 16;
    Layout(&grid, nullptr);
    Paint();
    EXPECT_EQ(grid.visibleRowCount, 1);
    EXPECT_EQ(Pixels().at(10, 100), kWhite);  // row 1 fills the area
}

TEST_F(Rendering, HeaderHeightOneIsTreatedAsNone) {
    MakeGrid(215, 150, 3, 4, 50);
    grid.HeaderHeight = 1;
    FirstPaint();
    EXPECT_EQ(grid.HeaderHeight, 0);
    EXPECT_EQ(Pixels().at(10, 3), kWhite);  // row 1 starts at the top
}

TEST_F(Rendering, RedrawCellRepaintsOnlyARowOnScreen) {
    MakeGrid(215, 150, 30, 4, 50);
    FirstPaint();
    CCell* cell = WritableCell(grid.matrix, 1, RowAt(grid.matrix, 2));
    cell->backColor = RGB(1, 2, 3);
    cell->hasBackColor = 1;
    CCell* other = WritableCell(grid.matrix, 1, RowAt(grid.matrix, 3));
    other->backColor = RGB(1, 2, 3);
    other->hasBackColor = 1;
    RedrawCell(&grid, 2, 3);
    EXPECT_EQ(Pixels().at(60, 52), 0x010203u);
    EXPECT_EQ(Pixels().at(60, 68), kWhite);  // row 4 is not repainted
    const uint64_t generation = PlatformPictureGeneration();
    RedrawCell(&grid, 2, 25);  // below the screen
    RedrawCell(&grid, 5, 3);   // no such column
    EXPECT_EQ(PlatformPictureGeneration(), generation);
}

TEST_F(Rendering, LockDrawingMakesTheRefreshHookDoNothing) {
    MakeGrid(215, 150, 10, 4, 50);
    FirstPaint();
    grid.VScrollValue = 2;
    grid.LockDrawing = true;
    InstallRefreshHook(&grid);
    const uint64_t generation = PlatformPictureGeneration();
    Refresh(&grid);
    EXPECT_EQ(PlatformPictureGeneration(), generation);
    grid.LockDrawing = false;
    InstallRefreshHook(&grid);
    Refresh(&grid);
    EXPECT_NE(PlatformPictureGeneration(), generation);
}

// Whole grids as a person sees them.
TEST_F(Rendering, WholeGridsMatchTheirReferences) {
    struct Case {
        const char* name;
        bool themed;
    };
    for (const Case& c : {Case{"classic", false}, Case{"themed", true}}) {
        if (c.themed) {
            UseVisualStyles();
        }
        MakeGrid(320, 200, 40, 5, 70);
        Caption(1, "Name");
        Caption(2, "Town");
        Caption(3, "Age");
        Label(1, 1, "Ada");
        Label(2, 1, "London");
        Label(3, 1, "36");
        Label(1, 2, "Grace");
        Label(2, 2, "Arlington");
        Label(1, 3, "A span over three columns");
        SetColSpan(grid.matrix, RowAt(grid.matrix, 2), 0, 3);
        grid.SelectedRow = grid.SelectedRowEnd = 4;
        grid.SelectedCol = 1;
        grid.SelectedColEnd = 2;
        grid.surface->evenRowColor = ToColorRef(0xF0F4FF);
        FirstPaint();
        ShowHeaderState(&grid, 2, kHeaderHot);
        viewtest::ExpectMatchesReference(Pixels(), c.name);
        TearDown();
        SetUp();
    }
}

TEST_F(Rendering, ScrolledGridMatchesItsReference) {
    MakeGrid(260, 180, 60, 8, 60);
    for (int32_t r = 1; r <= 60; ++r) {
        Label(1, r, "Row " + std::to_string(r));
    }
    Label(2, 12, "Spans columns two to four");
    SetColSpan(grid.matrix, RowAt(grid.matrix, 11), 1, 3);
    RowAt(grid.matrix, 12)->visible = 0;
    grid.matrix->sortedBackwards = 1;
    grid.SelectedRow = 14;
    grid.SelectedRowEnd = 15;
    grid.SelectEntireRow = true;
    grid.HasSelectionColor = true;
    grid.SelectionColor = 0x3399FF;
    control->setFocus(true);
    UpdateSelectionColour(&grid);
    FirstPaint();
    SetVScrollValue(&grid, 10);
    SetHScrollValue(&grid, 3);
    viewtest::ExpectMatchesReference(Pixels(), "scrolled");
}

TEST_F(Rendering, GridWithoutLinesOrHorizontalBarMatchesItsReference) {
    MakeGrid(240, 160, 4, 3, 60);
    grid.HorizontalGrid = grid.VerticalGrid = false;
    grid.HorizontalScrollbar = false;
    grid.surface->oddRowColor = ToColorRef(0xFFFFE0);
    grid.surface->evenRowColor = ToColorRef(0xE0FFE0);
    Label(1, 1, "No lines");
    Label(2, 2, "Banded rows");
    FirstPaint();
    ShowHeaderState(&grid, kHeaderItemCorner, kHeaderPressed);
    viewtest::ExpectMatchesReference(Pixels(), "plain");
}

}  // namespace
