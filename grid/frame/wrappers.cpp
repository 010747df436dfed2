// Reaching a wrapper's data and making new wrappers for BASIC code.
#include "grid/frame/wrappers.h"

#include "host/host_routines.h"

namespace tabulon {

ClassReferences& ClassRefs() {
    // Built on the first call and shared from then on; the references are null until registration
    // stores them through the returned reference.
    static ClassReferences references;
    return references;
}

namespace {

// Data and definition must belong to the same class, since the definition locates the block and
// Data decides how it is read. The accessors below fix each pair in one place.
template <typename Data>
Data* DataOf(REALobject object, const REALclassDefinition& definition) {
    return object == nullptr ? nullptr : REALInstanceData<Data>(object, definition);
}

// A new instance with `fill` run on its data; nil when the host made none.
template <typename Data, typename Fill>
REALobject Wrap(REALobject instance, const REALclassDefinition& definition, Fill fill) {
    // When the host made no instance, fill does not run, so no reference is taken that nothing
    // would give back.
    if (instance != nullptr) {
        fill(*REALInstanceData<Data>(instance, definition));
    }
    return instance;
}

}  // namespace

CellWrapper* CellOf(REALobject object) { return DataOf<CellWrapper>(object, CellClass()); }
ColumnWrapper* ColumnOf(REALobject object) { return DataOf<ColumnWrapper>(object, ColumnClass()); }
PictureWrapper* PictureOf(REALobject object) { return DataOf<PictureWrapper>(object, PictureClass()); }
RowWrapper* RowOf(REALobject object) { return DataOf<RowWrapper>(object, RowClass()); }
StyleWrapper* StyleOf(REALobject object) { return DataOf<StyleWrapper>(object, StyleClass()); }
MatrixWrapper* MatrixOf(REALobject object) { return DataOf<MatrixWrapper>(object, MatrixClass()); }

REALobject NewCellWrapper(CCell* cell) {
    if (cell == nullptr) {
        return nullptr;
    }
    // The wrapper takes a reference of its own and the caller keeps the one it had. Capturing cell
    // by reference is sound because Wrap runs the lambda before it returns.
    return Wrap<CellWrapper>(CreateInstance(ClassRefs().cell), CellClass(), [&](CellWrapper& data) {
        cell->Retain();
        data.cell = cell;
    });
}

REALobject NewColumnWrapper(CColumn* column) {
    if (column == nullptr) {
        return nullptr;
    }
    return Wrap<ColumnWrapper>(PluginNewInstance("TabulonColumn"), ColumnClass(), [&](ColumnWrapper& data) {
        column->Retain();
        data.column = column;
    });
}

REALobject NewPictureWrapper(CPicture* picture) {
    if (picture == nullptr) {
        return nullptr;
    }
    return Wrap<PictureWrapper>(PluginNewInstance("TabulonPicture"), PictureClass(), [&](PictureWrapper& data) {
        picture->Retain();
        data.picture = picture;
    });
}

REALobject NewRowWrapper(CRow* row, MatrixData* matrix) {
    // Both are required, because the lambda below retains and stores the two together.
    if (row == nullptr || matrix == nullptr) {
        return nullptr;
    }
    return Wrap<RowWrapper>(PluginNewInstance("TabulonRow"), RowClass(), [&](RowWrapper& data) {
        row->Retain();
        // The matrix gets its own reference beside the row's, so both must be given back when the
        // wrapper goes.
        RetainMatrix(matrix);
        data.row = row;
        data.matrix = matrix;
    });
}

namespace {

// The style must not be null, as it is retained without a test; both callers check it first. They
// differ only in how the instance is made.
REALobject FillStyle(REALobject instance, CStyle* style) {
    return Wrap<StyleWrapper>(instance, StyleClass(), [&](StyleWrapper& data) {
        style->Retain();
        data.style = style;
    });
}

}  // namespace

REALobject NewStyleWrapper(CStyle* style) {
    // The test comes before PluginNewInstance, so a null style creates no host object.
    return style == nullptr ? nullptr : FillStyle(PluginNewInstance("TabulonStyle"), style);
}

REALobject NewDefaultStyleWrapper(CStyle* style) {
    return style == nullptr ? nullptr : FillStyle(CreateInstance(ClassRefs().style), style);
}

REALobject NewMatrixWrapper(MatrixData* matrix) {
    if (matrix == nullptr) {
        return nullptr;
    }
    // Only the matrix field is set here; the functions field keeps whatever the new instance came
    // with.
    return Wrap<MatrixWrapper>(PluginNewInstance("TabulonMatrix"), MatrixClass(), [&](MatrixWrapper& data) {
        RetainMatrix(matrix);
        data.matrix = matrix;
    });
}

}  // namespace tabulon
