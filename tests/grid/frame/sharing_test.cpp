// A grid's data set shared: given to another grid through DataPtr, reached by another plug-in
// through GridApiTable and a TabulonMatrix's MatrixFunctions; and the colour and drawing
// properties that reach the grid's surface and window.
#include <string>
#include <vector>

#include "grid/frame/wrappers.h"
#include "grid/model/colour.h"
#include "grid/view/offscreen_dc.h"
#include "host/host_routines.h"
#include "tests/grid/frame/grid_tests.h"
#include "tests/support/test_support.h"

namespace gridtest {
namespace {

using rt::test::Bool;
using rt::test::Hex;
using rt::test::Int;
using rt::test::Str;
using rt::Value;

// Drives hosted grids through their properties and methods and checks the result in the grid's
// internal state, its drawing surface or the pixels of its window. Each test makes its own grid
// and fills it with GiveData before touching it. The first three tests change one data set by
// different routes, namely a second grid, the matrix function table and the grid's API table, and
// read it back through the ordinary properties. The last three follow colours, locked drawing and
// fonts towards the screen, with PixelAt and Inked reading the window back as 0x00RRGGBB values.
class GridSharing : public GridTest {};

TEST_F(GridSharing, DataPtrShowsOneDataSetInTwoGridsAndOutlivesTheFirst) {
    auto a = MakeGrid();
    auto b = MakeGrid();
    GiveData(*a);
    GiveData(*b);
    Set(a->value(), "Rows", Int(5));
    Assign(a->value(), "CellText", {Int(2), Int(4)}, Str("shared"));
    tabulon::GridState* stateB = State(*b);
    // The selection and scroll positions of b get values other than their defaults, so that the
    // reset made by the DataPtr assignment shows up below: selection to 0, scroll positions to 1.
    stateB->SelectedCol = stateB->SelectedColEnd = 2;
    stateB->SelectedRow = stateB->SelectedRowEnd = 3;
    stateB->VScrollValue = stateB->HScrollValue = 2;

    // The assignment drops b's own data set and makes it a second holder of a's, hence a count of
    // 2. Selection and scrolling belong to the grid, not to the shared data, and start afresh.
    Set(b->value(), "DataPtr", Get(a->value(), "DataPtr"));
    EXPECT_EQ(State(*a)->matrix, stateB->matrix);
    EXPECT_EQ(stateB->matrix->refCount, 2);
    EXPECT_EQ(Get(b->value(), "Rows").integer, 5);
    EXPECT_EQ(Call(b->value(), "CellText", {Int(2), Int(4)}).text, "shared");
    for (const char* name : {"SelectedCol", "SelectedRow", "SelectedColEnd", "SelectedRowEnd"}) {
        EXPECT_EQ(Get(b->value(), name).integer, 0) << name;
    }
    EXPECT_EQ(Get(b->value(), "VScrollValue").integer, 1);
    EXPECT_EQ(Get(b->value(), "HScrollValue").integer, 1);

    // Writing through b and reading through a proves that one matrix is in use, where the earlier
    // reads from b alone would also pass with a copy.
    Assign(b->value(), "CellText", {Int(1), Int(1)}, Str("from b"));
    EXPECT_EQ(Call(a->value(), "CellText", {Int(1), Int(1)}).text, "from b");
    // Destroying a gives up one of the two references, so the count falls to 1 and the matrix
    // lives on for b.
    a.reset();
    EXPECT_EQ(stateB->matrix->refCount, 1);
    EXPECT_EQ(Call(b->value(), "CellText", {Int(2), Int(4)}).text, "shared");
    // Assigning nil does not detach the data: b still reports its 5 rows.
    Set(b->value(), "DataPtr", rt::Value::nil());
    EXPECT_EQ(Get(b->value(), "Rows").integer, 5);
}

TEST_F(GridSharing, AnotherPlugInReachesTheDataThroughTheMatrixFunctions) {
    auto grid = MakeGrid();
    GiveData(*grid);
    // The wrapper stays in a local because the data pointer below is taken from its object and
    // must remain valid through the calls that follow.
    const Value matrix = Get(grid->value(), "DataPtr");
    const tabulon::MatrixWrapper* data = tabulon::MatrixOf(matrix.object.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->functions, &tabulon::MatrixFunctions);
    EXPECT_EQ(data->matrix, State(*grid)->matrix);
    data->functions->setRowCount(data->matrix, 7);
    data->functions->setColumnCount(data->matrix, 4, 30);
    REALstring label = REALBuildString("new", 3);
    // The function table counts columns from 0 while Column counts from 1. Inserting at 0 makes
    // the new column Column(1), turns 4 columns into 5 and moves the former fourth to Column(5),
    // which is the one checked for width 30.
    data->functions->insertColumn(data->matrix, 0, label);
    // The test gives up its own reference here, and the header must still read "new" afterwards.
    REALUnlockString(label);
    EXPECT_EQ(Get(grid->value(), "Rows").integer, 7);
    EXPECT_EQ(Get(grid->value(), "Cols").integer, 5);
    EXPECT_EQ(Get(Get(Call(grid->value(), "Column", {Int(1)}), "Header"), "Text").text, "new");
    EXPECT_EQ(Get(Call(grid->value(), "Column", {Int(5)}), "Width").integer, 30);
}

TEST_F(GridSharing, AnotherPlugInCallsTheGridThroughItsApiTable) {
    auto grid = MakeGrid();
    GiveData(*grid);
    const tabulon::GridState* state = State(*grid);
    REALcontrolInstance instance = grid->instance();
    ASSERT_NE(state->apiAccessor, nullptr);
    // Valid indexes run from 0 to 16. The first one past the end and a negative one both give a
    // null pointer.
    EXPECT_EQ(state->apiAccessor(17), nullptr);
    EXPECT_EQ(state->apiAccessor(-1), nullptr);
    // Entries come back without their real type, so the cast at each call is the only statement of
    // its signature. A cast that does not match the function behind the index still compiles but
    // is undefined behaviour.
    auto entry = [&](int32_t index) { return state->apiAccessor(index); };
    EXPECT_EQ(reinterpret_cast<tabulon::MatrixData* (*)(REALcontrolInstance)>(entry(0))(instance), state->matrix);

    REALstring text = REALBuildString("abc", 3);
    reinterpret_cast<void (*)(REALcontrolInstance, int32_t, int32_t, REALstring)>(entry(2))(instance, 2, 1, text);
    reinterpret_cast<void (*)(REALcontrolInstance, REALstring)>(entry(3))(instance, text);
    reinterpret_cast<void (*)(REALcontrolInstance, int32_t, REALstring)>(entry(4))(instance, 1, text);
    REALUnlockString(text);
    EXPECT_EQ(Get(grid->value(), "Rows").integer, 5);
    REALstring read = reinterpret_cast<REALstring (*)(REALcontrolInstance, int32_t, int32_t)>(entry(1))(instance, 2, 2);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Call(grid->value(), "CellText", {Int(2), Int(2)}).text, "abc");
    // The string returned by entry 1 is a reference owned by the caller, which has to unlock it.
    REALUnlockString(read);

