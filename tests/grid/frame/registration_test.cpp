// The grid's start-up and the Tabulon control's definition: what is registered and in which
// order, the record's fields, every property's group, type, flags and access, the events, the
// spare words for each host version, and the Windows routines chosen for each system.
#include <cstddef>
#include <string>
#include <vector>

#include "grid/frame/control.h"
#include "grid/frame/windows_routines.h"
#include "grid/model/system_values.h"
#include "platform/extensions.h"
#include "platform/win32.h"
#include "tests/grid/frame/grid_tests.h"

namespace gridtest {
namespace {

using tabulon::GridState;

// Checks what the plug-in hands to the host at start-up, reading the control's record field by
// field against tables written out here. GridHost starts the plug-in, and it does so once per
// process, so the tests share one record, and any that change it or the chosen Windows routines
// put them back. Host versions that need a fresh start are tried in child processes instead. The
// order of the calls is part of the check: the cell, row and style types are fetched after their
// classes exist and before the column, the matrix and the control are registered.
TEST(GridStartUp, RegistersTheClassesThenTheControlFetchingTheReferencesBetween) {
    GridHost();
    EXPECT_EQ(StartUpCalls(), (std::vector<std::string>{
                                  "class TabulonPicture", "class TabulonStyle", "class TabulonCell", "class TabulonRow",
                                  "type TabulonCell", "type TabulonRow", "type TabulonStyle", "class TabulonColumn",
                                  "class TabulonMatrix", "control Tabulon"}));
}

// These numbers are what the host reads to create and place the control, so a change in any of
// them is a change for the host and has to be made here as well.
TEST(GridStartUp, TheControlRecord) {
    GridHost();
    const REALcontrol& control = tabulon::TabulonControl();
    EXPECT_EQ(control.version, 5);
    EXPECT_STREQ(control.name, "Tabulon");
    // Must follow the struct: a field added to GridState has to show in the size given to the
    // host.
    EXPECT_EQ(control.dataSize, sizeof(GridState));
    EXPECT_EQ(control.flags, 0x41);
    EXPECT_EQ(control.toolbarPicture, 169);
    EXPECT_EQ(control.toolbarDownPicture, 170);
    EXPECT_EQ(control.defaultWidth, 150);
    EXPECT_EQ(control.defaultHeight, 100);
    // The same 50 as the rows of kProperties below; a property added to the control has to be
    // added in both places.
    EXPECT_EQ(control.propertyCount, 50u);
    EXPECT_EQ(control.eventCount, 19u);
    EXPECT_EQ(control.interfaceCount, 0u);
    EXPECT_EQ(control.constantCount, 0u);
    // The host's 5.5 presets, the second word overwritten by the data offset once a grid exists.
    EXPECT_EQ(control.spare[0], 24u);
}

// How the host reaches a property. Field has neither getter nor setter, FieldGetSetter reads the
// field but writes through a setter, Accessors has both functions, and ReadOnlyField has a getter
// and no setter.
enum class Access { Field, FieldGetSetter, Accessors, ReadOnlyField };

// One expected row of the control's property table. A null group means that the property is
// registered without one.
struct PropertyCase {
    const char* group;
    const char* name;
    const char* type;
    int32_t flags;
    Access access;
    intptr_t field;  // the GridState offset, for the kinds that read or write a field
};

// The offset comes from the struct itself, so moving a field inside GridState needs no change
// here. What the comparison proves is that each property is tied to the field of its own name. The
// cast matches the signed type of the param it is compared with.
#define AT(member) static_cast<intptr_t>(offsetof(GridState, member))
// The order counts, since row i is compared with property i of the control. ShowResizeGlyph, for
// instance, stands after HScrollValue and not with the other Appearance rows. Rows marked
// Accessors carry 0 as a filler, because their param is not compared.
const PropertyCase kProperties[] = {
    {"Font", "StartupMacFont", "String", 1, Access::Field, AT(StartupMacFont)},
    {"Font", "StartupMacFontSize", "Integer", 1, Access::Field, AT(StartupMacFontSize)},
    {"Font", "StartupWin32Font", "String", 1, Access::Field, AT(StartupWin32Font)},
    {"Font", "StartupWin32FontSize", "Integer", 1, Access::Field, AT(StartupWin32FontSize)},
    {"Font", "StartupLinuxFont", "String", 1, Access::Field, AT(StartupLinuxFont)},
    {"Font", "StartupLinuxFontSize", "Integer", 1, Access::Field, AT(StartupLinuxFontSize)},
    {"Colors", "HeaderBackColor", "Color", 0, Access::FieldGetSetter, AT(HeaderBackColor)},
    {"Colors", "SelectionColor", "Color", 0, Access::FieldGetSetter, AT(SelectionColor)},
    {"Colors", "InactiveSelectionColor", "Color", 0, Access::Field, AT(InactiveSelectionColor)},
    {"Colors", "SelectedTextColor", "Color", 0, Access::Accessors, 0},
    {"Colors", "GridLineColor", "Color", 0, Access::FieldGetSetter, AT(GridLineColor)},
    {"Colors", "OutOfBoundsGridLineColor", "Color", 0, Access::FieldGetSetter, AT(OutOfBoundsGridLineColor)},
    {"Colors", "CellOddColor", "Color", 0, Access::FieldGetSetter, AT(CellOddColor)},
    {"Colors", "CellEvenColor", "Color", 0, Access::FieldGetSetter, AT(CellEvenColor)},
    {"Colors", "BackColor", "Color", 0, Access::FieldGetSetter, AT(BackColor)},
    {"Appearance", "UseFocusRing", "Boolean", 0, Access::Field, AT(UseFocusRing)},
    {"Appearance", "GetFocusOnClick", "Boolean", 0, Access::Field, AT(GetFocusOnClick)},
    {"Appearance", "Cols", "Integer", 1, Access::Accessors, 0},
    {"Appearance", "Rows", "Integer", 1, Access::Accessors, 0},
    {"Appearance", "HeaderHeight", "Integer", 1, Access::Field, AT(HeaderHeight)},
    {"Appearance", "DefaultRowHeight", "Integer", 1, Access::Accessors, 0},
    {"Appearance", "DefaultColumnWidth", "Integer", 1, Access::Field, AT(DefaultColumnWidth)},
    {"Appearance", "HorizontalScrollbar", "Boolean", 1, Access::Field, AT(HorizontalScrollbar)},
    {"Appearance", "VerticalScrollbar", "Boolean", 1, Access::Field, AT(VerticalScrollbar)},
    {"Selection", "SelectEntireRow", "Boolean", 1, Access::FieldGetSetter, AT(SelectEntireRow)},
    {"Selection", "AreaSelection", "Boolean", 0, Access::Field, AT(AreaSelection)},
    {"Grid lines", "HorizontalGrid", "Boolean", 1, Access::Field, AT(HorizontalGrid)},
    {"Grid lines", "VerticalGrid", "Boolean", 1, Access::Field, AT(VerticalGrid)},
    {"CornerButton", "CornerBtnEnabled", "Boolean", 1, Access::Field, AT(CornerBtnEnabled)},
    {"CornerButton", "RenderSortOrder", "Boolean", 1, Access::Field, AT(RenderSortOrder)},
    {nullptr, "LockDrawing", "Boolean", 2, Access::FieldGetSetter, AT(LockDrawing)},
    {nullptr, "VScrollValue", "Integer", 2, Access::FieldGetSetter, AT(VScrollValue)},
    {nullptr, "HScrollValue", "Integer", 2, Access::FieldGetSetter, AT(HScrollValue)},
    {"Appearance", "ShowResizeGlyph", "Boolean", 1, Access::Field, AT(ShowResizeGlyph)},
    {nullptr, "SelectedRow", "Integer", 2, Access::ReadOnlyField, AT(SelectedRow)},
    {nullptr, "SelectedCol", "Integer", 2, Access::ReadOnlyField, AT(SelectedCol)},
    {nullptr, "SelectedRowEnd", "Integer", 2, Access::ReadOnlyField, AT(SelectedRowEnd)},
    {nullptr, "SelectedColEnd", "Integer", 2, Access::ReadOnlyField, AT(SelectedColEnd)},
    {nullptr, "DataPtr", "TabulonMatrix", 2, Access::Accessors, 0},
    {nullptr, "SortedBackwardsFlag", "Boolean", 2, Access::Accessors, 0},
    {nullptr, "SortIndicatorColumn", "Integer", 2, Access::Accessors, 0},
    {nullptr, "CancelEventAction", "Boolean", 2, Access::Field, AT(CancelEventAction)},
    {"Colors", "HasHeaderBackColor", "Boolean", 0, Access::FieldGetSetter, AT(HasHeaderBackColor)},
    {"Colors", "HasSelectionColor", "Boolean", 0, Access::FieldGetSetter, AT(HasSelectionColor)},
    {"Colors", "HasInactiveSelectionColor", "Boolean", 0, Access::Field, AT(HasInactiveSelectionColor)},
    {"Colors", "HasBackColor", "Boolean", 0, Access::FieldGetSetter, AT(HasBackColor)},
    {"Colors", "HasCellGridLineColor", "Boolean", 0, Access::FieldGetSetter, AT(HasCellGridLineColor)},
    {"Colors", "HasOutOfBoundsGridLineColor", "Boolean", 0, Access::FieldGetSetter,
     AT(HasOutOfBoundsGridLineColor)},
    {"Colors", "HasSelectedTextColor", "Boolean", 0, Access::Accessors, 0},
    {"Behavior", "LiveScroll", "Boolean", 0, Access::Field, AT(LiveScroll)},
};
#undef AT

TEST(GridStartUp, PropertiesInOrderWithGroupsFlagsAndAccess) {
    GridHost();
    const REALcontrol& control = tabulon::TabulonControl();
    // An assertion rather than an expectation: the loop indexes both tables with the same i, and a
    // shorter one would be read past its end.
    ASSERT_EQ(control.propertyCount, std::size(kProperties));
    for (size_t i = 0; i < std::size(kProperties); ++i) {
        const PropertyCase& expected = kProperties[i];
        const REALproperty& property = control.properties[i];
        // Puts the property's name into each failure message inside the loop, where the line alone
        // would not tell which row failed.
        SCOPED_TRACE(expected.name);
        EXPECT_STREQ(property.name, expected.name);
        EXPECT_STREQ(property.type, expected.type);
        EXPECT_EQ(property.flags, expected.flags);
        // No group is a null pointer, not an empty string. LockDrawing is such a case.
        if (expected.group == nullptr) {
            EXPECT_EQ(property.group, nullptr);
        } else {
            EXPECT_STREQ(property.group, expected.group);
        }
        const bool getter = property.getter != nullptr;
        const bool setter = property.setter != nullptr;
        // Both functions are checked for presence and absence. A setter missing from a
        // FieldGetSetter row would let the host write the field and skip whatever the setter does
        // besides.
        switch (expected.access) {
            case Access::Field: EXPECT_TRUE(!getter && !setter); break;
            case Access::FieldGetSetter: EXPECT_TRUE(!getter && setter); break;
            case Access::Accessors: EXPECT_TRUE(getter && setter); break;
            // The missing setter is what makes the host refuse a write to SelectedRow and the
            // other three.
            case Access::ReadOnlyField: EXPECT_TRUE(getter && !setter); break;
        }
        // Where the host uses the field on its own, a wrong offset would read or write some other
        // member of GridState.
        if (expected.access != Access::Accessors) {
            EXPECT_EQ(property.param, expected.field);
        }
    }
}

// An event is known by its place in this list, so a new one inserted in the middle would shift
// those after it. The declarations are compared letter by letter, spelling and spacing included.
TEST(GridStartUp, EventsInSlotOrder) {
    GridHost();
    const REALcontrol& control = tabulon::TabulonControl();
    // OnEditCell is one entry written as two string literals that the language joins, so the list
    // has 19 entries, as many as the record's event count.
    const std::vector<std::string> expected = {
        "SelectionChanged(x As Integer,y As Integer)",
        "ColumnHeaderClick(Column as Integer)",
        "CornerBtnClick",
        "RenderCornerBtn(Left as Integer,Top as Integer,Right as Integer,Bottom as Integer, isDown as Boolean)",
        "MouseDown(x as Integer,y as Integer) as Boolean",
        "MouseUp(x as Integer,y as Integer)",
        "OnEditCell(x as Integer, y as Integer,cellLeft as Integer,cellTop as Integer,cellWidth as Integer,"
        "cellHeight as Integer,xCord as Integer,yCord as Integer)",
        "CellDblClick(CellX as Integer, CellY as Integer,x as Integer,y as Integer)",
        "OnVScoll",
        "OnHScoll",
        "MouseDrag(x as Integer,y as Integer) as Boolean",
        "GotFocus",
        "LostFocus",
        "KeyDown(charCode as Integer, keyCode as Integer, modifiers as Integer) as Boolean",
        "ControlCreated",
        "MouseExit",
        "MouseMove(x as Integer,y as Integer)",
        "CellAction(CellX as Integer, CellY as Integer)",
        "ControlResized",
    };
    std::vector<std::string> events;
    for (uint32_t i = 0; i < control.eventCount; ++i) {
        events.push_back(control.events[i].declaration);
    }
    // Comparing whole lists catches a missing, an extra or a misplaced entry in one step.
    EXPECT_EQ(events, expected);
}

// Checks each method's declaration and place, that it has a function, and which ones can be
// assigned to.
TEST(GridStartUp, MethodsInOrder) {
    GridHost();
    const REALcontrol& control = tabulon::TabulonControl();
    // InsertRow, RemoveRow and AppendRow appear twice because they are overloaded: the first and
    // last take a text or a TabulonRow, RemoveRow an optional count. Positions 4 and 5, counted
    // from 0, are CellText and RowHeight, which the loop below looks for by number; a method
    // inserted before them would shift both.
    const std::vector<std::string> expected = {
        "Cell(x as integer, y as integer) as TabulonCell",
        "WritableCell(x as integer, y as integer) as TabulonCell",
        "Row(y as Integer) as TabulonRow",
        "Column(x as Integer) as TabulonColumn",
        "CellText(x as integer, y as integer) as String",
        "RowHeight(iRow as integer) as Integer",
        "InsertRow(where as Integer,value as String)",
        "InsertRow(where as Integer,row as TabulonRow)",
        "RemoveRow(where as Integer)",
        "RemoveRow(where as Integer,count as Integer)",
        "InsertCol(where as Integer,newLabel as String)",
        "RemoveCol(where as Integer)",
        "SelectCell(column as Integer, Row as Integer)",
        "SelectRange(column as Integer,Row as Integer,ColEnd as Integer,RowEnd as Integer)",
        "EditCell(column as Integer, Row as Integer)",
        "AppendRow(value as String)",
        "AppendRow(row as TabulonRow)",
        "CellFromPoint(x as Integer,y as Integer,ByRef cellX as Integer,ByRef cellY as Integer)",
        "CellBounds(x as Integer,y as Integer,ByRef left as Integer,ByRef top as Integer,ByRef width as Integer,"
        "ByRef height as Integer)",
        "DrawCell(x as Integer,y as Integer)",
        "SwapRows(rowA as Integer,rowB as Integer)",
        "GetDefaultCell() as TabulonCell",
        "GetDefaultStyle() as TabulonStyle",
        "GetHeaderDefaultStyle() as TabulonStyle",
        "MoveSelectionRight()",
        "MoveSelectionLeft()",
        "MoveSelectionUp()",
        "MoveSelectionDown()",
        "RowsOnScreen() as Integer",
    };
    std::vector<std::string> methods;
    // The declarations are gathered for the comparison after the loop, while the function pointers
    // are checked on the way, each failure naming its method.
    for (uint32_t i = 0; i < control.methodCount; ++i) {
        methods.push_back(control.methods[i].declaration);
        EXPECT_NE(control.methods[i].function, nullptr) << control.methods[i].declaration;
        // Only the two indexed properties have an assignment form.
        EXPECT_EQ(control.methods[i].setterFunction != nullptr, i == 4 || i == 5) << control.methods[i].declaration;
    }
    EXPECT_EQ(methods, expected);
}

// MouseMove and MouseExit are in the event list as well. Here they appear as event instances too,
// each with a function of the control's own.
TEST(GridStartUp, EventInstancesAndEveryBehaviourCallback) {
    GridHost();
    const REALcontrol& control = tabulon::TabulonControl();
    // Asserted first because the next lines index both entries.
    ASSERT_EQ(control.eventInstanceCount, 2u);
    EXPECT_STREQ(control.eventInstances[0].name, "MouseMove");
    EXPECT_STREQ(control.eventInstances[1].name, "MouseExit");
    EXPECT_NE(control.eventInstances[0].function, nullptr);
    EXPECT_NE(control.eventInstances[1].function, nullptr);
    const REALcontrolBehaviour& b = *control.behaviour;
    // Gathered into an array so that one loop can report a missing callback by its position:
    // "callback 8" is keyDownFunction, counting from 0 along the rows.
    const bool present[] = {b.constructorFunction != nullptr, b.destructorFunction != nullptr,
                            b.openFunction != nullptr,        b.closeFunction != nullptr,
                            b.redrawFunction != nullptr,      b.clickFunction != nullptr,
                            b.mouseDragFunction != nullptr,   b.mouseUpFunction != nullptr,
                            b.keyDownFunction != nullptr,     b.mouseWheelFunction != nullptr,
                            b.gainedFocusFunction != nullptr, b.lostFocusFunction != nullptr,
                            b.stateChangedFunction != nullptr};
    for (size_t i = 0; i < std::size(present); ++i) {
        EXPECT_TRUE(present[i]) << "callback " << i;
    }
}


// Each host version in a process of its own: the plug-in starts once per process.
[[noreturn]] void StartAt(double version, bool registers, uintptr_t spare0, uintptr_t spare1) {
    // The version has to be set before GridHost, because the plug-in looks at it when it starts,
    // and it starts once.
    rt::Host::get().setVersion(version);
    GridHost();
    const REALcontrol& control = tabulon::TabulonControl();
    // Two signs are wanted together: the host has registrations, and it can make a TabulonCell.
    // The first is tested before an instance is asked for.
    const bool registered = !rt::Host::get().registrations().empty() && rt::Host::get().newInstance("TabulonCell");
    // The last part reads as "calls were recorded exactly when registration is expected". For
    // version 4.9 the list must be empty and both spare words 0, for 5.0 the list must have
    // entries and the words must be 28 and 108.
    const bool ok = registered == registers && control.spare[0] == spare0 && control.spare[1] == spare1 &&
                    StartUpCalls().empty() != registers;
    // The exit code is the only answer the parent sees, so all the conditions are folded into 0 or
    // 1.
    std::exit(ok ? 0 : 1);
}

// The whole test runs again in each child, so nothing here starts the grid before StartAt.
TEST(GridStartUp, NothingBelowHostFiveAndTheSpareWordsOfOlderHosts) {
    // In this style the child starts the test program afresh. A plain fork would inherit a grid
    // that an earlier test had already started, and the version set in StartAt would come too
    // late.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Below 5 the plug-in registers nothing and leaves the spare words at 0. Version 0.0 is
    // treated the same way.
    EXPECT_EXIT(StartAt(4.9, false, 0, 0), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(StartAt(0.0, false, 0, 0), testing::ExitedWithCode(0), "");
    // 5.0 and 5.2 share one pair of words and 5.5 brings the other, which shows that the change
    // comes with 5.5 and not with each minor version.
    EXPECT_EXIT(StartAt(5.0, true, 28, 108), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(StartAt(5.2, true, 28, 108), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(StartAt(5.5, true, 24, 104), testing::ExitedWithCode(0), "");
}

// Tries the choice of words directly, without a new start, which allows more versions in one
// process. 5.49 and 5.5 stand on either side of the limit.
TEST(GridStartUp, SpareWordsByHostVersion) {
    GridHost();
    const struct {
        double version;
        uintptr_t first, second;
    } cases[] = {{5.0, 28, 108}, {5.49, 28, 108}, {5.5, 24, 104}, {6.0, 24, 104}};
    REALcontrol& control = tabulon::TabulonControl();
    // The record is shared by the whole process, and its second word may already hold a data
    // offset, so both words are put back at the end for the tests that follow.
    const uintptr_t kept[2] = {control.spare[0], control.spare[1]};
    for (const auto& c : cases) {
        tabulon::PresetSpareWords(c.version);
        EXPECT_EQ(control.spare[0], c.first) << c.version;
        EXPECT_EQ(control.spare[1], c.second) << c.version;
    }
    control.spare[0] = kept[0];
    control.spare[1] = kept[1];
}

class GridConstruction : public GridTest {};

TEST_F(GridConstruction, WritesTheInterfaceHeaderAndTheDataOffsetIntoTheSecondSpareWord) {
    REALcontrol& control = tabulon::TabulonControl();
    // An earlier grid in this process may already have replaced the word. Writing the 5.5 preset
    // back makes sure that the change seen below comes from this construction.
    control.spare[1] = 104;
    auto grid = MakeGrid();
    // Asserted, because the grid is used through the pointer from here on.
    ASSERT_NE(grid, nullptr);
    // The host leaves the offset in forSystemUse and the constructor copies it into the spare
    // word. The check for nonzero rules out that the two agree only because neither was set.
    EXPECT_EQ(control.spare[1], control.forSystemUse);
    EXPECT_NE(control.forSystemUse, 0u);
    const GridState* state = State(*grid);
    EXPECT_EQ(state->apiVersion, 5);
    // Read as exactly four characters, without counting on a terminating zero after them.
    EXPECT_EQ(std::string(state->apiSignature, 4), "1vAB");
    EXPECT_EQ(state->instance, grid->instance());
    EXPECT_EQ(state->headerStateItem, -2);
    EXPECT_EQ(state->headerStateValue, 0);
    EXPECT_EQ(state->frameColor, 0x282828u);
    EXPECT_EQ(state->arrowColor, 0u);
    // Asked of the system again rather than compared with a fixed number, since these two colours
    // depend on the system the test runs on.
    EXPECT_EQ(state->shadowColor, GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(state->highlightColor, GetSysColor(COLOR_3DHILIGHT));
}

// The system to imitate, then the choices expected: wide for the Unicode routines, themes for
// those of UxTheme.
struct RoutineCase {
    DWORD major, minor;
    BOOL nt;
    BOOL visualStyles;
    bool wide, themes;
};

TEST(GridWindowsRoutines, ChosenByTheSystemsVersion) {
    // The wide routines follow the NT flag alone: 6.0 without it gets the ANSI ones. Themes need
    // version 5.1 or later and UxTheme present. The major number counts first: 10.0 qualifies
    // although its minor is 0, and 4.10 does not although its minor is 10.
    const RoutineCase cases[] = {
        {5, 1, TRUE, TRUE, true, true},   {5, 0, TRUE, TRUE, true, false},  {6, 0, TRUE, TRUE, true, true},
        {10, 0, TRUE, TRUE, true, true},  {4, 10, FALSE, TRUE, false, false}, {4, 0, TRUE, TRUE, true, false},
        {5, 1, TRUE, FALSE, true, false}, {6, 0, FALSE, TRUE, false, true},
    };
    tabulon::SystemValues& system = tabulon::System();
    for (const RoutineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << (c.nt ? " NT" : " 9x")
                                        << (c.visualStyles ? "" : " without UxTheme"));
        // Both settings must be in place before LoadWindowsRoutines, which reads them to make its
        // choice.
        PlatformSetWindowsVersion(c.major, c.minor, 0, c.nt);
        PlatformSetVisualStyles(c.visualStyles);
        // A made-up handle, there only to be cleared: had it been null already, the last check of
        // the loop would prove nothing.
        system.headerTheme = reinterpret_cast<HTHEME>(1);
        tabulon::LoadWindowsRoutines();
        EXPECT_EQ(system.setWindowLong, c.wide ? &SetWindowLongW : &SetWindowLongA);
        EXPECT_EQ(system.getWindowLong, c.wide ? &GetWindowLongW : &GetWindowLongA);
        EXPECT_EQ(system.drawTextW, c.wide ? &DrawTextW : nullptr);
        // The three theme routines come and go together, so a test of one pointer tells about the
        // others.
        EXPECT_EQ(system.openThemeData, c.themes ? &OpenThemeData : nullptr);
        EXPECT_EQ(system.closeThemeData, c.themes ? &CloseThemeData : nullptr);
        EXPECT_EQ(system.drawThemeBackground, c.themes ? &DrawThemeBackground : nullptr);
        EXPECT_EQ(system.headerTheme, nullptr);
    }
    // The chosen routines are process-wide. Without this reload, later tests would run with the
    // last case, the ANSI routines of a system that is not NT.
    PlatformSetWindowsVersion(5, 1, 2600, TRUE);
    PlatformSetVisualStyles(TRUE);
    tabulon::LoadWindowsRoutines();
}

}  // namespace
}  // namespace gridtest
