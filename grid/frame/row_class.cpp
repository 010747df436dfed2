// TabulonRow: a wrapper of one row and the data set it belongs to, with the row's cells by
// position, its spans, and the constructor and Recreate that make a new empty row.
#include <iterator>

#include "grid/frame/control.h"
#include "grid/frame/routine.h"
#include "grid/frame/wrappers.h"

namespace tabulon {

namespace {

void Release(RowWrapper* data) {
    Drop(data->row);
    if (data->matrix != nullptr) {
        ReleaseMatrix(data->matrix);
        data->matrix = nullptr;
    }
}

// The wrapper's row and data set when it holds both, else null.
RowWrapper* Held(REALobject instance) {
    RowWrapper* data = RowOf(instance);
    return data->row != nullptr && data->matrix != nullptr ? data : nullptr;
}

void Construct(REALobject instance) {
    RowWrapper* data = RowOf(instance);
    data->row = nullptr;
    data->matrix = nullptr;
}

void Destruct(REALobject instance) { Release(RowOf(instance)); }

// A new empty row of the owner's default height, in the owner's data set. An owner that has no
// data set yet (not opened) leaves the wrapper as it was.
void ConstructForOwner(REALobject instance, REALcontrolInstance owner) {
    MatrixData* matrix = owner != nullptr ? GridOf(owner)->matrix : nullptr;
    if (matrix == nullptr) {
        return;
    }
    RowWrapper* data = RowOf(instance);
    RetainMatrix(matrix);
    Release(data);
    data->matrix = matrix;
    data->row = new CRow(matrix->defaultRowHeight);
}

int32_t GetCellCount(REALobject instance, intptr_t) {
    RowWrapper* data = Held(instance);
    return data != nullptr ? data->row->cells.Count() : 0;
}

int32_t GetItemData(REALobject instance, intptr_t) {
    RowWrapper* data = Held(instance);
    return data != nullptr ? data->row->itemData : 0;
}
void SetItemData(REALobject instance, intptr_t, int32_t value) {
    if (RowWrapper* data = Held(instance)) {
        data->row->itemData = value;
    }
}

bool GetVisible(REALobject instance, intptr_t) {
    RowWrapper* data = Held(instance);
    return data != nullptr && data->row->visible != 0;
}
void SetVisible(REALobject instance, intptr_t, bool value) {
    if (RowWrapper* data = Held(instance)) {
        data->row->visible = value ? 1 : 0;
    }
}

REALobject Cell(REALobject instance, int32_t x) {
    RowWrapper* data = Held(instance);
    return data != nullptr && x >= 1 ? NewCellWrapper(CellInRow(data->matrix, x - 1, data->row)) : nullptr;
}

REALobject WritableCellAt(REALobject instance, int32_t x) {
    RowWrapper* data = Held(instance);
    return data != nullptr && x >= 1 ? NewCellWrapper(WritableCell(data->matrix, x - 1, data->row)) : nullptr;
}

REALobject RecreateCellAt(REALobject instance, int32_t x, int32_t cellFactoryID) {
    RowWrapper* data = Held(instance);
    if (data == nullptr || x < 1 || cellFactoryID < 0 || cellFactoryID >= kCellFactoryCount) {
        return nullptr;
    }
    return NewCellWrapper(RecreateCell(data->matrix, x - 1, data->row, cellFactoryID));
}

// Nil when the position's cell is extended already; otherwise an extended copy of it, with its
// text, takes its place.
REALobject MakeCellExtended(REALobject instance, int32_t x) {
    RowWrapper* data = Held(instance);
    if (data == nullptr || x < 1) {
        return nullptr;
    }
    CCell* cell = WritableCell(data->matrix, x - 1, data->row);
    if (cell->IsExtended()) {
        return nullptr;
    }
    CExtendedCell* extended = new CExtendedCell(FromTemplate{}, *cell);
    extended->SetText(cell->text);
    *data->row->cells.At(x - 1) = extended;
    cell->Release();
    return NewCellWrapper(extended);
}

// Positions left of the first have no span: 0. Past the stored positions, the default cell's.
int32_t GetCellColSpan(REALobject instance, int32_t x) {
    RowWrapper* data = Held(instance);
    return data != nullptr && x >= 1 ? CellInRow(data->matrix, x - 1, data->row)->colSpan : 0;
}

// Counts of 0 or less, above 255, positions left of the first and covered positions are refused
// before anything is made writable.
void SetCellColSpan(REALobject instance, int32_t x, int32_t count) {
    RowWrapper* data = Held(instance);
    if (data != nullptr && x >= 1) {
        SetColSpan(data->matrix, data->row, x - 1, count);
    }
}

// Whether the stored position right of x (zero-based index x) has no cell of its own: true past
// the stored positions and where the shared default cell stands; true for x < 1.
bool IsEmpty(REALobject instance, int32_t x) {
    RowWrapper* data = Held(instance);
    if (data == nullptr) {
        return false;
    }
    if (x < 1 || x >= data->row->cells.Count()) {
        return true;
    }
    return *data->row->cells.At(x) == data->matrix->defaultCell;
}

void Recreate(REALobject instance) {
    RowWrapper* data = Held(instance);
    if (data == nullptr) {
        return;
    }
    data->row->Release();
    data->row = new CRow(data->matrix->defaultRowHeight);
}

REALproperty kProperties[] = {
    {"", "CellCount", "Integer", 0, Routine<GetCellCount>(), nullptr, 0},
    {"", "ItemData", "Integer", 0, Routine<GetItemData>(), Routine<SetItemData>(), 0},
    {"", "Visible", "Boolean", 0, Routine<GetVisible>(), Routine<SetVisible>(), 0},
};

REALmethodDefinition kMethods[] = {
    {Routine<ConstructForOwner>(), nullptr, "TabulonRow(owner as Tabulon)"},
    {Routine<Cell>(), nullptr, "Cell(x as integer) as TabulonCell"},
    {Routine<WritableCellAt>(), nullptr, "WritableCell(x as Integer) as TabulonCell"},
    {Routine<RecreateCellAt>(), nullptr, "RecreateCell(x as Integer,cellFactoryID as Integer) as TabulonCell"},
    {Routine<MakeCellExtended>(), nullptr, "MakeCellExtended(x as Integer) as TabulonCell"},
    {Routine<GetCellColSpan>(), Routine<SetCellColSpan>(), "CellColSpan(x as Integer) as Integer"},
    {Routine<IsEmpty>(), nullptr, "IsEmpty(x as Integer) as Boolean"},
    {Routine<Recreate>(), nullptr, "Recreate()"},
};

}  // namespace

REALclassDefinition& RowClass() {
    static REALclassDefinition definition = {
        5, "TabulonRow", nullptr, sizeof(RowWrapper), 0, CallbackEdge<Construct>, CallbackEdge<Destruct>,
        kProperties, std::size(kProperties), kMethods, std::size(kMethods), nullptr, 0, nullptr, 0};
    return definition;
}

}  // namespace tabulon
