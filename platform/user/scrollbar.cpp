// The SCROLLBAR control: range, page, position and track position (SB_CTL), drawing itself
// (arrows, track, a thumb sized by the page, a disabled look), and mouse input turned into
// WM_VSCROLL / WM_HSCROLL to the parent as Windows sends them, held parts repeating.
#include <algorithm>

#include "platform/system/last_error.h"
#include "platform/system/system.h"
#include "platform/gdi/painter.h"
#include "platform/user/window_internal.h"

namespace platform::user {

namespace {

constexpr int64_t kMinThumb = 8;
constexpr int64_t kShortTrack = 4;  // the track a short bar keeps between its arrows
// A held arrow or page area repeats its command, first after this delay, then at this interval.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstDelay = 200;
constexpr UINT kRepeatInterval = 50;

using gdi::Box;
using gdi::Painter;
using Part = ScrollState::Part;

// Where the parts of a bar lie along it, in pixels from its top (or left) end.
struct Geometry {
    int64_t length = 0;     // along the bar
    int64_t thickness = 0;  // across it
    int64_t arrow = 0;      // each arrow button's length
    int64_t thumbStart = 0;
    int64_t thumbLength = 0;  // 0: no thumb
    int64_t TrackEnd() const { return length - arrow; }
    int64_t Span() const { return TrackEnd() - arrow - thumbLength; }
};

bool Vertical(const Window& window) { return (window.style & SBS_VERT) != 0; }

// The highest position the page allows.
int64_t MaxPosition(const ScrollState& state) {
    return int64_t(state.max) - std::max<int64_t>(int64_t(state.page) - 1, 0);
}

// A minimum above the maximum leaves the range empty at 0..0.
void SetRange(ScrollState* state, int minimum, int maximum) {
    const bool inverted = minimum > maximum;
    state->min = inverted ? 0 : minimum;
    state->max = inverted ? 0 : maximum;
}

void ClampPosition(ScrollState* state) {
    state->pos = int(std::clamp<int64_t>(state->pos, state->min, std::max<int64_t>(state->min, MaxPosition(*state))));
}

Geometry Measure(const Window& window, const ScrollState& state) {
    Geometry g;
    g.length = Vertical(window) ? window.Height() : window.Width();
    g.thickness = Vertical(window) ? window.Width() : window.Height();
    // Arrows as long as the bar is thick; a bar too short for both and a track of 4 shares what
    // is left past those 4 between its arrows.
    g.arrow = g.thickness;
    if (g.length <= 2 * g.thickness + kShortTrack) {
        g.arrow = g.length > kShortTrack ? (g.length - kShortTrack) / 2 : 0;
    }
    const int64_t track = g.length - 2 * g.arrow;
    const int64_t range = int64_t(state.max) - state.min;
    if (!window.Enabled() || range <= 0 || track <= 0) {
        return g;
    }
    int64_t thumb = g.thickness;
    if (state.page > 0) {
        thumb = std::max(kMinThumb, track * int64_t(state.page) / (range + 1));
    }
    if (thumb > track) {
        return g;
    }
    g.thumbLength = thumb;
    const int64_t steps = MaxPosition(state) - state.min;
    const int64_t offset = steps > 0 ? (g.Span() * (int64_t(state.pos) - state.min) * 2 + steps) / (2 * steps) : 0;
    g.thumbStart = g.arrow + std::clamp<int64_t>(offset, 0, g.Span());
    if (state.pressed == Part::Thumb) {
        g.thumbStart = state.thumbStart;
    }
    return g;
}

// The position a thumb starting at `start` stands for.
int PositionAt(const ScrollState& state, const Geometry& g, int64_t start) {
    const int64_t steps = MaxPosition(state) - state.min;
    if (g.Span() <= 0 || steps <= 0) {
        return state.min;
    }
    const int64_t value = state.min + ((start - g.arrow) * steps * 2 + g.Span()) / (2 * g.Span());
    return int(std::clamp<int64_t>(value, state.min, MaxPosition(state)));
}

Part HitTest(const Geometry& g, int64_t along, int64_t across) {
    if (along < 0 || along >= g.length || across < 0 || across >= g.thickness) {
        return Part::None;
    }
    if (along < g.arrow) {
        return Part::LineUp;
    }
    if (along >= g.TrackEnd()) {
        return Part::LineDown;
    }
    if (g.thumbLength == 0) {
        return Part::None;
    }
    if (along < g.thumbStart) {
        return Part::PageUp;
    }
    return along < g.thumbStart + g.thumbLength ? Part::Thumb : Part::PageDown;
}

// A box given along and across the bar.
Box Span(const Window& window, int64_t from, int64_t to, int64_t thickness) {
    return Vertical(window) ? Box{0, from, thickness, to} : Box{from, 0, to, thickness};
}

enum class Direction { Up, Down, Left, Right };

void Triangle(const Painter& painter, const Box& box, Direction direction, COLORREF colour) {
    const int64_t side = std::min(box.right - box.left, box.bottom - box.top);
    const int64_t rows = std::max<int64_t>(1, (side + 1) / 4);
    const int64_t centreX = box.left + (box.right - box.left) / 2;
    const int64_t centreY = box.top + (box.bottom - box.top) / 2;
    for (int64_t k = 0; k < rows; ++k) {
        switch (direction) {
            case Direction::Up: {
                const int64_t y = centreY - rows / 2 + k;
                painter.Fill(centreX - k, y, centreX + k + 1, y + 1, colour);
                break;
            }
            case Direction::Down: {
                const int64_t y = centreY - rows / 2 + (rows - 1 - k);
                painter.Fill(centreX - k, y, centreX + k + 1, y + 1, colour);
                break;
            }
            case Direction::Left: {
                const int64_t x = centreX - rows / 2 + k;
                painter.Fill(x, centreY - k, x + 1, centreY + k + 1, colour);
                break;
            }
            case Direction::Right: {
                const int64_t x = centreX - rows / 2 + (rows - 1 - k);
                painter.Fill(x, centreY - k, x + 1, centreY + k + 1, colour);
                break;
            }
        }
    }
}

// A raised button: face, light outer and inner top-left edges, dark bottom-right edges. A soft
// one (DrawFrameControl's push button, which an arrow of a disabled bar is) has the highlight
// outside the light; the plain raised edge has the light outside.
void Button(const Painter& painter, const Box& box, bool pushed, bool soft) {
    painter.Fill(box, GetSysColor(COLOR_BTNFACE));
    if (pushed) {
        painter.Frame(box, GetSysColor(COLOR_BTNSHADOW));
        return;
    }
    const COLORREF light = GetSysColor(COLOR_3DLIGHT);
    const COLORREF highlight = GetSysColor(COLOR_3DHILIGHT);
    painter.Edge(box, soft ? highlight : light, GetSysColor(COLOR_3DDKSHADOW));
    painter.Edge(Box{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, soft ? light : highlight,
                 GetSysColor(COLOR_BTNSHADOW));
}

// The track behind the thumb, as DefWindowProc's WM_CTLCOLORSCROLLBAR brush paints it: where the
// 3-D highlight is the window colour (the classic scheme) a checkerboard of face and highlight
// from the bar's origin, so the track stands out from a window; else the scroll-bar colour.
void Track(const Painter& painter, const Box& box) {
    const COLORREF highlight = GetSysColor(COLOR_3DHILIGHT);
    if (highlight != GetSysColor(COLOR_WINDOW)) {
        painter.Fill(box, GetSysColor(COLOR_SCROLLBAR));
        return;
    }
    painter.Fill(box, GetSysColor(COLOR_3DFACE));
    for (int64_t y = box.top; y < box.bottom; ++y) {
        for (int64_t x = box.left + ((y + box.left + 1) & 1); x < box.right; x += 2) {
            painter.Fill(x, y, x + 1, y + 1, highlight);
        }
    }
}

void Paint(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr || window->scroll == nullptr) {
        return;
    }
    const HDC dc = GetDC(handle);
    {
        const Painter painter(dc);
        if (painter.Ok()) {
            const ScrollState& state = *window->scroll;
            const Geometry g = Measure(*window, state);
            const bool enabled = window->Enabled();
            const bool vertical = Vertical(*window);
            Track(painter, Box{0, 0, window->Width(), window->Height()});
            const bool pressed = state.pressedShown;
            if (g.thumbLength > 0) {
                if (pressed && state.pressed == Part::PageUp) {
                    painter.Fill(Span(*window, g.arrow, g.thumbStart, g.thickness), GetSysColor(COLOR_3DDKSHADOW));
                } else if (pressed && state.pressed == Part::PageDown) {
                    painter.Fill(Span(*window, g.thumbStart + g.thumbLength, g.TrackEnd(), g.thickness),
                                 GetSysColor(COLOR_3DDKSHADOW));
                }
                Button(painter, Span(*window, g.thumbStart, g.thumbStart + g.thumbLength, g.thickness), false, false);
            }
            const Part ends[2] = {Part::LineUp, Part::LineDown};
            for (const Part end : ends) {
                const bool first = end == Part::LineUp;
                const Box box = first ? Span(*window, 0, g.arrow, g.thickness)
                                      : Span(*window, g.TrackEnd(), g.length, g.thickness);
                if (box.Empty()) {
                    continue;
                }
                const bool pushed = pressed && state.pressed == end;
                Button(painter, box, pushed, !enabled);
                const Direction direction = vertical ? (first ? Direction::Up : Direction::Down)
                                                     : (first ? Direction::Left : Direction::Right);
                const int64_t shift = pushed ? 1 : 0;
                const Box glyph{box.left + shift, box.top + shift, box.right + shift, box.bottom + shift};
                if (enabled) {
                    Triangle(painter, glyph, direction, GetSysColor(COLOR_BTNTEXT));
                } else {
                    Triangle(painter, Box{glyph.left + 1, glyph.top + 1, glyph.right + 1, glyph.bottom + 1},
                             direction, GetSysColor(COLOR_3DHILIGHT));
                    Triangle(painter, glyph, direction, GetSysColor(COLOR_GRAYTEXT));
                }
            }
            window->erasedOver = false;
        }
    }
    ReleaseDC(handle, dc);
}

// WM_VSCROLL or WM_HSCROLL to the parent, with the bar's handle in lParam.
void Notify(HWND handle, int code, int position) {
    const Window* window = Find(handle);
    if (window == nullptr) {
        return;
    }
    const UINT message = Vertical(*window) ? WM_VSCROLL : WM_HSCROLL;
    const HWND parent = window->parent;
    Send(parent, message, MAKEWPARAM(code, uint32_t(position) & 0xFFFF), reinterpret_cast<LPARAM>(handle));
}

int CodeOf(Part part) {
    switch (part) {
        case Part::LineUp: return SB_LINEUP;
        case Part::PageUp: return SB_PAGEUP;
        case Part::PageDown: return SB_PAGEDOWN;
        case Part::LineDown: return SB_LINEDOWN;
        default: return -1;
    }
}

void ButtonDown(HWND handle, int64_t x, int64_t y) {
    Window* window = Find(handle);
    ScrollState& state = *window->scroll;
    const Geometry g = Measure(*window, state);
    const bool vertical = Vertical(*window);
    const int64_t along = vertical ? y : x;
    const Part part = HitTest(g, along, vertical ? x : y);
    if (part == Part::None) {
        return;
    }
    state.pressed = part;
    state.pressedShown = true;
    state.mouse = int32_t(along);
    if (part == Part::Thumb) {
        state.thumbStart = int32_t(g.thumbStart);
        state.grab = int32_t(along - g.thumbStart);
        state.trackPos = state.pos;
        state.tracking = true;
    }
    SetCapture(handle);
    Paint(handle);
    if (part != Part::Thumb) {
        Notify(handle, CodeOf(part), 0);
        SetTimer(handle, kRepeatTimer, kFirstDelay, nullptr);
    }
}

// A held arrow repeats while the mouse is on it; a held page area while the thumb has not
// yet reached the mouse.
void Repeat(HWND handle) {
    Window* window = Find(handle);
    ScrollState& state = *window->scroll;
    if (state.pressed == Part::None || state.pressed == Part::Thumb) {
        KillTimer(handle, kRepeatTimer);
        return;
    }
    SetTimer(handle, kRepeatTimer, kRepeatInterval, nullptr);
    ScrollState probe = state;
    probe.pressed = Part::None;
    const Geometry g = Measure(*window, probe);
    if (state.pressedShown && HitTest(g, state.mouse, g.thickness / 2) == state.pressed) {
        Notify(handle, CodeOf(state.pressed), 0);
    }
}

void MouseMove(HWND handle, int64_t x, int64_t y) {
    Window* window = Find(handle);
    ScrollState& state = *window->scroll;
    if (state.pressed == Part::None || GetCapture() != handle) {
        return;
    }
    const bool vertical = Vertical(*window);
    const int64_t along = vertical ? y : x;
    if (state.pressed != Part::Thumb) {
        state.mouse = int32_t(std::clamp<int64_t>(along, INT32_MIN, INT32_MAX));
        ScrollState probe = state;
        probe.pressed = Part::None;
        const bool over = HitTest(Measure(*window, probe), along, vertical ? x : y) == state.pressed;
        if (over != state.pressedShown) {
            state.pressedShown = over;
            Paint(handle);
        }
        return;
    }
    const Geometry g = Measure(*window, state);
    // Far from the bar (eight thicknesses aside, two beyond an end) the thumb goes back to
    // where the drag began, as Windows lets a drag be abandoned.
    const int64_t across = vertical ? x : y;
    const bool near = across >= -8 * g.thickness && across < 9 * g.thickness && along >= -2 * g.thickness &&
                      along < g.length + 2 * g.thickness;
    ScrollState resting = state;
    resting.pressed = Part::None;
    const auto start = near ? int32_t(std::clamp<int64_t>(along - state.grab, g.arrow,
                                                          g.arrow + std::max<int64_t>(g.Span(), 0)))
                            : int32_t(Measure(*window, resting).thumbStart);
    const int position = near ? PositionAt(state, g, start) : state.pos;
    if (start != state.thumbStart) {
        state.thumbStart = start;
        Paint(handle);
    }
    if (position != state.trackPos) {
        state.trackPos = position;
        Notify(handle, SB_THUMBTRACK, position);
    }
}

void ButtonUp(HWND handle) {
    Window* window = Find(handle);
    ScrollState& state = *window->scroll;
    if (state.pressed == Part::None) {
        return;
    }
    const Part part = state.pressed;
    state.pressed = Part::None;
    state.pressedShown = false;
    KillTimer(handle, kRepeatTimer);
    const int track = state.trackPos;
    Paint(handle);
    // The parent reads the track position while it handles SB_THUMBPOSITION.
    if (part == Part::Thumb) {
        Notify(handle, SB_THUMBPOSITION, track);
    }
    Notify(handle, SB_ENDSCROLL, 0);
    if (Window* still = Find(handle)) {
        still->scroll->tracking = false;
    }
    if (GetCapture() == handle) {
        ReleaseCapture();
    }
}

ScrollState* BarOf(HWND handle, int bar) {
    Window* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (bar != SB_CTL || window->scroll == nullptr) {
        SetLastError(ERROR_NO_SCROLLBARS);
        return nullptr;
    }
    return window->scroll.get();
}

bool ValidSize(UINT size) { return size == sizeof(SCROLLINFO) || size == sizeof(SCROLLINFO) - sizeof(int); }

}  // namespace

LRESULT CALLBACK ScrollBarProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    const Window* window = Find(handle);
    if (window == nullptr || window->scroll == nullptr) {
        return DefWindowProcW(handle, message, wParam, lParam);
    }
    switch (message) {
        case WM_CREATE:
        case WM_SIZE:
        case WM_ENABLE:
            Paint(handle);
            return 0;
        case WM_LBUTTONDOWN:
            ButtonDown(handle, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_MOUSEMOVE:
            MouseMove(handle, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONUP:
            ButtonUp(handle);
            return 0;
        case WM_TIMER:
            if (wParam == kRepeatTimer) {
                Repeat(handle);
            }
            return 0;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != handle && window->scroll->pressed != Part::None) {
                window->scroll->pressed = Part::None;
                window->scroll->pressedShown = false;
                window->scroll->tracking = false;
                KillTimer(handle, kRepeatTimer);
                Paint(handle);
            }
            return 0;
        default: return DefWindowProcW(handle, message, wParam, lParam);
    }
}

}  // namespace platform::user

