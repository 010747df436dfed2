// Cell drawing into a picture's graphics: fills and selection, text placement by alignment,
// indents and offset (against DrawText itself), borders pixel by pixel, check boxes and
// progress bars in both looks against the platform's own controls at hand-worked rectangles.
#include <string>

#include "grid/model/cell.h"
#include "grid/model/system_values.h"
#include "host/host_routines.h"
#include "platform/extensions.h"
#include "tests/grid/model/model_tests.h"

namespace {

using namespace tabulon;
using gridtest::Canvas;
using gridtest::HostString;

// Draws cells onto small canvases through the cell's own `Draw` and compares the pixels with a
// second canvas painted by direct GDI or theme calls at rectangles worked out by hand. The fixture
// builds a style and a template cell for each test; a test copies the template or makes a progress
// cell, draws it, and checks it by whole-canvas difference, by pixel counts or by the bounds of
// its ink. White stands for untouched canvas and the row colour for an unselected cell's
// background, so one canvas shows both what was painted and what spilled out. The visual-style
// handles sit in `System()`, shared with the drawing code, so they must be set before a draw and
// closed after the test.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRowColour = RGB(200, 220, 240);

// Pixels that differ between two canvases of one size.
int Differences(const Canvas& a, const Canvas& b) {
    int differ = 0;
    // The bounds come from `a` alone, so `b` must be at least as large.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differ += a.at(x, y) != b.at(x, y) ? 1 : 0;
        }
    }
    return differ;
}

// `FillRect` leaves out the right and bottom edges, so {5, 4, 25, 20} paints 20 by 16 pixels. The
// brush belongs to this call and is deleted before it returns.
void Fill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// The bounding box of pixels other than `background` (empty when none).
RECT Ink(const Canvas& canvas, COLORREF background) {
    // Starts inside out, so the first differing pixel sets all four sides. With no such pixel it
    // stays that way: left is the canvas width and right is 0.
    RECT box{canvas.width(), canvas.height(), 0, 0};
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.at(x, y) != background) {
                // The + 1 makes right and bottom exclusive, as in any `RECT`: a single pixel at
                // (5, 4) gives {5, 4, 6, 5}.
                box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                       std::max<LONG>(box.bottom, y + 1)};
            }
        }
    }
    return box;
}

