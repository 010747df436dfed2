// Arrow keys and the MoveSelection methods on a hosted grid: one cell at a time past zero-width
// columns, span followers and hidden rows, one scroll step when the cell would leave the view,
// BASIC code's KeyDown first, and nothing at all where the walk would leave the rows or columns.
#include <gtest/gtest.h>

#include "tests/grid/interaction/grid_fixture.h"
#include "tests/support/test_support.h"

namespace gridtest {
namespace {

// Sends arrow keys to a hosted grid, or calls its MoveSelection methods, then compares the
// resulting selection and often the event log. Most of the setup is the same: make a grid, place
// the selection, empty the log, move. Tables of cases hold a starting cell and the cell expected
// after the move, and an equal pair means that the selection must stay. Keys pass through the
// KeyDown handler of the fixture first, whose answer and cancel flag a test can set beforehand;
// the method calls do not need a key at all.
constexpr int32_t kLeftKey = 0x25;
constexpr int32_t kUpKey = 0x26;
constexpr int32_t kRightKey = 0x27;
// Decimal 40, which is how it appears in the logged "KeyDown 40,40,0".
constexpr int32_t kDownKey = 0x28;

class GridKeys : public GridInteraction {
protected:
    // Empties the log after selecting, so what a test takes next comes from the move alone.
    void Select(int32_t col, int32_t row) {
        Call("SelectCell", {Int(col), Int(row)});
        TakeEvents();
    }
    // Passes the same number for both of the first two arguments and returns whether the key was
    // handled.
    bool Key(int32_t code) { return grid_->keyDown(code, code, 0); }
};

TEST_F(GridKeys, ArrowsMoveOneCellAndStopAtTheEdges) {
    struct Case {
        int32_t col, row, key;
        int32_t toCol, toRow;
    };
    MakeGrid(5, 10);
    for (const Case& c : {Case{3, 3, kLeftKey, 2, 3}, Case{3, 3, kRightKey, 4, 3}, Case{3, 3, kUpKey, 3, 2},
                          Case{3, 3, kDownKey, 3, 4}, Case{1, 3, kLeftKey, 1, 3}, Case{5, 3, kRightKey, 5, 3},
                          Case{3, 1, kUpKey, 3, 1}, Case{3, 10, kDownKey, 3, 10}}) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row << " key " << c.key);
        Select(c.col, c.row);
        // The key counts as handled even at an edge, where the selection cannot move.
        EXPECT_TRUE(Key(c.key));
        EXPECT_EQ(Selection(), (Cells{c.toCol, c.toRow, c.toCol, c.toRow}));
        const bool moved = c.toCol != c.col || c.toRow != c.row;
        const std::string changed = "SelectionChanged " + std::to_string(c.toCol) + "," + std::to_string(c.toRow);
        const std::string key = "KeyDown " + std::to_string(c.key) + "," + std::to_string(c.key) + ",0";
        // At an edge only KeyDown is logged: a selection that stays raises no SelectionChanged.
        EXPECT_EQ(TakeEvents(), (moved ? Events{key, changed} : Events{key}));
    }
}

TEST_F(GridKeys, AMoveCollapsesARangeToOneCell) {
    MakeGrid(5, 10);
    Call("SelectRange", {Int(2), Int(2), Int(4), Int(5)});
    Key(kDownKey);
    // The move starts from the first corner, (2, 2), and not from the end of the range, (4, 5).
    EXPECT_EQ(Selection(), (Cells{2, 3, 2, 3}));
}

TEST_F(GridKeys, RightFromASpanOwnerPassesItsFollowersAndLeftComesBackToIt) {
    MakeGrid(6, 10);
    // A span of 3 at column 2 covers columns 2 to 4. Right therefore lands on 5, and Left from 5
    // goes back to the owner, 2, instead of to the covered column 4.
    AssignOn(Call("Row", {Int(3)}), "CellColSpan", {Int(2)}, Int(3));
    Select(2, 3);
    Key(kRightKey);
    EXPECT_EQ(Selection(), (Cells{5, 3, 5, 3}));
    Key(kLeftKey);
    EXPECT_EQ(Selection(), (Cells{2, 3, 2, 3}));
}

