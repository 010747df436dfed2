// Inside view of windows for the rest of user/, theme/ and display/: the window record, its own
// pixels, the scroll bar state, the composed picture and the generation that says it changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/user.h"

namespace platform::user {

// A scroll bar control's values and what the mouse is doing to it. A new control's range
// is empty (0..0).
struct ScrollState {
    enum class Part : uint8_t { None, LineUp, PageUp, Thumb, PageDown, LineDown };
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    Part pressed = Part::None;  // the part held down
    bool tracking = false;      // the thumb is dragged: until SB_ENDSCROLL has been sent
    bool pressedShown = false;  // the mouse is still over it
    int32_t thumbStart = 0;     // while dragging the thumb: its first pixel along the bar
    int32_t grab = 0;           // where along the thumb it was taken
    int32_t mouse = 0;          // the mouse along the bar while a part is held
};

struct Window {
    HWND handle = nullptr;
    std::u16string className;  // lower case
    WNDPROC procedure = nullptr;
    bool unicode = false;
    LONG_PTR userData = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;          // null only for the desktop
    std::vector<HWND> children;     // top of the z-order first
    RECT rect{};                    // in the parent's client coordinates (screen for top level)
    COLORREF background = 0xFFFFFF;
    std::vector<uint32_t> pixels;   // 0x00RRGGBB, top-down, made on first use
    std::unique_ptr<ScrollState> scroll;  // scroll bar controls only
    bool destroying = false;
    bool erasedOver = false;  // a scroll bar its parent's erase painted over, until it draws again
    bool erasePending = false;  // moved a hidden part into view: erased by the next erase under its parent

    int32_t Width() const { return rect.right - rect.left; }
    int32_t Height() const { return rect.bottom - rect.top; }
    bool Visible() const { return (style & WS_VISIBLE) != 0; }
    bool Enabled() const { return (style & WS_DISABLED) == 0; }
};

// The window behind a handle (the desktop too); null when stale, forged or null.
Window* Find(HWND handle);
Window& Desktop();

// The window's own pixels, made (filled with its background) when first needed; false when
// the window has no area or the memory cannot be had.
bool EnsurePixels(Window& window);

// The window and every window under it erased with their class backgrounds (scroll bars,
// which draw themselves, apart: a parent's erase that does not clip its children paints over them).
void EraseDue(Window& window);

// Something shown changed: the generation moves on.
void Touch();
uint64_t Generation();

// The window's picture: its own pixels with its visible children on top, 0x00RRGGBB top-down.
// For the desktop: the desktop colour with the visible top-level windows. `asShown` leaves out
// the scroll bars a parent's erase has painted over since they last drew, as a screen shows them.
bool Compose(HWND handle, std::vector<uint32_t>* pixels, int32_t* width, int32_t* height, bool asShown = false);

// Messages to a window procedure (0 when the window is gone).
LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

// The scroll bar class.
LRESULT CALLBACK ScrollBarProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::user