// Holds one reference to the style and one to the template cell for each test; the cells a test
// makes are its own to release.
class CellDrawTest : public gridtest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        style = NewStyle("MS Sans Serif", 9, 0x000000);
        templateCell = new CCell(nullptr, style);
    }
    // The themes are closed first because their handles live in `System()`, not in the fixture,
    // and a test may end with them open, as the loops over both looks do.
    void TearDown() override {
        CloseThemes();
        templateCell->Release();
        style->Release();
        ModelTest::TearDown();
    }
    // A factory-0 copy of the template showing `text`.
    CCell* TextCell(const HostString& text) {
        // The copy starts with no text whatever the template shows, hence the `SetText`. The
        // caller owns the one reference and must release it.
        CCell* cell = new CCell(FromTemplate{}, *templateCell);
        cell->SetText(text.get());
        return cell;
    }
    // Visual styles as the grid's open step sets them up, or absent.
    void UseThemes(bool present) {
        // Closing first lets a test switch looks repeatedly without losing open handles, and
        // leaves the absent look ready when `present` is false.
        CloseThemes();
        SystemValues& system = System();
        system.visualStyles = present;
        if (present) {
            system.drawThemeBackground = &DrawThemeBackground;
            // `OpenThemeData` returns null when Windows has no visual style active, which is why
            // `CloseThemes` tests each handle before closing it.
            system.buttonTheme = OpenThemeData(nullptr, WIDE_TEXT("BUTTON"));
            system.progressTheme = OpenThemeData(nullptr, WIDE_TEXT("PROGRESS"));
        }
    }
    void CloseThemes() {
        SystemValues& system = System();
        // Walks the addresses rather than the values, so each closed handle is also cleared in
        // place and a second call finds nothing to close.
        for (HTHEME* theme : {&system.buttonTheme, &system.progressTheme}) {
            if (*theme != nullptr) {
                CloseThemeData(*theme);
                *theme = nullptr;
            }
        }
        system.drawThemeBackground = nullptr;
        system.visualStyles = false;
    }
    // The cell drawn into a fresh canvas over the row colour, as the grid view calls it.
    void Draw(CCell* cell, Canvas& canvas, const RECT& rect, int32_t textOffset = 0, int32_t columnAlignment = 0,
              bool selected = false, CellSurface surface = {}) {
        // The row colour travels as the device context's background colour and not in `surface`;
        // an unselected cell is expected to fill itself with it.
        SetBkColor(canvas.dc(), kRowColour);
        // `surface` is a by-value copy, so the caller's selection colours are kept while the
        // drawing targets are replaced for this canvas.
        surface.dc = canvas.dc();
        surface.graphics = canvas.graphics();
        cell->Draw(rect, textOffset, columnAlignment, surface, selected);
    }
    // What DrawTextA gives for `text` in `format` over a filled rectangle.
    void Reference(Canvas& canvas, const RECT& fill, RECT textRect, const std::string& text, UINT format,
                   COLORREF textColour = 0, COLORREF background = kRowColour) {
        Fill(canvas.dc(), fill, background);
        // Opaque text paints its own background in this colour, so it must equal the fill or boxes
        // would appear behind the letters.
        SetBkColor(canvas.dc(), background);
        SetTextColor(canvas.dc(), textColour);
        // The earlier font goes back in afterwards, because GDI does not delete a font properly
        // while it is selected into a device context, and the style may rebuild or free its font
        // later.
        HGDIOBJ previous = SelectObject(canvas.dc(), style->font);
        // The length is passed explicitly so that text holding zero bytes is drawn whole; the wide
        // string test depends on it.
        DrawTextA(canvas.dc(), text.data(), static_cast<int>(text.size()), &textRect, format);
        SelectObject(canvas.dc(), previous);
    }
    CStyle* style = nullptr;
    CCell* templateCell = nullptr;
};

TEST_F(CellDrawTest, AnEmptyCellFillsExactlyItsRectangle) {
    CCell* cell = new CCell(FromTemplate{}, *templateCell);
    Canvas canvas(40, 30);
    Draw(cell, canvas, {5, 4, 25, 20});
    EXPECT_EQ(canvas.countOther({5, 4, 25, 20}, kRowColour), 0);
    // The rectangle is 25 - 5 = 20 wide and 20 - 4 = 16 high. Since no pixel in it differs from
    // the row colour, a total of 20 * 16 = 320 non-white pixels leaves none outside.
    EXPECT_EQ(Ink(canvas, kWhite).left, 5);
    EXPECT_EQ(Ink(canvas, kWhite).bottom, 20);
    EXPECT_EQ(canvas.countOther({0, 0, 40, 30}, kWhite), 20 * 16);

    Canvas selected(40, 30);
    CellSurface surface;
    // A selected cell fills with this colour in place of the row colour that `Draw` still puts
    // into the device context.
    surface.selectionColor = RGB(10, 20, 30);
    Draw(cell, selected, {5, 4, 25, 20}, 0, 0, true, surface);
    EXPECT_EQ(selected.countOther({5, 4, 25, 20}, RGB(10, 20, 30)), 0);
    cell->Release();
}

