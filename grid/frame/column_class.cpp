// TabulonColumn: a wrapper of one column of a data set, with its width, minimum width, cell
// factory, alignment and header cell.
#include <iterator>

#include "grid/frame/routine.h"
#include "grid/frame/wrappers.h"

namespace tabulon {

namespace {

// The Get and Set templates below take this as their way from an instance to its column. It
// answers null until the wrapper has been given a column, so code that calls it directly, as
// GetHeader does, has to test the result.
CColumn* Column(REALobject instance) { return ColumnOf(instance)->column; }

void Construct(REALobject instance) { ColumnOf(instance)->column = nullptr; }

void Destruct(REALobject instance) {
    ColumnWrapper* data = ColumnOf(instance);
    Drop(data->column);
}

REALobject GetHeader(REALobject instance, intptr_t) {
    CColumn* column = Column(instance);
    // A wrapper without a column answers nil here instead of reaching through a null pointer.
    return column != nullptr ? NewCellWrapper(column->header) : nullptr;
}

// The reader is a template argument, so each captureless lambda in the property table becomes a
// plain function with an address of its own, which is what the table needs.
template <auto read>
constexpr auto Get = &InnerGetter<Column, read>;
template <typename Value, auto write>
constexpr auto Set = &InnerSetter<Column, Value, write>;

// Numbers without a factory are ignored.
void SetFactory(CColumn& column, int32_t value) {
    // Valid numbers run from 0 to kCellFactoryCount - 1; with any other number the column keeps
    // the factory it had.
    if (value >= 0 && value < kCellFactoryCount) {
        column.cellFactoryID = value;
    }
}

// Never narrower than the minimum width.
void SetWidth(CColumn& column, int32_t value) {
    // With a minimum of 20, setting 5 stores 20 and setting 35 stores 35. The minimum is the one
    // in force at the moment of the assignment.
    column.width = static_cast<int16_t>(value < column.minWidth ? column.minWidth : value);
}

// A null in the setter's place, as for Header, makes a property read-only. Alignment is translated
// in both directions because the stored value and the host's number are different codes.
REALproperty kProperties[] = {
    {"", "CellFactoryID", "Integer", 0, Routine<Get<[](const CColumn& c) { return c.cellFactoryID; }>>(),
     Routine<Set<int32_t, SetFactory>>(), 0},
    {"", "MinWidth", "Integer", 0, Routine<Get<[](const CColumn& c) { return int32_t{c.minWidth}; }>>(),
     Routine<Set<int32_t, [](CColumn& c, int32_t v) { c.minWidth = static_cast<int8_t>(v); }>>(), 0},
    {"", "Width", "Integer", 0, Routine<Get<[](const CColumn& c) { return int32_t{c.width}; }>>(),
     Routine<Set<int32_t, SetWidth>>(), 0},
    {"", "Header", "TabulonCell", 0, Routine<GetHeader>(), nullptr, 0},
    {"", "Alignment", "Integer", 0, Routine<Get<[](const CColumn& c) { return HostAlignment(c.alignment); }>>(),
     Routine<Set<int32_t, [](CColumn& c, int32_t v) { c.alignment = InternalAlignment(v); }>>(), 0},
};

}  // namespace

REALclassDefinition& ColumnClass() {
    // The static is built on the first call and the same record is returned from then on, so its
    // address stays valid. sizeof(ColumnWrapper) gives the size of the data each instance carries.
    static REALclassDefinition definition = {
        5, "TabulonColumn", nullptr, sizeof(ColumnWrapper), 0, CallbackEdge<Construct>, CallbackEdge<Destruct>,
        kProperties, std::size(kProperties), nullptr, 0, nullptr, 0, nullptr, 0};
    return definition;
}

}  // namespace tabulon
