// Window classes, windows in a handle table under the desktop, their procedures and longs,
// messages, positions, visibility, focus and capture, and each window's own pixels.
// Sections, in order (each opens with a "// ---- N." line):
//   1. State: window classes, timers, the handle table under the desktop
//   2. Classes: names, atoms, registration
//   3. Windows: lookup, creation, longs, capture and subtrees
//   4. Pixels: composing windows and the surfaces gdi draws into
//   5. What the rest of user/ reaches through window_internal.h
//   6. Win32: classes, creation and destruction
//   7. Win32: queries, longs, messages and the default procedure
//   8. Win32: position, size, visibility, enabling and coordinates
//   9. Win32: focus, capture and timers
//  10. Win32: window DCs, then the platform's own entries
#include <algorithm>
#include <cctype>
#include <map>
#include <new>

#include "platform/extensions.h"
#include "platform/gdi/dc_internal.h"
#include "platform/system/handle_table.h"
#include "platform/system/last_error.h"
#include "platform/system/system.h"
#include "platform/text/layout.h"
#include "platform/user/window_internal.h"

namespace platform::user {

namespace {

// ---- 1. State: window classes, timers, the handle table under the desktop ----

// Window sides are kept within the range a message's 16-bit coordinates can reach.
constexpr int32_t kMaxSide = 32767;

struct WindowClass {
    ATOM atom = 0;
    WNDPROC procedure = nullptr;
    bool unicode = false;
    HBRUSH background = nullptr;
};

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT elapse;
    DWORD start;
    TIMERPROC procedure;
};

struct State {
    system::HandleTable<Window, 9> windows;
    std::vector<Timer> timers;
    std::map<std::u16string, WindowClass> classes;
    ATOM nextAtom = 0xC000;
    HWND desktop = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    int32_t desktopWidth = 1024;
    int32_t desktopHeight = 768;
    uint64_t generation = 1;
};

LRESULT CALLBACK DesktopProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(handle, message, wParam, lParam);
}

State& Get() {
    static State state = [] {
        State made;
        made.classes[u"scrollbar"] = WindowClass{made.nextAtom++, ScrollBarProcedure, true, nullptr};
        return made;
    }();
    return state;
}

std::u16string Lower(std::u16string name) {
    for (char16_t& c : name) {
        if (c < 0x80) {
            c = char16_t(std::tolower(int(c)));
        }
    }
    return name;
}

