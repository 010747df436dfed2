// The data set: creation, row and column counts, the shared default cell and its references,
// writable and recreated cells, span bookkeeping through column inserts and removals and the
// span setter, and a whole model built, edited, shared and released without leftovers.
#include <string>
#include <vector>

#include "grid/model/content.h"
#include "grid/model/matrix.h"
#include "host/host_routines.h"
#include "runtime/runtime.h"
#include "tests/grid/model/model_tests.h"

namespace {

using namespace tabulon;
using gridtest::HostString;

// Exercises the data set by editing it and reading back its counts, spans and reference counts.
// Two ways of counting meet here: RowAt, CellAt and the unqualified WritableCell count from 0,
// while the content calls that take a cell's column and row, and SpanWidth, count from 1. Data
// sets from Make are released by the fixture, after which the base class compares live object
// counts; a test that calls NewMatrix or the function table itself releases what it made. Span
// checks read a row as text through Spans or scan all rows through SpansWhole.
class MatrixTest : public gridtest::ModelTest {
protected:
    // The releases must come before the base TearDown, which compares the live grid objects with
    // the number taken in SetUp and would report each data set still held here.
    void TearDown() override {
        for (MatrixData* m : made) {
            ReleaseMatrix(m);
        }
        ModelTest::TearDown();
    }
    MatrixData* Make(int32_t rows, int32_t cols) {
        // The vector owns the one reference a new data set starts with, so a test must not release
        // a data set it got from here.
        made.push_back(NewMatrix(rows, cols));
        return made.back();
    }
    // A row's stored positions: the span of each, 'd' for a default-cell reference.
    static std::string Spans(const MatrixData* m, int32_t rowIndex) {
        const CRow* row = RowAt(m, rowIndex);
        std::string spans;
        // Only stored cells are listed, so a row nobody has written to gives an empty string
        // whatever the column count. A span of 3 set at position 1 of such a row reads "d,3,0,0".
        for (int32_t c = 0; c < row->cells.Count(); ++c) {
            const CCell* cell = CellInRow(m, c, row);
            spans += cell == m->defaultCell ? std::string("d") : std::to_string(cell->colSpan);
            spans += c + 1 < row->cells.Count() ? "," : "";
        }
        return spans;
    }
    // Every span owner is followed by exactly span - 1 covered cells, and every covered cell has one.
    static bool SpansWhole(const MatrixData* m) {
        for (int32_t r = 0; r < RowCount(m); ++r) {
            const CRow* row = RowAt(m, r);
            int32_t toCover = 0;
            for (int32_t c = 0; c < row->cells.Count(); ++c) {
                const int32_t span = CellInRow(m, c, row)->colSpan;
                // toCover is how many covered cells the last owner still needs. For spans 3,0,0 it
                // goes 2, 1, 0. A zero with nothing left to cover fails, and so does a nonzero
                // span while cells are still due, as in 3,0,1. Default cells have span 1 and leave
                // it at 0.
                if ((span == 0) != (toCover > 0)) {
                    return false;
                }
                toCover = span == 0 ? toCover - 1 : span - 1;
            }
        }
        return true;
    }
    // Slots of every row that refer to the default cell.
    static int32_t DefaultSlots(const MatrixData* m) {
        int32_t slots = 0;
        for (int32_t r = 0; r < RowCount(m); ++r) {
            const CRow* row = RowAt(m, r);
            for (int32_t c = 0; c < row->cells.Count(); ++c) {
                // Each such slot holds one reference, so the default cell's count should be this
                // number plus one for the data set itself.
                slots += CellInRow(m, c, row) == m->defaultCell ? 1 : 0;
            }
        }
        return slots;
    }
    std::vector<MatrixData*> made;
};

TEST_F(MatrixTest, AFreshDataSet) {
    MatrixData* m = Make(2, 3);
    EXPECT_EQ(m->refCount, 1);
    EXPECT_EQ(ColumnCount(m), 3);
    EXPECT_EQ(RowCount(m), 2);
    // Capacity equals the count: setting the column count reserves no spare room.
    EXPECT_EQ(m->columns.Capacity(), 3);
    for (int32_t c = 0; c < 3; ++c) {
        const CColumn* column = ColumnAt(m, c);
        EXPECT_EQ(gridtest::Text(column->header->text), std::to_string(c));
        EXPECT_EQ(column->header->alignment, 1);
        EXPECT_EQ(column->header->style, m->headerStyle);
        EXPECT_EQ(column->width, 80);
        EXPECT_EQ(column->minWidth, 2);
        EXPECT_EQ(column->cellFactoryID, 0);
        EXPECT_EQ(column->alignment, 0);
    }
    EXPECT_TRUE(m->headerStyle->Bold());
    EXPECT_FALSE(m->defaultStyle->Bold());
    const CCell* d = m->defaultCell;
    EXPECT_EQ(d->text, nullptr);
    EXPECT_EQ(d->style, m->defaultStyle);
    EXPECT_EQ(d->alignment, kColumnAlignment);
    EXPECT_EQ(d->colSpan, 1);
    EXPECT_EQ(d->hasBackColor, 0);
    // Rows start with no stored cells, so the data set's own reference is the only one.
    EXPECT_EQ(d->RefCount(), 1);
    EXPECT_EQ(m->sortedBackwards, 0);
    EXPECT_EQ(m->sortIndicatorColumn, 0);
    EXPECT_EQ(m->tallestRow, 0);
    const CRow* row = RowAt(m, 1);
    EXPECT_EQ(row->height, 18);
    EXPECT_EQ(row->visible, 1);
    EXPECT_EQ(row->itemData, 0);
    EXPECT_EQ(row->cells.Count(), 0);
    // Reading a position the row does not store gives the default cell rather than null.
    EXPECT_EQ(CellAt(m, 2, 1), m->defaultCell);
    EXPECT_EQ(ColumnAt(m, 0)->RefCount(), 1);
}

TEST_F(MatrixTest, CountsGrowShrinkAndRefuseNegatives) {
    MatrixData* m = Make(3, 2);
    SetRowCount(m, -1);
    SetColumnCount(m, -5, 10);
    EXPECT_EQ(RowCount(m), 3);
    EXPECT_EQ(ColumnCount(m), 2);
    // Column 2 of row 1 counted from 1 is the cell read below as CellAt(m, 1, 0).
    content::SetCellText(m, 2, 1, HostString("kept").get());
    SetColumnCount(m, 1, 10);
    SetColumnCount(m, 4, 33);  // new columns numbered from their position
    // Column 1 was dropped by the shrink to one column and made anew by the growth to four, so its
    // header text comes from its position again. Column 0 survived both steps and keeps its width
    // of 80.
    EXPECT_EQ(gridtest::Text(ColumnAt(m, 1)->header->text), "1");
    EXPECT_EQ(ColumnAt(m, 3)->width, 33);
    EXPECT_EQ(ColumnAt(m, 0)->width, 80);
    EXPECT_EQ(gridtest::Text(CellAt(m, 1, 0)->text), "kept") << "cells beyond the column count stay";
    SetRowCount(m, 1);
    EXPECT_EQ(m->rows.Capacity(), 1);
    SetRowCount(m, 0);
    EXPECT_EQ(RowCount(m), 0);
    // Once the rows are gone, the references their slots held on the default cell must have been
    // given back, leaving the data set's own.
    EXPECT_EQ(m->defaultCell->RefCount(), 1);
}

TEST_F(MatrixTest, UnwrittenPositionsShareTheDefaultCell) {
    MatrixData* m = Make(2, 5);
    // Position 4 is column 5 for the content calls below; its factory decides the kind of cell
    // that the first write there creates.
    ColumnAt(m, 4)->cellFactoryID = 3;
    CRow* row = RowAt(m, 0);
    WritableCell(m, 0, row);
    WritableCell(m, 1, row);
    CCell* shared = content::Cell(m, 5, 1);
    EXPECT_EQ(shared, m->defaultCell);
    shared->backColor = 0x0000FF;
    shared->hasBackColor = 1;
    EXPECT_EQ(CellAt(m, 3, 1)->backColor, 0x0000FFu) << "every unwritten position shows it";

    const int32_t before = m->defaultCell->RefCount();
    CCell* made5 = content::WritableCell(m, 5, 1);
    EXPECT_EQ(Spans(m, 0), "1,1,d,d,1");
    // The row stored positions 0 and 1. Writing position 4 fills 2 and 3 with references to the
    // default cell, hence two more, and puts a new cell of its own at 4.
    EXPECT_EQ(m->defaultCell->RefCount(), before + 2);
    EXPECT_EQ(made5->FactoryType(), 3);
    EXPECT_EQ(made5->backColor, 0x0000FFu) << "copied from the default cell";
    EXPECT_EQ(content::WritableCell(m, 5, 1), made5) << "a second call finds it";
    EXPECT_EQ(row->cells.Capacity(), 5);

    CCell* beyond = WritableCell(m, 7, row);  // past the last column: factory 0
    EXPECT_EQ(beyond->FactoryType(), 0);
    // Positions 5 and 6 are filled on the way to 7, adding two references to the earlier two.
    EXPECT_EQ(m->defaultCell->RefCount(), before + 4);
    EXPECT_EQ(WritableCell(m, -1, row), nullptr);
}

// Factory 4 makes a cell that reports type 3, and numbers outside 0 to 5 fall back to type 0
// instead of failing.
TEST_F(MatrixTest, ColumnsFactoriesDecideTheKind) {
    MatrixData* m = Make(1, 1);
    CRow* row = nullptr;
    const struct {
        int32_t factory, type;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 5}, {6, 0}, {-1, 0}};
    for (const auto& c : cases) {
        ColumnAt(m, 0)->cellFactoryID = c.factory;
        // Dropping the row and making a new one empties it. Otherwise WritableCell would find the
        // cell left by the previous case and ignore the changed factory.
        SetRowCount(m, 0);
        SetRowCount(m, 1);
        row = RowAt(m, 0);
        EXPECT_EQ(WritableCell(m, 0, row)->FactoryType(), c.type) << c.factory;
    }
}

