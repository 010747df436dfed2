// The six companion classes through the host as a program uses them: cells (plain, extended,
// check box, progress), columns, pictures, rows with their spans, styles and Mutate, data sets;
// wrappers share the inner objects and give every reference back.
#include <string>
#include <vector>

#include "grid/frame/wrappers.h"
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

// Each test gets an opened grid of three columns and three rows and works on it through host
// calls, as BASIC code would. Results are read back through freshly fetched wrappers, which shows
// that a value lives in the shared inner object and not in the wrapper that set it. Where the
// stored form differs from the one the host reads, the tests look into the inner matrix. Host
// positions count from 1 and inner ones from 0. Everything a test holds must be released before
// the base TearDown counts the live grid objects.
class Companions : public GridTest {
protected:
    void SetUp() override {
        // The base comes first: it registers the control on first use and counts the live objects
        // before this grid adds its own.
        GridTest::SetUp();
        grid_ = MakeGrid();
        // Opening the grid makes its data set; the inner matrix and the cells used by the tests
        // depend on it.
        GiveData(*grid_);
        g_ = grid_->value();
    }
    void TearDown() override {
        // Fixture members are destroyed only after TearDown, so both references are dropped by
        // hand here; otherwise the base's count would include the grid.
        g_ = Value::nil();
        grid_.reset();
        GridTest::TearDown();
    }

    Value CellAt(int32_t x, int32_t y) { return Call(g_, "Cell", {Int(x), Int(y)}); }
    Value WritableAt(int32_t x, int32_t y) { return Call(g_, "WritableCell", {Int(x), Int(y)}); }
    Value RowAt(int32_t y) { return Call(g_, "Row", {Int(y)}); }
    int64_t Integer(const Value& object, const char* property) { return Get(object, property).integer; }
    tabulon::MatrixData* Matrix() { return State(*grid_)->matrix; }

    std::unique_ptr<rt::Control> grid_;
    Value g_;
};

// Cell on an unwritten position wraps the one default cell shared by the whole grid, while
// WritableCell first gives the position a cell of its own.
TEST_F(Companions, BackColorOnTheSharedCellColoursEveryUnwrittenPositionOnAWritableOneThatCellOnly) {
    Set(CellAt(3, 1), "BackColor", Hex(0xFF0000));
    // Position 9 lies past the last column and still reads the shared cell.
    for (auto [x, y] : {std::pair{1, 1}, {3, 1}, {2, 3}, {9, 2}}) {
        EXPECT_EQ(Integer(CellAt(x, y), "BackColor"), 0xFF0000) << x << "," << y;
    }
    Set(WritableAt(2, 2), "BackColor", Hex(0x00FF00));
    EXPECT_EQ(Integer(CellAt(2, 2), "BackColor"), 0x00FF00);
    // Writing position 2 also filled position 1 of that row, but with the shared cell, so it keeps
    // following the shared colour.
    EXPECT_EQ(Integer(CellAt(1, 2), "BackColor"), 0xFF0000);
    EXPECT_EQ(Integer(CellAt(3, 1), "BackColor"), 0xFF0000);
    // A cell written after the shared one was coloured is copied from it.
    EXPECT_EQ(Integer(WritableAt(3, 3), "BackColor"), 0xFF0000);
    EXPECT_EQ(Integer(Call(g_, "GetDefaultCell"), "BackColor"), 0xFF0000);
}

TEST_F(Companions, BackColorOnAWritableCellColoursThatPositionAlone) {
    Set(WritableAt(3, 1), "BackColor", Hex(0xFF0000));
    EXPECT_EQ(Integer(CellAt(3, 1), "BackColor"), 0xFF0000);
    for (auto [x, y] : {std::pair{1, 1}, {2, 1}, {4, 1}, {3, 2}}) {
        EXPECT_EQ(Integer(CellAt(x, y), "BackColor"), 0xFFFFFF) << x << "," << y;
    }
    // Writing position 3 grew the row from no stored cells to three; positions 1 and 2 refer to
    // the shared cell and therefore stayed white above.
    EXPECT_EQ(Integer(RowAt(1), "CellCount"), 3);
}

