// The Tabulon control's methods on its data set through the host: rows inserted, appended,
// removed and swapped with what each does to the selection and its event, row heights and the
// surface, cell text, and the geometry methods once the grid is laid out.
#include <string>
#include <vector>

#include "grid/view/offscreen_dc.h"
#include "tests/grid/frame/grid_tests.h"
#include "tests/support/test_support.h"

namespace gridtest {
namespace {

using rt::test::Int;
using rt::test::Ref;
using rt::test::Str;
using rt::Value;

// Calls the control's methods on a grid with three rows and checks the data, the selection and the
// SelectionChanged calls that follow. Opened builds the grid with a recording handler and gives it
// data, Select puts a selection in place without raising an event, and Texts reads column 1 back
// as a list. Because of that, selections_ holds just what the method under test raised. The last
// two tests paint first, since surface and layout are what they measure.
class GridMethods : public GridTest {
protected:
    // An opened grid whose SelectionChanged calls are recorded as "x,y".
    std::unique_ptr<rt::Control> Opened() {
        // The coordinates are read from args[1] and args[2], not from index 0. The handler
        // captures the fixture, so a grid must not outlive the test that made it.
        auto grid = MakeGrid({{"SelectionChanged", [this](std::vector<Value>& args) {
                                   selections_.push_back(std::to_string(args[1].integer) + "," +
                                                         std::to_string(args[2].integer));
                                   return Value::nil();
                               }}});
        GiveData(*grid);
        return grid;
    }
    // Writes the state directly because the selection properties are read-only to the host and
    // SelectCell would raise an event of its own. Start and end column are the same; the rows may
    // span a range.
    void Select(rt::Control& grid, int32_t col, int32_t row, int32_t rowEnd) {
        tabulon::GridState* state = State(grid);
        state->SelectedCol = state->SelectedColEnd = col;
        state->SelectedRow = row;
        state->SelectedRowEnd = rowEnd;
    }
    std::vector<std::string> Texts(rt::Control& grid) {
        std::vector<std::string> texts;
        const int64_t rows = Get(grid.value(), "Rows").integer;
        for (int32_t y = 1; y <= rows; ++y) {
            // A cell that was never given a text answers nil, shown as "-", so an untouched row
            // can be told from one with a text.
            const Value text = Call(grid.value(), "CellText", {Int(1), Int(y)});
            texts.push_back(text.kind == Value::Kind::Nil ? "-" : text.text);
        }
        return texts;
    }