TEST_F(CellDrawTest, TextFollowsTheAlignmentRulesIndentsAndOffset) {
    HostString text("Grid");
    struct Case {
        int32_t alignment, columnAlignment;
        uint8_t left, top, right;
        int32_t offset;
        UINT format;  // what DrawText must be given
        RECT textRect;
    };
    // A cell set to `kColumnAlignment` takes the column's alignment; any other value wins over the
    // column, and 0x8020 passes through with its bits intact. The text rectangle's left is left
    // indent minus offset, 12 - 30 = -18, while the right edge moves only by the right indent, 90
    // - 7 = 83. Scrolling text therefore widens its rectangle instead of shifting it.
    const Case cases[] = {
        {kColumnAlignment, DT_RIGHT, 0, 0, 0, 0, DT_RIGHT | 0x810, {0, 0, 90, 24}},
        {kColumnAlignment, DT_CENTER, 0, 0, 0, 0, DT_CENTER | 0x810, {0, 0, 90, 24}},
        {DT_LEFT, DT_RIGHT, 0, 0, 0, 0, DT_LEFT | 0x810, {0, 0, 90, 24}},
        {DT_RIGHT, DT_LEFT, 0, 0, 7, 0, DT_RIGHT | 0x810, {0, 0, 83, 24}},
        {DT_LEFT, DT_LEFT, 12, 5, 0, 0, DT_LEFT | 0x810, {12, 5, 90, 24}},
        {DT_LEFT, DT_LEFT, 12, 5, 0, 30, DT_LEFT | 0x810, {-18, 5, 90, 24}},
        {0x8020, DT_RIGHT, 0, 0, 0, 0, 0x8020 | 0x810, {0, 0, 90, 24}},
    };
    for (const Case& c : cases) {
        CCell* cell = TextCell(text);
        cell->alignment = c.alignment;
        cell->leftIndent = c.left;
        cell->topIndent = c.top;
        cell->rightIndent = c.right;
        Canvas drawn(100, 30);
        Draw(cell, drawn, {0, 0, 90, 24}, c.offset, c.columnAlignment);
        Canvas expected(100, 30);
        Reference(expected, {0, 0, 90, 24}, c.textRect, "Grid", c.format);
        EXPECT_EQ(Differences(drawn, expected), 0) << c.alignment << " in " << c.columnAlignment;
        // Two canvases that both lack the text would also compare equal, so the match above proves
        // something only if ink is present.
        EXPECT_GT(drawn.countOther({0, 0, 90, 24}, kRowColour), 0) << "some text shows";
        cell->Release();
    }
}

TEST_F(CellDrawTest, RightAlignedColumnTextLiesRightOfLeftAlignedText) {
    HostString text("ab");
    CCell* cell = TextCell(text);
    Canvas inRightColumn(120, 24);
    // The cell still has the alignment copied from the template, so the column's `DT_RIGHT`
    // decides. Once `DT_LEFT` is set below, the same column value must no longer matter.
    Draw(cell, inRightColumn, {0, 0, 120, 24}, 0, DT_RIGHT);
    cell->alignment = DT_LEFT;
    Canvas ownLeft(120, 24);
    Draw(cell, ownLeft, {0, 0, 120, 24}, 0, DT_RIGHT);
    // The limits of 90 and 30 in a 120 pixel cell are loose on purpose: they tell the two sides
    // apart without depending on the font's exact widths.
    EXPECT_GT(Ink(inRightColumn, kRowColour).left, 90);
    EXPECT_LT(Ink(ownLeft, kRowColour).right, 30);
    cell->Release();
}

TEST_F(CellDrawTest, TextColoursAndTheSelectedTextColour) {
    HostString text("W");
    // Style colours are written 0xRRGGBB while a `COLORREF` is 0xBBGGRR, so 0x0000FF must come out
    // as RGB(0, 0, 255). A missing swap would show red.
    style->SetTextColor(0x0000FF);  // host blue
    CCell* cell = TextCell(text);
    Canvas plain(30, 20);
    Draw(cell, plain, {0, 0, 30, 20});
    Canvas expected(30, 20);
    Reference(expected, {0, 0, 30, 20}, {0, 0, 30, 20}, "W", 0x810, RGB(0, 0, 255));
    EXPECT_EQ(Differences(plain, expected), 0);

    CellSurface surface;
    surface.selectionColor = RGB(0, 0, 0);
    // Unlike the style's colour, the surface colours are already in `COLORREF` order: RGB(255,
    // 255, 0) goes in and is expected unchanged, in place of the style's blue.
    surface.selectedTextColor = RGB(255, 255, 0);
    surface.hasSelectedTextColor = true;
    Canvas selected(30, 20);
    Draw(cell, selected, {0, 0, 30, 20}, 0, 0, true, surface);
    Canvas expectedSelected(30, 20);
    Reference(expectedSelected, {0, 0, 30, 20}, {0, 0, 30, 20}, "W", 0x810, RGB(255, 255, 0), RGB(0, 0, 0));
    EXPECT_EQ(Differences(selected, expectedSelected), 0);
    cell->Release();
}

