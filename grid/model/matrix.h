// A grid's content: columns, rows with their sparse cell lists, the shared default cell and the
// two default styles, in one counted record that several grids and wrappers may share.
#pragma once

#include <cstdint>

#include "grid/model/cell.h"
#include "grid/model/style.h"
#include "grid/model/tab_object.h"
#include "host/plugin_abi.h"

namespace tabulon {

// Growth steps of the model's lists.
constexpr uint8_t kColumnListStep = 10;
constexpr uint8_t kCellListStep = 10;
constexpr uint8_t kRowListStep = 255;

class CColumn : public TabObject {
public:
    // The header caption: `label` (one lock taken) in the header style, centred.
    CColumn(REALstring label, CStyle* headerStyle);
    ~CColumn() override;

    int16_t width = 25;
    int8_t minWidth = 2;
    int32_t cellFactoryID = 0;
    int32_t alignment = 0;
    CCell* header;
};

class CRow : public TabObject {
public:
    explicit CRow(int16_t rowHeight) : height(rowHeight), cells(kCellListStep) {}

    int16_t height;
    uint8_t visible = 1;
    int32_t itemData = 0;
    TabObjectArray cells;  // index = column number - 1
};

struct MatrixData;
using CellFactory = CCell* (*)(MatrixData* m);

struct MatrixData {
    static void* operator new(size_t bytes) { return AllocateOrDie(bytes); }
    static void operator delete(void* block) noexcept;

    MatrixData(CStyle* defaultCellStyle, CStyle* headerCellStyle);
    ~MatrixData();
    MatrixData(const MatrixData&) = delete;
    MatrixData& operator=(const MatrixData&) = delete;

    int32_t refCount = 1;
    int16_t defaultRowHeight = 0;
    CCell* defaultCell;
    TabObjectArray columns{kColumnListStep};
    TabObjectArray rows{kRowListStep};
    int32_t tallestRow = 0;
    uint8_t sortedBackwards = 0;
    int32_t sortIndicatorColumn = 0;
    CStyle* defaultStyle;
    CStyle* headerStyle;
    const CellFactory* cellFactories;  // six entries, by factory number
};

// The cell factories, each a new cell with one reference, copied from the default cell where
// the kind has a template.
extern const CellFactory kCellFactories[6];
constexpr int32_t kCellFactoryCount = 6;

// The record takes over the callers' style references unless `retainStyles`.
MatrixData* CreateMatrix(CStyle* defaultStyle, CStyle* headerStyle, bool retainStyles);
void RetainMatrix(MatrixData* m);
void ReleaseMatrix(MatrixData* m);

// Counts below 0 are refused. New rows have the default height; new columns `width` and their
// 0-based number as caption.
void SetRowCount(MatrixData* m, int32_t n);
void SetColumnCount(MatrixData* m, int32_t n, int32_t width);
// 0 <= index <= column count; inserts into the rows that store a cell at `index`, growing spans.
void InsertColumn(MatrixData* m, int32_t index, REALstring label);
// 0 <= index < column count; followers of a removed span owner become ordinary cells.
void RemoveColumn(MatrixData* m, int32_t index);

int32_t ColumnCount(const MatrixData* m);
int32_t RowCount(const MatrixData* m);
CColumn* ColumnAt(const MatrixData* m, int32_t col);
CRow* RowAt(const MatrixData* m, int32_t row);

// Column `col` (0-based, not negative) of a row: its own cell or the default cell.
CCell* CellInRow(const MatrixData* m, int32_t col, const CRow* row);
CCell* CellAt(const MatrixData* m, int32_t col, int32_t rowIndex);
// Position `col` (0-based, within `row`) made a cell of its own (by the column's factory, 0
// beyond the last column). content::WritableCell is the 1-based (x, y) form the host reaches.
CCell* WritableCell(MatrixData* m, int32_t col, CRow* row);
// Position `col` gets a new cell of `factory` (0..5) whatever was there; null for other numbers.
CCell* RecreateCell(MatrixData* m, int32_t col, CRow* row, int32_t factory);

void SetDefaultRowHeight(MatrixData* m, int32_t height);
// A row of the default height holding one factory-0 cell with `text`; one reference for the caller.
CRow* NewTextRow(MatrixData* m, REALstring text);
// Widths of the existing columns col .. col + span - 1 (col 1-based); the span through `span`.
int32_t SpanWidth(const MatrixData* m, const CCell* cell, int32_t col, int32_t* span);

// The largest span a cell's 8-bit colSpan holds.
constexpr int32_t kMaxColSpan = 255;
// The span setter: count (1..255) columns from `col` (0-based) of `row`; false when refused
// (count out of range, or the position is covered by another span).
bool SetColSpan(MatrixData* m, CRow* row, int32_t col, int32_t count);

// The table another plug-in reaches through a TabulonMatrix object, in this order.
struct MatrixFunctionTable {
    MatrixData* (*createMatrix)(CStyle* defaultStyle, CStyle* headerStyle, bool retainStyles);
    void (*releaseMatrix)(MatrixData* m);
    void (*setRowCount)(MatrixData* m, int32_t n);
    void (*setColumnCount)(MatrixData* m, int32_t n, int32_t width);
    void (*insertColumn)(MatrixData* m, int32_t index, REALstring label);
};
extern const MatrixFunctionTable MatrixFunctions;

}  // namespace tabulon
