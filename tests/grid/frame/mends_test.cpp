// What BASIC code cannot break: InnerObjectPtr numbers are handles the grid looks up, never
// addresses; wrappers made without a constructor answer nil, 0 or False and change nothing;
// a grid without a data set answers the same.
#include <string>
#include <vector>

#include "tests/grid/frame/grid_tests.h"
#include "tests/support/test_support.h"

namespace gridtest {
namespace {

using rt::test::Bool;
using rt::test::Hex;
using rt::test::Int;
using rt::test::Nil;
using rt::test::Obj;
using rt::test::Str;
using rt::Value;

// Drives wrapper objects through the host and checks what happens when BASIC code hands over a
// wrong number, an empty wrapper or a grid with no data. The first two tests feed a cell good and
// bad InnerObjectPtr numbers and read the effect back through its Style or Image. The third walks
// a table of classes, writing, reading and calling members on wrappers created with no arguments,
// then passes such wrappers to a live grid. The last calls the grid's own methods before GiveData
// has run. Accepted values come after the refused ones where a leftover would hide a failure.
class GridMends : public GridTest {};

// A number is accepted only while a style wrapper that answered it is alive. The style held here
// stays in scope to the end, so its handle is still good when the last call uses it.
TEST_F(GridMends, StyleHandlesNameOnlyLiveStyleWrappers) {
    auto grid = MakeGrid();
    GiveData(*grid);
    Value cell = Call(grid->value(), "WritableCell", {Int(1), Int(1)});
    Value style = New("TabulonStyle", {Str("Arial"), Int(20)});
    const int64_t handle = Get(style, "InnerObjectPtr").integer;
    EXPECT_NE(handle, 0);
    EXPECT_EQ(Get(style, "InnerObjectPtr").integer, handle);  // the same number each time
    rt::ObjectRef picture = host_->newPicture(2, 2, 32);
    Value pictureWrapper = New("TabulonPicture", {Obj(picture)});
    const int64_t pictureHandle = Get(pictureWrapper, "InnerObjectPtr").integer;
    EXPECT_NE(pictureHandle, handle);

    // The inner block ends the life of the only variable holding this wrapper, so its number is
    // kept here to be tried after the wrapper is gone.
    int64_t stale = 0;
    {
        Value gone = New("TabulonStyle", {Str("Gone"), Int(30)});
        stale = Get(gone, "InnerObjectPtr").integer;
    }
    // The list mixes numbers that were not handed out in this test, one whose wrapper is gone, and
    // pictureHandle, which belongs to a live wrapper of the wrong class. The 32-bit limits stand
    // at both ends of the range.
    const int64_t refused[] = {0, -1, handle + 1000, stale, pictureHandle, INT32_MAX, INT32_MIN};
    for (int64_t number : refused) {
        Call(cell, "SetStyleInnerObjectPtr", {Int(number)});
        // 9 is the size the cell answers while no style has been accepted. A refused number must
        // leave it there, and the number itself is printed on failure because the loop tries seven
        // of them.
        EXPECT_EQ(Get(Get(cell, "Style"), "FontSize").integer, 9) << number;
    }
    // The good handle has to come last: once 20 is in place, a refused number that changed nothing
    // would read 20 instead of 9.
    Call(cell, "SetStyleInnerObjectPtr", {Int(handle)});
    EXPECT_EQ(Get(Get(cell, "Style"), "FontSize").integer, 20);
}

// Only an extended cell takes a picture, so the test keeps one extended and one plain cell. Unlike
// the style call, where 0 is refused, 0 here removes the picture.
TEST_F(GridMends, PictureHandlesNameOnlyLivePictureWrappersAndZeroClears) {
    auto grid = MakeGrid();
    GiveData(*grid);
    Value row = Call(grid->value(), "Row", {Int(1)});
    Value extended = Call(row, "MakeCellExtended", {Int(1)});
    Value plain = Call(grid->value(), "WritableCell", {Int(2), Int(1)});
    rt::ObjectRef picture = host_->newPicture(2, 2, 32);
    // Left is set to 7 so that the picture can be recognised when it is read back through the
    // cell's Image.
    Value wrapper = New("TabulonPicture", {Obj(picture), Int(7), Int(8)});
    const int64_t handle = Get(wrapper, "InnerObjectPtr").integer;
    Value style = New("TabulonStyle", {Str("Arial"), Int(20)});
    const int64_t styleHandle = Get(style, "InnerObjectPtr").integer;

    // The handle is good, but the cell was never made extended, so its Image stays nil.
    Call(plain, "SetPictureInnerObjectPtr", {Int(handle)});
    EXPECT_EQ(Get(plain, "Image").kind, Value::Kind::Nil);
    // The braced list needs one element type, hence int64_t{-9} next to two int64_t values. All
    // three are tried while the cell has no picture, so nil shows that none was taken.
    for (int64_t number : {handle + 1, styleHandle, int64_t{-9}}) {
        Call(extended, "SetPictureInnerObjectPtr", {Int(number)});
        EXPECT_EQ(Get(extended, "Image").kind, Value::Kind::Nil) << number;
    }
    Call(extended, "SetPictureInnerObjectPtr", {Int(handle)});
    EXPECT_EQ(Get(Get(extended, "Image"), "Left").integer, 7);
    // Now the cell does have a picture, and a refused number must keep it: a style's handle is not
    // treated as 0, and Left still reads 7.
    Call(extended, "SetPictureInnerObjectPtr", {Int(styleHandle)});
    EXPECT_EQ(Get(Get(extended, "Image"), "Left").integer, 7);
    Call(extended, "SetPictureInnerObjectPtr", {Int(0)});
    EXPECT_EQ(Get(extended, "Image").kind, Value::Kind::Nil);
}

// Every property and method of a wrapper that holds nothing: its zero, and no change.
TEST_F(GridMends, WrappersMadeWithoutAConstructorDoNothing) {
    auto grid = MakeGrid();
    GiveData(*grid);
    // One entry for each class: properties with the value to write, and methods with their
    // arguments. A nil value means the property is only read. The numbers and flags written are
    // nonzero, so a wrapper that kept one would answer it and fail the check.
    const struct {
        const char* className;
        std::vector<std::pair<const char*, Value>> properties;
        std::vector<std::pair<const char*, std::vector<Value>>> methods;
    } classes[] = {
        {"TabulonCell",
         {{"Text", Str("x")}, {"BackColor", Hex(1)}, {"TopIndent", Int(1)}, {"LeftIndent", Int(1)},
          {"RightIndent", Int(1)}, {"Alignment", Int(1)}, {"BorderLeft", Bool(true)}, {"BorderRight", Bool(true)},
          {"BorderTop", Bool(true)}, {"BorderBottom", Bool(true)}, {"BorderColor", Hex(1)}, {"BorderWidth", Int(1)},
          {"IsExtended", Nil()}, {"Image", Nil()}, {"Style", Nil()}, {"Value", Int(1)}, {"Max", Int(1)},
          {"Enabled", Bool(true)}, {"Checked", Bool(true)}, {"ControlLeftIndent", Int(1)},
          {"ControlTopIndent", Int(1)}, {"FactoryType", Nil()}},
         {{"SetStyleInnerObjectPtr", {Int(1)}}, {"SetPictureInnerObjectPtr", {Int(0)}}}},
        {"TabulonColumn",
         {{"CellFactoryID", Int(1)}, {"MinWidth", Int(1)}, {"Width", Int(1)}, {"Header", Nil()},
          {"Alignment", Int(1)}},
         {}},
        {"TabulonPicture", {{"Picture", Nil()}, {"Left", Nil()}, {"Top", Nil()}, {"InnerObjectPtr", Nil()}}, {}},
        {"TabulonRow",
         {{"CellCount", Nil()}, {"ItemData", Int(1)}, {"Visible", Bool(true)}},
         {{"Cell", {Int(1)}}, {"WritableCell", {Int(1)}}, {"RecreateCell", {Int(1), Int(1)}},
          {"MakeCellExtended", {Int(1)}}, {"CellColSpan", {Int(1)}}, {"IsEmpty", {Int(1)}}, {"Recreate", {}}}},
        {"TabulonStyle",
         {{"FontName", Str("x")}, {"FontSize", Int(1)}, {"FontBold", Bool(true)}, {"FontItalic", Bool(true)},
          {"FontUnderline", Bool(true)}, {"TextColor", Hex(1)}, {"InnerObjectPtr", Nil()}},
         {{"Mutate", {}}}},
    };
    for (const auto& c : classes) {
        // Created with no arguments, so no constructor fills the wrapper and it holds nothing.
        Value empty = New(c.className);
        for (const auto& [name, value] : c.properties) {
            if (value.kind != Value::Kind::Nil) {
                Set(empty, name, value);
            }
            const Value read = Get(empty, name);
            // Nil counts for members that answer objects or nothing, integer 0 for numbers,
            // colours and flags, so one check serves every row of the table.
            EXPECT_TRUE(read.kind == Value::Kind::Nil || read.integer == 0) << c.className << "." << name;
        }
        for (const auto& [name, args] : c.methods) {
            const Value result = Call(empty, name, args);
            EXPECT_TRUE(result.kind == Value::Kind::Nil || result.integer == 0) << c.className << "." << name;
        }
        // CellColSpan is assigned with an index, which the table cannot express: 2 is written for
        // column 1 and 0 must come back.
        if (std::string(c.className) == "TabulonRow") {
            Assign(empty, "CellColSpan", {Int(1)}, Int(2));
            EXPECT_EQ(Call(empty, "CellColSpan", {Int(1)}).integer, 0);
        }
    }
    // Empty wrappers handed to a cell, a grid or a style constructor change nothing.
    Value cell = Call(grid->value(), "Row", {Int(1)});
    Value extended = Call(cell, "MakeCellExtended", {Int(1)});
    Set(extended, "Style", New("TabulonStyle"));
    Set(extended, "Image", New("TabulonPicture"));
    EXPECT_EQ(Get(Get(extended, "Style"), "FontSize").integer, 9);
    // Both row methods get an empty row, and the count stays at the 3 rows the grid started with.
    Call(grid->value(), "AppendRow", {New("TabulonRow")});
    Call(grid->value(), "InsertRow", {Int(1), New("TabulonRow")});
    EXPECT_EQ(Get(grid->value(), "Rows").integer, 3);
    // An empty matrix must not replace the data set, or the row count would no longer come from
    // the 3 rows in place.
    Set(grid->value(), "DataPtr", New("TabulonMatrix"));
    EXPECT_EQ(Get(grid->value(), "Rows").integer, 3);
    // Copying an empty style gives a style whose size is 0, not the 9 a cell answers.
    Value copy = New("TabulonStyle", {New("TabulonStyle")});
    EXPECT_EQ(Get(copy, "FontSize").integer, 0);
}

// GiveData is left out on purpose: each method has to cope with a grid that has no matrix behind
// it.
TEST_F(GridMends, AGridWithoutADataSetAnswersNothing) {
    auto grid = MakeGrid();
    const Value g = grid->value();
    for (const char* method : {"Cell", "WritableCell", "CellText"}) {
        EXPECT_EQ(Call(g, method, {Int(1), Int(1)}).kind, Value::Kind::Nil) << method;
    }
    EXPECT_EQ(Call(g, "Row", {Int(1)}).kind, Value::Kind::Nil);
    EXPECT_EQ(Call(g, "Column", {Int(1)}).kind, Value::Kind::Nil);
    EXPECT_EQ(Call(g, "RowHeight", {Int(1)}).integer, 0);
    EXPECT_EQ(Call(g, "GetDefaultCell").kind, Value::Kind::Nil);
    EXPECT_EQ(Call(g, "GetDefaultStyle").kind, Value::Kind::Nil);
    EXPECT_EQ(Call(g, "RowsOnScreen").integer, 0);
    // The two Ref values stand for the ByRef cell arguments. The call goes straight to the host so
    // that its ok flag can be checked: finding no cell is not an error.
    std::vector<Value> point = {Int(5), Int(5), rt::test::Ref(), rt::test::Ref()};
    ASSERT_TRUE(host_->call(g, "CellFromPoint", point).ok);
    Call(g, "AppendRow", {Str("x")});
    Call(g, "RemoveRow", {Int(1)});
    Assign(g, "CellText", {Int(1), Int(1)}, Str("x"));
    // The grid keeps a row count of its own, 3 from the start, and neither appending nor removing
    // touches it while there is no data set.
    EXPECT_EQ(Get(g, "Rows").integer, 3);
}

}  // namespace
}  // namespace gridtest