TEST_F(CellDrawTest, StyleChangesShowAfterMakeFontButColoursAtOnce) {
    HostString text("Bold?");
    CCell* cell = TextCell(text);
    Canvas before(60, 20);
    Draw(cell, before, {0, 0, 60, 20});
    // Both setters only record the wish; the font in use stays until `MakeFont`, so the next
    // drawing must match the first pixel for pixel.
    style->SetBold(true);
    style->SetFontSize(14);
    Canvas unchanged(60, 20);
    Draw(cell, unchanged, {0, 0, 60, 20});
    EXPECT_EQ(Differences(before, unchanged), 0);
    style->MakeFont();
    Canvas rebuilt(60, 20);
    Draw(cell, rebuilt, {0, 0, 60, 20});
    EXPECT_GT(Differences(before, rebuilt), 0);
    // No `MakeFont` follows, because the colour is not part of the font and is read at each draw.
    // Equal left and right ink bounds show that the font and position stayed as they were.
    style->SetTextColor(0xFF0000);
    Canvas recoloured(60, 20);
    Draw(cell, recoloured, {0, 0, 60, 20});
    EXPECT_GT(Differences(rebuilt, recoloured), 0);
    EXPECT_EQ(Ink(recoloured, kRowColour).left, Ink(rebuilt, kRowColour).left) << "only the colour changed";
    EXPECT_EQ(Ink(recoloured, kRowColour).right, Ink(rebuilt, kRowColour).right);
    cell->Release();
}

TEST_F(CellDrawTest, WideStringsUseDrawTextWWhenTheSystemHasIt) {
    const char16_t units[] = u"Wide";
    HostString wide(units, 4);
    CCell* cell = TextCell(wide);
    // The reference goes through `DrawTextA` with the plain letters; for these ASCII characters
    // both calls must give the same glyphs.
    Canvas expected(60, 20);
    Reference(expected, {0, 0, 60, 20}, {0, 0, 60, 20}, "Wide", 0x810);
    // The cell reaches `DrawTextW` through this pointer, so a test can act as a system with or
    // without the function.
    System().drawTextW = &DrawTextW;
    Canvas withW(60, 20);
    Draw(cell, withW, {0, 0, 60, 20});
    EXPECT_EQ(Differences(withW, expected), 0);
    System().drawTextW = nullptr;  // then the bytes go to DrawTextA as they are
    Canvas withoutW(60, 20);
    Draw(cell, withoutW, {0, 0, 60, 20});
    Canvas bytes(60, 20);
    // Four UTF-16 units are 8 bytes, with a zero after each letter. The explicit length keeps
    // those zeros in the `std::string`, which would otherwise end after the first letter.
    Reference(bytes, {0, 0, 60, 20}, {0, 0, 60, 20}, std::string(reinterpret_cast<const char*>(units), 8), 0x810);
    EXPECT_EQ(Differences(withoutW, bytes), 0);
    cell->Release();
}

