// Clicks, double clicks, drags and releases on a hosted grid: the events in their order with
// their arguments, the selection they leave, header and corner-button presses, check boxes that
// hold the mouse, and the scrolling a drag past the edge does.
#include <gtest/gtest.h>

#include "platform/extensions.h"
#include "runtime/runtime.h"
#include "tests/grid/interaction/grid_fixture.h"
#include "tests/support/test_support.h"

namespace gridtest {
namespace {

// Drives a hosted grid with simulated presses, drags, releases and moves, then checks the
// callbacks it raised, its stored selection and, for pressed or hot looks, its pixels. The fixture
// logs callbacks as strings, and TakeEvents hands over the log and empties it, so a test calls it
// to discard set-up events before the step it checks. Click, Drag and Release take points in the
// parent's coordinates, while event texts, Pixels and mouseMove use the control's own, which lie
// kLeft and kTop less. Time stands still unless PlatformAdvanceTicks moves it, so unrelated clicks
// are spaced 1000 ms apart to keep them from pairing as double clicks.
class GridMouse : public GridInteraction {};

// Columns are 50 wide, and the header and rows 16 high, so the middle of cell (2, 3) is x = 50 +
// 25 = 75 and y = 16 + 2 * 16 + 8 = 56. The second click raises no GotFocus because the grid
// already has the focus.
TEST_F(GridMouse, AClickTakesTheFocusRaisesMouseDownThenSelects) {
    MakeGrid(5, 10);
    EXPECT_TRUE(Click(CellPoint(2, 3)));
    // The focus comes first: the host runs the gained-focus callback inside the click.
    EXPECT_EQ(TakeEvents(), (Events{"GotFocus", "MouseDown 75,56", "SelectionChanged 2,3"}));
    Release(CellPoint(2, 3));
    EXPECT_EQ(TakeEvents(), (Events{"MouseUp 75,56"}));
    EXPECT_EQ(Selection(), (Cells{2, 3, 2, 3}));
    PlatformAdvanceTicks(1000);
    ClickAndRelease(CellPoint(4, 1));
    EXPECT_EQ(TakeEvents(), (Events{"MouseDown 175,24", "SelectionChanged 4,1", "MouseUp 175,24"}));
}

TEST_F(GridMouse, WithoutGetFocusOnClickTheFocusStaysWhereItWas) {
    // The lambda sets properties while the grid is being made, so the flag is in place before the
    // first click.
    MakeGrid(5, 10, [&] { Set("GetFocusOnClick", Bool(false)); });
    ClickAndRelease(CellPoint(1, 1));
    EXPECT_EQ(TakeEvents(), (Events{"MouseDown 25,24", "SelectionChanged 1,1", "MouseUp 25,24"}));
    EXPECT_FALSE(grid_->focused());
}

// The callback's result alone does not stop the selection. Once the event is cancelled nothing is
// selected, and the result becomes what the click returns: true with cancel is handled, false with
// cancel is not.
TEST_F(GridMouse, OnlyCancelEventActionStopsTheClick) {
    struct Case {
        bool result;
        bool cancels;
        bool handled;
        bool selects;
    };
    for (const Case& c : {Case{false, false, true, true}, Case{true, false, true, true},
                          Case{true, true, true, false}, Case{false, true, false, false}}) {
        // Each case gets a new grid, so an unchanged selection reads 0,0,0,0 and not what the case
        // before it left.
        MakeGrid(5, 10);
        mouseDownResult_ = c.result;
        mouseDownCancels_ = c.cancels;
        EXPECT_EQ(Click(CellPoint(3, 2)), c.handled) << c.result << c.cancels;
        EXPECT_EQ(Selection(), (c.selects ? Cells{3, 2, 3, 2} : Cells{0, 0, 0, 0})) << c.result << c.cancels;
    }
}

// Three columns end at x = 150 and four rows at y = 16 + 4 * 16 = 80. The points tried are y = 85,
// just under row 4, and x = 200 at the height of row 2. With no cell there, the callback's result
// is returned even though nothing was cancelled.
TEST_F(GridMouse, AClickBelowTheLastRowOrRightOfTheColumnsSelectsNothing) {
    MakeGrid(3, 4);
    mouseDownResult_ = true;
    // Below row 4 the event's answer is the click's; right of the columns too.
    EXPECT_TRUE(Click({kLeft + 40, kTop + kHeaderHeight + 4 * kRowHeight + 5}));
    EXPECT_TRUE(Click({kLeft + 200, kTop + 40}));
    mouseDownResult_ = false;
    EXPECT_FALSE(Click({kLeft + 200, kTop + 40}));
    EXPECT_EQ(Selection(), (Cells{0, 0, 0, 0}));
}

TEST_F(GridMouse, AClickInACoveredCellSelectsTheSpanOwner) {
    MakeGrid(5, 10);
    const rt::Value row = Call("Row", {Int(2)});
    // A span of 3 from column 2 covers columns 2 to 4, so clicks in 3 and 4 must both resolve to
    // (2, 2).
    AssignOn(row, "CellColSpan", {Int(2)}, Int(3));
    // Taking the focus beforehand keeps GotFocus out of the log, so the SelectionChanged checked
    // below sits at index 1, after MouseDown, in both rounds.
    grid_->setFocus(true);
    for (int32_t col : {3, 4}) {
        SCOPED_TRACE(col);
        // The selection is moved off the span first. Otherwise the second round would find (2, 2)
        // already selected and raise no SelectionChanged.
        Call("SelectCell", {Int(1), Int(1)});
        TakeEvents();
        PlatformAdvanceTicks(1000);
        ClickAndRelease(CellPoint(col, 2));
        EXPECT_EQ(Selection(), (Cells{2, 2, 2, 2}));
        EXPECT_EQ(TakeEvents().at(1), "SelectionChanged 2,2");
    }
}

// The limit is exclusive: 499 ms still makes a double click and 500 ms does not. A click in
// another column within 100 ms is an ordinary one that moves the selection.
TEST_F(GridMouse, DoubleClicksAreTimedBySystemAndNeedTheSameCell) {
    struct Case {
        int32_t secondCol;
        uint32_t after;  // milliseconds between the clicks
        bool isDouble;
    };
    for (const Case& c : {Case{2, 100, true}, Case{2, 499, true}, Case{2, 500, false}, Case{3, 100, false}}) {
        SCOPED_TRACE(testing::Message() << c.secondCol << " after " << c.after);
        MakeGrid(5, 10);
        ClickAndRelease(CellPoint(2, 3));
        TakeEvents();
        PlatformAdvanceTicks(c.after);
        ClickAndRelease(CellPoint(c.secondCol, 3));
        const Point p = CellPoint(c.secondCol, 3);
        // Turns the parent point back into the control coordinates used in event texts; for column
        // 2 this gives "75,56".
        const std::string at = std::to_string(p.x - kLeft) + "," + std::to_string(p.y - kTop);
        if (c.isDouble) {
            // OnEditCell: the cell's bounds (height less one) and the point on the screen, the
            // control's window lying at (110, 70).
            EXPECT_EQ(TakeEvents(), (Events{"MouseDown " + at, "CellDblClick 2,3," + at,
                                            "OnEditCell 2,3,50,48,50,15,185,126", "MouseUp " + at}));
        } else if (c.secondCol == 2) {
            // Too late for a double click and on the cell already selected, so neither
            // CellDblClick nor SelectionChanged appears.
            EXPECT_EQ(TakeEvents(), (Events{"MouseDown " + at, "MouseUp " + at}));
        } else {
            EXPECT_EQ(TakeEvents(), (Events{"MouseDown " + at, "SelectionChanged 3,3", "MouseUp " + at}));
        }
    }
}

// With whole rows selected, only the row decides whether a click changes the selection or pairs
// with the one before. The stored column stays 2 throughout, and CellDblClick reports that stored
// cell, while OnEditCell reports the cell under the mouse: column 1, with its bounds starting at x
// = 0.
TEST_F(GridMouse, WithSelectEntireRowTheSelectedRowIsClickedWithoutAChange) {
    MakeGrid(5, 10, [&] { Set("SelectEntireRow", Bool(true)); });
    ClickAndRelease(CellPoint(2, 3));
    TakeEvents();
    PlatformAdvanceTicks(1000);
    ClickAndRelease(CellPoint(4, 3));
    EXPECT_EQ(TakeEvents(), (Events{"MouseDown 175,56", "MouseUp 175,56"}));
    // The 100 ms count from the click on column 4, so this pair is a double click across two
    // columns of the same row.
    PlatformAdvanceTicks(100);
    ClickAndRelease(CellPoint(1, 3));
    EXPECT_EQ(TakeEvents(), (Events{"MouseDown 25,56", "CellDblClick 2,3,25,56", "OnEditCell 1,3,0,48,50,15,135,126",
                                    "MouseUp 25,56"}));
    EXPECT_EQ(Selection(), (Cells{2, 3, 2, 3}));
}

TEST_F(GridMouse, AClickInsideAStoredRangeCountsFromItsStoredTopLeft) {
    MakeGrid(5, 10);
    // The corners are given bottom right first and are stored that way, which makes (4, 5) the
    // "top-left" for the click below.
    Call("SelectRange", {Int(4), Int(5), Int(2), Int(2)});
    TakeEvents();
    // (4, 5) is the stored top-left: the click changes nothing; the release puts the range in order.
    EXPECT_TRUE(Click(CellPoint(4, 5)));
    EXPECT_EQ(TakeEvents(), (Events{"GotFocus", "MouseDown 175,88"}));
    EXPECT_EQ(Selection(), (Cells{4, 5, 2, 2}));
    Release(CellPoint(4, 5));
    EXPECT_EQ(Selection(), (Cells{2, 2, 4, 5}));
}

// The span starts from the top-left cell of the current selection, not from the last cell clicked.
// After (2, 2) to (4, 5), a Shift click on (1, 1) therefore gives (1, 1) to (2, 2).
// SelectionChanged names the top-left of the new range, 2,2, and not the cell clicked.
TEST_F(GridMouse, ShiftClickWithAreaSelectionSpansFromTheTopLeftCell) {
    MakeGrid(5, 10, [&] { Set("AreaSelection", Bool(true)); });
    ClickAndRelease(CellPoint(2, 2));
    TakeEvents();
    PlatformAdvanceTicks(1000);
    ClickAndRelease(CellPoint(4, 5), rt::kModifierShift);
    EXPECT_EQ(Selection(), (Cells{2, 2, 4, 5}));
    EXPECT_EQ(TakeEvents(), (Events{"MouseDown 175,88", "SelectionChanged 2,2", "MouseUp 175,88"}));
    PlatformAdvanceTicks(1000);
    ClickAndRelease(CellPoint(1, 1), rt::kModifierShift);
    EXPECT_EQ(Selection(), (Cells{1, 1, 2, 2}));
    // Without AreaSelection Shift is not looked at.
    Set("AreaSelection", Bool(false));
    PlatformAdvanceTicks(1000);
    ClickAndRelease(CellPoint(3, 4), rt::kModifierShift);
    EXPECT_EQ(Selection(), (Cells{3, 4, 3, 4}));
}

// An empty selection has no cell to span from, so Shift makes no difference here even with
// AreaSelection on.
TEST_F(GridMouse, ShiftClickWithNothingSelectedSelectsTheCell) {
    MakeGrid(5, 10, [&] { Set("AreaSelection", Bool(true)); });
    ClickAndRelease(CellPoint(3, 4), rt::kModifierShift);
    EXPECT_EQ(Selection(), (Cells{3, 4, 3, 4}));
    EXPECT_EQ(TakeEvents(), (Events{"GotFocus", "MouseDown 125,72", "SelectionChanged 3,4", "MouseUp 125,72"}));
}

// The anchor is the pressed cell and stays fixed for the whole drag, while the stored range is put
// in order each time. From (4, 5), a drag to (2, 3) gives 2,3 to 4,5, and a further drag to (5, 6)
// gives 4,5 to 5,6. The change is reported once the button is up, after MouseUp.
TEST_F(GridMouse, DraggingWithAreaSelectionSpansFromTheAnchor) {
    MakeGrid(5, 10, [&] { Set("AreaSelection", Bool(true)); });
    Click(CellPoint(4, 5));
    Drag(CellPoint(2, 3));
    EXPECT_EQ(Selection(), (Cells{2, 3, 4, 5}));
    Drag(CellPoint(5, 6));
    EXPECT_EQ(Selection(), (Cells{4, 5, 5, 6}));
    TakeEvents();
    Release(CellPoint(5, 6));
    EXPECT_EQ(TakeEvents(), (Events{"MouseUp 225,104", "SelectionChanged 4,5"}));
    // Back to the anchor's cell: the release reports no change.
    PlatformAdvanceTicks(1000);
    Click(CellPoint(1, 1));
    Drag(CellPoint(2, 2));
    Drag(CellPoint(1, 1));
    // Drops the press and drag events, so what remains comes from the release alone.
    TakeEvents();
    Release(CellPoint(1, 1));
    EXPECT_EQ(TakeEvents(), (Events{"MouseUp 25,24"}));
}

TEST_F(GridMouse, WithoutAreaSelectionADragLeavesTheCell) {
    MakeGrid(5, 10);
    Click(CellPoint(4, 5));
    Drag(CellPoint(2, 3));
    Release(CellPoint(2, 3));
    EXPECT_EQ(Selection(), (Cells{4, 5, 4, 5}));
}

// The opposite of the mouse-down rule: here the callback's result decides and the cancel flag has
// no effect. A stopped drag leaves just the cell selected by the press.
TEST_F(GridMouse, OnlyTrueFromMouseDragStopsTheDrag) {
    struct Case {
        bool result;
        bool cancels;
        Cells after;
    };
    for (const Case& c : {Case{true, false, {1, 1, 1, 1}}, Case{false, true, {1, 1, 3, 4}},
                          Case{true, true, {1, 1, 1, 1}}}) {
        MakeGrid(5, 10, [&] { Set("AreaSelection", Bool(true)); });
        mouseDragResult_ = c.result;
        mouseDragCancels_ = c.cancels;
        Click(CellPoint(1, 1));
        Drag(CellPoint(3, 4));
        EXPECT_EQ(Selection(), c.after) << c.result << c.cancels;
    }
}

// Each drag call past the edge moves the scroll value by one, even when the point is the same as
// before. The value starts at 1, so three drags read 2, 3 and 4.
TEST_F(GridMouse, DraggingPastTheEdgeScrollsOneStepPerDrag) {
    struct Case {
        Point past;
        const char* position;
        const char* event;
    };
    // 12 columns of 50 in an area 284 wide; 30 rows with 11 on screen.
    for (const Case& c : {Case{{kLeft + 40, kTop + kHeight - 5}, "VScrollValue", "OnVScoll"},
                          Case{{kLeft + kWidth - 12, kTop + 40}, "HScrollValue", "OnHScoll"}}) {
        SCOPED_TRACE(c.position);
        MakeGrid(12, 30, [&] { Set("AreaSelection", Bool(true)); });
        Click(CellPoint(1, 1));
        TakeEvents();
        for (int64_t step = 2; step <= 4; ++step) {
            Drag(c.past);
            EXPECT_EQ(GetInt(c.position), step);
            const Events events = TakeEvents();
            // Two events leave room for the drag's own and the scroll's. The widening selection
            // reports no SelectionChanged before the release. ASSERT is needed because events[1]
            // is read next.
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[1], c.event);
        }
    }
}

// The range goes to row 30, the last of the data, and not to the last row on screen. The point's x
// of 40 lies in column 1, so the span from (2, 1) runs left as well as down.
TEST_F(GridMouse, DraggingBelowTheGridSpansToTheLastRow) {
    MakeGrid(3, 30, [&] { Set("AreaSelection", Bool(true)); });
    Click(CellPoint(2, 1));
    Drag({kLeft + 40, kTop + kHeight - 5});
    EXPECT_EQ(Selection(), (Cells{1, 1, 2, 30}));
}

// Column 2 runs from x = 50 to 100. Its right and bottom edges (100, 16) still count as over the
// header, while its left edge, x = 50, does not. MouseUp is raised either way, after any
// ColumnHeaderClick, and the selection is left alone.
TEST_F(GridMouse, AHeaderClickNeedsTheReleaseOverTheSameColumn) {
    struct Case {
        Point release;
        Events events;
    };
    for (const Case& c : {Case{HeaderPoint(2), {"ColumnHeaderClick 2", "MouseUp 75,8"}},
                          Case{{kLeft + 2 * kColumnWidth, kTop + kHeaderHeight}, {"ColumnHeaderClick 2", "MouseUp 100,16"}},
                          Case{{kLeft + kColumnWidth, kTop + 8}, {"MouseUp 50,8"}},
                          Case{HeaderPoint(3), {"MouseUp 125,8"}},
                          Case{CellPoint(2, 1), {"MouseUp 75,24"}}}) {
        MakeGrid(5, 10);
        EXPECT_TRUE(Click(HeaderPoint(2)));
        EXPECT_EQ(TakeEvents(), (Events{"GotFocus", "MouseDown 75,8"}));
        Release(c.release);
        EXPECT_EQ(TakeEvents(), c.events);
        EXPECT_EQ(Selection(), (Cells{0, 0, 0, 0}));
    }
}

TEST_F(GridMouse, AReleaseAfterAHeaderPressRunsTheAreaSelectionCheck) {
    MakeGrid(5, 10, [&] { Set("AreaSelection", Bool(true)); });
    ClickAndRelease(CellPoint(1, 1));
    Call("SelectRange", {Int(3), Int(3), Int(1), Int(1)});
    // SelectRange raises its own SelectionChanged, which is discarded here, so the one expected
    // below comes from the header release.
    TakeEvents();
    Click(HeaderPoint(2));
    Release(HeaderPoint(2));
    EXPECT_EQ(TakeEvents(), (Events{"MouseDown 75,8", "ColumnHeaderClick 2", "MouseUp 75,8", "SelectionChanged 3,3"}));
    // A header release leaves the stored order alone.
    EXPECT_EQ(Selection(), (Cells{3, 3, 1, 1}));
}

TEST_F(GridMouse, ThePressedLookFollowsTheMouseInAndOut) {
    MakeGrid(5, 10);
    // Samples the inside of column 2's header, a few pixels clear of its borders, so the
    // comparison does not depend on the neighbouring headers.
    auto button = [&] { return Pixels(kColumnWidth + 3, 2, 2 * kColumnWidth - 3, kHeaderHeight - 2); };
    const std::vector<uint32_t> normal = button();
    Click(HeaderPoint(2));
    const std::vector<uint32_t> pressed = button();
    EXPECT_NE(pressed, normal);
    Drag(CellPoint(2, 3));
    EXPECT_EQ(button(), normal);
    Drag({kLeft + 2 * kColumnWidth, kTop + kHeaderHeight});  // the right and bottom edges count as inside
    EXPECT_EQ(button(), pressed);
    Drag({kLeft + 2 * kColumnWidth + 1, kTop + 5});
    EXPECT_EQ(button(), normal);
    Drag(HeaderPoint(2));
    EXPECT_EQ(button(), pressed);
}

// The rectangle is half open: (308, 34) is the last point inside, and x = 309 or y = 35 is
// outside. This differs from the column headers, whose right and bottom edges count as inside.
TEST_F(GridMouse, TheCornerButtonIsPressedInsideItsRectangleOnly) {
    struct Case {
        Point point;
        bool inside;
    };
    // The corner button's rectangle, in parent coordinates: (295, 21) to (309, 35), right and
    // bottom edges outside.
    for (const Case& c : {Case{{295, 21}, true}, Case{{308, 34}, true}, Case{{309, 28}, false},
                          Case{{300, 35}, false}, Case{{294, 28}, false}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        MakeGrid(5, 10);
        EXPECT_EQ(Click(c.point), c.inside);
        TakeEvents();
        if (c.inside) {
            Release(c.point);
            EXPECT_EQ(TakeEvents(), (Events{"CornerBtnClick"}));
        }
    }
}

// A press on the corner button claims the mouse until the release. Dragging off removes the
// pressed look, and a release elsewhere ends the press without a click. Even over the button,
// CornerBtnClick takes the place of MouseUp.
TEST_F(GridMouse, TheCornerButtonClicksOnAReleaseOverIt) {
    MakeGrid(5, 10);
    auto corner = [&] { return Pixels(kWidth - 14, 3, kWidth - 3, kHeaderHeight - 3); };
    const std::vector<uint32_t> normal = corner();
    EXPECT_TRUE(Click(CornerPoint()));
    EXPECT_EQ(TakeEvents(), (Events{"GotFocus", "MouseDown 292,8"}));
    EXPECT_NE(corner(), normal);
    Drag(CellPoint(2, 2));
    EXPECT_EQ(corner(), normal);
    Release(CellPoint(2, 2));
    EXPECT_EQ(TakeEvents(), (Events{"MouseDrag 75,40"}));  // neither CornerBtnClick nor MouseUp
    Click(CornerPoint());
    Release(CornerPoint());
    EXPECT_EQ(TakeEvents(), (Events{"MouseDown 292,8", "CornerBtnClick"}));
}

// Turning off either property is enough to leave the press unhandled.
TEST_F(GridMouse, TheCornerButtonNeedsItsFlagAndTheVerticalBar) {
    for (const char* flag : {"CornerBtnEnabled", "VerticalScrollbar"}) {
        SCOPED_TRACE(flag);
        MakeGrid(5, 10, [&] { Set(flag, Bool(false)); });
        EXPECT_FALSE(Click(CornerPoint()));
    }
}

// Column 2 makes check boxes. The box of cell (2, 1) covers control x 52..65 and y 17..30.
class GridCheckBoxes : public GridMouse {
protected:
    // The column's factory is set before WritableCell is called for the cell. Wrappers do not
    // repaint, so DrawCell is needed to show the box before a test samples its pixels.
    void MakeBoxes() {
        MakeGrid(5, 10);
        SetOn(Call("Column", {Int(2)}), "CellFactoryID", Int(3));
        Call("WritableCell", {Int(2), Int(1)});
        Call("DrawCell", {Int(2), Int(1)});
    }
    // Asks for the cell afresh on each call, so after a row is removed it reads whichever cell is
    // now at (2, 1).
    bool Checked() { return GetOn(Call("Cell", {Int(2), Int(1)}), "Checked").integer != 0; }
    std::vector<uint32_t> Box() { return Pixels(53, 18, 65, 30); }

    // Control point (56, 23) is within the box.
    const Point inBox{kLeft + 56, kTop + 23};
    // Control point (90, 23) is still in cell (2, 1), which runs to x = 100, but right of its box.
    const Point outOfBox{kLeft + 90, kTop + 23};
};

TEST_F(GridCheckBoxes, ABoxTogglesOnAReleaseInsideItAndRaisesCellAction) {
    MakeBoxes();
    const std::vector<uint32_t> unchecked = Box();
    EXPECT_TRUE(Click(inBox));
    EXPECT_EQ(TakeEvents(), (Events{"GotFocus", "MouseDown 56,23"}));  // the selection does not move
    EXPECT_NE(Box(), unchecked);                                       // drawn pressed
    EXPECT_FALSE(Checked());
    Release(inBox);
    EXPECT_TRUE(Checked());
    EXPECT_EQ(TakeEvents(), (Events{"CellAction 2,1"}));  // no MouseUp: the cell had the mouse
    EXPECT_EQ(Selection(), (Cells{0, 0, 0, 0}));
    PlatformAdvanceTicks(1000);
    ClickAndRelease(inBox);
    EXPECT_FALSE(Checked());
    EXPECT_EQ(Box(), unchecked);
}

// A release outside the box toggles nothing and reports no action, so the cell keeps the mouse.
// The next release inside it then toggles the box without a new press.
TEST_F(GridCheckBoxes, TheCaptureLastsUntilTheCellReportsAnAction) {
    MakeBoxes();
    const std::vector<uint32_t> unchecked = Box();
    Click(inBox);
    Drag(outOfBox);
    EXPECT_EQ(Box(), unchecked);
    Release(outOfBox);
    EXPECT_FALSE(Checked());
    TakeEvents();
    // Later drags and releases still go to the box.
    Drag(inBox);
    EXPECT_NE(Box(), unchecked);
    Release(inBox);
    EXPECT_TRUE(Checked());
    EXPECT_EQ(TakeEvents(), (Events{"CellAction 2,1"}));
    EXPECT_EQ(Selection(), (Cells{0, 0, 0, 0}));
}

TEST_F(GridCheckBoxes, AReleaseOutsideTheBoxDrawsItUnpressed) {
    MakeBoxes();
    const std::vector<uint32_t> unchecked = Box();
    Click(inBox);
    Release(outOfBox);
    EXPECT_FALSE(Checked());
    EXPECT_EQ(Box(), unchecked);
    EXPECT_EQ(TakeEvents(), (Events{"GotFocus", "MouseDown 56,23"}));
}

// Removing the row while its cell holds the mouse must end the capture, or later drags and
// releases would go to a cell that no longer exists.
TEST_F(GridCheckBoxes, ACaptureEndsWhenItsCellIsGone) {
    MakeBoxes();
    Click(inBox);
    Call("RemoveRow", {Int(1)});  // the box's cell goes with its row
    TakeEvents();
    Drag(inBox);
    Release(inBox);
    // Neither drag nor release reaches the old cell; the release is an ordinary one.
    EXPECT_EQ(TakeEvents(), (Events{"MouseDrag 56,23", "MouseUp 56,23"}));
    // Position (2, 1) now belongs to the former row 2, so this shows that the release did not
    // toggle the cell that moved up.
    EXPECT_FALSE(Checked());
}

TEST_F(GridCheckBoxes, OutsideTheBoxOrWhenDisabledAClickSelects) {
    MakeBoxes();
    ClickAndRelease(outOfBox);
    EXPECT_EQ(Selection(), (Cells{2, 1, 2, 1}));
    SetOn(Call("Cell", {Int(2), Int(1)}), "Enabled", Bool(false));
    // Moves the selection away, so that finding it on (2, 1) afterwards proves the click on the
    // disabled box selected the cell.
    Call("SelectCell", {Int(1), Int(1)});
    PlatformAdvanceTicks(1000);
    ClickAndRelease(inBox);
    EXPECT_FALSE(Checked());
    EXPECT_EQ(Selection(), (Cells{2, 1, 2, 1}));
}

TEST_F(GridMouse, TheHeaderUnderTheMouseIsDrawnHot) {
    MakeGrid(5, 10);
    auto button = [&](int32_t col) {
        return Pixels((col - 1) * kColumnWidth + 3, 2, col * kColumnWidth - 3, kHeaderHeight - 2);
    };
    const std::vector<uint32_t> normal = button(3);
    const std::vector<uint32_t> normal2 = button(2);
    grid_->mouseMove(125, 8);
    const std::vector<uint32_t> hot = button(3);
    EXPECT_NE(hot, normal);
    EXPECT_EQ(TakeEvents(), (Events{"MouseMove 125,8"}));
    grid_->mouseMove(75, kHeaderHeight + 2);  // two pixels below the header still track
    EXPECT_EQ(button(3), normal);
    EXPECT_NE(button(2), normal2);
    // With a header 16 high, y = 18 keeps column 2 hot and y = 19 is the first row of pixels that
    // clears it.
    grid_->mouseMove(75, kHeaderHeight + 3);
    EXPECT_EQ(button(2), normal2);
    // Makes column 3 hot again so that mouseExit has a look to clear.
    grid_->mouseMove(125, 8);
    grid_->mouseExit();
    EXPECT_EQ(button(3), normal);
    EXPECT_EQ(TakeEvents(), (Events{"MouseMove 75,18", "MouseMove 75,19", "MouseMove 125,8", "MouseExit"}));
    // The corner button is hot over its column.
    auto corner = [&] { return Pixels(kWidth - 14, 3, kWidth - 3, kHeaderHeight - 3); };
    const std::vector<uint32_t> cornerNormal = corner();
    grid_->mouseMove(kWidth - 10, 8);
    EXPECT_NE(corner(), cornerNormal);
    // A press takes the hot look away; the release over the column makes it hot again.
    grid_->mouseMove(125, 8);
    Click(HeaderPoint(3));
    Release(HeaderPoint(3));
    EXPECT_EQ(button(3), hot);
}

}  // namespace
}  // namespace gridtest