TEST_F(GridKeys, ZeroWidthColumnsAndHiddenRowsAreSkipped) {
    MakeGrid(5, 10);
    const rt::Value column = Call("Column", {Int(2)});
    // The minimum is lowered first so that it cannot stand in the way of a width of 0.
    SetOn(column, "MinWidth", Int(0));
    SetOn(column, "Width", Int(0));
    SetOn(Call("Row", {Int(4)}), "Visible", Bool(false));
    Select(3, 5);
    Key(kLeftKey);
    EXPECT_EQ(Selection(), (Cells{1, 5, 1, 5}));
    Key(kRightKey);
    EXPECT_EQ(Selection(), (Cells{3, 5, 3, 5}));
    Key(kUpKey);
    EXPECT_EQ(Selection(), (Cells{3, 3, 3, 3}));
    Key(kDownKey);
    EXPECT_EQ(Selection(), (Cells{3, 5, 3, 5}));
}

TEST_F(GridKeys, DownFromTheLastShownRowWithOnlyHiddenRowsBelowStays) {
    MakeGrid(5, 10);
    SetOn(Call("Row", {Int(9)}), "Visible", Bool(false));
    SetOn(Call("Row", {Int(10)}), "Visible", Bool(false));
    Select(2, 8);
    // The walk passes rows 9 and 10, finds no visible one and leaves the selection alone, yet the
    // key is still handled.
    EXPECT_TRUE(Key(kDownKey));
    EXPECT_EQ(Selection(), (Cells{2, 8, 2, 8}));
    EXPECT_EQ(TakeEvents(), (Events{"KeyDown 40,40,0"}));
}

TEST_F(GridKeys, WithSelectEntireRowOnlyUpAndDownMove) {
    MakeGrid(5, 10, [&] { Set("SelectEntireRow", Bool(true)); });
    Select(3, 3);
    Key(kLeftKey);
    Key(kRightKey);
    // The selected column stays 3 to 3 although whole rows are selected, so the column numbers do
    // not widen to the full row.
    EXPECT_EQ(Selection(), (Cells{3, 3, 3, 3}));
    Key(kDownKey);
    EXPECT_EQ(Selection(), (Cells{3, 4, 3, 4}));
    Key(kUpKey);
    Key(kUpKey);
    EXPECT_EQ(Selection(), (Cells{3, 2, 3, 2}));
}

TEST_F(GridKeys, KeyDownComesFirstAndCancelEventActionKeepsTheSelection) {
    struct Case {
        bool result;
        bool cancels;
        bool handled;
        Cells after;
    };
    // CancelEventAction alone decides whether the grid moves. When it is set, the key's result is
    // the handler's own answer; when it is not, the arrow moves the selection and counts as
    // handled, even if the handler answered False.
    for (const Case& c : {Case{false, true, false, {2, 2, 2, 2}}, Case{true, true, true, {2, 2, 2, 2}},
                          Case{true, false, true, {3, 2, 3, 2}}, Case{false, false, true, {3, 2, 3, 2}}}) {
        SCOPED_TRACE(testing::Message() << c.result << c.cancels);
        MakeGrid(5, 10);
        Select(2, 2);
        // Both flags are written in each case because they outlast MakeGrid.
        keyDownResult_ = c.result;
        keyDownCancels_ = c.cancels;
        EXPECT_EQ(Key(kRightKey), c.handled);
        EXPECT_EQ(Selection(), c.after);
    }
}

TEST_F(GridKeys, WithNothingSelectedArrowsAreNotHandled) {
    MakeGrid(5, 10);
    for (int32_t key : {kLeftKey, kUpKey, kRightKey, kDownKey}) {
        EXPECT_FALSE(Key(key));
    }
    // With no selection the grid does nothing of its own, so the handler's answer is passed
    // through: False in the loop above, True here.
    keyDownResult_ = true;
    EXPECT_TRUE(Key(kDownKey));
    EXPECT_EQ(Selection(), (Cells{0, 0, 0, 0}));
    // Other keys answer what KeyDown answered.
    Select(2, 2);
    EXPECT_TRUE(Key(0x41));
    keyDownResult_ = false;
    EXPECT_FALSE(Key(0x41));
}