TEST_F(CellDrawTest, BordersPixelByPixel) {
    // Cell (2, 3, 12, 10), width 1: each line ends one pixel short, as GDI lines do.
    struct Case {
        uint8_t top, bottom, left, right;
        int pixels;
        std::vector<POINT> on, off;
    };
    // The cell is 10 by 7. A horizontal line covers x 2 to 10, 9 pixels, and a vertical one y 3 to
    // 8, 6 pixels. With all four, top and left share (2, 3), giving 30 - 1 = 29. Corner (11, 3)
    // comes from the right line alone, (2, 9) from the bottom line alone, and (11, 9) from none.
    const Case cases[] = {
        {1, 0, 0, 0, 9, {{2, 3}, {10, 3}}, {{11, 3}, {2, 4}}},
        {0, 1, 0, 0, 9, {{2, 9}, {10, 9}}, {{11, 9}, {2, 8}}},
        {0, 0, 1, 0, 6, {{2, 3}, {2, 8}}, {{2, 9}, {3, 3}}},
        {0, 0, 0, 1, 6, {{11, 3}, {11, 8}}, {{11, 9}, {10, 4}}},
        {1, 1, 1, 1, 9 + 9 + 6 + 6 - 1, {{2, 3}, {11, 3}, {2, 9}}, {{11, 9}, {5, 5}}},  // (2, 3) twice
    };
    for (const Case& c : cases) {
        // Borders belong to the extended cell, so these tests build one directly instead of using
        // `TextCell`.
        auto* cell = new CExtendedCell(FromTemplate{}, *templateCell);
        cell->borderTop = c.top;
        cell->borderBottom = c.bottom;
        cell->borderLeft = c.left;
        cell->borderRight = c.right;
        cell->borderColor = RGB(255, 0, 0);
        Canvas canvas(16, 14);
        Draw(cell, canvas, {2, 3, 12, 10});
        EXPECT_EQ(canvas.countOther({2, 3, 12, 10}, kRowColour), c.pixels);
        // The cell covers 10 * 7 = 70 pixels and each of them is row colour or border, so a 71st
        // non-white pixel would lie outside it.
        EXPECT_EQ(canvas.countOther({0, 0, 16, 14}, kWhite), 70) << "nothing outside the cell";
        for (const POINT& p : c.on) {
            EXPECT_EQ(canvas.at(p.x, p.y), RGB(255, 0, 0)) << p.x << "," << p.y;
        }
        for (const POINT& p : c.off) {
            EXPECT_EQ(canvas.at(p.x, p.y), kRowColour) << p.x << "," << p.y;
        }
        cell->Release();
    }
}

TEST_F(CellDrawTest, WideBordersAreCentredOnTheirLines) {
    auto* cell = new CExtendedCell(FromTemplate{}, *templateCell);
    cell->borderTop = 1;
    cell->borderWidth = 3;
    cell->borderColor = RGB(0, 128, 0);
    Canvas canvas(20, 14);
    Draw(cell, canvas, {4, 4, 16, 12});
    // From (4, 4) to (13, 4), Windows' round 3-pixel pen end at each pixel: 4..13 by 3..5, and
    // 3..14 on row 4. Outside the cell: row 3 and (3, 4).
    EXPECT_EQ(canvas.countOther({4, 3, 14, 6}, RGB(0, 128, 0)), 0);
    EXPECT_EQ(canvas.countOther({3, 4, 15, 5}, RGB(0, 128, 0)), 0);
    // The cell's own 12 * 8 = 96 pixels are all non-white, so the rest is what the pen painted
    // beyond the cell: 10 pixels of row 3 and the one at (3, 4). Wide borders are thus not clipped
    // to the cell.
    EXPECT_EQ(canvas.countOther({0, 0, 20, 14}, kWhite) - 12 * 8, 10 + 1);
    cell->Release();
}