namespace user = platform::user;

extern "C" {

// Sets the position, kept within the range and page; returns the previous one.
int WINAPI SetScrollPos(HWND window, int bar, int position, BOOL) {
    user::ScrollState* state = user::BarOf(window, bar);
    if (state == nullptr) {
        return 0;
    }
    const int previous = state->pos;
    state->pos = position;
    user::ClampPosition(state);
    user::Paint(window);
    return previous;
}

int WINAPI GetScrollPos(HWND window, int bar) {
    const user::ScrollState* state = user::BarOf(window, bar);
    return state == nullptr ? 0 : state->pos;
}

// Sets the range (at most MAXLONG wide; a minimum above the maximum empties it to 0..0);
// the page and position follow.
BOOL WINAPI SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL) {
    user::ScrollState* state = user::BarOf(window, bar);
    if (state == nullptr) {
        return FALSE;
    }
    if (int64_t(maximum) - minimum > INT32_MAX) {
        SetLastError(ERROR_INVALID_SCROLLBAR_RANGE);
        return FALSE;
    }
    user::SetRange(state, minimum, maximum);
    state->page = UINT(std::min<int64_t>(state->page, int64_t(state->max) - state->min + 1));
    user::ClampPosition(state);
    user::Paint(window);
    return TRUE;
}