std::u16string FromAnsi(LPCSTR text) {
    std::u16string out;
    if (text != nullptr) {
        for (const char32_t c : text::DecodeAnsi(text, std::char_traits<char>::length(text))) {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

std::u16string FromWide(LPCWSTR text) { return text == nullptr ? std::u16string() : std::u16string(text); }

// ---- 2. Classes: names, atoms, registration ----

// A class name, or an atom passed in the pointer's low word.
WindowClass* FindClass(const void* name, bool wide, std::u16string* key) {
    State& state = Get();
    const uintptr_t value = reinterpret_cast<uintptr_t>(name);
    if (value != 0 && value < 0x10000) {
        for (auto& [className, windowClass] : state.classes) {
            if (windowClass.atom == value) {
                *key = className;
                return &windowClass;
            }
        }
        return nullptr;
    }
    *key = Lower(wide ? FromWide(static_cast<LPCWSTR>(name)) : FromAnsi(static_cast<LPCSTR>(name)));
    auto found = state.classes.find(*key);
    return found == state.classes.end() ? nullptr : &found->second;
}

COLORREF BrushColour(HBRUSH brush) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    if (value >= 1 && value <= 31) {
        return GetSysColor(int(value - 1));
    }
    if (const gdi::BrushData* data = gdi::FindBrush(brush); data != nullptr && !data->null) {
        return data->colour;
    }
    return 0xFFFFFF;
}

ATOM Register(std::u16string name, WNDPROC procedure, bool unicode, HBRUSH background) {
    State& state = Get();
    if (name.empty() || procedure == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    name = Lower(std::move(name));
    if (state.classes.count(name) != 0) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    const ATOM atom = state.nextAtom++;
    state.classes[name] = WindowClass{atom, procedure, unicode, background};
    return atom;
}

BOOL Unregister(const void* name, bool wide) {
    std::u16string key;
    if (FindClass(name, wide, &key) == nullptr || key == u"scrollbar") {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    Get().classes.erase(key);
    return TRUE;
}

// ---- 3. Windows: lookup, creation, longs, capture and subtrees ----

Window* FindOrFail(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return window;
}

int32_t Side(int value) { return std::clamp(value, 0, kMaxSide); }

bool InSubtree(HWND handle, HWND root) {
    for (Window* window = Find(handle); window != nullptr; window = Find(window->parent)) {
        if (window->handle == root) {
            return true;
        }
    }
    return false;
}

template <typename CreateStruct, typename Char>
HWND Create(DWORD exStyle, const void* className, const Char* windowName, DWORD style, int x, int y, int width,
            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param, bool wide) {
    State& state = Get();
    std::u16string key;
    const WindowClass* windowClass = FindClass(className, wide, &key);
    if (windowClass == nullptr) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    Window& desktop = Desktop();
    if (parent != nullptr && Find(parent) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if ((style & WS_CHILD) != 0 && (parent == nullptr || parent == desktop.handle)) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    if (x == CW_USEDEFAULT) {
        x = y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = height = 0;
    }
    auto window = std::make_unique<Window>();
    window->className = key;
    window->procedure = windowClass->procedure;
    window->unicode = windowClass->unicode;
    window->background = BrushColour(windowClass->background);
    window->style = style & ~WS_VISIBLE;
    window->exStyle = exStyle;
    window->instance = instance;
    window->id = reinterpret_cast<LONG_PTR>(menu);
    // Only a child has a parent here; an owner given to a top-level window is not kept.
    window->parent = (style & WS_CHILD) != 0 ? parent : desktop.handle;
    window->rect = RECT{x, y, LONG(int64_t(x) + Side(width)), LONG(int64_t(y) + Side(height))};
    if (window->rect.right < x || window->rect.bottom < y) {
        window->rect.right = std::max<LONG>(x, window->rect.right);
        window->rect.bottom = std::max<LONG>(y, window->rect.bottom);
    }
    if (key == u"scrollbar") {
        window->scroll = std::make_unique<ScrollState>();
    }
    Window* raw = window.get();
    HWND handle = static_cast<HWND>(state.windows.Add(std::move(window)));
    if (handle == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    raw->handle = handle;
    Window* parentWindow = Find(raw->parent);
    parentWindow->children.insert(parentWindow->children.begin(), handle);

    CreateStruct create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = Side(width);
    create.cy = Side(height);
    create.x = x;
    create.y = y;
    create.style = LONG(style);
    create.lpszName = windowName;
    create.lpszClass = static_cast<const Char*>(className);
    create.dwExStyle = exStyle;
    const LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    if (Send(handle, WM_NCCREATE, 0, createParam) == 0 || Find(handle) == nullptr ||
        Send(handle, WM_CREATE, 0, createParam) == -1 || Find(handle) == nullptr) {
        DestroyWindow(handle);
        return nullptr;
    }
    if ((style & WS_VISIBLE) != 0) {
        ShowWindow(handle, SW_SHOW);
    }
    return handle;
}

LONG_PTR GetLong(HWND handle, int index) {
    Window* window = FindOrFail(handle);
    if (window == nullptr) {
        return 0;
    }
    switch (index) {
        case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
        case GWL_USERDATA: return window->userData;
        case GWL_STYLE: return LONG_PTR(window->style);
        case GWL_EXSTYLE: return LONG_PTR(window->exStyle);
        case GWL_ID: return window->id;
        case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
        case GWL_HWNDPARENT:
            return (window->style & WS_CHILD) != 0 ? reinterpret_cast<LONG_PTR>(window->parent) : 0;
        default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}

LONG_PTR SetLong(HWND handle, int index, LONG_PTR value, bool unicode) {
    Window* window = FindOrFail(handle);
    if (window == nullptr || window->handle == Get().desktop) {
        if (window != nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
        }
        return 0;
    }
    LONG_PTR previous = 0;
    switch (index) {
        case GWL_WNDPROC:
            previous = reinterpret_cast<LONG_PTR>(window->procedure);
            window->procedure = reinterpret_cast<WNDPROC>(value);
            window->unicode = unicode;
            return previous;
        case GWL_USERDATA:
            previous = window->userData;
            window->userData = value;
            return previous;
        case GWL_ID:
            previous = window->id;
            window->id = value;
            return previous;
        case GWL_EXSTYLE:
            previous = LONG_PTR(window->exStyle);
            window->exStyle = DWORD(value);
            return previous;
        case GWL_STYLE:
            // The visible and disabled bits change through ShowWindow and EnableWindow only.
            previous = LONG_PTR(window->style);
            window->style = (DWORD(value) & ~(WS_VISIBLE | WS_DISABLED)) | (window->style & (WS_VISIBLE | WS_DISABLED));
            return previous;
        default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}

void ReleaseCaptureOf(HWND root) {
    State& state = Get();
    if (state.capture != nullptr && InSubtree(state.capture, root)) {
        const HWND old = state.capture;
        state.capture = nullptr;
        Send(old, WM_CAPTURECHANGED, 0, 0);
    }
}

void Subtree(HWND handle, std::vector<HWND>* out) {
    out->push_back(handle);
    if (Window* window = Find(handle)) {
        const std::vector<HWND> children = window->children;
        for (HWND child : children) {
            Subtree(child, out);
        }
    }
}

// ---- 4. Pixels: composing windows and the surfaces gdi draws into ----

// Copies `source` into `target` at (x, y), clipped.
void Place(const std::vector<uint32_t>& source, int32_t sourceWidth, int32_t sourceHeight, int64_t x, int64_t y,
           std::vector<uint32_t>* target, int32_t width, int32_t height) {
    const int64_t left = std::max<int64_t>(0, x);
    const int64_t top = std::max<int64_t>(0, y);
    const int64_t right = std::min<int64_t>(width, x + sourceWidth);
    const int64_t bottom = std::min<int64_t>(height, y + sourceHeight);
    if (right <= left) {
        return;
    }
    for (int64_t row = top; row < bottom; ++row) {
        const uint32_t* from = source.data() + (row - y) * sourceWidth + (left - x);
        std::copy(from, from + (right - left), target->data() + row * width + left);
    }
}

bool ComposeInto(const Window& window, std::vector<uint32_t>* pixels, bool asShown) {
    const int32_t width = window.Width();
    const int32_t height = window.Height();
    const size_t count = size_t(width) * size_t(height);
    if (window.handle == Get().desktop) {
        pixels->assign(count, gdi::ToXrgb(GetSysColor(COLOR_DESKTOP)));
    } else if (window.pixels.size() == count) {
        *pixels = window.pixels;
    } else {
        pixels->assign(count, gdi::ToXrgb(window.background));
    }
    for (auto child = window.children.rbegin(); child != window.children.rend(); ++child) {
        const Window* inner = Find(*child);
        if (inner == nullptr || !inner->Visible() || inner->Width() == 0 || inner->Height() == 0 ||
            (asShown && inner->erasedOver)) {
            continue;
        }
        std::vector<uint32_t> picture;
        if (!ComposeInto(*inner, &picture, asShown)) {
            return false;
        }
        Place(picture, inner->Width(), inner->Height(), inner->rect.left, inner->rect.top, pixels, width, height);
    }
    return true;
}

// The part of a window its parents let show, in its own coordinates.
RECT VisiblePart(const Window& window) {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = window.Width();
    int64_t bottom = window.Height();
    int64_t x = 0;  // the window's origin in the coordinates of `inner`'s parent
    int64_t y = 0;
    for (const Window* inner = &window; inner->parent != Get().desktop;) {
        const Window* parent = Find(inner->parent);
        if (parent == nullptr) {
            break;
        }
        x += inner->rect.left;
        y += inner->rect.top;
        left = std::max(left, -x);
        top = std::max(top, -y);
        right = std::min(right, parent->Width() - x);
        bottom = std::min(bottom, parent->Height() - y);
        inner = parent;
    }
    auto within = [](int64_t value, int32_t side) { return LONG(std::clamp<int64_t>(value, 0, side)); };
    return RECT{within(left, window.Width()), within(top, window.Height()), within(right, window.Width()),
                within(bottom, window.Height())};
}

bool Empty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// Whether `now` shows a part `before` did not.
bool Exposes(const RECT& before, const RECT& now) {
    return !Empty(now) && (Empty(before) || now.left < before.left || now.top < before.top ||
                           now.right > before.right || now.bottom > before.bottom);
}

// Nothing here validates a window, so a moved child has no valid pixels for the move to carry
// along (Windows copies only those): each visible window of the moved subtree shows what its
// parent's picture `shown` showed where it lands, at (x, y) there, until it is drawn or erased.
// Scroll bars draw themselves whole whenever they change.
void ShowWhatLayBeneath(Window& window, const std::vector<uint32_t>& shown, int32_t shownWidth, int32_t shownHeight,
                        int64_t x, int64_t y) {
    if (!window.Visible()) {
        return;
    }
    if (window.scroll == nullptr && EnsurePixels(window)) {
        std::fill(window.pixels.begin(), window.pixels.end(), gdi::ToXrgb(window.background));
        Place(shown, shownWidth, shownHeight, -x, -y, &window.pixels, window.Width(), window.Height());
    }
    for (HWND child : window.children) {
        if (Window* inner = Find(child)) {
            ShowWhatLayBeneath(*inner, shown, shownWidth, shownHeight, x + inner->rect.left, y + inner->rect.top);
        }
    }
}

// The windows under `window` (itself too) that a move left due for erasing are erased now.
void ErasePending(Window& window) {
    if (window.erasePending) {
        EraseDue(window);
        return;
    }
    for (HWND child : window.children) {
        if (Window* inner = Find(child)) {
            ErasePending(*inner);
        }
    }
}

// Window surfaces for gdi: a window's own pixels, the composed desktop for the display. The
// desktop is composed by the first of nested acquisitions (a blit from the screen to the
// screen holds it twice) and kept until the last release.
std::vector<uint32_t> g_desktopPicture;
int32_t g_desktopWidth = 0;
int32_t g_desktopHeight = 0;
int g_desktopHeld = 0;

bool AcquireSurface(HWND handle, bool /*wholeWindow*/, gdi::Surface* surface) {
    State& state = Get();
    if (handle == nullptr || handle == state.desktop) {
        if (g_desktopHeld == 0 &&
            (!Compose(Desktop().handle, &g_desktopPicture, &g_desktopWidth, &g_desktopHeight) ||
             g_desktopPicture.empty())) {
            return false;
        }
        ++g_desktopHeld;
        *surface = gdi::Surface{reinterpret_cast<uint8_t*>(g_desktopPicture.data()), ptrdiff_t(g_desktopWidth) * 4,
                                g_desktopWidth, g_desktopHeight, gdi::PixelFormat::Xrgb32};
        return true;
    }
    Window* window = Find(handle);
    if (window == nullptr || !EnsurePixels(*window)) {
        return false;
    }
    *surface = gdi::Surface{reinterpret_cast<uint8_t*>(window->pixels.data()), ptrdiff_t(window->Width()) * 4,
                            window->Width(), window->Height(), gdi::PixelFormat::Xrgb32};
    return true;
}

void ReleaseSurface(HWND handle, bool drawn) {
    if ((handle == nullptr || handle == Get().desktop) && g_desktopHeld > 0) {
        --g_desktopHeld;
    }
    if (drawn) {
        Touch();
    }
}

const bool g_hooked = [] {
    gdi::SetWindowSurfaceHooks({AcquireSurface, ReleaseSurface});
    return true;
}();

}  // namespace

// ---- 5. What the rest of user/ reaches through window_internal.h ----

Window* Find(HWND handle) { return Get().windows.Find(handle); }

Window& Desktop() {
    State& state = Get();
    if (Window* desktop = Find(state.desktop)) {
        return *desktop;
    }
    auto window = std::make_unique<Window>();
    window->className = u"#32769";
    window->procedure = DesktopProcedure;
    window->unicode = true;
    window->style = WS_VISIBLE;
    window->rect = RECT{0, 0, state.desktopWidth, state.desktopHeight};
    Window* raw = window.get();
    state.desktop = static_cast<HWND>(state.windows.Add(std::move(window)));
    raw->handle = state.desktop;
    return *raw;
}

bool EnsurePixels(Window& window) {
    const size_t count = size_t(window.Width()) * size_t(window.Height());
    if (count == 0) {
        return false;
    }
    if (window.pixels.size() != count) {
        try {
            window.pixels.assign(count, gdi::ToXrgb(window.background));
        } catch (const std::bad_alloc&) {
            window.pixels.clear();
            return false;
        }
    }
    return true;
}

// Nothing here validates a window (no BeginPaint), so every window stays due for erasing, as a
// shown window is on Windows until it is painted: a new size erases the sized window's parent (the
// window itself when it is top-level) and every window under it with its class background, before
// anything draws again; a move alone erases nothing at once. Scroll bars draw themselves.
void EraseDue(Window& window) {
    window.erasePending = false;
    if (window.scroll == nullptr && !window.pixels.empty()) {
        window.pixels.assign(window.pixels.size(), gdi::ToXrgb(window.background));
    }
    for (HWND child : window.children) {
        if (Window* inner = Find(child)) {
            const bool paintedOver = inner->scroll != nullptr && (window.style & WS_CLIPCHILDREN) == 0;
            inner->erasedOver = inner->erasedOver || paintedOver;
            EraseDue(*inner);
        }
    }
}

void Touch() { ++Get().generation; }
uint64_t Generation() { return Get().generation; }

bool Compose(HWND handle, std::vector<uint32_t>* pixels, int32_t* width, int32_t* height, bool asShown) {
    const Window* window = Find(handle);
    if (window == nullptr) {
        return false;
    }
    *width = window->Width();
    *height = window->Height();
    try {
        return ComposeInto(*window, pixels, asShown);
    } catch (const std::bad_alloc&) {
        pixels->clear();
        return false;
    }
}

LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    const Window* window = Find(handle);
    if (window == nullptr) {
        return 0;
    }
    const WNDPROC procedure = window->procedure;
    return procedure != nullptr ? procedure(handle, message, wParam, lParam) : 0;
}

}  // namespace platform::user

namespace user = platform::user;
namespace gdi = platform::gdi;

extern "C" {

// ---- 6. Win32: classes, creation and destruction ----

// Registers a window class; a name already taken fails.
ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return user::Register(user::FromAnsi(windowClass->lpszClassName), windowClass->lpfnWndProc, false,
                          windowClass->hbrBackground);
}

ATOM WINAPI RegisterClassW(const WNDCLASSW* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return user::Register(user::FromWide(windowClass->lpszClassName), windowClass->lpfnWndProc, true,
                          windowClass->hbrBackground);
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) { return user::Unregister(className, false); }
BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE) { return user::Unregister(className, true); }

// Creates a window: WM_NCCREATE and WM_CREATE reach its procedure; shown when WS_VISIBLE.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return user::Create<CREATESTRUCTA>(exStyle, className, windowName, style, x, y, width, height, parent, menu,
                                       instance, param, false);
}

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return user::Create<CREATESTRUCTW>(exStyle, className, windowName, style, x, y, width, height, parent, menu,
                                       instance, param, true);
}

// Destroys a window and its children: WM_DESTROY parent first, WM_NCDESTROY children first.
BOOL WINAPI DestroyWindow(HWND window) {
    user::State& state = user::Get();
    user::Window* record = user::FindOrFail(window);
    if (record == nullptr || window == state.desktop || record->destroying) {
        if (record != nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
        }
        return FALSE;
    }
    std::vector<HWND> subtree;
    user::Subtree(window, &subtree);
    for (HWND handle : subtree) {
        if (user::Window* inner = user::Find(handle)) {
            inner->destroying = true;
        }
    }
    if (state.focus != nullptr && user::InSubtree(state.focus, window)) {
        const HWND parent = record->parent;
        if (parent != state.desktop && user::Find(parent) != nullptr && !user::Find(parent)->destroying) {
            SetFocus(parent);
        } else {
            const HWND old = state.focus;
            state.focus = nullptr;
            user::Send(old, WM_KILLFOCUS, 0, 0);
        }
    }
    user::ReleaseCaptureOf(window);
    for (HWND handle : subtree) {
        user::Send(handle, WM_DESTROY, 0, 0);
    }
    for (auto handle = subtree.rbegin(); handle != subtree.rend(); ++handle) {
        user::Send(*handle, WM_NCDESTROY, 0, 0);
        user::Window* inner = user::Find(*handle);
        if (inner == nullptr) {
            continue;
        }
        if (user::Window* parent = user::Find(inner->parent)) {
            std::erase(parent->children, *handle);
        }
        if (state.focus == *handle) {
            state.focus = nullptr;
        }
        if (state.capture == *handle) {
            state.capture = nullptr;
        }
        std::erase_if(state.timers, [&](const user::Timer& timer) { return timer.window == *handle; });
        state.windows.Remove(*handle);
    }
    user::Touch();
    return TRUE;
}

// ---- 7. Win32: queries, longs, messages and the default procedure ----

BOOL WINAPI IsWindow(HWND window) { return user::Find(window) != nullptr; }

// Visible when it and every parent are.
BOOL WINAPI IsWindowVisible(HWND window) {
    const user::Window* record = user::Find(window);
    if (record == nullptr) {
        return FALSE;
    }
    for (; record != nullptr; record = user::Find(record->parent)) {
        if (!record->Visible()) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL WINAPI IsWindowEnabled(HWND window) {
    const user::Window* record = user::Find(window);
    return record != nullptr && record->Enabled();
}

// A child's parent; null for a top-level window.
HWND WINAPI GetParent(HWND window) {
    const user::Window* record = user::FindOrFail(window);
    return record != nullptr && (record->style & WS_CHILD) != 0 ? record->parent : nullptr;
}

HWND WINAPI GetDesktopWindow() { return user::Desktop().handle; }

LONG_PTR WINAPI GetWindowLongA(HWND window, int index) { return user::GetLong(window, index); }
LONG_PTR WINAPI GetWindowLongW(HWND window, int index) { return user::GetLong(window, index); }
// Sets a window long and returns the previous value; GWL_WNDPROC subclasses the window.
LONG_PTR WINAPI SetWindowLongA(HWND window, int index, LONG_PTR value) {
    return user::SetLong(window, index, value, false);
}
LONG_PTR WINAPI SetWindowLongW(HWND window, int index, LONG_PTR value) {
    return user::SetLong(window, index, value, true);
}

// Calls the window's procedure at once; 0 for a window that does not exist.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (user::FindOrFail(window) == nullptr) {
        return 0;
    }
    return user::Send(window, message, wParam, lParam);
}

LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(window, message, wParam, lParam);
}

