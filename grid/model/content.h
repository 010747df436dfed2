// The row and cell operations the control calls on its data set, with host numbers (1-based)
// and their index checks. What they do to the grid's selection and screen is the caller's: each
// says through its result whether the data changed, and the grid view redraws on that.
#pragma once

#include <cstdint>

#include "grid/model/matrix.h"

namespace tabulon::content {

// Positions accepted by the cell operations: x >= 1, 1 <= y <= row count.
bool ValidCellPosition(const MatrixData* m, int32_t x, int32_t y);
bool ValidRow(const MatrixData* m, int32_t y);

// The text at (x, y) with one host lock for the caller, or null.
REALstring CellText(const MatrixData* m, int32_t x, int32_t y);
// False when refused; otherwise the caller redraws the cell when x is within the columns.
bool SetCellText(MatrixData* m, int32_t x, int32_t y, REALstring value);
// Borrowed cells at the 1-based host position (x, y): the stored one (or the shared default
// cell), or a cell of its own (the 0-based form of the latter is matrix.h's WritableCell).
CCell* Cell(const MatrixData* m, int32_t x, int32_t y);
CCell* WritableCell(MatrixData* m, int32_t x, int32_t y);
// Borrowed row and column, null out of range.
CRow* Row(const MatrixData* m, int32_t y);
CColumn* Column(const MatrixData* m, int32_t x);

// 1 <= where <= row count + 1. The row form takes a reference of its own to `row`. True when
// inserted: the caller moves a selected row at or below `where` down by one and redraws.
bool InsertRow(MatrixData* m, int32_t where, REALstring text);
bool InsertRow(MatrixData* m, int32_t where, CRow* row);
void AppendRow(MatrixData* m, REALstring text);
void AppendRow(MatrixData* m, CRow* row);
// 1 <= where <= row count, count >= 1 (cut at the end). True when rows went.
bool RemoveRow(MatrixData* m, int32_t where);
bool RemoveRows(MatrixData* m, int32_t where, int32_t count);
bool SwapRows(MatrixData* m, int32_t a, int32_t b);

int32_t RowHeight(const MatrixData* m, int32_t y);
enum class HeightChange { Refused, Stored, TallestGrew };
// Refused unless 0 <= value <= 32767. TallestGrew: the caller resizes its off-screen surface to the new `tallestRow`.
HeightChange SetRowHeight(MatrixData* m, int32_t y, int32_t value);

void InsertCol(MatrixData* m, int32_t where, REALstring label);
void RemoveCol(MatrixData* m, int32_t where);

}  // namespace tabulon::content