    std::vector<std::string> selections_;
};

// The range 1 to 2 becomes 2 to 2 after an insert at row 1: the start moves and the end does not.
// An insert at 3, below the selected row, moves nothing.
TEST_F(GridMethods, InsertedRowsMoveTheSelectedRowDownButNotItsEnd) {
    auto grid = Opened();
    Select(*grid, 1, 1, 2);
    Call(grid->value(), "InsertRow", {Int(1), Str("a")});
    EXPECT_EQ(Get(grid->value(), "SelectedRow").integer, 2);
    EXPECT_EQ(Get(grid->value(), "SelectedRowEnd").integer, 2);
    Call(grid->value(), "InsertRow", {Int(3), Str("b")});
    EXPECT_EQ(Get(grid->value(), "SelectedRow").integer, 2);
    Call(grid->value(), "InsertRow", {Int(6), Str("end")});  // row count + 1 appends
    // There are six rows by now, so 7 would be the last place allowed. 8 and 0 are both ignored,
    // and neither "x" shows up in the list below.
    Call(grid->value(), "InsertRow", {Int(8), Str("x")});
    Call(grid->value(), "InsertRow", {Int(0), Str("x")});
    Call(grid->value(), "AppendRow", {Str("last")});
    // The three "-" are the rows the grid began with; the rest went in around them, and none of
    // the inserts raised an event.
    EXPECT_EQ(Texts(*grid), (std::vector<std::string>{"a", "-", "b", "-", "-", "end", "last"}));
    EXPECT_TRUE(selections_.empty());
}

// The selected row and the row to remove, then the selection and the events expected afterwards.
struct RemoveCase {
    int32_t selected;
    int32_t where;
    int32_t expectSelected;
    std::vector<std::string> events;
};

TEST_F(GridMethods, RemovingTheSelectedRowSaysSo) {
    // Each case starts from three rows. The event comes only when the selected row itself goes;
    // removing row 3 below a selected row 2 is silent, and rows 0 and 4 do not exist.
    const RemoveCase cases[] = {
        {2, 2, 2, {"1,2"}},  // the next row takes its place
        {3, 3, 0, {"1,0"}},  // the last row: nothing is selected below
        {2, 3, 2, {}},
        {2, 0, 2, {}},
        {2, 4, 2, {}},
    };
    for (const RemoveCase& c : cases) {
        selections_.clear();
        auto grid = Opened();
        Select(*grid, 1, c.selected, c.selected);
        Call(grid->value(), "RemoveRow", {Int(c.where)});
        EXPECT_EQ(Get(grid->value(), "SelectedRow").integer, c.expectSelected) << c.where;
        EXPECT_EQ(selections_, c.events) << c.where;
    }
    selections_.clear();
    auto grid = Opened();
    Set(grid->value(), "Rows", Int(6));
    Select(*grid, 1, 2, 2);
    // The count is cut at the last row: ten rows from row 2 are asked for, five exist, and row 1
    // remains. This form leaves SelectedRow as it was and raises no event.
    Call(grid->value(), "RemoveRow", {Int(2), Int(10)});
    EXPECT_EQ(Get(grid->value(), "Rows").integer, 1);
    EXPECT_EQ(Get(grid->value(), "SelectedRow").integer, 2);
    EXPECT_TRUE(selections_.empty());
}

TEST_F(GridMethods, SwapRowsAndCellText) {
    auto grid = Opened();
    // Column 0 and row 4 are refused, but column 9 of a three-column grid is stored and can be
    // read back: the row limit is kept, the column limit is not.
    Assign(grid->value(), "CellText", {Int(1), Int(1)}, Str("one"));
    Assign(grid->value(), "CellText", {Int(1), Int(3)}, Str("three"));
    Assign(grid->value(), "CellText", {Int(0), Int(1)}, Str("no"));
    Assign(grid->value(), "CellText", {Int(1), Int(4)}, Str("no"));
    Assign(grid->value(), "CellText", {Int(9), Int(2)}, Str("past the columns"));
    Call(grid->value(), "SwapRows", {Int(1), Int(3)});
    // Row 4 does not exist, so this call does nothing and the swap of rows 1 and 3 stands.
    Call(grid->value(), "SwapRows", {Int(1), Int(4)});
    EXPECT_EQ(Texts(*grid), (std::vector<std::string>{"three", "-", "one"}));
    EXPECT_EQ(Call(grid->value(), "CellText", {Int(9), Int(2)}).text, "past the columns");
    EXPECT_EQ(Call(grid->value(), "CellText", {Int(1), Int(0)}).kind, Value::Kind::Nil);
}

TEST_F(GridMethods, RowHeightsAndTheSurfaceTheTallestRowNeeds) {
    auto grid = Opened();
    grid->paint();
    // Taken once and read again after each change, so the test relies on the surface object
    // staying the same while its height grows.
    const tabulon::COffscreenDC* surface = State(*grid)->surface;
    EXPECT_EQ(surface->height, 17);  // the default row height 16, plus one
    for (int32_t y : {0, 4}) {
        EXPECT_EQ(Call(grid->value(), "RowHeight", {Int(y)}).integer, 0);
        Assign(grid->value(), "RowHeight", {Int(y)}, Int(30));
    }
    // A negative height is ignored and row 2 keeps the default of 16.
    Assign(grid->value(), "RowHeight", {Int(2)}, Int(-1));
    EXPECT_EQ(Call(grid->value(), "RowHeight", {Int(2)}).integer, 16);
    Assign(grid->value(), "RowHeight", {Int(2)}, Int(40));
    EXPECT_EQ(Call(grid->value(), "RowHeight", {Int(2)}).integer, 40);
    EXPECT_EQ(surface->height, 41);
    // The surface does not shrink with the row: it stays at 41, the 40 needed before plus one.
    Assign(grid->value(), "RowHeight", {Int(2)}, Int(10));
    EXPECT_EQ(surface->height, 41);
    // A new default reaches row 1, which has no height of its own, while row 2 keeps its 10. The
    // surface follows the tallest row, 50 plus one.
    Set(grid->value(), "DefaultRowHeight", Int(50));
    EXPECT_EQ(surface->height, 51);
    EXPECT_EQ(Call(grid->value(), "RowHeight", {Int(1)}).integer, 50);
    EXPECT_EQ(Call(grid->value(), "RowHeight", {Int(2)}).integer, 10);
}

TEST_F(GridMethods, GeometryOfALaidOutGrid) {
    auto grid = Opened();
    grid->paint();
    // 200 wide less the vertical bar: 184, so three columns of (184 + 1) / 3 = 61.
    std::vector<Value> point = {Int(70), Int(20), Ref(), Ref()};
    ASSERT_TRUE(host_->call(grid->value(), "CellFromPoint", point).ok);
    EXPECT_EQ(point[2].integer, 2);
    EXPECT_EQ(point[3].integer, 1);
    // Cell (2, 2) starts after one column, at 61, and below the header and one row, at 16 + 16 =
    // 32.
    std::vector<Value> bounds = {Int(2), Int(2), Ref(), Ref(), Ref(), Ref()};
    ASSERT_TRUE(host_->call(grid->value(), "CellBounds", bounds).ok);
    EXPECT_EQ(bounds[2].integer, 61);
    EXPECT_EQ(bounds[3].integer, 32);
    EXPECT_EQ(bounds[4].integer, 61);
    EXPECT_EQ(bounds[5].integer, 16);
    EXPECT_EQ(Call(grid->value(), "RowsOnScreen").integer, 3);
}

}  // namespace
}  // namespace gridtest
