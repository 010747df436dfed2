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

CCell* Cell(REALobject instance) { return CellOf(instance)->cell; }

// The cell as an extended one, or null (an empty wrapper, or a plain or progress cell).
CExtendedCell* Extended(REALobject instance) {
    CCell* cell = Cell(instance);
    return cell != nullptr && cell->IsExtended() ? static_cast<CExtendedCell*>(cell) : nullptr;
}

CProgressCell* Progress(REALobject instance) {
    CCell* cell = Cell(instance);
    return cell != nullptr && cell->FactoryType() == 2 ? static_cast<CProgressCell*>(cell) : nullptr;
}

void Construct(REALobject instance) { CellOf(instance)->cell = nullptr; }

void Destruct(REALobject instance) {
    CellWrapper* data = CellOf(instance);
    if (data->cell != nullptr) {
        data->cell->Release();
        data->cell = nullptr;
    }
}

REALstring GetText(REALobject instance, intptr_t) {
    CCell* cell = Cell(instance);
    if (cell == nullptr || cell->text == nullptr) {
        return nullptr;
    }
    REALLockString(cell->text);
    return cell->text;
}
void SetText(REALobject instance, intptr_t, REALstring value) {
    if (CCell* cell = Cell(instance)) {
        cell->SetText(value);
    }
}

// White for a cell without a colour of its own; 0 for a wrapper that holds no cell.
uint32_t GetBackColor(REALobject instance, intptr_t) {
    CCell* cell = Cell(instance);
    if (cell == nullptr) {
        return 0;
    }
    return cell->hasBackColor ? ToHostColor(cell->backColor) : 0xFFFFFFu;
}
void SetBackColor(REALobject instance, intptr_t, uint32_t value) {
    if (CCell* cell = Cell(instance)) {
        cell->hasBackColor = 1;
        cell->backColor = ToColorRef(value);
    }
}

// The three text insets, by the member `param` names.
uint8_t* Indent(CCell* cell, intptr_t which) {
    switch (which) {
        case 0: return &cell->topIndent;
        case 1: return &cell->leftIndent;
        default: return &cell->rightIndent;
    }
}
int32_t GetIndent(REALobject instance, intptr_t which) {
    CCell* cell = Cell(instance);
    return cell != nullptr ? *Indent(cell, which) : 0;
}
void SetIndent(REALobject instance, intptr_t which, int32_t value) {
    if (CCell* cell = Cell(instance)) {
        *Indent(cell, which) = static_cast<uint8_t>(value);
    }
}

int32_t GetAlignment(REALobject instance, intptr_t) {
    CCell* cell = Cell(instance);
    return cell != nullptr ? HostAlignment(cell->alignment) : 0;
}
void SetAlignment(REALobject instance, intptr_t, int32_t value) {
    if (CCell* cell = Cell(instance)) {
        cell->alignment = InternalAlignment(value);
    }
}

// The four border flags, by `param`: 0 left, 1 right, 2 top, 3 bottom.
uint8_t* Border(CExtendedCell* cell, intptr_t which) {
    switch (which) {
        case 0: return &cell->borderLeft;
        case 1: return &cell->borderRight;
        case 2: return &cell->borderTop;
        default: return &cell->borderBottom;
    }
}
bool GetBorder(REALobject instance, intptr_t which) {
    CExtendedCell* cell = Extended(instance);
    return cell != nullptr && *Border(cell, which) != 0;
}
void SetBorder(REALobject instance, intptr_t which, bool value) {
    if (CExtendedCell* cell = Extended(instance)) {
        *Border(cell, which) = value ? 1 : 0;
    }
}

uint32_t GetBorderColor(REALobject instance, intptr_t) {
    CExtendedCell* cell = Extended(instance);
    return cell != nullptr ? ToHostColor(cell->borderColor) : 0;
}
void SetBorderColor(REALobject instance, intptr_t, uint32_t value) {
    if (CExtendedCell* cell = Extended(instance)) {
        cell->borderColor = ToColorRef(value);
    }
}

int32_t GetBorderWidth(REALobject instance, intptr_t) {
    CExtendedCell* cell = Extended(instance);
    return cell != nullptr ? cell->borderWidth : 0;
}
void SetBorderWidth(REALobject instance, intptr_t, int32_t value) {
    if (CExtendedCell* cell = Extended(instance)) {
        cell->borderWidth = static_cast<int16_t>(value);
    }
}

bool GetIsExtended(REALobject instance, intptr_t) { return Extended(instance) != nullptr; }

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

REALobject GetStyle(REALobject instance, intptr_t) {
    CCell* cell = Cell(instance);
    return cell != nullptr ? NewStyleWrapper(cell->style) : nullptr;
}
// Nil and a wrapper that holds no style are ignored.
void SetStyle(REALobject instance, intptr_t, REALobject value) {
    CCell* cell = Cell(instance);
    if (cell != nullptr && value != nullptr && StyleOf(value)->style != nullptr) {
        cell->SetStyle(StyleOf(value)->style);
    }
}

int32_t GetValue(REALobject instance, intptr_t) {
    CCell* cell = Cell(instance);
    return cell != nullptr ? cell->GetValue() : 0;
}
void SetValue(REALobject instance, intptr_t, int32_t value) {
    if (CCell* cell = Cell(instance)) {
        cell->SetValue(value);
    }
}

int32_t GetMax(REALobject instance, intptr_t) {
    CProgressCell* cell = Progress(instance);
    return cell != nullptr ? cell->maximum : 0;
}
void SetMax(REALobject instance, intptr_t, int32_t value) {
    if (CProgressCell* cell = Progress(instance)) {
        cell->maximum = value;
    }
}

