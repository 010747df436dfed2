// The Tabulon control's properties through the host as a program uses them: every default, and
// the setters whose logic reaches beyond their field (Rows with its selection cut, Cols,
// DefaultRowHeight, the data set's flags).
#include <string>
#include <vector>

#include "tests/grid/frame/grid_tests.h"
#include "tests/support/test_support.h"

namespace gridtest {
namespace {

using rt::test::Bool;
using rt::test::Hex;
using rt::test::Int;
using rt::test::Str;

// Reads and writes the control's properties through the host and checks both the answer and the
// state behind it. The defaults are compared from a table; the other tests follow setters that do
// more than store a value, such as Rows cutting the selection and raising SelectionChanged, or
// Cols going to the data set. A grid has two stages here: before GiveData the values live in
// GridState, afterwards the matrix holds several of them, so some tests set the same property on
// both sides of that call. Selection and scroll position are planted directly in the state.
struct DefaultCase {
    const char* name;
    rt::Value value;
};

class GridProperties : public GridTest {};

TEST_F(GridProperties, DefaultsOfAFreshGrid) {
    // In the order in which the control registers its properties. The grid has no data set when
    // they are read, so Cols, Rows and DefaultRowHeight come from the grid's own fields and
    // DataPtr is nil.
    const DefaultCase cases[] = {
        {"StartupMacFont", Str("Geneva")},
        {"StartupMacFontSize", Int(10)},
        {"StartupWin32Font", Str("MS Sans Serif")},
        {"StartupWin32FontSize", Int(9)},
        {"StartupLinuxFont", Str("Geneva")},
        {"StartupLinuxFontSize", Int(9)},
        {"HeaderBackColor", Hex(0xDEDEDE)},
        {"SelectionColor", Hex(0xEBEBEB)},
        {"InactiveSelectionColor", Hex(0xEBEBEB)},
        {"SelectedTextColor", Hex(0)},
        {"GridLineColor", Hex(0xB4B4B4)},
        {"OutOfBoundsGridLineColor", Hex(0xB4B4B4)},
        {"CellOddColor", Hex(0xFFFFFF)},
        {"CellEvenColor", Hex(0xFFFFFF)},
        {"BackColor", Hex(0xDEDEDE)},
        {"UseFocusRing", Bool(true)},
        {"GetFocusOnClick", Bool(true)},
        {"Cols", Int(3)},
        {"Rows", Int(3)},
        {"HeaderHeight", Int(16)},
        {"DefaultRowHeight", Int(16)},
        {"DefaultColumnWidth", Int(0)},
        {"HorizontalScrollbar", Bool(true)},
        {"VerticalScrollbar", Bool(true)},
        {"SelectEntireRow", Bool(false)},
        {"AreaSelection", Bool(false)},
        {"HorizontalGrid", Bool(true)},
        {"VerticalGrid", Bool(true)},
        {"CornerBtnEnabled", Bool(true)},
        {"RenderSortOrder", Bool(true)},
        {"LockDrawing", Bool(false)},
        {"VScrollValue", Int(1)},
        {"HScrollValue", Int(1)},
        {"ShowResizeGlyph", Bool(false)},
        {"SelectedRow", Int(0)},
        {"SelectedCol", Int(0)},
        {"SelectedRowEnd", Int(0)},
        {"SelectedColEnd", Int(0)},
        {"DataPtr", rt::Value::nil()},
        {"SortedBackwardsFlag", Bool(false)},
        {"SortIndicatorColumn", Int(0)},
        {"CancelEventAction", Bool(false)},
        {"HasHeaderBackColor", Bool(false)},
        {"HasSelectionColor", Bool(false)},
        {"HasInactiveSelectionColor", Bool(false)},
        {"HasBackColor", Bool(false)},
        {"HasCellGridLineColor", Bool(false)},
        {"HasOutOfBoundsGridLineColor", Bool(false)},
        {"HasSelectedTextColor", Bool(false)},
        {"LiveScroll", Bool(false)},
    };
    // The control registers 50 properties, so this stops the test when the table loses a row or
    // gains one.
    ASSERT_EQ(std::size(cases), 50u);
    auto grid = MakeGrid();
    for (const DefaultCase& c : cases) {
        const rt::Value value = Get(grid->value(), c.name);
        // The kind is compared as well as the text, so that a value of another kind that prints
        // alike does not pass.
        EXPECT_EQ(value.kind, c.value.kind) << c.name;
        EXPECT_EQ(value.toString(), c.value.toString()) << c.name;
    }
}

// The host itself must refuse the write, so setProperty is called directly and its ok flag
// checked. Programs move the selection with methods such as SelectCell.
TEST_F(GridProperties, SelectedCellsAreReadOnly) {
    auto grid = MakeGrid();
    for (const char* name : {"SelectedRow", "SelectedCol", "SelectedRowEnd", "SelectedColEnd"}) {
        EXPECT_FALSE(host_->setProperty(grid->value(), name, Int(2)).ok) << name;
    }
}

// Records SelectionChanged(x, y) calls as "x,y".
struct SelectionLog {
    std::vector<std::string> calls;
    // The handler keeps a pointer to this log, so the log has to outlive the grid. The tests
    // declare it before the grid, which is then destroyed first.
    rt::Control::Events events() {
        return {{"SelectionChanged", [this](std::vector<rt::Value>& args) {
                     calls.push_back(std::to_string(args[1].integer) + "," + std::to_string(args[2].integer));
                     return rt::Value::nil();
                 }}};
    }
};

// The selection to plant, the new row count, then the selection and events expected. The column is
// the same before and after.
struct RowsCase {
    int32_t selectedCol, selectedRow, selectedRowEnd;
    int32_t rows;
    int32_t expectRow, expectRowEnd;
    std::vector<std::string> events;
};

TEST_F(GridProperties, RowsCutTheSelectionAndSayWhenItChanged) {
    // Half of the runs never call GiveData; with handlers that arrive only at opening, those grids
    // would record no event.
    host_->setVersion(5.0);  // the handlers come with the construction
    // Three outcomes: a selected row past the new count clears both ends to 0, as with row 5 cut
    // to 2 rows; a range that only sticks out is shortened, 2 to 6 becoming 2 to 4; a selection
    // that still fits is left alone without an event.
    const RowsCase cases[] = {
        {2, 5, 5, 2, 0, 0, {"2,0"}},   // the selected row is gone
        {1, 2, 6, 4, 2, 4, {"1,2"}},   // the range ends at the new last row
        {3, 2, 3, 3, 2, 3, {}},        // nothing selected below the new count
        {0, 0, 0, 1, 0, 0, {}},
    };
    for (const RowsCase& c : cases) {
        for (bool withData : {false, true}) {
            SelectionLog log;
            auto grid = MakeGrid(log.events());
            // Eight rows, so that each selection in the table, up to row 6, lies inside the grid
            // before the cut.
            Set(grid->value(), "Rows", Int(8));
            if (withData) {
                GiveData(*grid);
            }
            tabulon::GridState* state = State(*grid);
            // Written straight into the state: the properties are read-only, and selecting through
            // a method would add its own event to the log.
            state->SelectedCol = state->SelectedColEnd = c.selectedCol;
            state->SelectedRow = c.selectedRow;
            state->SelectedRowEnd = c.selectedRowEnd;
            Set(grid->value(), "Rows", Int(c.rows));
            SCOPED_TRACE(testing::Message() << "rows " << c.rows << (withData ? " with data" : ""));
            EXPECT_EQ(Get(grid->value(), "Rows").integer, c.rows);
            EXPECT_EQ(Get(grid->value(), "SelectedRow").integer, c.expectRow);
            EXPECT_EQ(Get(grid->value(), "SelectedRowEnd").integer, c.expectRowEnd);
            EXPECT_EQ(Get(grid->value(), "SelectedCol").integer, c.selectedCol);
            EXPECT_EQ(log.calls, c.events);
            // With a data set the new count must reach the matrix too, not just the value the
            // property answers.
            if (withData) {
                EXPECT_EQ(tabulon::RowCount(state->matrix), c.rows);
            }
        }
    }
}

// The same cut through public calls only. SelectCell raises the first event, "2,5", and the cut to
// two rows the second, "2,0": the row is cleared while the column stays 2.
TEST_F(GridProperties, RowsSetToTwoWhileRowFiveIsSelectedAsAProgramDoesIt) {
    SelectionLog log;
    auto grid = MakeGrid(log.events());
    GiveData(*grid);
    Set(grid->value(), "Rows", Int(6));
    Call(grid->value(), "SelectCell", {Int(2), Int(5)});
    Set(grid->value(), "Rows", Int(2));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"2,5", "2,0"}));
    EXPECT_EQ(Get(grid->value(), "SelectedRow").integer, 0);
    EXPECT_EQ(Get(grid->value(), "SelectedRowEnd").integer, 0);
    EXPECT_EQ(Get(grid->value(), "SelectedCol").integer, 2);
}