TEST_F(Companions, ACellWithoutAColourReadsWhite) {
    EXPECT_EQ(Integer(CellAt(1, 1), "BackColor"), 0xFFFFFF);
    Set(WritableAt(1, 1), "BackColor", Hex(0x123456));
    EXPECT_EQ(Integer(CellAt(1, 1), "BackColor"), 0x123456);
    // The host's colours have red in the high byte and the inner COLORREF has it in the low one,
    // so 0x123456 is stored as 0x563412.
    EXPECT_EQ(tabulon::CellAt(Matrix(), 0, 0)->backColor, 0x563412u);
}

TEST_F(Companions, TextIndentsAndAlignment) {
    Value cell = WritableAt(2, 1);
    Set(cell, "Text", Str("héllo"));
    EXPECT_EQ(Get(CellAt(2, 1), "Text").text, "héllo");
    EXPECT_EQ(Call(g_, "CellText", {Int(2), Int(1)}).text, "héllo");
    // A cell that was never given a text reads as nil, not as an empty string.
    EXPECT_EQ(Get(CellAt(1, 1), "Text").kind, Value::Kind::Nil);
    // Indents are kept in one unsigned byte: 300 - 256 reads 44 and -1 reads 255.
    const struct {
        const char* name;
        int64_t set, read;
    } indents[] = {{"TopIndent", 300, 44}, {"LeftIndent", 7, 7}, {"RightIndent", -1, 255}};
    for (const auto& c : indents) {
        Set(cell, c.name, Int(c.set));
        EXPECT_EQ(Integer(cell, c.name), c.read) << c.name;
    }
    // Two values are translated on the way in and back on the way out: -1 is stored as 2, and 10
    // as 0x8020. Others are stored as given, so a plain 2 reads back as -1 and a plain 0x8020 as
    // 10.
    const struct {
        int64_t set, stored, read;
    } alignments[] = {{-1, 2, -1}, {10, 0x8020, 10}, {0, 0, 0},         {1, 1, 1},
                      {20, 20, 20}, {2, 2, -1},      {0x8020, 0x8020, 10}, {77, 77, 77}};
    for (const auto& c : alignments) {
        Set(cell, "Alignment", Int(c.set));
        EXPECT_EQ(tabulon::CellAt(Matrix(), 1, 0)->alignment, c.stored) << c.set;
        EXPECT_EQ(Integer(cell, "Alignment"), c.read) << c.set;
    }
}