TEST_F(MatrixTest, RecreateCellReplacesWhateverIsThere) {
    MatrixData* m = Make(1, 3);
    CRow* row = RowAt(m, 0);
    const int32_t before = m->defaultCell->RefCount();
    CCell* progress = RecreateCell(m, 1, row, 2);
    EXPECT_EQ(progress->FactoryType(), 2);
    // The row stored nothing, so position 0 is filled with the default cell before the new cell
    // goes in at 1. That accounts for the one added reference.
    EXPECT_EQ(Spans(m, 0), "d,1");
    EXPECT_EQ(m->defaultCell->RefCount(), before + 1);
    CCell* box = RecreateCell(m, 1, row, 4);
    EXPECT_EQ(box->FactoryType(), 3);
    EXPECT_EQ(CellAt(m, 1, 0), box);
    // Unlike WritableCell, which falls back to factory 0, RecreateCell makes nothing for an
    // unknown factory and returns null.
    EXPECT_EQ(RecreateCell(m, 1, row, 6), nullptr);
    EXPECT_EQ(RecreateCell(m, 1, row, -1), nullptr);
    EXPECT_TRUE(SetColSpan(m, row, 0, 3));
    // The owner and a covered cell are both replaced. If the new cells started with a span of 1,
    // the row would read 1,0,1 and its middle cell would have no owner.
    RecreateCell(m, 0, row, 1);
    RecreateCell(m, 2, row, 5);
    EXPECT_EQ(Spans(m, 0), "3,0,0") << "recreated cells keep their place in the span";
}