// Passes a message to a procedure taken from GWL_WNDPROC (no text messages need translating).
LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT WINAPI CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(procedure, window, message, wParam, lParam);
}

// What a window does with messages it leaves alone: the wheel goes to the parent, a close
// request destroys the window, creation goes on.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: return TRUE;
        case WM_CLOSE: DestroyWindow(window); return 0;
        case WM_MOUSEWHEEL:
            if (const HWND parent = GetParent(window)) {
                return user::Send(parent, message, wParam, lParam);
            }
            return 0;
        default: return 0;
    }
}

LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// ---- 8. Win32: position, size, visibility, enabling and coordinates ----

// Moves, sizes, restacks, shows or hides a window; WM_MOVE and WM_SIZE follow a change. A new
// size keeps the pixels that still fit and fills the rest with the background; a moved child
// shows what lay beneath it (ShowWhatLayBeneath). Then, unless SWP_NOREDRAW, a new size erases
// the windows due for erasing (EraseDue); any other change erases those a move left due
// (ErasePending). A move that brings a hidden part of a child into view leaves it due, for
// the next change under its parent, as Windows erases what came into view.
BOOL WINAPI SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags) {
    user::State& state = user::Get();
    user::Window* record = user::FindOrFail(window);
    if (record == nullptr || window == state.desktop) {
        return FALSE;
    }
    RECT rect = record->rect;
    if ((flags & SWP_NOMOVE) == 0) {
        rect.right = LONG(std::clamp<int64_t>(int64_t(x) + record->Width(), INT32_MIN, INT32_MAX));
        rect.bottom = LONG(std::clamp<int64_t>(int64_t(y) + record->Height(), INT32_MIN, INT32_MAX));
        rect.left = LONG(int64_t(rect.right) - record->Width());
        rect.top = LONG(int64_t(rect.bottom) - record->Height());
    }
    if ((flags & SWP_NOSIZE) == 0) {
        rect.right = LONG(std::min<int64_t>(int64_t(rect.left) + user::Side(width), INT32_MAX));
        rect.bottom = LONG(std::min<int64_t>(int64_t(rect.top) + user::Side(height), INT32_MAX));
    }
    const bool moved = rect.left != record->rect.left || rect.top != record->rect.top;
    const bool sized = rect.right - rect.left != record->Width() || rect.bottom - rect.top != record->Height();
    // A moved child comes to show what lay beneath it (ShowWhatLayBeneath): the parent's picture
    // is taken before anything changes.
    std::vector<uint32_t> beneath;
    int32_t beneathWidth = 0;
    int32_t beneathHeight = 0;
    const bool showsBeneath = moved && record->parent != state.desktop && record->scroll == nullptr &&
                              IsWindowVisible(window) &&
                              user::Compose(record->parent, &beneath, &beneathWidth, &beneathHeight, true);
    const RECT visibleBefore = user::VisiblePart(*record);
    if ((flags & SWP_NOZORDER) == 0) {
        if (user::Window* parent = user::Find(record->parent)) {
            std::vector<HWND>& siblings = parent->children;
            std::erase(siblings, window);
            auto place = siblings.begin();
            if (after == HWND_BOTTOM) {
                place = siblings.end();
            } else if (auto found = std::find(siblings.begin(), siblings.end(), after); found != siblings.end()) {
                place = found + 1;
            }
            siblings.insert(place, window);
        }
    }
    if (sized && !record->pixels.empty()) {
        std::vector<uint32_t> old = std::move(record->pixels);
        const int32_t oldWidth = record->Width();
        const int32_t oldHeight = record->Height();
        record->rect = rect;
        if (user::EnsurePixels(*record)) {
            user::Place(old, oldWidth, oldHeight, 0, 0, &record->pixels, record->Width(), record->Height());
        }
    }
    record->rect = rect;
    if (showsBeneath) {
        user::ShowWhatLayBeneath(*record, beneath, beneathWidth, beneathHeight, rect.left, rect.top);
    }
    user::Touch();
    const bool redraws = (flags & SWP_NOREDRAW) == 0;
    user::Window* parent = user::Find(record->parent);
    user::Window& erased = parent != nullptr && record->parent != state.desktop ? *parent : *record;
    if (sized && redraws) {
        user::EraseDue(erased);
    } else if (redraws && (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) == 0) {
        user::ErasePending(erased);
    }
    if (showsBeneath && !sized && redraws && user::Exposes(visibleBefore, user::VisiblePart(*record))) {
        record->erasePending = true;
    }
    if (moved) {
        user::Send(window, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
    }
    if (sized && user::Find(window) != nullptr) {
        user::Send(window, WM_SIZE, 0, MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top));
    }
    if ((flags & SWP_SHOWWINDOW) != 0) {
        ShowWindow(window, SW_SHOW);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        ShowWindow(window, SW_HIDE);
    }
    return user::Find(window) != nullptr;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Shows (any command but SW_HIDE) or hides a window; returns whether it was visible before.
BOOL WINAPI ShowWindow(HWND window, int command) {
    user::Window* record = user::FindOrFail(window);
    if (record == nullptr || window == user::Get().desktop) {
        return FALSE;
    }
    const bool wasVisible = record->Visible();
    const bool show = command != SW_HIDE;
    if (show != wasVisible) {
        user::Send(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if ((record = user::Find(window)) != nullptr) {
            record->style = show ? record->style | WS_VISIBLE : record->style & ~WS_VISIBLE;
            user::Touch();
        }
    }
    return wasVisible ? TRUE : FALSE;
}

// Enables or disables mouse and keyboard input; returns whether it was disabled before.
// A disabled window loses the focus and the capture.
BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
    user::State& state = user::Get();
    user::Window* record = user::FindOrFail(window);
    if (record == nullptr || window == state.desktop) {
        return FALSE;
    }
    const bool wasDisabled = !record->Enabled();
    if (wasDisabled == (enable == FALSE)) {
        return wasDisabled ? TRUE : FALSE;
    }
    if (enable == FALSE) {
        record->style |= WS_DISABLED;
        if (state.focus == window) {
            SetFocus(nullptr);
        }
        user::ReleaseCaptureOf(window);
    } else {
        record->style &= ~WS_DISABLED;
    }
    user::Send(window, WM_ENABLE, enable != FALSE ? TRUE : FALSE, 0);
    user::Touch();
    return wasDisabled ? TRUE : FALSE;
}

// The window's rectangle in screen coordinates.
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
    const user::Window* record = user::FindOrFail(window);
    if (record == nullptr || rect == nullptr) {
        return FALSE;
    }
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    *rect = RECT{origin.x, origin.y, LONG(std::min<int64_t>(int64_t(origin.x) + record->Width(), INT32_MAX)),
                 LONG(std::min<int64_t>(int64_t(origin.y) + record->Height(), INT32_MAX))};
    return TRUE;
}