TEST_F(CellDrawTest, CheckBoxesInBothLooks) {
    struct Case {
        int32_t state, pushed, disabled;
        int8_t leftIndent, topIndent;
        UINT classic;  // DrawFrameControl state
        int themed;    // DrawThemeBackground state
        RECT box;
    };
    // Classic states are combined by OR: checked 0x400 with pushed 0x200 gives 0x600. Themed
    // states are the cell's state plus 2 when pushed or 3 when disabled, so 5 becomes 7 and 9
    // becomes 12; disabled wins when both are set, 1 + 3 = 4. The 14 pixel box starts at 2 and at
    // half the height less 7, 10 - 7 = 3. Indents of 3 and -2 move it to (5, 1).
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0x000, 1, {2, 3, 16, 17}},
        {5, 0, 0, 0, 0, 0x400, 5, {2, 3, 16, 17}},
        {9, 0, 0, 0, 0, 0x408, 9, {2, 3, 16, 17}},
        {5, 0x200, 0, 0, 0, 0x600, 7, {2, 3, 16, 17}},
        {1, 0x200, 0x100, 0, 0, 0x300, 4, {2, 3, 16, 17}},
        {9, 0, 0x100, 0, 0, 0x508, 12, {2, 3, 16, 17}},
        {1, 0, 0, 3, -2, 0x000, 1, {5, 1, 19, 15}},
        {13, 0, 0, 0, 0, 0x408, 13, {2, 3, 16, 17}},  // a value of 3 draws as mixed, classic
    };
    for (bool themed : {false, true}) {
        UseThemes(themed);
        for (const Case& c : cases) {
            auto* cell = new CCheckBoxCell(FromTemplate{}, *templateCell);
            cell->state = c.state;
            cell->pushed = c.pushed;
            cell->disabled = c.disabled;
            cell->controlLeftIndent = c.leftIndent;
            cell->controlTopIndent = c.topIndent;
            Canvas drawn(60, 20);
            Draw(cell, drawn, {0, 0, 60, 20});
            Canvas expected(60, 20);
            Fill(expected.dc(), {0, 0, 60, 20}, kRowColour);
            // A copy, because the cases are const and `DrawFrameControl` takes a pointer to a
            // changeable rectangle.
            RECT box = c.box;
            if (themed) {
                DrawThemeBackground(System().buttonTheme, expected.dc(), BP_CHECKBOX, c.themed, &box, nullptr);
            } else {
                DrawFrameControl(expected.dc(), &box, DFC_BUTTON, c.classic);
            }
            EXPECT_EQ(Differences(drawn, expected), 0) << (themed ? "themed " : "classic ") << c.state;
            if (!themed || c.themed <= CBS_MIXEDDISABLED) {  // the theme has no look for state 13
                // `HitControl` uses the same left edge of 2 plus the indent, so drawing and hit
                // testing must change together.
                EXPECT_EQ(Ink(drawn, kRowColour).left, c.box.left) << "the box is drawn where it is hit";
            }
            cell->Release();
        }
    }
}

TEST_F(CellDrawTest, TheCheckBoxTextStartsRightOfTheBox) {
    HostString text("x");
    auto* cell = new CCheckBoxCell(FromTemplate{}, *templateCell);
    cell->SetText(text.get());
    Canvas drawn(60, 20);
    Draw(cell, drawn, {0, 0, 60, 20});
    Canvas expected(60, 20);
    // A check box cell adds 19 to the template's left indent, here 0 + 19. That leaves 3 pixels
    // between the box, which ends at 16, and the text.
    Reference(expected, {0, 0, 60, 20}, {19, 0, 60, 20}, "x", 0x810);
    RECT box{2, 3, 16, 17};
    // The box and text rectangles do not meet, so it makes no difference that the reference draws
    // the text first.
    DrawFrameControl(expected.dc(), &box, DFC_BUTTON, 0);
    EXPECT_EQ(Differences(drawn, expected), 0);
    cell->Release();
}

