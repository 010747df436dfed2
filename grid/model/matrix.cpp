// The data set's lists and their bookkeeping: creation and release, row and column counts,
// column inserts and removals that keep spans whole, writable and recreated cells, the span
// setter, and the function table other plug-ins call.
#include "grid/model/matrix.h"

#include <cstdlib>

#include "host/host_routines.h"

namespace tabulon {

namespace {

// Copying from the default cell gives a new cell the data set's defaults; the returned cell's
// single reference belongs to whoever stores it in a row.
CCell* MakeCell(MatrixData* m) { return new CCell(FromTemplate{}, *m->defaultCell); }
CCell* MakeExtendedCell(MatrixData* m) { return new CExtendedCell(FromTemplate{}, *m->defaultCell); }
// The one factory that ignores the data set: a progress cell starts from its own constructor, not
// from the default cell.
CCell* MakeProgressCell(MatrixData*) { return new CProgressCell(); }
CCell* MakeCheckBoxCell(MatrixData* m) { return new CCheckBoxCell(FromTemplate{}, *m->defaultCell); }
CCell* MakeDisclosureCell(MatrixData* m) { return new CDisclosureCell(FromTemplate{}, *m->defaultCell); }

CCell* SlotCell(const CRow* row, int32_t col) { return static_cast<CCell*>(*row->cells.At(col)); }

// Missing positions up to `col` refer to the default cell, one reference each.
void FillToColumn(MatrixData* m, CRow* row, int32_t col) {
    // SetCount stores the pointer without retaining it, so the references are added first. With 2
    // stored cells and `col` 5, slots 2 to 5 are new: 4 references, then a count of 6.
    const int32_t count = row->cells.Count();
    if (col < count) {
        return;
    }
    m->defaultCell->RetainMany(col + 1 - count);
    row->cells.SetCount(col + 1, m->defaultCell);
}

// The nearest position left of `col` whose cell owns a span (non-zero colSpan), or -1.
int32_t SpanOwnerLeftOf(const CRow* row, int32_t col) {
    // Covered cells hold colSpan 0, so walking left past the zeros ends at the owner. The bound
    // check lets `col` lie beyond the stored cells.
    for (int32_t c = col - 1; c >= 0; --c) {
        if (c < row->cells.Count() && SlotCell(row, c)->colSpan != 0) {
            return c;
        }
    }
    return -1;
}

// Sets a stored cell's span unless the position refers to the shared default cell.
void SetSpanAt(MatrixData* m, CRow* row, int32_t col, uint8_t span) {
    // Writing to the shared default cell would change the span of every position that refers to
    // it.
    if (col < row->cells.Count() && SlotCell(row, col) != m->defaultCell) {
        SlotCell(row, col)->colSpan = span;
    }
}

void InsertIntoRow(MatrixData* m, CRow* row, int32_t index) {
    if (index >= row->cells.Count()) {
        return;
    }
    // Only a covered cell at `index` means the new column lands inside a span. If an owner or an
    // ordinary cell is there, it moves right whole and a default reference fills the gap.
    const int32_t owner = SlotCell(row, index)->colSpan == 0 ? SpanOwnerLeftOf(row, index) : -1;
    if (owner < 0) {
        m->defaultCell->Retain();
        row->cells.InsertAt(index, m->defaultCell);
        return;
    }
    // The new position needs a cell of its own to carry the 0 mark. With an owner at 1 spanning 3,
    // an insert at 2 gives a span of 4 over positions 1 to 4.
    CCell* covered = MakeCell(m);
    covered->colSpan = 0;
    row->cells.InsertAt(index, covered);
    CCell* ownerCell = SlotCell(row, owner);
    if (ownerCell->colSpan < kMaxColSpan) {
        ++ownerCell->colSpan;
    } else {
        // A span already at its widest cannot grow: the cell pushed past its end stands alone.
        SetSpanAt(m, row, owner + kMaxColSpan, 1);
    }
}

void RemoveFromRow(MatrixData* m, CRow* row, int32_t index) {
    if (index >= row->cells.Count()) {
        return;
    }
    // Removing a covered cell narrows its owner by one. Removing an owner frees the cells it
    // covered: with a span of 3 at 2, positions 3 and 4 get span 1, then move to 2 and 3. This
    // happens before RemoveRange, while the old positions still hold.
    const int32_t span = SlotCell(row, index)->colSpan;
    if (span == 0) {
        const int32_t owner = SpanOwnerLeftOf(row, index);
        if (owner >= 0 && SlotCell(row, owner) != m->defaultCell) {
            --SlotCell(row, owner)->colSpan;
        }
    } else {
        for (int32_t c = index + 1; c < index + span; ++c) {
            SetSpanAt(m, row, c, 1);
        }
    }
    row->cells.RemoveRange(index, 1);
}

}  // namespace

// The index is the factory number found in a column's cellFactoryID, so the order must stay.
// Numbers 3 and 4 both make check box cells.
const CellFactory kCellFactories[6] = {MakeCell,         MakeExtendedCell, MakeProgressCell,
                                       MakeCheckBoxCell, MakeCheckBoxCell, MakeDisclosureCell};

// The column owns the header cell's first reference and gives it back in its destructor.
CColumn::CColumn(REALstring label, CStyle* headerStyle) : header(new CCell(label, headerStyle)) {
    header->alignment = DT_CENTER;
}

CColumn::~CColumn() { header->Release(); }

// Pairs with operator new, which takes its storage from malloc through AllocateOrDie.
void MatrixData::operator delete(void* block) noexcept { std::free(block); }

MatrixData::MatrixData(CStyle* defaultCellStyle, CStyle* headerCellStyle)
    : defaultCell(new CCell(nullptr, defaultCellStyle)),
      defaultStyle(defaultCellStyle),
      headerStyle(headerCellStyle),
      cellFactories(kCellFactories) {
    // The record is not a TabObject, so it enters itself in the live count; its two lists do so
    // through their base class.
    CountGridObject(1);
}

MatrixData::~MatrixData() {
    // Emptying the rows gives back the default cell references their slots hold; the record's own
    // reference goes afterwards.
    rows.SetCount(0, nullptr);
    columns.SetCount(0, nullptr);
    defaultCell->Release();
    if (defaultStyle != nullptr) {
        defaultStyle->Release();
    }
    if (headerStyle != nullptr) {
        headerStyle->Release();
    }
    CountGridObject(-1);
}

MatrixData* CreateMatrix(CStyle* defaultStyle, CStyle* headerStyle, bool retainStyles) {
    // The destructor releases one reference per non-null style, so the record must own one.
    // Retaining here leaves the caller's own reference intact.
    if (retainStyles) {
        if (defaultStyle != nullptr) {
            defaultStyle->Retain();
        }
        if (headerStyle != nullptr) {
            headerStyle->Retain();
        }
    }
    return new MatrixData(defaultStyle, headerStyle);
}

void RetainMatrix(MatrixData* m) { ++m->refCount; }

void ReleaseMatrix(MatrixData* m) {
    if (--m->refCount < 1) {
        delete m;
    }
}

void SetRowCount(MatrixData* m, int32_t n) {
    const int32_t old = m->rows.Count();
    if (n < 0 || n == old) {
        return;
    }
    // Shrinking releases the dropped rows here and the loop below does not run. Growing leaves
    // null slots, which the loop must fill because the other functions use rows without a null
    // check: from 3 to 5, it creates rows 3 and 4.
    m->rows.SetCount(n, nullptr);
    for (int32_t i = old; i < n; ++i) {
        *m->rows.At(i) = new CRow(m->defaultRowHeight);
    }
}

// Only the column list changes; cells already stored in the rows stay as they are, whether columns
// are added or dropped.
void SetColumnCount(MatrixData* m, int32_t n, int32_t width) {
    const int32_t old = m->columns.Count();
    if (n < 0 || n == old) {
        return;
    }
    m->columns.SetCount(n, nullptr);
    for (int32_t i = old; i < n; ++i) {
        REALstring caption = StringStr(i);
        CColumn* column = new CColumn(caption, m->headerStyle);
        // The header holds its own lock on the caption, so the one from StringStr is given back.
        if (caption != nullptr) {
            REALUnlockString(caption);
        }
        column->width = static_cast<int16_t>(width);
        *m->columns.At(i) = column;
    }
}

void InsertColumn(MatrixData* m, int32_t index, REALstring label) {
    if (index < 0 || index > m->columns.Count()) {
        return;
    }
    m->columns.InsertAt(index, new CColumn(label, m->headerStyle));
    // The count already includes the new column, so this is true when it was appended: index 4 of
    // 4 columns gives a count of 5. No column has moved, so the rows need no change.
    if (index == m->columns.Count() - 1) {
        return;
    }
    for (int32_t r = 0; r < m->rows.Count(); ++r) {
        InsertIntoRow(m, RowAt(m, r), index);
    }
}

void RemoveColumn(MatrixData* m, int32_t index) {
    if (index < 0 || index >= m->columns.Count()) {
        return;
    }
    for (int32_t r = 0; r < m->rows.Count(); ++r) {
        RemoveFromRow(m, RowAt(m, r), index);
    }
    m->columns.RemoveRange(index, 1);
}

int32_t ColumnCount(const MatrixData* m) { return m->columns.Count(); }
int32_t RowCount(const MatrixData* m) { return m->rows.Count(); }
CColumn* ColumnAt(const MatrixData* m, int32_t col) { return static_cast<CColumn*>(*m->columns.At(col)); }
CRow* RowAt(const MatrixData* m, int32_t row) { return static_cast<CRow*>(*m->rows.At(row)); }

// The result may be the shared default cell, so use this for reading; a cell to be changed comes
// from WritableCell.
CCell* CellInRow(const MatrixData* m, int32_t col, const CRow* row) {
    return col >= 0 && col < row->cells.Count() ? SlotCell(row, col) : m->defaultCell;
}

// Only the column is range-checked; `rowIndex` must already be below RowCount.
CCell* CellAt(const MatrixData* m, int32_t col, int32_t rowIndex) { return CellInRow(m, col, RowAt(m, rowIndex)); }

CCell* WritableCell(MatrixData* m, int32_t col, CRow* row) {
    if (col < 0) {
        return nullptr;
    }
    FillToColumn(m, row, col);
    CCell* cell = SlotCell(row, col);
    if (cell == m->defaultCell) {
        // The factory number is a plain column field, so it is checked before it indexes the
        // table; an unknown number falls back to 0.
        int32_t factory = col < m->columns.Count() ? ColumnAt(m, col)->cellFactoryID : 0;
        if (factory < 0 || factory >= kCellFactoryCount) {
            factory = 0;
        }
        cell = m->cellFactories[factory](m);
        *row->cells.At(col) = cell;
        // The slot no longer refers to the default cell, so its reference goes back. The record's
        // own reference keeps that cell alive.
        m->defaultCell->Release();
    }
    return cell;
}

CCell* RecreateCell(MatrixData* m, int32_t col, CRow* row, int32_t factory) {
    if (col < 0 || factory < 0 || factory >= kCellFactoryCount) {
        return nullptr;
    }
    FillToColumn(m, row, col);
    CCell* old = SlotCell(row, col);
    CCell* cell = m->cellFactories[factory](m);
    // The new cell keeps the position's part in a span, so no covered cell loses its owner.
    cell->colSpan = old->colSpan;
    *row->cells.At(col) = cell;
    // Released only after its span was read, as this may destroy the cell. If the position held
    // the default cell, just the slot's reference is given back.
    old->Release();
    return cell;
}

void SetDefaultRowHeight(MatrixData* m, int32_t height) {
    const int16_t h = static_cast<int16_t>(height);
    // Only rows still at the old default follow the change: with a default of 20, setting 25 turns
    // rows of 20 and 30 into 25 and 30. The default itself must therefore be updated after the
    // loop.
    for (int32_t r = 0; r < m->rows.Count(); ++r) {
        CRow* row = RowAt(m, r);
        if (row->height == m->defaultRowHeight) {
            row->height = h;
        }
    }
    m->defaultRowHeight = h;
}

CRow* NewTextRow(MatrixData* m, REALstring text) {
    CRow* row = new CRow(m->defaultRowHeight);
    CCell* cell = MakeCell(m);
    cell->SetText(text);
    // The row takes over the cell's first reference. The row itself is not added to the data set's
    // list.
    row->cells.Append(cell);
    return row;
}

int32_t SpanWidth(const MatrixData* m, const CCell* cell, int32_t col, int32_t* span) {
    const int32_t s = cell->colSpan;
    if (span != nullptr) {
        *span = s;
    }
    int32_t width = 0;
    // `col` is 1-based and the list 0-based: column 3 with a span of 2 adds the widths at indexes
    // 2 and 3. The 64-bit counter keeps the end from overflowing for a large `col`, and a covered
    // cell, span 0, gives width 0.
    for (int64_t c = int64_t{col} - 1; c < int64_t{col} - 1 + s; ++c) {
        if (c >= 0 && c < m->columns.Count()) {
            width += ColumnAt(m, static_cast<int32_t>(c))->width;
        }
    }
    return width;
}

bool SetColSpan(MatrixData* m, CRow* row, int32_t col, int32_t count) {
    // The last test keeps `col + count` within 32 bits for the loops below.
    if (col < 0 || count < 1 || count > kMaxColSpan || col > INT32_MAX - kMaxColSpan) {
        return false;
    }
    // This pointer stays valid while later WritableCell calls lengthen the row: only the slot
    // array may move, not the cells.
    CCell* cell = WritableCell(m, col, row);
    const int32_t s = cell->colSpan;
    if (s == 0) {
        return false;
    }
    if (count < s) {
        // Cells past the new end become ordinary again: cutting a span of 4 at 2 down to 2 frees
        // positions 4 and 5, while 3 stays covered.
        for (int32_t c = col + count; c < col + s; ++c) {
            WritableCell(m, c, row)->colSpan = 1;
        }
    } else {
        // Each newly covered position needs its own cell to hold the 0. Growing a span of 1 at 0
        // to 3 marks positions 1 and 2; if 2 owned a span of 3, the next loop frees 3 and 4.
        for (int32_t c = col + s; c < col + count; ++c) {
            WritableCell(m, c, row)->colSpan = 0;
        }
        // Covered cells right after the new end belonged to a span now swallowed: they stand alone.
        for (int32_t c = col + count; c < row->cells.Count() && SlotCell(row, c)->colSpan == 0; ++c) {
            SetSpanAt(m, row, c, 1);
        }
    }
    cell->colSpan = static_cast<uint8_t>(count);
    return true;
}

const MatrixFunctionTable MatrixFunctions = {CreateMatrix, ReleaseMatrix, SetRowCount, SetColumnCount,
                                             InsertColumn};

}  // namespace tabulon