// Windows here have no frame: the client area is the whole window.
BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    const user::Window* record = user::FindOrFail(window);
    if (record == nullptr || rect == nullptr) {
        return FALSE;
    }
    *rect = RECT{0, 0, record->Width(), record->Height()};
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
    const user::Window* record = user::FindOrFail(window);
    if (record == nullptr || point == nullptr) {
        return FALSE;
    }
    int64_t x = point->x;
    int64_t y = point->y;
    for (; record != nullptr && record->handle != user::Get().desktop; record = user::Find(record->parent)) {
        x += record->rect.left;
        y += record->rect.top;
    }
    point->x = LONG(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
    point->y = LONG(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) {
    if (user::FindOrFail(window) == nullptr || point == nullptr) {
        return FALSE;
    }
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    point->x = LONG(std::clamp<int64_t>(int64_t(point->x) - origin.x, INT32_MIN, INT32_MAX));
    point->y = LONG(std::clamp<int64_t>(int64_t(point->y) - origin.y, INT32_MIN, INT32_MAX));
    return TRUE;
}

// The right and bottom edges lie outside the rectangle, as everywhere in GDI.
BOOL WINAPI PtInRect(const RECT* rect, POINT point) {
    return rect != nullptr && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

// The deepest visible, enabled window under a screen point (the desktop when none).
HWND WINAPI WindowFromPoint(POINT point) {
    user::Window* current = &user::Desktop();
    int64_t x = point.x;
    int64_t y = point.y;
    for (bool descended = true; descended;) {
        descended = false;
        for (HWND child : current->children) {
            user::Window* inner = user::Find(child);
            if (inner != nullptr && inner->Visible() && inner->Enabled() && x >= inner->rect.left &&
                x < inner->rect.right && y >= inner->rect.top && y < inner->rect.bottom) {
                x -= inner->rect.left;
                y -= inner->rect.top;
                current = inner;
                descended = true;
                break;
            }
        }
    }
    return current->handle;
}

// ---- 9. Win32: focus, capture and timers ----

// Moves the keyboard focus: WM_KILLFOCUS to the old window, WM_SETFOCUS to the new one.
HWND WINAPI SetFocus(HWND window) {
    user::State& state = user::Get();
    if (window != nullptr && user::FindOrFail(window) == nullptr) {
        return nullptr;
    }
    const HWND old = state.focus;
    if (old == window) {
        return old;
    }
    state.focus = window;
    if (old != nullptr) {
        user::Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    }
    if (window != nullptr && state.focus == window) {
        user::Send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND WINAPI GetFocus() { return user::Get().focus; }

// Mouse input goes to `window` until released; the window losing it gets WM_CAPTURECHANGED.
HWND WINAPI SetCapture(HWND window) {
    user::State& state = user::Get();
    if (user::Find(window) == nullptr) {
        return nullptr;
    }
    const HWND old = state.capture;
    state.capture = window;
    if (old != nullptr && old != window) {
        user::Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    }
    return old;
}

BOOL WINAPI ReleaseCapture() {
    user::State& state = user::Get();
    if (state.capture != nullptr) {
        const HWND old = state.capture;
        state.capture = nullptr;
        user::Send(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND WINAPI GetCapture() { return user::Get().capture; }

// Starts (or restarts) a window's timer; 0 without a window.
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
    user::State& state = user::Get();
    if (user::FindOrFail(window) == nullptr) {
        return 0;
    }
    const UINT_PTR key = id == 0 ? 1 : id;  // the result is never 0 for a window's timer
    KillTimer(window, key);
    state.timers.push_back({window, key, std::max(elapse, 1u), GetTickCount(), procedure});
    return key;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
    return std::erase_if(user::Get().timers, [&](const user::Timer& timer) {
               return timer.window == window && timer.id == id;
           }) != 0;
}

// ---- 10. Win32: window DCs, then the platform's own entries ----

// A DC of the window's pixels (null window: the screen).
HDC WINAPI GetDC(HWND window) {
    if (window == nullptr) {
        window = user::Desktop().handle;
    }
    if (user::FindOrFail(window) == nullptr) {
        return nullptr;
    }
    return gdi::NewWindowDc(window, false);
}

HDC WINAPI GetWindowDC(HWND window) {
    if (window == nullptr) {
        window = user::Desktop().handle;
    }
    if (user::FindOrFail(window) == nullptr) {
        return nullptr;
    }
    return gdi::NewWindowDc(window, true);
}

// 1 when the DC was a window DC and is now released, else 0.
int WINAPI ReleaseDC(HWND, HDC dc) { return gdi::EndWindowDc(dc) ? 1 : 0; }

HWND WINAPI WindowFromDC(HDC dc) {
    const gdi::DcRecord* record = gdi::FindDc(dc);
    return record != nullptr && record->kind == gdi::DcKind::Window ? record->window : nullptr;
}

size_t PlatformLiveWindows() {
    const user::State& state = user::Get();
    return state.windows.Live() - (state.desktop != nullptr ? 1 : 0);
}

void PlatformSetDesktopSize(LONG width, LONG height) {
    user::State& state = user::Get();
    state.desktopWidth = user::Side(width);
    state.desktopHeight = user::Side(height);
    user::Desktop().rect = RECT{0, 0, state.desktopWidth, state.desktopHeight};
    user::Touch();
}

BOOL PlatformWindowPicture(HWND window, DWORD* pixels, size_t count, LONG* width, LONG* height) {
    std::vector<uint32_t> picture;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    if (!user::Compose(window, &picture, &pictureWidth, &pictureHeight)) {
        return FALSE;
    }
    if (width != nullptr) {
        *width = pictureWidth;
    }
    if (height != nullptr) {
        *height = pictureHeight;
    }
    if (pixels != nullptr) {
        if (count < picture.size()) {
            return FALSE;
        }
        std::copy(picture.begin(), picture.end(), pixels);
    }
    return TRUE;
}

uint64_t PlatformPictureGeneration() { return user::Generation(); }

void PlatformRunTimers() {
    user::State& state = user::Get();
    const DWORD now = GetTickCount();
    const std::vector<user::Timer> timers = state.timers;
    for (const user::Timer& timer : timers) {
        auto current = std::find_if(state.timers.begin(), state.timers.end(), [&](const user::Timer& live) {
            return live.window == timer.window && live.id == timer.id;
        });
        if (current == state.timers.end() || DWORD(now - current->start) < current->elapse) {
            continue;
        }
        current->start = now;
        if (timer.procedure != nullptr) {
            timer.procedure(timer.window, WM_TIMER, timer.id, now);
        } else {
            user::Send(timer.window, WM_TIMER, timer.id, 0);
        }
    }
}

}  // extern "C"