TEST_F(MatrixTest, SetColSpanCoversAndUncovers) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> steps;  // (position, count) in order
        std::string spans;
        bool lastAccepted;
    };
    // Accepted counts run from 1 to 255. In the swallowing case the first step gives d,d,3,0,0;
    // the second covers position 2, so the cells at 3 and 4 lose their owner and go back to span
    // 1.
    const Case cases[] = {
        {{{1, 3}}, "d,3,0,0", true},
        {{{1, 3}, {1, 1}}, "d,1,1,1", true},
        {{{0, 4}, {0, 2}}, "2,0,1,1", true},
        {{{1, 3}, {2, 2}}, "d,3,0,0", false},  // covered: nothing changes
        {{{0, 2}, {0, 0}}, "2,0", false},
        {{{0, 2}, {0, 256}}, "2,0", false},
        {{{0, 2}, {0, -1}}, "2,0", false},
        {{{2, 3}, {0, 3}}, "3,0,0,1,1", true},  // a swallowed owner's followers stand alone
        {{{0, 255}}, "255," + [] {
             std::string s;
             // Builds the 254 covered cells of a 255 span, with no comma after the last. The row
             // has only 3 columns, so this also shows that a span may store cells past the last
             // column.
             for (int i = 1; i < 255; ++i) s += i + 1 < 255 ? "0," : "0";
             return s;
         }(), true},
    };
    for (const Case& c : cases) {
        MatrixData* m = Make(1, 3);
        bool accepted = false;
        for (const auto& [position, count] : c.steps) {
            // Overwritten on each step, so only the answer to the last call is compared.
            accepted = SetColSpan(m, RowAt(m, 0), position, count);
        }
        EXPECT_EQ(Spans(m, 0), c.spans) << c.steps.back().first << " " << c.steps.back().second;
        EXPECT_EQ(accepted, c.lastAccepted);
        EXPECT_TRUE(SpansWhole(m));
    }
}