BOOL WINAPI GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum) {
    const user::ScrollState* state = user::BarOf(window, bar);
    if (state == nullptr || minimum == nullptr || maximum == nullptr) {
        return FALSE;
    }
    *minimum = state->min;
    *maximum = state->max;
    return TRUE;
}

// Sets what the mask names (a range wider than MAXLONG is left as it was, an inverted one
// empties it to 0..0); returns the position.
int WINAPI SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL) {
    if (info == nullptr || !user::ValidSize(info->cbSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    user::ScrollState* state = user::BarOf(window, bar);
    if (state == nullptr) {
        return 0;
    }
    if ((info->fMask & SIF_RANGE) != 0 && int64_t(info->nMax) - info->nMin <= INT32_MAX) {
        user::SetRange(state, info->nMin, info->nMax);
    }
    if ((info->fMask & SIF_PAGE) != 0) {
        state->page = info->nPage;
    }
    state->page = UINT(std::min<int64_t>(state->page, int64_t(state->max) - state->min + 1));
    if ((info->fMask & SIF_POS) != 0) {
        state->pos = info->nPos;
    }
    user::ClampPosition(state);
    user::Paint(window);
    return state->pos;
}

// Reads what the mask names; SIF_TRACKPOS is the dragged thumb's position while it is dragged.
BOOL WINAPI GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
    if (info == nullptr || !user::ValidSize(info->cbSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const user::ScrollState* state = user::BarOf(window, bar);
    if (state == nullptr) {
        return FALSE;
    }
    if ((info->fMask & SIF_RANGE) != 0) {
        info->nMin = state->min;
        info->nMax = state->max;
    }
    if ((info->fMask & SIF_PAGE) != 0) {
        info->nPage = state->page;
    }
    if ((info->fMask & SIF_POS) != 0) {
        info->nPos = state->pos;
    }
    if ((info->fMask & SIF_TRACKPOS) != 0 && info->cbSize == sizeof(SCROLLINFO)) {
        info->nTrackPos = state->tracking ? state->trackPos : state->pos;
    }
    return (info->fMask & SIF_ALL) != 0 ? TRUE : FALSE;
}

// A scroll message from the parent's first child bar of that orientation, as a person's
// input on it would send it; the bar's track position reads `trackPos` meanwhile.
LRESULT PlatformSendScroll(HWND parent, BOOL vertical, int code, int trackPos) {
    const user::Window* window = user::Find(parent);
    if (window == nullptr) {
        return 0;
    }
    HWND bar = nullptr;
    for (HWND child : window->children) {
        const user::Window* candidate = user::Find(child);
        if (candidate != nullptr && candidate->scroll != nullptr && user::Vertical(*candidate) == (vertical != FALSE)) {
            bar = child;
            break;
        }
    }
    user::ScrollState* state = bar != nullptr ? user::Find(bar)->scroll.get() : nullptr;
    if (state != nullptr) {
        state->trackPos = trackPos;
        state->tracking = true;
    }
    const LRESULT result = SendMessageW(parent, vertical ? WM_VSCROLL : WM_HSCROLL,
                                        MAKEWPARAM(code, uint32_t(trackPos) & 0xFFFF), reinterpret_cast<LPARAM>(bar));
    if (bar != nullptr && IsWindow(bar)) {
        user::Find(bar)->scroll->tracking = false;
    }
    return result;
}

}  // extern "C"
