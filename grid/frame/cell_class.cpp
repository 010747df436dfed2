// TabulonCell: a wrapper of one cell of the model (possibly the shared default cell), with the
// cell's properties and the two handle methods that give it a style or a picture.
#include <iterator>

#include "grid/frame/handles.h"
#include "grid/frame/routine.h"
#include "grid/frame/wrappers.h"
#include "grid/model/colour.h"
#include "host/host_routines.h"

namespace tabulon {

namespace {

constexpr int32_t kHostAlignmentRight = -1;  // the host's name for DrawText's 2 (right)
constexpr int32_t kHostAlignmentEllipsis = 10;
constexpr int32_t kEllipsisAlignment = 0x8020;  // DT_SINGLELINE | DT_END_ELLIPSIS

// Null for a wrapper that holds no cell, so each caller tests the result before using it.
CCell* Cell(REALobject instance) { return CellOf(instance)->cell; }

// The cell as an extended one, or null (an empty wrapper, or a plain or progress cell).
CExtendedCell* Extended(REALobject instance) {
    // The cast is valid only because IsExtended() has been asked first. Callers therefore get null
    // both for an empty wrapper and for a cell of another kind, and handle the two alike.
    CCell* cell = Cell(instance);
    return cell != nullptr && cell->IsExtended() ? static_cast<CExtendedCell*>(cell) : nullptr;
}

// Factory type 2 marks a progress cell; the downcast rests on that number alone, so the two must
// change together.
CProgressCell* Progress(REALobject instance) {
    CCell* cell = Cell(instance);
    return cell != nullptr && cell->FactoryType() == 2 ? static_cast<CProgressCell*>(cell) : nullptr;
}

// The null marks the wrapper as empty until a cell is put into it; the accessors and Destruct all
// read this field, so it must be set before any of them runs.
void Construct(REALobject instance) { CellOf(instance)->cell = nullptr; }

void Destruct(REALobject instance) {
    CellWrapper* data = CellOf(instance);
    // Ends the wrapper's hold on its cell. A wrapper that was never filled passes the null left by
    // Construct.
    Drop(data->cell);
}

REALstring GetText(REALobject instance, intptr_t) {
    CCell* cell = Cell(instance);
    if (cell == nullptr || cell->text == nullptr) {
        return nullptr;
    }
    // The caller receives a reference of its own and releases it when done. Without this lock that
    // release would use up the reference the cell itself relies on.
    REALLockString(cell->text);
    return cell->text;
}

// White for a cell without a colour of its own; 0 for a wrapper that holds no cell.
uint32_t GetBackColor(REALobject instance, intptr_t) {
    CCell* cell = Cell(instance);
    if (cell == nullptr) {
        return 0;
    }
    // The stored colour counts only while hasBackColor is set, so the flag is tested before the
    // colour is read.
    return cell->hasBackColor ? ToHostColor(cell->backColor) : 0xFFFFFFu;
}
void SetBackColor(REALobject instance, intptr_t, uint32_t value) {
    if (CCell* cell = Cell(instance)) {
        // The flag goes with the colour, or the getter would go on answering white. Writing back
        // the white read from an uncoloured cell thus gives that cell a white of its own.
        cell->hasBackColor = 1;
        cell->backColor = ToColorRef(value);
    }
}

bool GetIsExtended(REALobject instance, intptr_t) { return Extended(instance) != nullptr; }

// Properties of any cell, of extended cells only, and of progress cells only.
template <auto read>
constexpr auto Get = &InnerGetter<Cell, read>;
// Each lambda is a template argument, so every property gets a distinct plain function whose
// address can stand in the table. The lambda takes a reference and so needs an actual cell.
template <typename Value, auto write>
constexpr auto Set = &InnerSetter<Cell, Value, write>;
template <auto read>
constexpr auto GetExtended = &InnerGetter<Extended, read>;
// The resolver Extended stands in for Cell here, so the lambdas may touch fields that only
// CExtendedCell has, such as the borders.
template <typename Value, auto write>
constexpr auto SetExtended = &InnerSetter<Extended, Value, write>;
template <auto read>
constexpr auto GetProgress = &InnerGetter<Progress, read>;
// Needed for Max, which is a field of CProgressCell; Value goes through methods of CCell and so
// uses the general pair.
template <typename Value, auto write>
constexpr auto SetProgress = &InnerSetter<Progress, Value, write>;

// Nil for a cell that is not extended; otherwise the result comes from NewPictureWrapper, which is
// also handed a null picture when the cell has none.
REALobject GetImage(REALobject instance, intptr_t) {
    CExtendedCell* cell = Extended(instance);
    return cell != nullptr ? NewPictureWrapper(cell->picture) : nullptr;
}
// Nil clears the picture; a wrapper that holds none changes nothing.
void SetImage(REALobject instance, intptr_t, REALobject value) {
    CExtendedCell* cell = Extended(instance);
    if (cell == nullptr) {
        return;
    }
    if (value == nullptr) {
        cell->SetPicture(nullptr);
    } else if (CPicture* picture = PictureOf(value)->picture) {
        cell->SetPicture(picture);
    }
}

// Resolved through Cell, not Extended, since plain and progress cells carry a style too.
REALobject GetStyle(REALobject instance, intptr_t) {
    CCell* cell = Cell(instance);
    return cell != nullptr ? NewStyleWrapper(cell->style) : nullptr;
}
// Nil and a wrapper that holds no style are ignored.
void SetStyle(REALobject instance, intptr_t, REALobject value) {
    CCell* cell = Cell(instance);
    // The order matters: StyleOf may look into the value only once it is known not to be nil.
    // Unlike SetImage with nil, this setter cannot take a style away.
    if (cell != nullptr && value != nullptr && StyleOf(value)->style != nullptr) {
        cell->SetStyle(StyleOf(value)->style);
    }
}

// Only a handle a TabulonStyle gave out names a style; any other number changes nothing.
void SetStyleInnerObjectPtr(REALobject instance, int32_t handle) {
    CCell* cell = Cell(instance);
    // The number is looked up as a handle of the style kind and never turned into a pointer
    // directly.
    REALobject wrapper = WrapperOfHandle(handle, HandleKind::Style);
    if (cell != nullptr && wrapper != nullptr && StyleOf(wrapper)->style != nullptr) {
        cell->SetStyle(StyleOf(wrapper)->style);
    }
}

// 0 clears the picture; a handle a TabulonPicture gave out sets its picture; any other number
// changes nothing.
void SetPictureInnerObjectPtr(REALobject instance, int32_t handle) {
    CExtendedCell* cell = Extended(instance);
    if (cell == nullptr) {
        return;
    }
    // Zero is dealt with before the lookup because it is a command to clear, not a handle; further
    // down, a number without a wrapper leaves the picture alone.
    if (handle == 0) {
        cell->SetPicture(nullptr);
        return;
    }
    REALobject wrapper = WrapperOfHandle(handle, HandleKind::Picture);
    if (wrapper != nullptr && PictureOf(wrapper)->picture != nullptr) {
        cell->SetPicture(PictureOf(wrapper)->picture);
    }
}

// Property types must agree with the routines' value types, such as Color with uint32_t. A null
// setter makes a property read-only. Indents keep only the low 8 bits, so writing 300 stores 44,
// and BorderWidth keeps 16.
REALproperty kProperties[] = {
    {"", "Text", "String", 0, Routine<GetText>(), Routine<Set<REALstring, [](CCell& c, REALstring v) { c.SetText(v); }>>(),
     0},
    {"", "BackColor", "Color", 0, Routine<GetBackColor>(), Routine<SetBackColor>(), 0},
    {"", "TopIndent", "Integer", 0, Routine<Get<[](const CCell& c) { return int32_t{c.topIndent}; }>>(),
     Routine<Set<int32_t, [](CCell& c, int32_t v) { c.topIndent = static_cast<uint8_t>(v); }>>(), 0},
    {"", "LeftIndent", "Integer", 0, Routine<Get<[](const CCell& c) { return int32_t{c.leftIndent}; }>>(),
     Routine<Set<int32_t, [](CCell& c, int32_t v) { c.leftIndent = static_cast<uint8_t>(v); }>>(), 0},
    {"", "RightIndent", "Integer", 0, Routine<Get<[](const CCell& c) { return int32_t{c.rightIndent}; }>>(),
     Routine<Set<int32_t, [](CCell& c, int32_t v) { c.rightIndent = static_cast<uint8_t>(v); }>>(), 0},
    {"", "Alignment", "Integer", 0, Routine<Get<[](const CCell& c) { return HostAlignment(c.alignment); }>>(),
     Routine<Set<int32_t, [](CCell& c, int32_t v) { c.alignment = InternalAlignment(v); }>>(), 0},
    {"", "BorderLeft", "Boolean", 0, Routine<GetExtended<[](const CExtendedCell& c) { return c.borderLeft != 0; }>>(),
     Routine<SetExtended<bool, [](CExtendedCell& c, bool v) { c.borderLeft = v ? 1 : 0; }>>(), 0},
    {"", "BorderRight", "Boolean", 0, Routine<GetExtended<[](const CExtendedCell& c) { return c.borderRight != 0; }>>(),
     Routine<SetExtended<bool, [](CExtendedCell& c, bool v) { c.borderRight = v ? 1 : 0; }>>(), 0},
    {"", "BorderTop", "Boolean", 0, Routine<GetExtended<[](const CExtendedCell& c) { return c.borderTop != 0; }>>(),
     Routine<SetExtended<bool, [](CExtendedCell& c, bool v) { c.borderTop = v ? 1 : 0; }>>(), 0},
    {"", "BorderBottom", "Boolean", 0,
     Routine<GetExtended<[](const CExtendedCell& c) { return c.borderBottom != 0; }>>(),
     Routine<SetExtended<bool, [](CExtendedCell& c, bool v) { c.borderBottom = v ? 1 : 0; }>>(), 0},
    {"", "BorderColor", "Color", 0,
     Routine<GetExtended<[](const CExtendedCell& c) { return ToHostColor(c.borderColor); }>>(),
     Routine<SetExtended<uint32_t, [](CExtendedCell& c, uint32_t v) { c.borderColor = ToColorRef(v); }>>(), 0},
    {"", "BorderWidth", "Integer", 0,
     Routine<GetExtended<[](const CExtendedCell& c) { return int32_t{c.borderWidth}; }>>(),
     Routine<SetExtended<int32_t, [](CExtendedCell& c, int32_t v) { c.borderWidth = static_cast<int16_t>(v); }>>(),
     0},
    {"", "IsExtended", "Boolean", 0, Routine<GetIsExtended>(), nullptr, 0},
    {"", "Image", "TabulonPicture", 0, Routine<GetImage>(), Routine<SetImage>(), 0},
    {"", "Style", "TabulonStyle", 0, Routine<GetStyle>(), Routine<SetStyle>(), 0},
    {"", "Value", "Integer", 0, Routine<Get<[](const CCell& c) { return c.GetValue(); }>>(),
     Routine<Set<int32_t, [](CCell& c, int32_t v) { c.SetValue(v); }>>(), 0},
    {"", "Max", "Integer", 0, Routine<GetProgress<[](const CProgressCell& c) { return c.maximum; }>>(),
     Routine<SetProgress<int32_t, [](CProgressCell& c, int32_t v) { c.maximum = v; }>>(), 0},
    {"", "Enabled", "Boolean", 0, Routine<Get<[](const CCell& c) { return c.GetEnabled(); }>>(),
     Routine<Set<bool, [](CCell& c, bool v) { c.SetEnabled(v); }>>(), 0},
    {"", "Checked", "Boolean", 0, Routine<Get<[](const CCell& c) { return c.GetChecked(); }>>(),
     Routine<Set<bool, [](CCell& c, bool v) { c.SetChecked(v); }>>(), 0},
    {"", "ControlLeftIndent", "Integer", 0, Routine<Get<[](const CCell& c) { return c.GetControlLeftIndent(); }>>(),
     Routine<Set<int32_t, [](CCell& c, int32_t v) { c.SetControlLeftIndent(v); }>>(), 0},
    {"", "ControlTopIndent", "Integer", 0, Routine<Get<[](const CCell& c) { return c.GetControlTopIndent(); }>>(),
     Routine<Set<int32_t, [](CCell& c, int32_t v) { c.SetControlTopIndent(v); }>>(), 0},
    {"", "FactoryType", "Integer", 0, Routine<Get<[](const CCell& c) { return c.FactoryType(); }>>(), nullptr, 0},
};

// The declared parameters must match what the routine takes after the instance: one Integer for
// its int32_t.
REALmethodDefinition kMethods[] = {
    {Routine<SetStyleInnerObjectPtr>(), nullptr, "SetStyleInnerObjectPtr(ptr as Integer)"},
    {Routine<SetPictureInnerObjectPtr>(), nullptr, "SetPictureInnerObjectPtr(ptr as Integer)"},
};

}  // namespace

// Turns DT_RIGHT (2) into -1 and 0x8020 into 10; left (0) and centre (1) are the same on both
// sides and pass through.
int32_t HostAlignment(int32_t internal) {
    if (internal == DT_RIGHT) {
        return kHostAlignmentRight;
    }
    return internal == kEllipsisAlignment ? kHostAlignmentEllipsis : internal;
}

// The inverse for values HostAlignment gives out. Other numbers pass unchanged, so a host value of
// 2 is also stored as right and reads back as -1.
int32_t InternalAlignment(int32_t host) {
    if (host == kHostAlignmentRight) {
        return DT_RIGHT;
    }
    return host == kHostAlignmentEllipsis ? kEllipsisAlignment : host;
}

// The definition is built on the first call and every call returns the same object, so its address
// stays valid for the life of the module. The size of CellWrapper is the instance data that
// Construct and Destruct work on.
REALclassDefinition& CellClass() {
    static REALclassDefinition definition = {
        5, "TabulonCell", nullptr, sizeof(CellWrapper), 0, CallbackEdge<Construct>, CallbackEdge<Destruct>,
        kProperties, std::size(kProperties), kMethods, std::size(kMethods), nullptr, 0, nullptr, 0};
    return definition;
}

}  // namespace tabulon