TEST_F(MatrixTest, InsertingColumnsKeepsSpansWhole) {
    struct Case {
        int32_t spanAt, span, insertAt;
        std::string spans;
    };
    // Each row but the last starts as d,3,0,0 in a data set of 5 columns. Inserting at 2 or 3
    // falls among the covered cells and adds one to the span; inserting at 0 or 1 stores another
    // default reference ahead of the owner.
    const Case cases[] = {
        {1, 3, 2, "d,4,0,0,0"},  // inside the span: it grows
        {1, 3, 3, "d,4,0,0,0"},
        {1, 3, 1, "d,d,3,0,0"},  // just before the owner: unchanged, moved right
        {1, 3, 0, "d,d,3,0,0"},
        {1, 3, 4, "d,3,0,0"},    // past the stored cells: the row is not touched
        {1, 3, 5, "d,3,0,0"},    // the new last column
        {0, 255, 3, ""},         // checked below
    };
    for (const Case& c : cases) {
        MatrixData* m = Make(2, 5);
        SetColSpan(m, RowAt(m, 0), c.spanAt, c.span);
        InsertColumn(m, c.insertAt, HostString("new").get());
        EXPECT_EQ(ColumnCount(m), 6);
        EXPECT_EQ(gridtest::Text(ColumnAt(m, c.insertAt)->header->text), "new");
        // An inserted column gets its own width of 25, not the 80 of the columns around it.
        EXPECT_EQ(ColumnAt(m, c.insertAt)->width, 25);
        if (!c.spans.empty()) {
            EXPECT_EQ(Spans(m, 0), c.spans) << c.insertAt;
        } else {
            const CRow* row = RowAt(m, 0);
            // The row had 255 stored cells and now has 256. The owner at 0 cannot grow past 255,
            // so it covers positions 1 to 254 and the cell moved to 255 must become an ordinary
            // one.
            EXPECT_EQ(row->cells.Count(), 256);
            EXPECT_EQ(CellInRow(m, 0, row)->colSpan, 255) << "a widest span stays widest";
            EXPECT_EQ(CellInRow(m, 255, row)->colSpan, 1) << "the cell pushed out stands alone";
        }
        // A row that stores nothing stays that way; inserting a column does not fill it.
        EXPECT_EQ(Spans(m, 1), "");
        EXPECT_TRUE(SpansWhole(m));
    }
    MatrixData* m = Make(1, 2);
    // With 2 columns the valid positions are 0 to 2, where 2 appends. Anything outside leaves the
    // columns alone.
    InsertColumn(m, 3, nullptr);
    InsertColumn(m, -1, nullptr);
    EXPECT_EQ(ColumnCount(m), 2);
}

TEST_F(MatrixTest, RemovingColumnsKeepsSpansWhole) {
    struct Case {
        int32_t spanAt, span, removeAt;
        std::string spans;
    };
    const Case cases[] = {
        {1, 3, 1, "d,1,1"},  // the owner goes: its followers become ordinary
        {1, 3, 2, "d,2,0"},  // a covered cell goes: the span shrinks
        {1, 3, 3, "d,2,0"},
        {1, 3, 0, "3,0,0"},
        {1, 2, 4, "d,2,0"},  // a row storing nothing there is untouched
    };
    for (const Case& c : cases) {
        MatrixData* m = Make(1, 5);
        SetColSpan(m, RowAt(m, 0), c.spanAt, c.span);
        // Taken after the span is set, when position 0 refers to the default cell. Removing column
        // 0 must give that one reference back; the other removals take no default slot.
        const int32_t defaults = m->defaultCell->RefCount();
        RemoveColumn(m, c.removeAt);
        EXPECT_EQ(ColumnCount(m), 4);
        EXPECT_EQ(Spans(m, 0), c.spans) << c.removeAt;
        EXPECT_EQ(m->defaultCell->RefCount(), defaults - (c.removeAt == 0 ? 1 : 0));
        EXPECT_TRUE(SpansWhole(m));
    }
    MatrixData* m = Make(1, 2);
    // Removal needs an existing column, so 2, which an insertion would accept as the end, is
    // refused here.
    RemoveColumn(m, 2);
    RemoveColumn(m, -1);
    EXPECT_EQ(ColumnCount(m), 2);
}