    using Getter = int32_t (*)(REALcontrolInstance, intptr_t);
    using Setter = void (*)(REALcontrolInstance, intptr_t, int32_t);
    // Entries 12 and 14 write what entries 11 and 13 read. The two pairs use different numbers, 9
    // and 6, so a getter wired to the wrong setter would be noticed.
    reinterpret_cast<Setter>(entry(12))(instance, 0, 9);
    EXPECT_EQ(reinterpret_cast<Getter>(entry(11))(instance, 0), 9);
    reinterpret_cast<Setter>(entry(14))(instance, 0, 6);
    EXPECT_EQ(reinterpret_cast<Getter>(entry(13))(instance, 0), 6);
    // Only the net effect of entries 5 and 6 is checked: together they leave the count at 5.
    reinterpret_cast<void (*)(REALcontrolInstance, int32_t)>(entry(5))(instance, 9);
    reinterpret_cast<void (*)(REALcontrolInstance, int32_t, int32_t)>(entry(6))(instance, 1, 3);
    EXPECT_EQ(Get(grid->value(), "Rows").integer, 5);
    // Entry 7 is handed a null string and has to accept it.
    reinterpret_cast<void (*)(REALcontrolInstance, int32_t, REALstring)>(entry(7))(instance, 1, nullptr);
    reinterpret_cast<void (*)(REALcontrolInstance, int32_t)>(entry(8))(instance, 6);
    EXPECT_EQ(Get(grid->value(), "Cols").integer, 6);
    reinterpret_cast<void (*)(REALcontrolInstance, intptr_t, bool)>(entry(16))(instance, 0, true);
    EXPECT_TRUE(reinterpret_cast<bool (*)(REALcontrolInstance, intptr_t)>(entry(15))(instance, 0));
    reinterpret_cast<void (*)(REALcontrolInstance, intptr_t, bool)>(entry(9))(instance, 0, true);
    EXPECT_TRUE(Get(grid->value(), "LockDrawing").integer);
    Assign(grid->value(), "CellText", {Int(1), Int(1)}, Str("top"));
    reinterpret_cast<void (*)(REALcontrolInstance, int32_t, int32_t)>(entry(10))(instance, 1, 2);
    EXPECT_EQ(Call(grid->value(), "CellText", {Int(1), Int(2)}).text, "top");
}

TEST_F(GridSharing, ColoursReachTheSurfaceOnlyWhenTheirFlagIsOn) {
    auto grid = MakeGrid();
    GiveData(*grid);
    const tabulon::COffscreenDC* surface = State(*grid)->surface;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const struct {
        const char* colour;
        const char* flag;
        // A pointer to member lets one loop read a different surface field for each case.
        const COLORREF tabulon::COffscreenDC::*field;
        COLORREF without;
    } cases[] = {
        {"HeaderBackColor", "HasHeaderBackColor", &tabulon::COffscreenDC::headerBackColor, face},
        {"BackColor", "HasBackColor", &tabulon::COffscreenDC::backColor, face},
        {"GridLineColor", "HasCellGridLineColor", &tabulon::COffscreenDC::gridLineColor, 0x808080},
        {"OutOfBoundsGridLineColor", "HasOutOfBoundsGridLineColor",
         &tabulon::COffscreenDC::outOfBoundsGridLineColor, 0x808080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        // Taken anew for each case, so repaints caused by the previous case are not counted.
        const size_t invalidations = grid->invalidations();
        Set(grid->value(), c.colour, Hex(0x112233));
        EXPECT_EQ(surface->*c.field, c.without);
        EXPECT_EQ(grid->invalidations(), invalidations);
        Set(grid->value(), c.flag, Bool(true));
        // A property holds 0xRRGGBB but a COLORREF holds 0xBBGGRR, so red and blue change places:
        // 0x112233 arrives as 0x332211.
        EXPECT_EQ(surface->*c.field, 0x332211u);
        Set(grid->value(), c.colour, Hex(0x445566));
        EXPECT_EQ(surface->*c.field, 0x665544u);
        // Two repaints are expected: one for switching the flag on and one for the new colour
        // while it is on. The first colour, set with the flag off, asked for none.
        EXPECT_EQ(grid->invalidations(), invalidations + 2);
        Set(grid->value(), c.flag, Bool(false));
        EXPECT_EQ(surface->*c.field, c.without);
    }
    // The row colours have no flag and reach the surface as soon as they are set.
    Set(grid->value(), "CellOddColor", Hex(0x010203));
    Set(grid->value(), "CellEvenColor", Hex(0x0A0B0C));
    EXPECT_EQ(surface->oddRowColor, 0x030201u);
    EXPECT_EQ(surface->evenRowColor, 0x0C0B0Au);
    Set(grid->value(), "SelectedTextColor", Hex(0xABCDEF));
    Set(grid->value(), "HasSelectedTextColor", Bool(true));
    EXPECT_EQ(surface->selectedTextColor, 0xEFCDABu);
    EXPECT_EQ(surface->hasSelectedTextColor, 1);
    EXPECT_EQ(Get(grid->value(), "SelectedTextColor").integer, 0xABCDEF);
    EXPECT_TRUE(Get(grid->value(), "HasSelectedTextColor").integer);
}

// The window's colour at a control point.
uint32_t PixelAt(const rt::Control& grid, int32_t x, int32_t y) {
    int32_t width = 0;
    int32_t height = 0;
    const std::vector<uint32_t> pixels = grid.windowPixels(&width, &height);
    // Rows lie one after another from the top, so the index is y * width + x. Neither coordinate
    // is checked, and callers must stay inside the window.
    return pixels[size_t(y) * size_t(width) + size_t(x)];
}

TEST_F(GridSharing, LockedDrawingShowsChangesOnlyOnceUnlocked) {
    auto grid = MakeGrid();
    GiveData(*grid);
    grid->paint();
    const int32_t x = 40;
    const int32_t y = 28;  // inside cell (1, 1), right of its text
    EXPECT_EQ(PixelAt(*grid, x, y), 0xFFFFFFu);
    Set(grid->value(), "LockDrawing", Bool(true));
    Set(Call(grid->value(), "WritableCell", {Int(1), Int(1)}), "BackColor", Hex(0xFF0000));
    // Text is written through the grid as well, because the wrapper's colour change alone would
    // leave the window untouched with or without the lock.
    Assign(grid->value(), "CellText", {Int(1), Int(1)}, Str("a"));
    EXPECT_EQ(PixelAt(*grid, x, y), 0xFFFFFFu);
    // Unlocking must itself bring the window up to date, as no paint call comes between this line
    // and the check.
    Set(grid->value(), "LockDrawing", Bool(false));
    EXPECT_EQ(PixelAt(*grid, x, y), 0xFF0000u);
    Set(Call(grid->value(), "Cell", {Int(1), Int(1)}), "BackColor", Hex(0x0000FF));
    EXPECT_EQ(PixelAt(*grid, x, y), 0xFF0000u);  // wrappers never repaint
}

// Pixels of the control window's rectangle [left, right) x [top, bottom) that are not white.
int Inked(const rt::Control& grid, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int32_t width = 0;
    int32_t height = 0;
    const std::vector<uint32_t> pixels = grid.windowPixels(&width, &height);
    int inked = 0;
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            // Anything short of pure white counts, including the grey edges of smoothed text and
            // grid lines, so callers choose a rectangle without lines.
            inked += pixels[size_t(y) * size_t(width) + size_t(x)] != 0xFFFFFFu ? 1 : 0;
        }
    }
    return inked;
}

TEST_F(GridSharing, AStylesNewFontSizeShowsOnlyAfterMutate) {
    auto grid = MakeGrid();
    GiveData(*grid);
    // The row is made high enough to leave room for the letter at the larger font size.
    Assign(grid->value(), "RowHeight", {Int(1)}, Int(60));
    Assign(grid->value(), "CellText", {Int(1), Int(1)}, Str("W"));
    grid->paint();
    // Cell (1, 1) less its grid lines: x 1..60, y 17..76.
    const int small = Inked(*grid, 1, 17, 61, 76);
    EXPECT_GT(small, 0);
    Value style = Call(grid->value(), "GetDefaultStyle");
    Set(style, "FontSize", Int(30));
    // A full repaint with the changed but not yet mutated style must give the same ink, which
    // shows that the old font is still in use and not merely that no repaint happened.
    grid->paint();
    EXPECT_EQ(Inked(*grid, 1, 17, 61, 76), small);
    Call(style, "Mutate");
    grid->paint();
    EXPECT_GT(Inked(*grid, 1, 17, 61, 76), 3 * small);
}

}  // namespace
}  // namespace gridtest
