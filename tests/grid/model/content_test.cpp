// The host-numbered row and cell operations: their index checks (refused, not obeyed), text
// with its lock for the caller, row inserts, appends, removals and swaps, heights, columns.
#include <string>

#include "grid/model/content.h"
#include "host/host_routines.h"
#include "runtime/runtime.h"
#include "tests/grid/model/model_tests.h"

namespace {

using namespace tabulon;
using gridtest::HostString;

// Exercises the operations that take the host's row and column numbers, which start at 1, and
// checks their effect through the matrix functions, which count from 0. Each test starts with
// three rows and two columns, the rows labelled 1 to 3 in `itemData` so that moves can be
// followed. A bad number must be refused with false, null or an unchanged matrix, never adjusted.
// Text and rows are shared by reference, so several tests also check who holds a lock or a count
// after each call.
class ContentTest : public gridtest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        m = NewMatrix(3, 2);
        for (int32_t y = 1; y <= 3; ++y) {
            RowAt(m, y - 1)->itemData = y;  // rows known by number
        }
    }
    void TearDown() override {
        ReleaseMatrix(m);
        ModelTest::TearDown();
    }
    // Joins the labels without a separator, so they must stay single digits. A newly inserted row
    // has `itemData` 0 and shows as "0".
    std::string Order() const {
        std::string order;
        for (int32_t r = 0; r < RowCount(m); ++r) {
            order += std::to_string(RowAt(m, r)->itemData);
        }
        return order;
    }
    MatrixData* m = nullptr;
};