// Mixes the edits at random and checks after each one that spans are whole and that the default
// cell has one reference per slot plus the data set's own.
TEST_F(MatrixTest, RandomEditsKeepSpansWholeAndDefaultReferencesCounted) {
    MatrixData* m = Make(6, 8);
    // A fixed seed lets a failing step be reached again by running the same build.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t below) {
        // The low bits of such a generator repeat after short cycles, so the lowest eight are
        // dropped before the remainder is taken.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % below);
    };
    for (int step = 0; step < 2000; ++step) {
        CRow* row = RowAt(m, next(6));
        const int32_t columns = ColumnCount(m);
        // Positions go up to 13 while the data set starts with 8 columns, so cells past the last
        // column take part too. Insertion draws from columns + 1 values to include appending, and
        // the guard on removal keeps at least two columns, so next is never given 0.
        switch (next(6)) {
            case 0: SetColSpan(m, row, next(12), 1 + next(5)); break;
            case 1: InsertColumn(m, next(columns + 1), nullptr); break;
            case 2: if (columns > 2) RemoveColumn(m, next(columns)); break;
            case 3: WritableCell(m, next(14), row); break;
            case 4: RecreateCell(m, next(14), row, next(6)); break;
            default: ColumnAt(m, next(columns))->cellFactoryID = next(6); break;
        }
        ASSERT_TRUE(SpansWhole(m)) << "step " << step;
        ASSERT_EQ(m->defaultCell->RefCount(), 1 + DefaultSlots(m)) << "step " << step;
    }
}

TEST_F(MatrixTest, DefaultRowHeightMovesOnlyRowsStillAtTheOldOne) {
    MatrixData* m = Make(3, 1);
    // NewMatrix set a default of 18, so a row at 30 counts as sized by hand and must be left
    // alone.
    RowAt(m, 1)->height = 30;
    SetDefaultRowHeight(m, 22);
    EXPECT_EQ(RowAt(m, 0)->height, 22);
    EXPECT_EQ(RowAt(m, 1)->height, 30);
    EXPECT_EQ(m->defaultRowHeight, 22);
    CRow* row = NewTextRow(m, HostString("t").get());
    EXPECT_EQ(row->height, 22);
    EXPECT_EQ(row->cells.Count(), 1);
    EXPECT_EQ(gridtest::Text(CellInRow(m, 0, row)->text), "t");
    EXPECT_EQ(CellInRow(m, 0, row)->FactoryType(), 0);
    // The row was never put into a data set, so the test holds its reference and has to give it
    // back before TearDown counts objects.
    row->Release();
}

TEST_F(MatrixTest, SpanWidthAddsTheColumnsThatExist) {
    MatrixData* m = Make(1, 4);
    ColumnAt(m, 1)->width = 10;
    ColumnAt(m, 2)->width = 20;
    ColumnAt(m, 3)->width = 40;
    SetColSpan(m, RowAt(m, 0), 1, 3);
    int32_t span = 0;
    // Column 2 counted from 1 is the owner's: 10 + 20 + 40. Starting at column 3 the same span of
    // 3 reaches a fifth column that does not exist, leaving 20 + 40.
    EXPECT_EQ(SpanWidth(m, CellAt(m, 1, 0), 2, &span), 70);
    EXPECT_EQ(span, 3);
    EXPECT_EQ(SpanWidth(m, CellAt(m, 1, 0), 3, &span), 60) << "columns past the last do not count";
    // The span output may be null. Column 0 is no column and gives width 0.
    EXPECT_EQ(SpanWidth(m, m->defaultCell, 1, nullptr), 80);
    EXPECT_EQ(SpanWidth(m, m->defaultCell, 0, nullptr), 0);
}

