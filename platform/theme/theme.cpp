// OpenThemeData, CloseThemeData and DrawThemeBackground over a handle table: header items,
// progress bars and check boxes drawn flat, within the part's rectangle and the clip. A
// control switch takes visual styles away (the library absent) or makes the header fail.
#include <algorithm>
#include <string>

#include "platform/extensions.h"
#include "platform/system/handle_table.h"
#include "platform/system/modules.h"
#include "platform/theme/theme.h"
#include "platform/gdi/painter.h"

namespace {

using platform::gdi::Box;
using platform::gdi::Painter;

// Keeps a table of open themes, each recording which of three control classes it stands for, and
// paints their parts with fixed colours. OpenThemeData turns the first usable class name into a
// handle, DrawThemeBackground looks that handle up, checks part and state, and passes the
// rectangle to the drawing routine of the class, and CloseThemeData takes the handle out. One
// shared State holds the table and the two switches, which are read when a theme is opened and not
// when it is drawn, so handles already open keep drawing after a switch changes.
enum class ThemeClass { Header, Progress, Button };

struct Theme {
    ThemeClass kind;
};

struct State {
    platform::system::HandleTable<Theme, 10> themes;
    bool present = true;
    bool headerFails = false;
};

// Built on the first call, so it is ready even if another file's static initialiser gets here
// early.
State& Get() {
    static State state;
    return state;
}

// Only `name` is folded, and only a to z, so `wanted` must be given in capitals: "Button" matches
// "BUTTON", but a lower-case `wanted` would never match.
bool SameName(std::u16string_view name, std::u16string_view wanted) {
    if (name.size() != wanted.size()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i] >= u'a' && name[i] <= u'z' ? char16_t(name[i] - u'a' + u'A') : name[i];
        if (c != wanted[i]) {
            return false;
        }
    }
    return true;
}

// Strips spaces only, not tabs. The result still points into the caller's string, so nothing is
// copied.
std::u16string_view Trim(std::u16string_view name) {
    while (!name.empty() && name.front() == u' ') {
        name.remove_prefix(1);
    }
    while (!name.empty() && name.back() == u' ') {
        name.remove_suffix(1);
    }
    return name;
}

// `state` indexes the colour table directly, so it must be 0 to 3; Supported guarantees that
// before this is called.
void DrawHeader(const Painter& painter, const Box& r, int part, int state) {
    struct Look {
        COLORREF face;
        COLORREF separator;
    };
    static constexpr Look kLooks[4] = {
        {RGB(252, 252, 252), RGB(226, 226, 226)},  // 0, 1: normal
        {RGB(252, 252, 252), RGB(226, 226, 226)},
        {RGB(229, 243, 255), RGB(204, 228, 247)},  // 2: hot
        {RGB(204, 228, 247), RGB(180, 208, 232)},  // 3: pressed
    };
    const Look& look = kLooks[state];
    painter.Fill(r, look.face);
    painter.Fill(r.left, r.bottom - 1, r.right, r.bottom, RGB(213, 213, 213));
    // The separator is the last column and stops one row short, leaving the bottom line whole: in
    // a 100 by 20 item at the origin it fills column 99, rows 0 to 18, and the line takes row 19.
    // HP_HEADERITEMRIGHT gets no separator.
    if (part == HP_HEADERITEM) {
        painter.Fill(r.right - 1, r.top, r.right, r.bottom - 1, look.separator);
    }
}

// The frame goes on after the fill, which would otherwise cover it. The else branch is PP_CHUNK,
// the one other part Supported lets through.
void DrawProgress(const Painter& painter, const Box& r, int part) {
    if (part == PP_BAR) {
        painter.Fill(r, RGB(230, 230, 230));
        painter.Frame(r, RGB(188, 188, 188));
    } else {
        painter.Fill(r, RGB(6, 176, 37));
    }
}

void DrawCheckBox(const Painter& painter, const Box& r, int state) {
    // States run in three groups of four starting at 1, hence the subtraction: state 7 gives 6 / 4
    // = 1 and 6 % 4 = 2, checked and pressed.
    const int value = (state - 1) / 4;  // 0 unchecked, 1 checked, 2 mixed
    const int look = (state - 1) % 4;   // 0 normal, 1 hot, 2 pressed, 3 disabled
    static constexpr COLORREF kBorder[4] = {RGB(51, 51, 51), RGB(0, 120, 215), RGB(0, 84, 153), RGB(204, 204, 204)};
    static constexpr COLORREF kFace[4] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(204, 228, 247),
                                          RGB(255, 255, 255)};
    static constexpr COLORREF kMark[4] = {RGB(51, 51, 51), RGB(0, 120, 215), RGB(0, 84, 153), RGB(204, 204, 204)};
    // The box is at most 13 pixels a side, shrinks to the shorter side of a smaller rectangle, and
    // is centred: in a 20 by 16 rectangle it starts 3 pixels in and 1 down.
    const int64_t side = std::min<int64_t>({13, r.right - r.left, r.bottom - r.top});
    if (side <= 0) {
        return;
    }
    const int64_t left = r.left + (r.right - r.left - side) / 2;
    const int64_t top = r.top + (r.bottom - r.top - side) / 2;
    const Box box{left, top, left + side, top + side};
    painter.Fill(box, kFace[look]);
    painter.Frame(box, kBorder[look]);
    if (value == 1) {
        painter.CheckMark(left + (side - 7) / 2, top + (side - 7) / 2, kMark[look]);
    } else if (value == 2) {
        painter.Fill(left + 3, top + 3, left + side - 3, top + side - 3, kMark[look]);
    }
}

