// The selection and editing methods of a hosted grid — SelectCell, SelectRange, EditCell,
// DrawCell — and the focus that switches the selection between its active and inactive colour.
#include <gtest/gtest.h>

#include "platform/extensions.h"
#include "tests/grid/interaction/grid_fixture.h"
#include "tests/support/test_support.h"

namespace gridtest {
namespace {

class GridSelection : public GridInteraction {};

TEST_F(GridSelection, SelectCellAndSelectRangeStoreWhatTheyAreGiven) {
    MakeGrid(5, 10);
    Call("SelectCell", {Int(2), Int(3)});
    EXPECT_EQ(Selection(), (Cells{2, 3, 2, 3}));
    EXPECT_EQ(TakeEvents(), (Events{"SelectionChanged 2,3"}));
    Call("SelectCell", {Int(2), Int(3)});
    EXPECT_EQ(TakeEvents(), (Events{}));
    // Unordered and out of range, stored as they are.
    Call("SelectRange", {Int(4), Int(12), Int(1), Int(-1)});
    EXPECT_EQ(Selection(), (Cells{4, 12, 1, -1}));
    EXPECT_EQ(TakeEvents(), (Events{"SelectionChanged 4,12"}));
}

TEST_F(GridSelection, TheSelectionIsPaintedWhereItIs) {
    MakeGrid(5, 10, [&] {
        Set("HasSelectionColor", Bool(true));
        Set("SelectionColor", Hex(0x00FF00));
    });
    grid_->setFocus(true);
    ClickAndRelease(CellPoint(2, 2));
    EXPECT_EQ(Pixel(60, 40), 0x00FF00u);
    // A click elsewhere repaints the rows it leaves and enters.
    PlatformAdvanceTicks(1000);
    ClickAndRelease(CellPoint(4, 6));
    EXPECT_EQ(Pixel(60, 40), 0xFFFFFFu);
    EXPECT_EQ(Pixel(160, 104), 0x00FF00u);
    // A range from BASIC code shows at once.
    Call("SelectRange", {Int(1), Int(1), Int(2), Int(2)});
    EXPECT_EQ(Pixel(10, 24), 0x00FF00u);
    EXPECT_EQ(Pixel(60, 40), 0x00FF00u);
    EXPECT_EQ(Pixel(160, 104), 0xFFFFFFu);
}

TEST_F(GridSelection, EditCellSelectsAndAsksForAnEditAtTheScreenPoint) {
    MakeGrid(5, 10);
    Call("EditCell", {Int(3), Int(2)});
    // The control point (-1, -1) lies at (109, 69) on the screen: the control's window is at
    // (110, 70) (its host window at (100, 50), the control at (10, 20) in it).
    EXPECT_EQ(TakeEvents(), (Events{"SelectionChanged 3,2", "OnEditCell 3,2,100,32,50,15,109,69"}));
    EXPECT_EQ(Selection(), (Cells{3, 2, 3, 2}));
    for (const auto& [col, row] : {std::pair{6, 2}, std::pair{0, 2}, std::pair{3, 11}, std::pair{3, 0}}) {
        Call("EditCell", {Int(col), Int(row)});
    }
    EXPECT_EQ(TakeEvents(), (Events{}));
    EXPECT_EQ(Selection(), (Cells{3, 2, 3, 2}));
}

TEST_F(GridSelection, DrawCellShowsAChangeTheWrappersMade) {
    MakeGrid(5, 10);
    SetOn(Call("WritableCell", {Int(2), Int(2)}), "BackColor", Hex(0x00FF00));
    EXPECT_EQ(Pixel(60, 40), 0xFFFFFFu);  // wrappers never repaint
    Call("DrawCell", {Int(9), Int(2)});
    Call("DrawCell", {Int(2), Int(11)});
    EXPECT_EQ(Pixel(60, 40), 0xFFFFFFu);
    Call("DrawCell", {Int(2), Int(2)});
    EXPECT_EQ(Pixel(60, 40), 0x00FF00u);
}

TEST_F(GridSelection, FocusSwitchesTheSelectionColour) {
    struct Case {
        bool hasInactive;
        uint32_t unfocused;
    };
    for (const Case& c : {Case{true, 0xFF00FF}, Case{false, 0xC0C0C0}}) {
        SCOPED_TRACE(c.hasInactive);
        MakeGrid(5, 10, [&] {
            Set("HasSelectionColor", Bool(true));
            Set("SelectionColor", Hex(0x00FF00));
            Set("HasInactiveSelectionColor", Bool(c.hasInactive));
            Set("InactiveSelectionColor", Hex(0xFF00FF));
        });
        Call("SelectCell", {Int(2), Int(2)});
        grid_->setFocus(true);
        EXPECT_EQ(Pixel(60, 40), 0x00FF00u);
        grid_->setFocus(false);
        EXPECT_EQ(Pixel(60, 40), c.unfocused);
        EXPECT_EQ(TakeEvents(), (Events{"SelectionChanged 2,2", "GotFocus", "LostFocus"}));
    }
}

TEST_F(GridSelection, WithoutASelectionColourTheFocusedSelectionIsSilver) {
    MakeGrid(5, 10);
    Call("SelectCell", {Int(2), Int(2)});
    grid_->setFocus(true);
    EXPECT_EQ(Pixel(60, 40), 0xC0C0C0u);
}

}  // namespace
}  // namespace gridtest