TEST_F(MatrixTest, TheFunctionTableReachesTheDataSet) {
    CStyle* header = NewStyle("Arial", 9, 0);
    CStyle* normal = NewStyle("Arial", 9, 0);
    // With true the data set takes its own references, so the test still releases both styles.
    // NewMatrix passes false and hands its references over instead.
    MatrixData* m = MatrixFunctions.createMatrix(normal, header, true);
    normal->Release();
    header->Release();
    // Reading the styles after releasing them works because the data set still holds them.
    EXPECT_EQ(header->RefCount(), 1);
    EXPECT_EQ(normal->RefCount(), 2);  // the data set's and its default cell's
    MatrixFunctions.setRowCount(m, 4);
    MatrixFunctions.setColumnCount(m, 2, 50);
    MatrixFunctions.insertColumn(m, 0, HostString("first").get());
    EXPECT_EQ(RowCount(m), 4);
    EXPECT_EQ(ColumnCount(m), 3);
    EXPECT_EQ(gridtest::Text(ColumnAt(m, 0)->header->text), "first");
    // The first release only undoes this extra reference; the second frees the data set, which the
    // fixture does not know about.
    RetainMatrix(m);
    MatrixFunctions.releaseMatrix(m);
    EXPECT_EQ(m->refCount, 1);
    MatrixFunctions.releaseMatrix(m);
}

// Checks that grid objects, host strings and host objects all return to their starting numbers
// after a mixture of edits, with rows held by two data sets at once.
TEST_F(MatrixTest, AnyModelReleasesEverything) {
    rt::Host& host = rt::Host::get();
    const size_t strings = host.liveStrings();
    const size_t objects = host.liveObjects();
    const size_t gridObjects = LiveGridObjects();
    MatrixData* m = NewMatrix(20, 6);
    MatrixData* other = NewMatrix(2, 2);
    REALpicture picture = newPicture(3, 3, 32);
    for (int32_t r = 1; r <= 20; ++r) {
        // The step of 1 to 3 leaves gaps filled by the default cell, and columns 7 and 8 lie past
        // the six that exist.
        for (int32_t c = 1; c <= 8; c += 1 + r % 3) {
            content::SetCellText(m, c, r, HostString("r" + std::to_string(r)).get());
        }
        SetColSpan(m, RowAt(m, r - 1), r % 4, 1 + r % 3);
        // Position 6 is past the last column as well. The factory runs through 1 to 5.
        CCell* recreated = RecreateCell(m, 6, RowAt(m, r - 1), 1 + r % 5);
        if (recreated->IsExtended()) {
            auto* held = new CPicture(picture);
            static_cast<CExtendedCell*>(recreated)->SetPicture(held);
            // Gives up the loop's own reference, leaving the picture to the cell.
            held->Release();
        }
    }
    REALUnlockObject(picture);
    InsertColumn(m, 2, HostString("x").get());
    RemoveColumn(m, 1);
    InsertColumn(m, 0, nullptr);
    RemoveColumn(m, 4);
    EXPECT_TRUE(SpansWhole(m));
    // Copied into a std::string so it can still be compared once m has been released.
    const std::string sharedText = gridtest::Text(CellAt(m, 1, 3)->text);
    content::InsertRow(other, 1, RowAt(m, 3));  // one row in two data sets
    content::AppendRow(other, RowAt(m, 4));
    content::RemoveRows(m, 3, 5);
    content::SwapRows(m, 1, 2);
    content::AppendRow(m, HostString("appended").get());
    SetRowCount(m, 40);
    SetColumnCount(m, 2, 30);
    ReleaseMatrix(m);
    EXPECT_GT(LiveGridObjects(), gridObjects) << "the shared rows live on in the other data set";
    // Row 3 of m went in as the first row of the other data set, and its cells must still be
    // readable after m is gone.
    EXPECT_EQ(gridtest::Text(CellAt(other, 1, 0)->text), sharedText);
    ReleaseMatrix(other);
    EXPECT_EQ(LiveGridObjects(), gridObjects);
    EXPECT_EQ(host.liveStrings(), strings);
    EXPECT_EQ(host.liveObjects(), objects);
}

}  // namespace