// From host 5.5 the handlers come with the open step, before it with the construction.
TEST_F(GridProperties, EventHandlersArriveAtConstructionBeforeFiveFiveAndAtOpenFromIt) {
    // Each pass cuts the rows twice below the selected row, once before GiveData and once after.
    // Under 5.0 both cuts are heard, so the log grows to 1 and then 2. Under 5.5 the first finds
    // no handler, and the log goes from 0 to 1.
    for (double version : {5.0, 5.5}) {
        host_->setVersion(version);
        SelectionLog log;
        auto grid = MakeGrid(log.events());
        State(*grid)->SelectedRow = State(*grid)->SelectedRowEnd = 3;
        Set(grid->value(), "Rows", Int(2));
        EXPECT_EQ(log.calls.size(), version < 5.5 ? 1u : 0u) << version;
        GiveData(*grid);
        // Raising the count to 5 makes room for a selection at row 4, so that the next cut has
        // something to clear.
        Set(grid->value(), "Rows", Int(5));
        State(*grid)->SelectedRow = State(*grid)->SelectedRowEnd = 4;
        Set(grid->value(), "Rows", Int(1));
        EXPECT_EQ(log.calls.size(), version < 5.5 ? 2u : 1u) << version;
    }
}

TEST_F(GridProperties, RowsBelowTheFirstRowShownScrollBackToTheTop) {
    auto grid = MakeGrid();
    // Planted in the state, which lets the first row shown be 6 although the grid still has three
    // rows.
    State(*grid)->VScrollValue = 6;
    Set(grid->value(), "Rows", Int(6));
    EXPECT_EQ(Get(grid->value(), "VScrollValue").integer, 6);
    // With six rows, row 6 still exists and the position holds. With five it is gone, and the grid
    // goes back to row 1 rather than to the new last row.
    Set(grid->value(), "Rows", Int(5));
    EXPECT_EQ(Get(grid->value(), "VScrollValue").integer, 1);
}

