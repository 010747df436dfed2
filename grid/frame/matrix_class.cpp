// TabulonMatrix: a handle on a grid's data set that BASIC code moves between grids (DataPtr)
// and other plug-ins read: the data-set operations, then the data set itself.
#include "grid/frame/wrappers.h"
#include "host/c_edge.h"

namespace tabulon {

namespace {

void Construct(REALobject instance) {
    MatrixWrapper* data = MatrixOf(instance);
    data->functions = &MatrixFunctions;
    data->matrix = nullptr;
}

void Destruct(REALobject instance) {
    MatrixWrapper* data = MatrixOf(instance);
    if (data->matrix != nullptr) {
        ReleaseMatrix(data->matrix);
        data->matrix = nullptr;
    }
}

}  // namespace

REALclassDefinition& MatrixClass() {
    static REALclassDefinition definition = {
        5, "TabulonMatrix", nullptr, sizeof(MatrixWrapper), 0, CallbackEdge<Construct>, CallbackEdge<Destruct>,
        nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};
    return definition;
}

}  // namespace tabulon