TEST_F(GridKeys, MovesOutsideTheGridsRowsAndColumnsDoNothing) {
    struct Case {
        int32_t col, row;
        const char* move;
        int32_t toCol, toRow;  // equal to (col, row) when nothing may happen
    };
    // 5 columns, 10 rows; SelectRange stores its values unchecked.
    for (const Case& c : {
             // The step has to land inside the grid, and the coordinate that does not change has
             // to be inside as well. Left from column 6 lands on 5 and is allowed, while from 9 it
             // would land on 8, beyond the 5 columns. Up from (6, 3) fails because column 6 itself
             // is outside.
             Case{6, 3, "MoveSelectionLeft", 5, 3},   // from one past the last column
             Case{9, 3, "MoveSelectionLeft", 9, 3},
             Case{2, 11, "MoveSelectionUp", 2, 10},   // from one past the last row
             Case{2, 15, "MoveSelectionUp", 2, 15},
             Case{6, 3, "MoveSelectionUp", 6, 3},
             Case{0, 3, "MoveSelectionDown", 0, 3},
             Case{-1, 3, "MoveSelectionDown", -1, 3},
             Case{3, 0, "MoveSelectionRight", 3, 0},
             Case{3, 0, "MoveSelectionLeft", 3, 0},
             Case{-1, 3, "MoveSelectionRight", -1, 3},
             Case{3, -2, "MoveSelectionDown", 3, -2},
             Case{3, 11, "MoveSelectionRight", 3, 11},
             Case{3, 0, "MoveSelectionDown", 3, 1},  // the walk starts at row 1
         }) {
        SCOPED_TRACE(testing::Message() << c.move << " from " << c.col << "," << c.row);
        MakeGrid(5, 10);
        Call("SelectRange", {Int(c.col), Int(c.row), Int(c.col), Int(c.row)});
        TakeEvents();
        Call(c.move);
        EXPECT_EQ(Selection(), (Cells{c.toCol, c.toRow, c.toCol, c.toRow}));
        const bool moved = c.toCol != c.col || c.toRow != c.row;
        // A move that happens raises exactly one event; a refused one raises none.
        EXPECT_EQ(TakeEvents().size(), moved ? 1u : 0u);
    }
}

TEST_F(GridKeys, MovesAfterRowsWereRemovedDoNothing) {
    MakeGrid(5, 10);
    Select(2, 10);
    // With rows 5 and 6 gone 8 remain, so the selected row 10 is two past the end and even Up
    // would only reach row 9, still outside.
    Call("RemoveRow", {Int(5), Int(6)});  // the selection is not adjusted
    TakeEvents();
    for (const char* move : {"MoveSelectionUp", "MoveSelectionDown", "MoveSelectionLeft", "MoveSelectionRight"}) {
        Call(move);
        EXPECT_EQ(Selection(), (Cells{2, 10, 2, 10})) << move;
    }
    EXPECT_EQ(TakeEvents(), (Events{}));
}

TEST_F(GridKeys, AMoveOutOfViewScrollsOneStepFirst) {
    struct Case {
        int32_t col, row, key;
        const char* position;
        int64_t from, to;
        const char* event;
    };
    // 12 columns of 50 in an area 284 wide; 30 rows with 11 on screen.
    for (const Case& c : {Case{1, 10, kDownKey, "VScrollValue", 1, 2, "OnVScoll"},
                          Case{1, 2, kUpKey, "VScrollValue", 2, 1, "OnVScoll"},
                          Case{5, 1, kRightKey, "HScrollValue", 1, 2, "OnHScoll"},
                          Case{2, 1, kLeftKey, "HScrollValue", 2, 1, "OnHScoll"}}) {
        SCOPED_TRACE(testing::Message() << c.position << " from " << c.from);
        MakeGrid(12, 30);
        // The position is set before Select, which also clears any event this raises from the log.
        Set(c.position, Int(c.from));
        Select(c.col, c.row);
        Key(c.key);
        EXPECT_EQ(GetInt(c.position), c.to);
        const Events events = TakeEvents();
        // The key, the scroll and the selection change make three events. The scroll sits at index
        // 1, right after KeyDown, so its handler runs before SelectionChanged is raised.
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[1], c.event);
    }
}

}  // namespace
}  // namespace gridtest