TEST_F(Companions, BordersAndPicturesOnlyOnExtendedCells) {
    Value plain = WritableAt(1, 1);
    // On a plain cell these assignments succeed, since Set expects that, but nothing is kept and
    // the reads give false or 0.
    Set(plain, "BorderLeft", Bool(true));
    Set(plain, "BorderColor", Hex(0x0000FF));
    Set(plain, "BorderWidth", Int(3));
    EXPECT_FALSE(Get(plain, "BorderLeft").integer);
    EXPECT_EQ(Integer(plain, "BorderColor"), 0);
    EXPECT_EQ(Integer(plain, "BorderWidth"), 0);
    EXPECT_FALSE(Get(plain, "IsExtended").integer);

    Set(plain, "Text", Str("kept"));
    // The row's cell is replaced by an extended one that takes over the text. Only a new lookup
    // sees it, hence the CellAt calls that follow.
    Value extended = Call(RowAt(1), "MakeCellExtended", {Int(1)});
    ASSERT_EQ(extended.kind, Value::Kind::Object);
    EXPECT_TRUE(Get(CellAt(1, 1), "IsExtended").integer);
    EXPECT_EQ(Get(CellAt(1, 1), "Text").text, "kept");
    EXPECT_EQ(Integer(CellAt(1, 1), "FactoryType"), 1);
    // The cell is extended already, so a second call gives nil instead of another wrapper.
    EXPECT_EQ(Call(RowAt(1), "MakeCellExtended", {Int(1)}).kind, Value::Kind::Nil);
    // The old wrapper still holds the plain cell the row gave up.
    EXPECT_FALSE(Get(plain, "IsExtended").integer);

    // The border width is kept in 16 bits: 70000 - 65536 reads 4464.
    const struct {
        const char* name;
        Value value;
        int64_t read;
    } cases[] = {{"BorderLeft", Bool(true), 1},   {"BorderRight", Bool(true), 1}, {"BorderTop", Bool(true), 1},
                 {"BorderBottom", Bool(true), 1}, {"BorderColor", Hex(0x0000FF), 0x0000FF},
                 {"BorderWidth", Int(70000), 4464}};
    for (const auto& c : cases) {
        Set(extended, c.name, c.value);
        EXPECT_EQ(Integer(CellAt(1, 1), c.name), c.read) << c.name;
    }
    // The static_cast checks nothing and is valid only because this position was made extended
    // above. The blue 0x0000FF is stored as the COLORREF 0xFF0000.
    auto* inner = static_cast<tabulon::CExtendedCell*>(tabulon::CellAt(Matrix(), 0, 0));
    EXPECT_EQ(inner->borderColor, 0xFF0000u);

    rt::ObjectRef picture = host_->newPicture(4, 3, 32);
    // The left offset is kept in one byte, so 300 reads 44.
    Value wrapper = New("TabulonPicture", {Obj(picture), Int(300), Int(5)});
    EXPECT_EQ(Integer(wrapper, "Left"), 44);
    EXPECT_EQ(Integer(wrapper, "Top"), 5);
    EXPECT_EQ(Get(wrapper, "Picture").object.get(), picture.get());
    // The plain cell ignores the picture without an error.
    Set(plain, "Image", wrapper);
    EXPECT_EQ(Get(plain, "Image").kind, Value::Kind::Nil);
    Set(extended, "Image", wrapper);
    Value image = Get(CellAt(1, 1), "Image");
    ASSERT_EQ(image.kind, Value::Kind::Object);
    // Reading makes another wrapper, so the objects differ while the host picture inside is the
    // same one.
    EXPECT_NE(image.object.get(), wrapper.object.get());
    EXPECT_EQ(Get(image, "Picture").object.get(), picture.get());
    EXPECT_EQ(Integer(image, "Left"), 44);
    Set(extended, "Image", Nil());
    EXPECT_EQ(Get(CellAt(1, 1), "Image").kind, Value::Kind::Nil);
    // Without offsets the constructor leaves Left at 2.
    EXPECT_EQ(Integer(New("TabulonPicture", {Obj(picture)}), "Left"), 2);
}