TEST_F(ContentTest, CellPositionsAreChecked) {
    // Rows must lie in 1 to 3, but a column number has only a lower limit: 9 and even INT32_MAX
    // are accepted in a matrix of two columns.
    const struct {
        int32_t x, y;
        bool valid;
    } cases[] = {{1, 1, true}, {2, 3, true}, {9, 3, true}, {0, 1, false}, {1, 0, false}, {1, 4, false},
                 {INT32_MIN, 1, false}, {1, INT32_MAX, false}, {INT32_MAX, 1, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(content::ValidCellPosition(m, c.x, c.y), c.valid) << c.x << "," << c.y;
        // A valid position yields a cell even though none is stored there, so callers need to test
        // for null only after a bad number. Its text is null in both cases.
        EXPECT_EQ(content::Cell(m, c.x, c.y) != nullptr, c.valid);
        EXPECT_EQ(content::CellText(m, c.x, c.y), nullptr);
    }
    EXPECT_FALSE(content::SetCellText(m, 0, 1, HostString("no").get()));
    EXPECT_FALSE(content::SetCellText(m, 1, 4, HostString("no").get()));
    EXPECT_EQ(content::WritableCell(m, 1, 0), nullptr);
    // Neither the lookups nor the refused writes may leave a cell behind in the first row.
    EXPECT_EQ(RowAt(m, 0)->cells.Count(), 0);
}

TEST_F(ContentTest, CellTextGivesTheCallerALock) {
    rt::Host& host = rt::Host::get();
    const size_t strings = host.liveStrings();
    // The temporary `HostString` ends with this statement; the text survives because the cell
    // takes its own lock.
    EXPECT_TRUE(content::SetCellText(m, 2, 1, HostString("abc").get()));
    EXPECT_TRUE(content::SetCellText(m, 5, 1, HostString("far").get()));  // beyond the columns: stored
    REALstring text = content::CellText(m, 2, 1);
    EXPECT_EQ(gridtest::Text(text), "abc");
    // `CellText` returned a locked string, so the caller has to unlock it. Reading `text` straight
    // from the cell, as below, takes no lock.
    REALUnlockString(text);
    EXPECT_EQ(gridtest::Text(content::Cell(m, 5, 1)->text), "far");
    EXPECT_EQ(content::CellText(m, 1, 1), nullptr) << "no text";
    CCell* written = content::WritableCell(m, 1, 2);
    // Writing to the matrix's default cell would reach beyond this position, so a cell of its own
    // must be made, and `Cell` must find that one afterwards.
    EXPECT_NE(written, m->defaultCell);
    EXPECT_EQ(content::Cell(m, 1, 2), written);
    // The two strings are "abc" and "far"; the copy read back has been unlocked.
    EXPECT_EQ(host.liveStrings(), strings + 2);
}

TEST_F(ContentTest, RowsAndColumnsByNumber) {
    EXPECT_EQ(content::Row(m, 0), nullptr);
    EXPECT_EQ(content::Row(m, 4), nullptr);
    EXPECT_EQ(content::Row(m, 3)->itemData, 3);
    EXPECT_EQ(content::Column(m, 0), nullptr);
    EXPECT_EQ(content::Column(m, 3), nullptr);
    // Host column 2 is index 1.
    EXPECT_EQ(content::Column(m, 2), ColumnAt(m, 1));
}

TEST_F(ContentTest, InsertAppendRemoveAndSwapRows) {
    struct Case {
        const char* what;
        bool (*op)(MatrixData*);
        bool done;
        const char* order;
    };
    // Inserting is allowed from 1 to the row count plus one, here 4. A removal that runs past the
    // end is cut short: 9 rows from row 2 takes rows 2 and 3. A count of zero or less, or a bad
    // start, changes nothing and answers false. The typed null `REALstring{}` picks the text
    // overload, as `InsertRow` also accepts a row.
    const Case cases[] = {
        {"insert at 1", [](MatrixData* d) { return content::InsertRow(d, 1, REALstring{}); }, true, "0123"},
        {"insert at end", [](MatrixData* d) { return content::InsertRow(d, 4, REALstring{}); }, true, "1230"},
        {"insert past end", [](MatrixData* d) { return content::InsertRow(d, 5, REALstring{}); }, false, "123"},
        {"insert at 0", [](MatrixData* d) { return content::InsertRow(d, 0, REALstring{}); }, false, "123"},
        {"remove 2", [](MatrixData* d) { return content::RemoveRow(d, 2); }, true, "13"},
        {"remove 0", [](MatrixData* d) { return content::RemoveRow(d, 0); }, false, "123"},
        {"remove 4", [](MatrixData* d) { return content::RemoveRow(d, 4); }, false, "123"},
        {"remove 2 of 2", [](MatrixData* d) { return content::RemoveRows(d, 2, 2); }, true, "1"},
        {"remove 9 from 2", [](MatrixData* d) { return content::RemoveRows(d, 2, 9); }, true, "1"},
        {"remove 0 rows", [](MatrixData* d) { return content::RemoveRows(d, 2, 0); }, false, "123"},
        {"remove -1 rows", [](MatrixData* d) { return content::RemoveRows(d, 2, -1); }, false, "123"},
        {"swap 1 3", [](MatrixData* d) { return content::SwapRows(d, 1, 3); }, true, "321"},
        {"swap 1 4", [](MatrixData* d) { return content::SwapRows(d, 1, 4); }, false, "123"},
        {"swap 0 1", [](MatrixData* d) { return content::SwapRows(d, 0, 1); }, false, "123"},
    };
    for (const Case& c : cases) {
        // Going through zero rows discards whatever the last case left, so each starts again from
        // "123".
        SetRowCount(m, 0);
        SetRowCount(m, 3);
        for (int32_t y = 1; y <= 3; ++y) {
            RowAt(m, y - 1)->itemData = y;
        }
        EXPECT_EQ(c.op(m), c.done) << c.what;
        EXPECT_EQ(Order(), c.order) << c.what;
    }
}

TEST_F(ContentTest, TextRowsAndSharedRows) {
    content::AppendRow(m, HostString("last").get());
    EXPECT_TRUE(content::InsertRow(m, 1, HostString("first").get()));
    EXPECT_EQ(RowCount(m), 5);
    EXPECT_EQ(gridtest::Text(CellAt(m, 0, 0)->text), "first");
    EXPECT_EQ(gridtest::Text(CellAt(m, 0, 4)->text), "last");
    // Index 1 is the former first row, pushed down by the row inserted before it.
    CRow* row = RowAt(m, 1);
    content::AppendRow(m, row);  // the same row twice: one reference per slot
    EXPECT_EQ(row->RefCount(), 2);
    // A refused insert must not keep a reference, or the row would never be freed.
    EXPECT_FALSE(content::InsertRow(m, 9, row));
    EXPECT_EQ(row->RefCount(), 2);
    // There are six rows now, with this one at numbers 2 and 6. Removing number 2 leaves the last
    // slot's reference, which keeps `row` valid, and moves that slot to number 5.
    content::RemoveRow(m, 2);
    EXPECT_EQ(row->RefCount(), 1);
    EXPECT_EQ(content::Row(m, 5), row);
}

TEST_F(ContentTest, RowHeights) {
    struct Case {
        int32_t y, value;
        content::HeightChange change;
        int32_t height, tallest;
    };
    // The cases build on each other, as the matrix is not reset: the last one still finds row 2 at
    // 10. Heights from 0 to 32767 are stored and anything else is refused, leaving the old height.
    // `TallestGrew` is answered when the new height exceeds `tallestRow`, otherwise `Stored`. A
    // row number out of range reads as height 0.
    const Case cases[] = {
        {1, 20, content::HeightChange::TallestGrew, 20, 20},
        {2, 10, content::HeightChange::Stored, 10, 20},
        {3, 0, content::HeightChange::Stored, 0, 20},
        {3, -1, content::HeightChange::Refused, 0, 20},
        {4, 30, content::HeightChange::Refused, 0, 20},
        {0, 30, content::HeightChange::Refused, 0, 20},
        {1, 32767, content::HeightChange::TallestGrew, 32767, 32767},
        {2, 32768, content::HeightChange::Refused, 10, 32767},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(content::SetRowHeight(m, c.y, c.value), c.change) << c.y << " " << c.value;
        EXPECT_EQ(content::RowHeight(m, c.y), c.height) << c.y;
        EXPECT_EQ(m->tallestRow, c.tallest);
    }
}

TEST_F(ContentTest, ColumnsByNumber) {
    // From two columns, inserting at 1 makes three and at 4, the end plus one, makes four. The
    // limit is then 5, so 6 is refused.
    content::InsertCol(m, 1, HostString("a").get());
    content::InsertCol(m, 4, HostString("b").get());
    content::InsertCol(m, 6, HostString("c").get());  // refused: past the end + 1
    content::InsertCol(m, 0, HostString("d").get());
    // Subtracting 1 from INT32_MIN to get an index would overflow, so such a number has to be
    // turned away too.
    content::InsertCol(m, INT32_MIN, nullptr);
    EXPECT_EQ(ColumnCount(m), 4);
    EXPECT_EQ(gridtest::Text(ColumnAt(m, 0)->header->text), "a");
    EXPECT_EQ(gridtest::Text(ColumnAt(m, 3)->header->text), "b");
    // Takes out "a" again. The three other removals are refused, 4 because only three columns
    // remain, so the first header is once more the original "0".
    content::RemoveCol(m, 1);
    content::RemoveCol(m, 0);
    content::RemoveCol(m, 4);
    content::RemoveCol(m, INT32_MIN);
    EXPECT_EQ(ColumnCount(m), 3);
    EXPECT_EQ(gridtest::Text(ColumnAt(m, 0)->header->text), "0");
}

}  // namespace
