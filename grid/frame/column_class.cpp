// TabulonColumn: a wrapper of one column of a data set, with its width, minimum width, cell
// factory, alignment and header cell.
#include <iterator>

#include "grid/frame/routine.h"
#include "grid/frame/wrappers.h"

namespace tabulon {

namespace {

CColumn* Column(REALobject instance) { return ColumnOf(instance)->column; }

void Construct(REALobject instance) { ColumnOf(instance)->column = nullptr; }

void Destruct(REALobject instance) {
    ColumnWrapper* data = ColumnOf(instance);
    if (data->column != nullptr) {
        data->column->Release();
        data->column = nullptr;
    }
}

int32_t GetCellFactoryID(REALobject instance, intptr_t) {
    CColumn* column = Column(instance);
    return column != nullptr ? column->cellFactoryID : 0;
}
// Numbers without a factory are ignored.
void SetCellFactoryID(REALobject instance, intptr_t, int32_t value) {
    CColumn* column = Column(instance);
    if (column != nullptr && value >= 0 && value < kCellFactoryCount) {
        column->cellFactoryID = value;
    }
}

int32_t GetMinWidth(REALobject instance, intptr_t) {
    CColumn* column = Column(instance);
    return column != nullptr ? column->minWidth : 0;
}
void SetMinWidth(REALobject instance, intptr_t, int32_t value) {
    if (CColumn* column = Column(instance)) {
        column->minWidth = static_cast<int8_t>(value);
    }
}

int32_t GetWidth(REALobject instance, intptr_t) {
    CColumn* column = Column(instance);
    return column != nullptr ? column->width : 0;
}
// Never narrower than the minimum width.
void SetWidth(REALobject instance, intptr_t, int32_t value) {
    if (CColumn* column = Column(instance)) {
        column->width = static_cast<int16_t>(value < column->minWidth ? column->minWidth : value);
    }
}

REALobject GetHeader(REALobject instance, intptr_t) {
    CColumn* column = Column(instance);
    return column != nullptr ? NewCellWrapper(column->header) : nullptr;
}

int32_t GetAlignment(REALobject instance, intptr_t) {
    CColumn* column = Column(instance);
    return column != nullptr ? HostAlignment(column->alignment) : 0;
}
void SetAlignment(REALobject instance, intptr_t, int32_t value) {
    if (CColumn* column = Column(instance)) {
        column->alignment = InternalAlignment(value);
    }
}

REALproperty kProperties[] = {
    {"", "CellFactoryID", "Integer", 0, Routine(GetCellFactoryID), Routine(SetCellFactoryID), 0},
    {"", "MinWidth", "Integer", 0, Routine(GetMinWidth), Routine(SetMinWidth), 0},
    {"", "Width", "Integer", 0, Routine(GetWidth), Routine(SetWidth), 0},
    {"", "Header", "TabulonCell", 0, Routine(GetHeader), nullptr, 0},
    {"", "Alignment", "Integer", 0, Routine(GetAlignment), Routine(SetAlignment), 0},
};

}  // namespace

REALclassDefinition& ColumnClass() {
    static REALclassDefinition definition = {
        5, "TabulonColumn", nullptr, sizeof(ColumnWrapper), 0, Construct, Destruct,
        kProperties, std::size(kProperties), nullptr, 0, nullptr, 0, nullptr, 0};
    return definition;
}

}  // namespace tabulon
