// The six companion classes: the host object data of each (one reference to an inner object
// of the model), their registration records, and the wrappers the grid hands to BASIC code.
#pragma once

#include <cstdint>

#include "grid/model/matrix.h"
#include "host/plugin_abi.h"

namespace tabulon {

struct CellWrapper {
    CCell* cell;
};
struct ColumnWrapper {
    CColumn* column;
};
struct PictureWrapper {
    CPicture* picture;
};
struct RowWrapper {
    CRow* row;
    MatrixData* matrix;  // whose default row height and default cell the row uses
};
struct StyleWrapper {
    CStyle* style;
};
// Read by other plug-ins: the data-set operations, then the data set (null until one is held).
struct MatrixWrapper {
    const MatrixFunctionTable* functions;
    MatrixData* matrix;
};

// Alignments between the host's numbers and DrawText's bits: -1 is right (2), 10 is one line
// with an end ellipsis (0x8020); every other value is the same on both sides.
int32_t HostAlignment(int32_t internal);
int32_t InternalAlignment(int32_t host);

// Gives back the reference `slot` holds, if any, and empties it.
template <typename T>
void Drop(T*& slot) {
    if (slot != nullptr) {
        slot->Release();
        slot = nullptr;
    }
}

REALclassDefinition& PictureClass();
REALclassDefinition& StyleClass();
REALclassDefinition& CellClass();
REALclassDefinition& RowClass();
REALclassDefinition& ColumnClass();
REALclassDefinition& MatrixClass();

// The host class references fetched at registration (pluginObjectType).
struct ClassReferences {
    REALclassRef cell = nullptr;
    REALclassRef row = nullptr;
    REALclassRef style = nullptr;
};
ClassReferences& ClassRefs();

// The plug-in data of a wrapper of that class, or null when `object` is nil. The host hands a
// class's routines only objects of that class, so nothing else is checked.
CellWrapper* CellOf(REALobject object);
ColumnWrapper* ColumnOf(REALobject object);
PictureWrapper* PictureOf(REALobject object);
RowWrapper* RowOf(REALobject object);
StyleWrapper* StyleOf(REALobject object);
MatrixWrapper* MatrixOf(REALobject object);

// New wrappers for BASIC code, each holding one reference to what it wraps (one host reference
// for the caller); nil for a null inner object. Cells, and the styles the grid's default-style
// methods return, are made from the class references; the others by class name.
REALobject NewCellWrapper(CCell* cell);
REALobject NewColumnWrapper(CColumn* column);
REALobject NewPictureWrapper(CPicture* picture);
REALobject NewRowWrapper(CRow* row, MatrixData* matrix);
REALobject NewStyleWrapper(CStyle* style);           // by class name (a cell's style)
REALobject NewDefaultStyleWrapper(CStyle* style);    // by class reference (the grid's styles)
REALobject NewMatrixWrapper(MatrixData* matrix);

}  // namespace tabulon
