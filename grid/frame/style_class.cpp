// TabulonStyle: a wrapper of one text style, made by its three constructors or handed out by a
// cell or the grid; font changes through its properties show after Mutate.
#include <cstring>
#include <iterator>

#include "grid/frame/handles.h"
#include "grid/frame/routine.h"
#include "grid/frame/wrappers.h"
#include "host/host_routines.h"

namespace tabulon {

namespace {

CStyle* Style(REALobject instance) { return StyleOf(instance)->style; }

// The face name as a new host string for the caller.
REALstring FaceName(const CStyle& style) {
    const char* name = style.logFont.lfFaceName;
    return REALBuildString(name, static_cast<int32_t>(strnlen(name, LF_FACESIZE)));
}

void Construct(REALobject instance) { StyleOf(instance)->style = nullptr; }

void Destruct(REALobject instance) {
    DropHandle(instance);
    StyleWrapper* data = StyleOf(instance);
    if (data->style != nullptr) {
        data->style->Release();
        data->style = nullptr;
    }
}

// The wrapper takes over the new style's reference, giving back the one it held.
void Hold(REALobject instance, CStyle* style) {
    StyleWrapper* data = StyleOf(instance);
    if (data->style != nullptr) {
        data->style->Release();
    }
    data->style = style;
}

void ConstructWithColour(REALobject instance, REALstring fontName, int32_t fontSize, uint32_t textColor) {
    Hold(instance, new CStyle(fontName, fontSize, textColor));
}

void ConstructBlack(REALobject instance, REALstring fontName, int32_t fontSize) {
    ConstructWithColour(instance, fontName, fontSize, 0);
}

// The base style's face name and size only; nil (or an empty wrapper) changes nothing.
void ConstructFromBase(REALobject instance, REALobject baseStyle) {
    CStyle* base = baseStyle != nullptr ? StyleOf(baseStyle)->style : nullptr;
    if (base == nullptr) {
        return;
    }
    REALstring name = FaceName(*base);
    CStyle* style = new CStyle(name, base->fontSize, 0);
    if (name != nullptr) {
        REALUnlockString(name);
    }
    Hold(instance, style);
}

REALstring GetFontName(REALobject instance, intptr_t) {
    CStyle* style = Style(instance);
    return style != nullptr ? FaceName(*style) : nullptr;
}
void SetFontName(REALobject instance, intptr_t, REALstring value) {
    if (CStyle* style = Style(instance)) {
        style->SetFaceName(value);
    }
}

int32_t GetFontSize(REALobject instance, intptr_t) {
    CStyle* style = Style(instance);
    return style != nullptr ? style->FontSize() : 0;
}
void SetFontSize(REALobject instance, intptr_t, int32_t value) {
    if (CStyle* style = Style(instance)) {
        style->SetFontSize(value);
    }
}

bool GetFontBold(REALobject instance, intptr_t) {
    CStyle* style = Style(instance);
    return style != nullptr && style->Bold();
}
void SetFontBold(REALobject instance, intptr_t, bool value) {
    if (CStyle* style = Style(instance)) {
        style->SetBold(value);
    }
}

bool GetFontItalic(REALobject instance, intptr_t) {
    CStyle* style = Style(instance);
    return style != nullptr && style->Italic();
}
void SetFontItalic(REALobject instance, intptr_t, bool value) {
    if (CStyle* style = Style(instance)) {
        style->SetItalic(value);
    }
}

bool GetFontUnderline(REALobject instance, intptr_t) {
    CStyle* style = Style(instance);
    return style != nullptr && style->Underline();
}
void SetFontUnderline(REALobject instance, intptr_t, bool value) {
    if (CStyle* style = Style(instance)) {
        style->SetUnderline(value);
    }
}

uint32_t GetTextColor(REALobject instance, intptr_t) {
    CStyle* style = Style(instance);
    return style != nullptr ? style->HostTextColor() : 0;
}
void SetTextColor(REALobject instance, intptr_t, uint32_t value) {
    if (CStyle* style = Style(instance)) {
        style->SetTextColor(value);
    }
}

int32_t GetInnerObjectPtr(REALobject instance, intptr_t) {
    return Style(instance) != nullptr ? HandleOf(instance, HandleKind::Style) : 0;
}

void Mutate(REALobject instance) {
    if (CStyle* style = Style(instance)) {
        style->MakeFont();
    }
}

REALproperty kProperties[] = {
    {"", "FontName", "String", 0, Routine(GetFontName), Routine(SetFontName), 0},
    {"", "FontSize", "Integer", 0, Routine(GetFontSize), Routine(SetFontSize), 0},
    {"", "FontBold", "Boolean", 0, Routine(GetFontBold), Routine(SetFontBold), 0},
    {"", "FontItalic", "Boolean", 0, Routine(GetFontItalic), Routine(SetFontItalic), 0},
    {"", "FontUnderline", "Boolean", 0, Routine(GetFontUnderline), Routine(SetFontUnderline), 0},
    {"", "TextColor", "Color", 0, Routine(GetTextColor), Routine(SetTextColor), 0},
    {"", "InnerObjectPtr", "Integer", 0, Routine(GetInnerObjectPtr), nullptr, 0},
};

REALmethodDefinition kMethods[] = {
    {Routine(ConstructBlack), nullptr, "TabulonStyle(fontName as String,fontSize as Integer)"},
    {Routine(ConstructWithColour), nullptr, "TabulonStyle(fontName as String,fontSize as Integer,textColor as Color)"},
    {Routine(ConstructFromBase), nullptr, "TabulonStyle(baseStyle as TabulonStyle)"},
    {Routine(Mutate), nullptr, "Mutate()"},
};

}  // namespace

REALclassDefinition& StyleClass() {
    static REALclassDefinition definition = {
        5, "TabulonStyle", nullptr, sizeof(StyleWrapper), 0, Construct, Destruct,
        kProperties, std::size(kProperties), kMethods, std::size(kMethods), nullptr, 0, nullptr, 0};
    return definition;
}

}  // namespace tabulon