TEST_F(CellDrawTest, ProgressBarsInBothLooks) {
    // Cell (0, 0, 100, 20): bar (1, 3, 99, 15).
    struct Case {
        int32_t value, maximum;
        RECT classicFill;  // empty: none
        RECT themedChunk;
    };
    // The classic fill starts at 2 with 97 pixels for a full bar, the themed chunk at 3 with 94.
    // At 150 of 100 that gives 2 + trunc(145.5) = 147 and 3 + 141 = 144, both beyond the cell's
    // right edge of 100. A fill appears only when both value and maximum are above zero.
    const Case cases[] = {
        {50, 100, {2, 4, 50, 15}, {3, 5, 50, 13}},      // 2 + trunc(0.5 x 97), 3 + trunc(0.5 x 94)
        {1, 3, {2, 4, 34, 15}, {3, 5, 34, 13}},         // 2 + trunc(97 / 3), 3 + trunc(94 / 3)
        {100, 100, {2, 4, 99, 15}, {3, 5, 97, 13}},
        {150, 100, {2, 4, 147, 15}, {3, 5, 144, 13}},   // past the bar: not clamped
        {50, 0, {}, {}},                                // no maximum: the empty bar
        {0, 100, {}, {}},
        {-5, 100, {}, {}},
        {INT32_MAX, 1, {2, 4, INT32_MAX, 15}, {3, 5, INT32_MAX, 13}},  // saturated, never overflowing
    };
    for (bool themed : {false, true}) {
        UseThemes(themed);
        for (const Case& c : cases) {
            // Progress cells take neither template nor style, so only the value, the maximum and
            // the rectangle shape the drawing.
            auto* cell = new CProgressCell();
            cell->value = c.value;
            cell->maximum = c.maximum;
            Canvas drawn(110, 24);
            Draw(cell, drawn, {0, 0, 100, 20});
            Canvas expected(110, 24);
            Fill(expected.dc(), {0, 0, 100, 20}, kRowColour);
            RECT bar{1, 3, 99, 15};
            // An empty `RECT` has right 0 and each real fill ends further right, so this one field
            // marks the cases without a fill.
            const bool filled = c.classicFill.right != 0;
            if (themed) {
                DrawThemeBackground(System().progressTheme, expected.dc(), PP_BAR, 0, &bar, nullptr);
                if (filled) {
                    RECT chunk = c.themedChunk;
                    DrawThemeBackground(System().progressTheme, expected.dc(), PP_CHUNK, 0, &chunk, nullptr);
                }
            } else {
                HBRUSH grey = CreateSolidBrush(0x808080);
                // The frame must come before the fill: the bar ends at 99 and 15, and so does a
                // full fill, which therefore paints over the frame's right and bottom lines. In
                // the other order those lines would show grey.
                FrameRect(expected.dc(), &bar, grey);
                DeleteObject(grey);
                if (filled) {
                    Fill(expected.dc(), c.classicFill, GetSysColor(COLOR_HIGHLIGHT));
                }
            }
            EXPECT_EQ(Differences(drawn, expected), 0) << (themed ? "themed " : "classic ") << c.value << "/"
                                                       << c.maximum;
            cell->Release();
        }
    }
}

TEST_F(CellDrawTest, ProgressBarsFollowIndentsOffsetAndSelection) {
    auto* cell = new CProgressCell();
    // Value and maximum stay 0, so only the empty frame is drawn and the test is about placement
    // alone.
    cell->leftIndent = 10;
    cell->topIndent = 4;
    cell->rightIndent = 20;
    CellSurface surface;
    surface.selectionColor = RGB(1, 2, 3);
    Canvas drawn(110, 30);
    Draw(cell, drawn, {0, 0, 100, 24}, 5, 0, true, surface);
    // Bar: left 0 + 10 - 5 + 1, top 0 + 4 + 12 - 7, right 100 - 20 - 1, bottom top + 12.
    Canvas expected(110, 30);
    Fill(expected.dc(), {0, 0, 100, 24}, RGB(1, 2, 3));
    // Worked out: left 10 - 5 + 1 = 6, top 4 + 12 - 7 = 9, right 100 - 20 - 1 = 79, bottom 9 + 12
    // = 21. The offset of 5 moves the left edge only, as it does for text.
    RECT bar{6, 9, 79, 21};
    HBRUSH grey = CreateSolidBrush(0x808080);
    FrameRect(expected.dc(), &bar, grey);
    DeleteObject(grey);
    EXPECT_EQ(Differences(drawn, expected), 0);
    cell->Release();
}

}  // namespace
