// TabulonPicture: a wrapper of one cell picture (a host picture and its offset in the cell),
// made by its two constructors and handed to cells through Image or its handle.
#include <iterator>

#include "grid/frame/handles.h"
#include "grid/frame/routine.h"
#include "grid/frame/wrappers.h"
#include "host/host_routines.h"

namespace tabulon {

namespace {

// Ties one CPicture to a BASIC object for as long as that object lives. Construct clears the field
// first, because Make drops whatever the field holds before it stores a new picture. Destruct
// gives the picture up again. The getters go through this accessor and test for null, so an object
// whose constructor was given nil answers nil or 0 instead of failing.
CPicture* Picture(REALobject instance) { return PictureOf(instance)->picture; }

void Construct(REALobject instance) { PictureOf(instance)->picture = nullptr; }

void Destruct(REALobject instance) {
    // The handle goes first, while the wrapper still holds its picture.
    DropHandle(instance);
    Drop(PictureOf(instance)->picture);
}

// A nil picture leaves the wrapper as it was.
void Make(REALobject instance, REALpicture picture, int32_t left, int32_t top) {
    if (picture == nullptr) {
        return;
    }
    PictureWrapper* data = PictureOf(instance);
    // Null on a fresh wrapper; a repeated constructor call gives up the earlier picture here
    // instead of leaking it.
    Drop(data->picture);
    data->picture = new CPicture(picture);
    data->picture->SetOffset(left, top);
}

void ConstructWithPicture(REALobject instance, REALpicture picture) { Make(instance, picture, 2, 2); }

void ConstructWithOffset(REALobject instance, REALpicture picture, int32_t left, int32_t top) {
    Make(instance, picture, left, top);
}

// A new host reference for the caller.
REALpicture GetPicture(REALobject instance, intptr_t) {
    CPicture* picture = Picture(instance);
    if (picture == nullptr || picture->picture == nullptr) {
        return nullptr;
    }
    // The CPicture keeps its own reference, so the caller can release the one it gets without
    // taking the picture from the cell.
    REALLockObject(picture->picture);
    return picture->picture;
}

int32_t GetLeft(REALobject instance, intptr_t) {
    CPicture* picture = Picture(instance);
    // 0 can mean no picture as well as an offset of 0.
    return picture != nullptr ? picture->left : 0;
}

int32_t GetTop(REALobject instance, intptr_t) {
    CPicture* picture = Picture(instance);
    return picture != nullptr ? picture->top : 0;
}

int32_t GetInnerObjectPtr(REALobject instance, intptr_t) {
    return Picture(instance) != nullptr ? HandleOf(instance, HandleKind::Picture) : 0;
}

REALproperty kProperties[] = {
    {"", "Picture", "Picture", 0, Routine<GetPicture>(), nullptr, 0},
    {"", "Left", "Integer", 0, Routine<GetLeft>(), nullptr, 0},
    {"", "Top", "Integer", 0, Routine<GetTop>(), nullptr, 0},
    {"", "InnerObjectPtr", "Integer", 0, Routine<GetInnerObjectPtr>(), nullptr, 0},
};

// Routine casts the signature away, so each declaration text must match its function's parameters
// by hand.
REALmethodDefinition kMethods[] = {
    {Routine<ConstructWithPicture>(), nullptr, "TabulonPicture(Pic as Picture)"},
    {Routine<ConstructWithOffset>(), nullptr, "TabulonPicture(Pic as Picture,Left as Integer,Top as Integer)"},
};

}  // namespace

REALclassDefinition& PictureClass() {
    static REALclassDefinition definition = {
        5, "TabulonPicture", nullptr, sizeof(PictureWrapper), 0, CallbackEdge<Construct>, CallbackEdge<Destruct>,
        kProperties, std::size(kProperties), kMethods, std::size(kMethods), nullptr, 0, nullptr, 0};
    return definition;
}

}  // namespace tabulon