// Values set before there is a data set are kept by the grid and passed on when GiveData runs.
// From then on the setters and getters work on the matrix.
TEST_F(GridProperties, ColsAndDefaultRowHeightGoToTheDataSetOnceThereIsOne) {
    auto grid = MakeGrid();
    Set(grid->value(), "Cols", Int(5));
    Set(grid->value(), "DefaultRowHeight", Int(20));
    EXPECT_EQ(Get(grid->value(), "Cols").integer, 5);
    EXPECT_EQ(Get(grid->value(), "DefaultRowHeight").integer, 20);
    GiveData(*grid);
    tabulon::MatrixData* matrix = State(*grid)->matrix;
    EXPECT_EQ(tabulon::ColumnCount(matrix), 5);
    EXPECT_EQ(matrix->defaultRowHeight, 20);

    // The getter has to answer the matrix's 2 here, not the 5 stored earlier.
    Set(grid->value(), "Cols", Int(2));
    EXPECT_EQ(tabulon::ColumnCount(matrix), 2);
    EXPECT_EQ(Get(grid->value(), "Cols").integer, 2);
    Set(grid->value(), "DefaultRowHeight", Int(30));
    EXPECT_EQ(matrix->defaultRowHeight, 30);
    // RowAt counts from 0, so this is the first row. It has no height of its own and takes the new
    // default at once.
    EXPECT_EQ(tabulon::RowAt(matrix, 0)->height, 30);
    EXPECT_EQ(matrix->tallestRow, 30);
    EXPECT_EQ(State(*grid)->DefaultRowHeight, 20);  // the stored value is the design-time one
    Set(grid->value(), "DefaultRowHeight", Int(12));
    // tallestRow only grows: a smaller default of 12 leaves it at 30, although the property
    // answers 12.
    EXPECT_EQ(matrix->tallestRow, 30);
    EXPECT_EQ(Get(grid->value(), "DefaultRowHeight").integer, 12);
}

// Without a matrix there is nowhere to keep the two values: setting them is no error, but they
// still read false and 0 afterwards.
TEST_F(GridProperties, SortFlagsAreTheDataSetsAndIgnoredWithoutOne) {
    auto grid = MakeGrid();
    Set(grid->value(), "SortedBackwardsFlag", Bool(true));
    Set(grid->value(), "SortIndicatorColumn", Int(4));
    EXPECT_FALSE(Get(grid->value(), "SortedBackwardsFlag").integer);
    EXPECT_EQ(Get(grid->value(), "SortIndicatorColumn").integer, 0);
    GiveData(*grid);
    Set(grid->value(), "SortedBackwardsFlag", Bool(true));
    // The setter does not check the column against the grid: 4 is kept as it stands in a grid that
    // starts with three columns.
    Set(grid->value(), "SortIndicatorColumn", Int(4));
    EXPECT_TRUE(Get(grid->value(), "SortedBackwardsFlag").integer);
    EXPECT_EQ(Get(grid->value(), "SortIndicatorColumn").integer, 4);
    // Read from the matrix as well, to show that the values live there and not in the grid's
    // state.
    EXPECT_EQ(State(*grid)->matrix->sortedBackwards, 1);
    EXPECT_EQ(State(*grid)->matrix->sortIndicatorColumn, 4);
}

// Counts the host's live strings to prove ownership: a grid holds three, one for each startup
// font, and must let go of them when it ends.
TEST_F(GridProperties, StartupFontsAreHostStringsTheGridGivesBack) {
    const size_t strings = host_->liveStrings();
    auto grid = MakeGrid();
    EXPECT_EQ(host_->liveStrings(), strings + 3);
    // Replacing a font has to release the old string while keeping the new one, so the total does
    // not move. A count of strings + 4 would mean that the old one was left behind.
    Set(grid->value(), "StartupWin32Font", Str("Arial"));
    EXPECT_EQ(Get(grid->value(), "StartupWin32Font").text, "Arial");
    EXPECT_EQ(host_->liveStrings(), strings + 3);
    // Destroying the grid must bring the count back to where it stood before the grid was made.
    grid.reset();
    EXPECT_EQ(host_->liveStrings(), strings);
}

}  // namespace
}  // namespace gridtest