TEST_F(Companions, CheckBoxesProgressBarsAndTheirControlValues) {
    // The grid starts with three columns; three more give each factory from 0 to 5 a column of its
    // own, numbered factory + 1.
    Call(g_, "InsertCol", {Int(4), Str("3")});
    Call(g_, "InsertCol", {Int(5), Str("4")});
    Call(g_, "InsertCol", {Int(6), Str("5")});
    for (int32_t factory = 0; factory < 6; ++factory) {
        Value cell = Call(RowAt(1), "RecreateCell", {Int(factory + 1), Int(factory)});
        // Factory 4 makes a cell that reports type 3, the same as factory 3.
        EXPECT_EQ(Integer(cell, "FactoryType"), factory == 4 ? 3 : factory) << factory;
        // A column's factory is used when a cell is first written there, so it is set before
        // WritableAt touches this position in row 2.
        Set(Call(g_, "Column", {Int(factory + 1)}), "CellFactoryID", Int(factory));
        EXPECT_EQ(Integer(WritableAt(factory + 1, 2), "FactoryType"), factory == 4 ? 3 : factory) << factory;
    }

    Value box = Call(RowAt(1), "RecreateCell", {Int(2), Int(3)});
    // Any nonzero value might be given: 2 counts as checked and still reads back as 2, while
    // clearing Checked sets it to 0.
    Set(box, "Value", Int(2));
    EXPECT_TRUE(Get(box, "Checked").integer);
    EXPECT_EQ(Integer(box, "Value"), 2);
    Set(box, "Checked", Bool(false));
    EXPECT_EQ(Integer(box, "Value"), 0);
    Set(box, "Enabled", Bool(false));
    EXPECT_FALSE(Get(box, "Enabled").integer);
    // Unlike the text indents, the control's indents are signed bytes: 200 - 256 reads -56.
    Set(box, "ControlLeftIndent", Int(200));
    EXPECT_EQ(Integer(box, "ControlLeftIndent"), -56);
    Set(box, "ControlTopIndent", Int(-3));
    EXPECT_EQ(Integer(box, "ControlTopIndent"), -3);
    EXPECT_EQ(Integer(box, "LeftIndent"), 19);
    // A check box has no maximum: the assignment is accepted and 0 is read.
    Set(box, "Max", Int(9));
    EXPECT_EQ(Integer(box, "Max"), 0);

    Value progress = Call(RowAt(1), "RecreateCell", {Int(3), Int(2)});
    Set(progress, "Max", Int(50));
    Set(progress, "Value", Int(20));
    EXPECT_EQ(Integer(progress, "Max"), 50);
    EXPECT_EQ(Integer(progress, "Value"), 20);
    // Checked and Style do not apply to a progress cell, so they read false and nil.
    EXPECT_FALSE(Get(progress, "Checked").integer);
    EXPECT_EQ(Get(progress, "Style").kind, Value::Kind::Nil);

    Value plain = WritableAt(7, 3);  // past the last column: factory 0
    Set(plain, "Value", Int(4));
    Set(plain, "Checked", Bool(true));
    EXPECT_EQ(Integer(plain, "Value"), 0);
    EXPECT_FALSE(Get(plain, "Checked").integer);
    EXPECT_FALSE(Get(plain, "Enabled").integer);
    // Factories end at 5 and positions start at 1; a request outside either range gives nil.
    EXPECT_EQ(Call(RowAt(1), "RecreateCell", {Int(1), Int(6)}).kind, Value::Kind::Nil);
    EXPECT_EQ(Call(RowAt(1), "RecreateCell", {Int(0), Int(1)}).kind, Value::Kind::Nil);
}

TEST_F(Companions, Columns) {
    Value column = Call(g_, "Column", {Int(2)});
    EXPECT_EQ(Call(g_, "Column", {Int(0)}).kind, Value::Kind::Nil);
    EXPECT_EQ(Call(g_, "Column", {Int(4)}).kind, Value::Kind::Nil);
    EXPECT_EQ(Integer(column, "MinWidth"), 2);
    // A width below the minimum is raised to it, so 1 becomes 2.
    Set(column, "Width", Int(1));
    EXPECT_EQ(Integer(column, "Width"), 2);
    // The minimum is a signed byte: 130 - 256 reads -126.
    Set(column, "MinWidth", Int(130));
    EXPECT_EQ(Integer(column, "MinWidth"), -126);
    Set(column, "Width", Int(40));
    EXPECT_EQ(Integer(Call(g_, "Column", {Int(2)}), "Width"), 40);
    // 5 is the last factory, so 6 and -1 are ignored and 5 stays.
    Set(column, "CellFactoryID", Int(5));
    Set(column, "CellFactoryID", Int(6));
    Set(column, "CellFactoryID", Int(-1));
    EXPECT_EQ(Integer(column, "CellFactoryID"), 5);
    // Columns translate alignments as cells do: -1 is stored as 2 and reads back as -1.
    Set(column, "Alignment", Int(-1));
    EXPECT_EQ(tabulon::ColumnAt(Matrix(), 1)->alignment, 2);
    EXPECT_EQ(Integer(column, "Alignment"), -1);
    Value header = Get(column, "Header");
    // The default headers count from 0, so the second column is titled "1".
    EXPECT_EQ(Get(header, "Text").text, "1");
    EXPECT_EQ(Integer(header, "Alignment"), 1);
    Set(header, "Text", Str("Name"));
    EXPECT_EQ(Get(Get(Call(g_, "Column", {Int(2)}), "Header"), "Text").text, "Name");
    // Header can only be read. The host is called directly because Set would report the expected
    // refusal as a failure.
    EXPECT_FALSE(host_->setProperty(column, "Header", header).ok);
}

