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

// Lets BASIC read and change the font and text colour of one CStyle. The constructors build a new
// style and pass it to Hold, which replaces the one held before. The property entries are made
// from InnerGetter and InnerSetter with this accessor, so on an empty wrapper a read gives the
// type's zero and a write does nothing. The setters change the style object itself, so whoever
// else holds it is affected too.
CStyle* Style(REALobject instance) { return StyleOf(instance)->style; }

// The face name as a new host string for the caller.
REALstring FaceName(const CStyle& style) {
    const char* name = style.logFont.lfFaceName;
    // The face name sits in a fixed array of LF_FACESIZE characters. The bounded length keeps the
    // read inside it even if no terminating zero is found.
    return REALBuildString(name, static_cast<int32_t>(strnlen(name, LF_FACESIZE)));
}

void Construct(REALobject instance) { StyleOf(instance)->style = nullptr; }

void Destruct(REALobject instance) {
    DropHandle(instance);
    StyleWrapper* data = StyleOf(instance);
    Drop(data->style);
}

// The wrapper takes over the new style's reference, giving back the one it held.
void Hold(REALobject instance, CStyle* style) {
    StyleWrapper* data = StyleOf(instance);
    // The old reference goes before the new one is stored, so `style` must bring a reference of
    // its own, as a newly made style does.
    Drop(data->style);
    data->style = style;
}

void ConstructWithColour(REALobject instance, REALstring fontName, int32_t fontSize, uint32_t textColor) {
    Hold(instance, new CStyle(fontName, fontSize, textColor));
}

void ConstructBlack(REALobject instance, REALstring fontName, int32_t fontSize) {
    // Colour 0 is black.
    ConstructWithColour(instance, fontName, fontSize, 0);
}

// The base style's face name and size only; nil (or an empty wrapper) changes nothing.
void ConstructFromBase(REALobject instance, REALobject baseStyle) {
    CStyle* base = baseStyle != nullptr ? StyleOf(baseStyle)->style : nullptr;
    if (base == nullptr) {
        return;
    }
    REALstring name = FaceName(*base);
    // Bold, italic, underline and the text colour of the base aren't passed on; the new style
    // starts with colour 0.
    CStyle* style = new CStyle(name, base->fontSize, 0);
    // FaceName handed over a reference, which is given back once the constructor has used the
    // name.
    if (name != nullptr) {
        REALUnlockString(name);
    }
    // The old style is dropped only now, after the base was read, so a wrapper may even serve as
    // its own base.
    Hold(instance, style);
}

template <auto read>
constexpr auto Get = &InnerGetter<Style, read>;
// Value is spelled out because the host passes the argument in that type: REALstring, int32_t,
// bool or uint32_t.
template <typename Value, auto write>
constexpr auto Set = &InnerSetter<Style, Value, write>;

int32_t GetInnerObjectPtr(REALobject instance, intptr_t) {
    return Style(instance) != nullptr ? HandleOf(instance, HandleKind::Style) : 0;
}

void Mutate(REALobject instance) {
    if (CStyle* style = Style(instance)) {
        // Kept apart from the setters, so changing face, size and bold in a row needs one MakeFont
        // call, not three.
        style->MakeFont();
    }
}


REALproperty kProperties[] = {
    {"", "FontName", "String", 0, Routine<Get<FaceName>>(),
     Routine<Set<REALstring, [](CStyle& s, REALstring v) { s.SetFaceName(v); }>>(), 0},
    {"", "FontSize", "Integer", 0, Routine<Get<[](const CStyle& s) { return s.FontSize(); }>>(),
     Routine<Set<int32_t, [](CStyle& s, int32_t v) { s.SetFontSize(v); }>>(), 0},
    {"", "FontBold", "Boolean", 0, Routine<Get<[](const CStyle& s) { return s.Bold(); }>>(),
     Routine<Set<bool, [](CStyle& s, bool v) { s.SetBold(v); }>>(), 0},
    {"", "FontItalic", "Boolean", 0, Routine<Get<[](const CStyle& s) { return s.Italic(); }>>(),
     Routine<Set<bool, [](CStyle& s, bool v) { s.SetItalic(v); }>>(), 0},
    {"", "FontUnderline", "Boolean", 0, Routine<Get<[](const CStyle& s) { return s.Underline(); }>>(),
     Routine<Set<bool, [](CStyle& s, bool v) { s.SetUnderline(v); }>>(), 0},
    {"", "TextColor", "Color", 0, Routine<Get<[](const CStyle& s) { return s.HostTextColor(); }>>(),
     Routine<Set<uint32_t, [](CStyle& s, uint32_t v) { s.SetTextColor(v); }>>(), 0},
    {"", "InnerObjectPtr", "Integer", 0, Routine<GetInnerObjectPtr>(), nullptr, 0},
};

REALmethodDefinition kMethods[] = {
    {Routine<ConstructBlack>(), nullptr, "TabulonStyle(fontName as String,fontSize as Integer)"},
    {Routine<ConstructWithColour>(), nullptr, "TabulonStyle(fontName as String,fontSize as Integer,textColor as Color)"},
    {Routine<ConstructFromBase>(), nullptr, "TabulonStyle(baseStyle as TabulonStyle)"},
    {Routine<Mutate>(), nullptr, "Mutate()"},
};

}  // namespace

REALclassDefinition& StyleClass() {
    // Static, so the pointer given to PluginRegisterClass stays valid after start-up returns.
    static REALclassDefinition definition = {
        5, "TabulonStyle", nullptr, sizeof(StyleWrapper), 0, CallbackEdge<Construct>, CallbackEdge<Destruct>,
        kProperties, std::size(kProperties), kMethods, std::size(kMethods), nullptr, 0, nullptr, 0};
    return definition;
}

}  // namespace tabulon