// The gate that keeps the drawing routines' table lookups in range; widening a range here means
// extending their colour tables too. Progress parts accept any state, since DrawProgress takes
// none.
bool Supported(ThemeClass kind, int part, int state) {
    switch (kind) {
        case ThemeClass::Header:
            return (part == HP_HEADERITEM || part == HP_HEADERITEMRIGHT) && state >= 0 && state <= HIS_PRESSED;
        case ThemeClass::Progress: return part == PP_BAR || part == PP_CHUNK;
        case ThemeClass::Button:
            return part == BP_CHECKBOX && state >= CBS_UNCHECKEDNORMAL && state <= CBS_MIXEDDISABLED;
    }
    return false;
}

template <typename Routine>
bool Export(const char* name, Routine routine) {
    // Through the generic function type, which any function pointer may be cast to and from.
    return platform::system::AddModuleExport("UxTheme.dll", name,
                                             reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(routine)));
}

// Initialising this constant does the registering at start-up. The chain stops at the first
// routine that fails to register, leaving the later ones out.
const bool g_exported = Export("OpenThemeData", &OpenThemeData) && Export("CloseThemeData", &CloseThemeData) &&
                        Export("DrawThemeBackground", &DrawThemeBackground);

}  // namespace

extern "C" {

HTHEME WINAPI OpenThemeData(HWND, LPCWSTR classList) {
    State& state = Get();
    if (!state.present || classList == nullptr) {
        return nullptr;
    }
    std::u16string_view rest(classList);
    while (true) {
        const size_t end = rest.find(u';');
        // Without a semicolon `end` is npos and substr takes all that remains, which makes this
        // the last name.
        const std::u16string_view name = Trim(rest.substr(0, end));
        ThemeClass kind{};
        bool found = true;
        if (SameName(name, u"HEADER")) {
            kind = ThemeClass::Header;
            // A failing header counts as not found, so the search goes on: "HEADER;BUTTON" then
            // yields a button theme, and "HEADER" alone yields null.
            found = !state.headerFails;
        } else if (SameName(name, u"PROGRESS")) {
            kind = ThemeClass::Progress;
        } else if (SameName(name, u"BUTTON")) {
            kind = ThemeClass::Button;
        } else {
            found = false;
        }
        if (found) {
            return state.themes.Add(std::make_unique<Theme>(Theme{kind}));
        }
        if (end == std::u16string_view::npos) {
            return nullptr;
        }
        rest.remove_prefix(end + 1);
    }
}

HRESULT WINAPI CloseThemeData(HTHEME theme) { return Get().themes.Remove(theme) ? S_OK : E_HANDLE; }

// Draws a part in a state into the rectangle, limited to `clip` when one is given.
HRESULT WINAPI DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
    // Checks run in a fixed order, theme handle, then arguments, then device context, so the first
    // fault decides the error returned.
    const Theme* found = Get().themes.Find(theme);
    if (found == nullptr) {
        return E_HANDLE;
    }
    if (rect == nullptr || !Supported(found->kind, part, state)) {
        return E_INVALIDARG;
    }
    Painter painter(dc);
    if (!painter.Ok()) {
        return E_HANDLE;
    }
    const Box r = Box::Of(*rect);
    painter.Limit(r);
    if (clip != nullptr) {
        painter.Limit(Box::Of(*clip));
    }
    // Tested only after the painter is known to be good, so an empty rectangle succeeds but a bad
    // device context still reports E_HANDLE.
    if (r.Empty()) {
        return S_OK;
    }
    switch (found->kind) {
        case ThemeClass::Header: DrawHeader(painter, r, part, state); break;
        case ThemeClass::Progress: DrawProgress(painter, r, part); break;
        case ThemeClass::Button: DrawCheckBox(painter, r, state); break;
    }
    return S_OK;
}

size_t PlatformLiveThemes() { return Get().themes.Live(); }

void PlatformSetVisualStyles(BOOL present) {
    Get().present = present != FALSE;
    // The flag stops direct calls to OpenThemeData, while the module table answers those who look
    // the library up by name; both must change together.
    platform::system::SetModulePresent("UxTheme.dll", present != FALSE);
}

void PlatformSetHeaderThemeFails(BOOL fails) { Get().headerFails = fails != FALSE; }

}  // extern "C"