TEST_F(Companions, StylesChangeTheirFontOnlyAtMutate) {
    Value style = New("TabulonStyle", {Str("Arial"), Int(12)});
    EXPECT_EQ(Get(style, "FontName").text, "Arial");
    EXPECT_EQ(Integer(style, "FontSize"), 12);
    EXPECT_EQ(Integer(style, "TextColor"), 0);
    // This pointer holds no reference of its own; the style value keeps the inner style alive
    // through the test.
    tabulon::CStyle* inner = tabulon::StyleOf(style.object.get())->style;
    const LONG height = inner->logFont.lfHeight;
    const HFONT font = inner->font;
    EXPECT_EQ(height, -16);  // 12 points at 96 pixels an inch

    // The font setters change only what the wrapper reports; the inner LOGFONT and font handle
    // stay as they were until Mutate.
    Set(style, "FontSize", Int(24));
    Set(style, "FontBold", Bool(true));
    Set(style, "FontItalic", Bool(true));
    Set(style, "FontUnderline", Bool(true));
    Set(style, "FontName", Str("Tahoma"));
    Set(style, "TextColor", Hex(0x123456));
    EXPECT_EQ(Integer(style, "FontSize"), 24);
    EXPECT_TRUE(Get(style, "FontBold").integer);
    EXPECT_TRUE(Get(style, "FontItalic").integer);
    EXPECT_TRUE(Get(style, "FontUnderline").integer);
    EXPECT_EQ(Get(style, "FontName").text, "Tahoma");
    EXPECT_EQ(Integer(style, "TextColor"), 0x123456);
    EXPECT_EQ(inner->textColor, 0x563412u);  // the colour counts at once
    EXPECT_EQ(inner->logFont.lfHeight, height);
    EXPECT_EQ(inner->font, font);
    Call(style, "Mutate");
    // 24 points at 96 pixels an inch are 24 * 96 / 72 = 32 pixels, negative because lfHeight then
    // gives the character height.
    EXPECT_EQ(inner->logFont.lfHeight, -32);
    EXPECT_NE(inner->font, nullptr);

    Value coloured = New("TabulonStyle", {Str("Courier"), Int(9), Hex(0xFF8000)});
    EXPECT_EQ(Integer(coloured, "TextColor"), 0xFF8000);
    // Constructing from another style takes over its font name and size only; bold, italic,
    // underline and text colour start from their defaults.
    Value copy = New("TabulonStyle", {style});
    EXPECT_EQ(Get(copy, "FontName").text, "Tahoma");
    EXPECT_EQ(Integer(copy, "FontSize"), 24);
    EXPECT_FALSE(Get(copy, "FontBold").integer);
    EXPECT_FALSE(Get(copy, "FontItalic").integer);
    EXPECT_FALSE(Get(copy, "FontUnderline").integer);
    EXPECT_EQ(Integer(copy, "TextColor"), 0);
}

TEST_F(Companions, CellsShareTheStylesTheyAreGiven) {
    Value style = New("TabulonStyle", {Str("Arial"), Int(12)});
    Value cell = WritableAt(1, 1);
    Set(cell, "Style", style);
    Value read = Get(CellAt(1, 1), "Style");
    EXPECT_NE(read.object.get(), style.object.get());
    // The two wrappers are different objects around one inner style, so a size set through one is
    // read through the other.
    Set(read, "FontSize", Int(30));
    EXPECT_EQ(Integer(style, "FontSize"), 30);
    // Nil does not remove a style: the cell keeps the one it had.
    Set(cell, "Style", Nil());
    EXPECT_EQ(Integer(Get(cell, "Style"), "FontSize"), 30);

    Value defaults = Call(g_, "GetDefaultStyle");
    Value header = Call(g_, "GetHeaderDefaultStyle");
    EXPECT_EQ(Get(defaults, "FontName").text, "MS Sans Serif");
    EXPECT_EQ(Integer(defaults, "FontSize"), 9);
    EXPECT_FALSE(Get(defaults, "FontBold").integer);
    EXPECT_TRUE(Get(header, "FontBold").integer);
    Set(defaults, "TextColor", Hex(0x0000FF));
    // This cell was never written, so it shows the shared cell's style, which is the default style
    // just recoloured.
    EXPECT_EQ(Integer(Get(CellAt(2, 2), "Style"), "TextColor"), 0x0000FF);
}

