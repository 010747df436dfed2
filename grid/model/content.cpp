// Host-numbered row and cell operations over a data set: checks first, then the model's work.
#include "grid/model/content.h"

#include "host/host_routines.h"

namespace tabulon::content {

bool ValidRow(const MatrixData* m, int32_t y) { return y >= 1 && y <= RowCount(m); }

// Unlike Column, this sets no upper limit on x, so a position to the right of the last column
// passes.
bool ValidCellPosition(const MatrixData* m, int32_t x, int32_t y) { return x >= 1 && ValidRow(m, y); }

REALstring CellText(const MatrixData* m, int32_t x, int32_t y) {
    if (!ValidCellPosition(m, x, y)) {
        return nullptr;
    }
    REALstring text = CellAt(m, x - 1, y - 1)->text;
    if (text != nullptr) {
        // The caller's own lock keeps the string alive even if the cell's text is replaced
        // afterwards; the caller must unlock it.
        REALLockString(text);
    }
    return text;
}

bool SetCellText(MatrixData* m, int32_t x, int32_t y, REALstring value) {
    if (!ValidCellPosition(m, x, y)) {
        return false;
    }
    // The qualified name selects the model's 0-based function, which takes a row: host position
    // (3, 5) becomes column index 2 in the row at index 4. Writing through it leaves the shared
    // default cell unchanged.
    tabulon::WritableCell(m, x - 1, RowAt(m, y - 1))->SetText(value);
    return true;
}

CCell* Cell(const MatrixData* m, int32_t x, int32_t y) {
    return ValidCellPosition(m, x, y) ? CellAt(m, x - 1, y - 1) : nullptr;
}

CCell* WritableCell(MatrixData* m, int32_t x, int32_t y) {
    return ValidCellPosition(m, x, y) ? tabulon::WritableCell(m, x - 1, RowAt(m, y - 1)) : nullptr;
}

CRow* Row(const MatrixData* m, int32_t y) { return ValidRow(m, y) ? RowAt(m, y - 1) : nullptr; }

CColumn* Column(const MatrixData* m, int32_t x) {
    return x >= 1 && x <= ColumnCount(m) ? ColumnAt(m, x - 1) : nullptr;
}

bool InsertRow(MatrixData* m, int32_t where, REALstring text) {
    // One past the last row is allowed and appends: with 5 rows, `where` 6 inserts at index 5.
    if (where < 1 || where > RowCount(m) + 1) {
        return false;
    }
    // The new row is stored without a Retain, unlike a row passed in by the caller, which gets one
    // in the overload below.
    m->rows.InsertAt(where - 1, NewTextRow(m, text));
    return true;
}

bool InsertRow(MatrixData* m, int32_t where, CRow* row) {
    if (row == nullptr || where < 1 || where > RowCount(m) + 1) {
        return false;
    }
    // Retained only after the checks, so a refused row keeps its count unchanged.
    row->Retain();
    m->rows.InsertAt(where - 1, row);
    return true;
}

void AppendRow(MatrixData* m, REALstring text) { m->rows.Append(NewTextRow(m, text)); }

// A null row is ignored, and the caller gets no sign of it.
void AppendRow(MatrixData* m, CRow* row) {
    if (row != nullptr) {
        row->Retain();
        m->rows.Append(row);
    }
}

bool RemoveRow(MatrixData* m, int32_t where) { return RemoveRows(m, where, 1); }

// Only the first row is checked against the row count; a `count` reaching past the end is handed
// to RemoveRange as it is.
bool RemoveRows(MatrixData* m, int32_t where, int32_t count) {
    if (!ValidRow(m, where) || count < 1) {
        return false;
    }
    m->rows.RemoveRange(where - 1, count);
    return true;
}

// Both numbers are checked before anything moves, so a refusal leaves the order untouched. Equal
// numbers are accepted.
bool SwapRows(MatrixData* m, int32_t a, int32_t b) {
    if (!ValidRow(m, a) || !ValidRow(m, b)) {
        return false;
    }
    m->rows.Swap(a - 1, b - 1);
    return true;
}

int32_t RowHeight(const MatrixData* m, int32_t y) { return ValidRow(m, y) ? RowAt(m, y - 1)->height : 0; }

HeightChange SetRowHeight(MatrixData* m, int32_t y, int32_t value) {
    // A height the 16-bit field cannot hold is refused rather than stored wrapped.
    if (!ValidRow(m, y) || value < 0 || value > INT16_MAX) {
        return HeightChange::Refused;
    }
    // `tallestRow` only rises here. If it is 40, setting a row to 60 raises it and returns
    // TallestGrew; setting that row back to 20 returns Stored and leaves it at 60.
    const bool grew = value > m->tallestRow;
    if (grew) {
        m->tallestRow = value;
    }
    RowAt(m, y - 1)->height = static_cast<int16_t>(value);
    return grew ? HeightChange::TallestGrew : HeightChange::Stored;
}

// Numbers below 1 are ignored silently. The upper end is not checked here; `where` goes to
// InsertColumn as a 0-based index.
void InsertCol(MatrixData* m, int32_t where, REALstring label) {
    if (where >= 1) {
        InsertColumn(m, where - 1, label);
    }
}

void RemoveCol(MatrixData* m, int32_t where) {
    if (where >= 1) {
        RemoveColumn(m, where - 1);
    }
}

}  // namespace tabulon::content