bool GetEnabled(REALobject instance, intptr_t) {
    CCell* cell = Cell(instance);
    return cell != nullptr && cell->GetEnabled();
}
void SetEnabled(REALobject instance, intptr_t, bool value) {
    if (CCell* cell = Cell(instance)) {
        cell->SetEnabled(value);
    }
}

bool GetChecked(REALobject instance, intptr_t) {
    CCell* cell = Cell(instance);
    return cell != nullptr && cell->GetChecked();
}
void SetChecked(REALobject instance, intptr_t, bool value) {
    if (CCell* cell = Cell(instance)) {
        cell->SetChecked(value);
    }
}

int32_t GetControlLeftIndent(REALobject instance, intptr_t) {
    CCell* cell = Cell(instance);
    return cell != nullptr ? cell->GetControlLeftIndent() : 0;
}
void SetControlLeftIndent(REALobject instance, intptr_t, int32_t value) {
    if (CCell* cell = Cell(instance)) {
        cell->SetControlLeftIndent(value);
    }
}

int32_t GetControlTopIndent(REALobject instance, intptr_t) {
    CCell* cell = Cell(instance);
    return cell != nullptr ? cell->GetControlTopIndent() : 0;
}
void SetControlTopIndent(REALobject instance, intptr_t, int32_t value) {
    if (CCell* cell = Cell(instance)) {
        cell->SetControlTopIndent(value);
    }
}

int32_t GetFactoryType(REALobject instance, intptr_t) {
    CCell* cell = Cell(instance);
    return cell != nullptr ? cell->FactoryType() : 0;
}

// Only a handle a TabulonStyle gave out names a style; any other number changes nothing.
void SetStyleInnerObjectPtr(REALobject instance, int32_t handle) {
    CCell* cell = Cell(instance);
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
    if (handle == 0) {
        cell->SetPicture(nullptr);
        return;
    }
    REALobject wrapper = WrapperOfHandle(handle, HandleKind::Picture);
    if (wrapper != nullptr && PictureOf(wrapper)->picture != nullptr) {
        cell->SetPicture(PictureOf(wrapper)->picture);
    }
}

REALproperty kProperties[] = {
    {"", "Text", "String", 0, Routine(GetText), Routine(SetText), 0},
    {"", "BackColor", "Color", 0, Routine(GetBackColor), Routine(SetBackColor), 0},
    {"", "TopIndent", "Integer", 0, Routine(GetIndent), Routine(SetIndent), 0},
    {"", "LeftIndent", "Integer", 0, Routine(GetIndent), Routine(SetIndent), 1},
    {"", "RightIndent", "Integer", 0, Routine(GetIndent), Routine(SetIndent), 2},
    {"", "Alignment", "Integer", 0, Routine(GetAlignment), Routine(SetAlignment), 0},
    {"", "BorderLeft", "Boolean", 0, Routine(GetBorder), Routine(SetBorder), 0},
    {"", "BorderRight", "Boolean", 0, Routine(GetBorder), Routine(SetBorder), 1},
    {"", "BorderTop", "Boolean", 0, Routine(GetBorder), Routine(SetBorder), 2},
    {"", "BorderBottom", "Boolean", 0, Routine(GetBorder), Routine(SetBorder), 3},
    {"", "BorderColor", "Color", 0, Routine(GetBorderColor), Routine(SetBorderColor), 0},
    {"", "BorderWidth", "Integer", 0, Routine(GetBorderWidth), Routine(SetBorderWidth), 0},
    {"", "IsExtended", "Boolean", 0, Routine(GetIsExtended), nullptr, 0},
    {"", "Image", "TabulonPicture", 0, Routine(GetImage), Routine(SetImage), 0},
    {"", "Style", "TabulonStyle", 0, Routine(GetStyle), Routine(SetStyle), 0},
    {"", "Value", "Integer", 0, Routine(GetValue), Routine(SetValue), 0},
    {"", "Max", "Integer", 0, Routine(GetMax), Routine(SetMax), 0},
    {"", "Enabled", "Boolean", 0, Routine(GetEnabled), Routine(SetEnabled), 0},
    {"", "Checked", "Boolean", 0, Routine(GetChecked), Routine(SetChecked), 0},
    {"", "ControlLeftIndent", "Integer", 0, Routine(GetControlLeftIndent), Routine(SetControlLeftIndent), 0},
    {"", "ControlTopIndent", "Integer", 0, Routine(GetControlTopIndent), Routine(SetControlTopIndent), 0},
    {"", "FactoryType", "Integer", 0, Routine(GetFactoryType), nullptr, 0},
};

REALmethodDefinition kMethods[] = {
    {Routine(SetStyleInnerObjectPtr), nullptr, "SetStyleInnerObjectPtr(ptr as Integer)"},
    {Routine(SetPictureInnerObjectPtr), nullptr, "SetPictureInnerObjectPtr(ptr as Integer)"},
};

}  // namespace

int32_t HostAlignment(int32_t internal) {
    if (internal == DT_RIGHT) {
        return kHostAlignmentRight;
    }
    return internal == kEllipsisAlignment ? kHostAlignmentEllipsis : internal;
}

int32_t InternalAlignment(int32_t host) {
    if (host == kHostAlignmentRight) {
        return DT_RIGHT;
    }
    return host == kHostAlignmentEllipsis ? kEllipsisAlignment : host;
}

REALclassDefinition& CellClass() {
    static REALclassDefinition definition = {
        5, "TabulonCell", nullptr, sizeof(CellWrapper), 0, Construct, Destruct,
        kProperties, std::size(kProperties), kMethods, std::size(kMethods), nullptr, 0, nullptr, 0};
    return definition;
}

}  // namespace tabulon