TEST_F(Companions, RowsByPositionAndTheirFlags) {
    Value row = RowAt(2);
    EXPECT_EQ(RowAt(0).kind, Value::Kind::Nil);
    EXPECT_EQ(RowAt(4).kind, Value::Kind::Nil);
    EXPECT_EQ(Integer(row, "CellCount"), 0);
    Set(row, "ItemData", Int(-7));
    Set(row, "Visible", Bool(false));
    EXPECT_EQ(Integer(RowAt(2), "ItemData"), -7);
    EXPECT_FALSE(Get(RowAt(2), "Visible").integer);
    EXPECT_EQ(tabulon::RowAt(Matrix(), 1)->visible, 0);
}

TEST_F(Companions, RowCellsSpansAndEmptyPositions) {
    // Reading a text creates no cell: IsEmpty(0) below still finds the shared cell at position 1.
    Call(g_, "CellText", {Int(1), Int(1)});
    Assign(g_, "CellText", {Int(2), Int(1)}, Str("b"));
    Value row = RowAt(1);
    EXPECT_EQ(Integer(row, "CellCount"), 2);
    EXPECT_EQ(Call(row, "Cell", {Int(0)}).kind, Value::Kind::Nil);
    EXPECT_EQ(Call(row, "WritableCell", {Int(-1)}).kind, Value::Kind::Nil);
    EXPECT_EQ(Get(Call(row, "Cell", {Int(2)}), "Text").text, "b");
    Set(Call(row, "Cell", {Int(7)}), "LeftIndent", Int(4));  // the shared cell
    EXPECT_EQ(Integer(CellAt(3, 3), "LeftIndent"), 4);
    // Position 7 lay beyond the stored cells, so Cell gave the shared one and the row did not
    // grow.
    EXPECT_EQ(Integer(row, "CellCount"), 2);

    // The row grows from 2 to 5 cells. Positions 3 and 4 are filled with pointers to the default
    // cell, and only position 5 gets its own.
    Call(row, "WritableCell", {Int(5)});
    EXPECT_EQ(Integer(row, "CellCount"), 5);
    const tabulon::CRow* inner = tabulon::RowAt(Matrix(), 0);
    EXPECT_EQ(*inner->cells.At(2), Matrix()->defaultCell);
    EXPECT_EQ(*inner->cells.At(3), Matrix()->defaultCell);
    EXPECT_NE(*inner->cells.At(4), Matrix()->defaultCell);

    // IsEmpty(x) looks at the stored position right of x: positions 3 and 4 hold the shared cell.
    const struct {
        int32_t x;
        bool empty;
    } empties[] = {{-5, true}, {0, true}, {1, false}, {2, true}, {3, true}, {4, false}, {5, true}, {1000, true}};
    // For example, 1 looks at position 2, which holds "b", and 4 looks at the written position 5;
    // both give false. Anything before or past the stored cells counts as empty.
    for (const auto& c : empties) {
        EXPECT_EQ(bool(Call(row, "IsEmpty", {Int(c.x)}).integer), c.empty) << c.x;
    }
}

TEST_F(Companions, SpansSetFromTheRow) {
    Assign(g_, "CellText", {Int(1), Int(2)}, Str("a"));
    Value row = RowAt(2);
    ASSERT_EQ(Integer(row, "CellCount"), 1);
    // A span of 3 at position 2 covers positions 2 to 4, so the row grows from one cell to four.
    Assign(row, "CellColSpan", {Int(2)}, Int(3));
    EXPECT_EQ(Integer(row, "CellCount"), 4);
    std::vector<int64_t> spans;
    for (int32_t x = 1; x <= 6; ++x) {
        spans.push_back(Call(row, "CellColSpan", {Int(x)}).integer);
    }
    // The first cell of a span reads its length, the covered ones read 0, and positions past the
    // stored cells read 1.
    EXPECT_EQ(spans, (std::vector<int64_t>{1, 3, 0, 0, 1, 1}));
    EXPECT_EQ(Call(row, "CellColSpan", {Int(0)}).integer, 0);
    EXPECT_EQ(Call(row, "CellColSpan", {Int(-3)}).integer, 0);

    // Refused before anything is made writable.
    for (int64_t count : {256, 1000, 0, -2}) {
        // Spans run from 1 to 255. Position 6 lies past the four stored cells, so an accepted span
        // would show as a higher count.
        Assign(row, "CellColSpan", {Int(6)}, Int(count));
        EXPECT_EQ(Integer(row, "CellCount"), 4) << count;
    }
    Assign(row, "CellColSpan", {Int(3)}, Int(2));  // covered: nothing changes
    EXPECT_EQ(Call(row, "CellColSpan", {Int(3)}).integer, 0);
    Assign(row, "CellColSpan", {Int(0)}, Int(2));
    EXPECT_EQ(Integer(row, "CellCount"), 4);

    // Shrinking the span to 1 frees positions 3 and 4, which read 1 again instead of 0.
    Assign(row, "CellColSpan", {Int(2)}, Int(1));
    spans.clear();
    for (int32_t x = 1; x <= 4; ++x) {
        spans.push_back(Call(row, "CellColSpan", {Int(x)}).integer);
    }
    EXPECT_EQ(spans, (std::vector<int64_t>{1, 1, 1, 1}));
    // 255 is the longest span accepted; from position 1 it needs exactly 255 stored cells.
    Assign(row, "CellColSpan", {Int(1)}, Int(255));
    EXPECT_EQ(Integer(row, "CellCount"), 255);
    EXPECT_EQ(Call(row, "CellColSpan", {Int(1)}).integer, 255);
}

TEST_F(Companions, NewRowsAddedToTheGridAndRefilled) {
    // Set before the rows are added, because they take the default height: row 1 reads 22 below.
    Set(g_, "DefaultRowHeight", Int(22));
    Value row = New("TabulonRow", {g_});
    EXPECT_EQ(Integer(row, "CellCount"), 0);
    Set(Call(row, "WritableCell", {Int(2)}), "Text", Str("second"));
    Call(g_, "AppendRow", {row});
    // The same wrapper is added a second time, at the top, so its text appears in rows 1 and 5.
    Call(g_, "InsertRow", {Int(1), row});
    EXPECT_EQ(Integer(g_, "Rows"), 5);
    EXPECT_EQ(Call(g_, "RowHeight", {Int(1)}).integer, 22);
    EXPECT_EQ(Call(g_, "CellText", {Int(2), Int(1)}).text, "second");
    EXPECT_EQ(Call(g_, "CellText", {Int(2), Int(5)}).text, "second");

    // Recreate gives the wrapper an empty row to fill again, while the rows already in the grid
    // keep their cells.
    Call(row, "Recreate");
    EXPECT_EQ(Integer(row, "CellCount"), 0);
    Set(Call(row, "WritableCell", {Int(1)}), "Text", Str("third"));
    Call(g_, "AppendRow", {row});
    EXPECT_EQ(Call(g_, "CellText", {Int(1), Int(6)}).text, "third");
    EXPECT_EQ(Call(g_, "CellText", {Int(2), Int(5)}).text, "second");
    // The new text went to row 6 only.
    EXPECT_EQ(Call(g_, "CellText", {Int(1), Int(5)}).kind, Value::Kind::Nil);

    auto closed = MakeGrid();  // no data set yet: the row stays empty
    Value orphan = New("TabulonRow", {closed->value()});
    EXPECT_EQ(Integer(orphan, "CellCount"), 0);
    EXPECT_EQ(Call(orphan, "WritableCell", {Int(1)}).kind, Value::Kind::Nil);
    // A row without a data set is not added, so the count stays at 6.
    Call(g_, "AppendRow", {orphan});
    EXPECT_EQ(Integer(g_, "Rows"), 6);
}

}  // namespace
}  // namespace gridtest
