// user32: a window with a child, their rectangles and visibility, window longs, subclassing
// with the chain back through CallWindowProcA, scroll messages and the wheel on their way,
// scroll bar controls' clamping and results, and check boxes drawn by DrawFrameControl.
#include <climits>

#include "tests/conformance/report.h"

namespace conformance {
namespace {

// Runs user32 calls in a fixed order and reports each outcome as a named line, so that two runs
// can be compared by text. The window procedures append the messages they know to one shared log,
// which Send clears before a message and joins to its result afterwards. UserChecks drives the
// groups: Windows comes first, because it registers the classes and creates the parent window that
// later groups use, and the parent is destroyed last. Queries start from values no good answer
// would have, so a call that fails without writing shows up in the printed text.
std::string g_log;
// The procedure SubclassProc passes messages on to. It is null until Windows stores what
// SetWindowLongA returned, so no message may reach a subclassed window before that store.
WNDPROC g_original = nullptr;
// Created in Windows, parent of each bar NewBar makes, and destroyed at the end of UserChecks.
HWND g_parent = nullptr;

// Serves as the filter for logging too: null means the message is left out of the log, which keeps
// creation, painting and sizing traffic from filling it.
const char* MessageName(UINT message) {
    switch (message) {
    case WM_VSCROLL: return "WM_VSCROLL";
    case WM_HSCROLL: return "WM_HSCROLL";
    case WM_MOUSEWHEEL: return "WM_MOUSEWHEEL";
    case WM_USER: return "WM_USER";
    default: return nullptr;
    }
}

// The values are printed in hex and cut to unsigned long. The trailing space separates entries
// when one message passes through several procedures, giving text such as
// "sub:WM_VSCROLL(250005,0) child:WM_VSCROLL(250005,0) ".
void Log(const char* who, UINT message, WPARAM wParam, LPARAM lParam) {
    if (const char* name = MessageName(message)) {
        char text[96];
        std::snprintf(text, sizeof text, "%s:%s(%lX,%lX) ", who, name, static_cast<unsigned long>(wParam),
                      static_cast<unsigned long>(lParam));
        g_log += text;
    }
}

// Logs before the default handling, so the parent's entry stands in the order in which the message
// arrived. Wheel messages get here from the child as well, because DefWindowProcA hands an
// unhandled WM_MOUSEWHEEL to the parent window.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Log("parent", message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// The child's own procedure: scroll messages answered with 7, the rest to DefWindowProcA.
LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Log("child", message, wParam, lParam);
    // A result of 7 is distinct from the default 0, so the printed number shows whether this
    // procedure answered and whether the subclass then added its 1.
    if (message == WM_VSCROLL || message == WM_HSCROLL) {
        return 7;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The subclass: logs, hands every message on to the original procedure, adds 1 to its result.
LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Log("sub", message, wParam, lParam);
    // The 1 is added just for the messages MessageName knows. Others, such as those sent while
    // sizing or destroying, keep their result unchanged, since Windows acts on it.
    return CallWindowProcA(g_original, window, message, wParam, lParam) + (MessageName(message) ? 1 : 0);
}

// Gives left, top, right, bottom: screen coordinates for the window rectangle, and coordinates
// starting at 0,0 for the client one. The -1 values stay visible if the call fails without
// writing.
std::string Rect(HWND window, bool client) {
    RECT rect = {-1, -1, -1, -1};
    const BOOL ok = client ? GetClientRect(window, &rect) : GetWindowRect(window, &rect);
    return std::string(ok ? "" : "failed ") + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

// Works synchronously: SendMessageA returns after the procedures have run, so the log then holds
// the whole path of this one message. A scroll message to the subclassed child gives 7 + 1,
// printed as "8 " followed by the entries.
std::string Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_log.clear();
    const LRESULT result = SendMessageA(window, message, wParam, lParam);
    return std::to_string(static_cast<long long>(result)) + " " + g_log;
}

void Register(const char* name, WNDPROC procedure) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    // A system colour is passed as its index plus 1 in place of a brush handle, so that index 0 is
    // not mistaken for no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    Flag(std::string("class.") + name + ".registered", RegisterClassA(&windowClass) != 0);
}

void Windows() {
    Register("ConformanceParent", ParentProc);
    Register("ConformanceChild", ChildProc);
    WNDCLASSA again = {};
    again.lpfnWndProc = ChildProc;
    again.lpszClassName = "ConformanceChild";
    // The error is cleared first so that a code left by an earlier call cannot be taken for the
    // result of registering the same name twice.
    SetLastError(0);
    Flag("class.again.registered", RegisterClassA(&again) != 0);
    LastError("class.again.error");

    // A popup without caption or border, so its client area begins at its window corner. The child
    // placed at 10,20 therefore covers 110,70 to 190,130 on the screen.
    g_parent = CreateWindowExA(0, "ConformanceParent", "parent", WS_POPUP | WS_VISIBLE, 100, 50, 200, 150, nullptr,
                               nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "ConformanceChild", "", WS_CHILD | WS_VISIBLE, 10, 20, 80, 60, g_parent, nullptr,
                                 nullptr, nullptr);
    Flag("window.parent.created", g_parent != nullptr);
    Flag("window.child.created", child != nullptr);
    SetLastError(0);
    // WS_CHILD needs a parent, and none is given here, so creation has to fail and leave an error
    // code.
    Flag("window.orphan_child.created", CreateWindowExA(0, "ConformanceChild", "", WS_CHILD, 0, 0, 5, 5, nullptr,
                                                        nullptr, nullptr, nullptr) != nullptr);
    LastError("window.orphan_child.error");
    SetLastError(0);
    Flag("window.no_class.created", CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                                                    nullptr, nullptr) != nullptr);

    Flag("window.child.parent_is_parent", GetParent(child) == g_parent);
    // For a popup GetParent gives the owner, and this one was created without an owner.
    Flag("window.parent.parent_is_null", GetParent(g_parent) == nullptr);
    Line("window.parent.rect", Rect(g_parent, false));
    Line("window.parent.client", Rect(g_parent, true));
    Line("window.child.rect", Rect(child, false));
    Line("window.child.client", Rect(child, true));
    // The child's client area starts at 110,70 on the screen, so 5,6 maps to 115,76. The reverse
    // case below takes 150,100 back to 40,30.
    POINT point = {5, 6};
    Flag("window.client_to_screen.ok", ClientToScreen(child, &point) != FALSE);
    Line("window.client_to_screen", std::to_string(point.x) + "," + std::to_string(point.y));
    point = {150, 100};
    ScreenToClient(child, &point);
    Line("window.screen_to_client", std::to_string(point.x) + "," + std::to_string(point.y));

    // A window DC keeps what is drawn into it: a pattern copied in and read back.
    {
        Canvas pattern(6, 4);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        // The right edge of a RECT is exclusive: columns 0 to 2 turn red and columns 3 to 5 keep
        // what the canvas started with, so a mirrored or shifted copy would show.
        RECT half = {0, 0, 3, 4};
        FillRect(pattern.Dc(), &half, red);
        DeleteObject(red);
        HDC windowDc = GetDC(child);
        Flag("window_dc.blit_in", BitBlt(windowDc, 2, 3, 6, 4, pattern.Dc(), 0, 0, SRCCOPY) != FALSE);
        // Larger than the pattern and read from the child's corner, so the print also shows the
        // surroundings. The red part should appear in columns 2 to 4 and rows 3 to 6.
        Canvas back(10, 8);
        Flag("window_dc.blit_out", BitBlt(back.Dc(), 0, 0, 10, 8, windowDc, 0, 0, SRCCOPY) != FALSE);
        Line("window_dc.release", ReleaseDC(child, windowDc));
        back.PrintRows("window_dc.back");
    }

    // Window longs.
    Line("long.userdata.first", static_cast<long long>(SetWindowLongA(child, GWL_USERDATA, 1234)));
    // SetWindowLong returns the value it replaces, not the new one, so the read here and the 1234
    // returned by the next set show that the first set took effect.
    Line("long.userdata.get", static_cast<long long>(GetWindowLongA(child, GWL_USERDATA)));
    // Goes through the W functions after the A ones to show that both reach the same slot. The
    // value -5 also checks that the sign survives.
    Line("long.userdata.second", static_cast<long long>(SetWindowLongW(child, GWL_USERDATA, -5)));
    Line("long.userdata.get_w", static_cast<long long>(GetWindowLongW(child, GWL_USERDATA)));
    // The system may add style bits of its own, such as WS_CLIPSIBLINGS on a top-level window. The
    // mask keeps the four compared here, leaving 50000000 for the child and 90000000 for the
    // parent.
    const unsigned long styleBits = WS_CHILD | WS_POPUP | WS_VISIBLE | WS_DISABLED;
    Hex("long.style.child", static_cast<unsigned long>(GetWindowLongA(child, GWL_STYLE)) & styleBits);
    Hex("long.style.parent", static_cast<unsigned long>(GetWindowLongA(g_parent, GWL_STYLE)) & styleBits);
    // For a child window the menu argument of CreateWindowExA is its identifier; null was passed,
    // so the id is 0.
    Line("long.id.child", static_cast<long long>(GetWindowLongA(child, GWL_ID)));
    // Zero is both a legal value and the failure result, so the error code is what tells them
    // apart. The class reserves no extra bytes, which puts index 1000 out of range.
    SetLastError(0);
    Line("long.bad_index", static_cast<long long>(GetWindowLongA(child, 1000)));
    LastError("long.bad_index.error");
    SetLastError(0);
    Line("long.dead_window", static_cast<long long>(SetWindowLongA(nullptr, GWL_USERDATA, 1)));
    LastError("long.dead_window.error");

    // Subclassing and the messages the grid relies on.
    const LONG_PTR old = SetWindowLongA(child, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc));
    // The class was registered and is read through the A functions, so the plain address comes
    // back. Read across A and W it could be a handle that just CallWindowProc understands.
    Flag("subclass.old_is_class_proc", old == reinterpret_cast<LONG_PTR>(&ChildProc));
    // Has to come before the first Send below, since SubclassProc calls through this pointer.
    g_original = reinterpret_cast<WNDPROC>(old);
    Flag("subclass.get_is_subclass", GetWindowLongA(child, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&SubclassProc));
    // The thumb position travels in the high word: 37 is 0x25 and SB_THUMBTRACK is 5, so wParam is
    // 250005 in the log.
    Line("message.vscroll", Send(child, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 37), 0));
    Line("message.hscroll", Send(child, WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0));
    // The wheel distance is a signed value in the high word. Casting -120 to WORD gives FF88 and
    // keeps the sign bits out of the key flags, making FF880004 with MK_SHIFT. The log should name
    // the subclass, the child and then the parent.
    Line("message.wheel", Send(child, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-WHEEL_DELTA)),
                               MAKELPARAM(130, 90)));
    Line("message.user", Send(child, WM_USER, 1, 2));
    // Sent straight to the parent, which is not subclassed, so its entry stands alone and no 1 is
    // added.
    Line("message.wheel_parent", Send(g_parent, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(1, 2)));
    Flag("subclass.restored", SetWindowLongA(child, GWL_WNDPROC, old) == reinterpret_cast<LONG_PTR>(&SubclassProc));
    // With the class procedure back in place the result is 7 again and the "sub" entry is gone.
    Line("message.vscroll_restored", Send(child, WM_VSCROLL, SB_ENDSCROLL, 0));
    g_log.clear();
    // Calls the procedure directly without Send, hence the separate clear before it and the
    // separate log line after it.
    Line("message.callwindowproc", static_cast<long long>(CallWindowProcA(&ChildProc, child, WM_HSCROLL, 3, 0)));
    Line("message.callwindowproc.log", g_log);

    // Visibility and position.
    Flag("show.hide.was_visible", ShowWindow(child, SW_HIDE) != FALSE);
    Flag("show.hide.visible", IsWindowVisible(child) != FALSE);
    Flag("show.hide_again.was_visible", ShowWindow(child, SW_HIDE) != FALSE);
    Flag("show.show.was_visible", ShowWindow(child, SW_SHOW) != FALSE);
    Flag("show.show.visible", IsWindowVisible(child) != FALSE);
    ShowWindow(g_parent, SW_HIDE);
    // IsWindowVisible also looks at the ancestors. Hiding the parent makes the child invisible
    // while its own WS_VISIBLE bit, printed next, stays set, which is why showing the parent again
    // is enough to bring the child back.
    Flag("show.parent_hidden.child_visible", IsWindowVisible(child) != FALSE);
    Hex("show.parent_hidden.child_style", static_cast<unsigned long>(GetWindowLongA(child, GWL_STYLE)) & WS_VISIBLE);
    ShowWindow(g_parent, SW_SHOWNA);
    Flag("show.parent_shown.child_visible", IsWindowVisible(child) != FALSE);
    // A child's position counts from the parent's client corner, so 5,6 lands at 105,56 on the
    // screen. The zero sizes are ignored because of SWP_NOSIZE.
    Flag("pos.move.ok", SetWindowPos(child, nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE);
    Line("pos.move.rect", Rect(child, false));
    // Now the position is ignored and the size used: the corner stays at 105,56 and the rectangle
    // ends at 138,100.
    SetWindowPos(child, nullptr, 0, 0, 33, 44, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Line("pos.size.rect", Rect(child, false));
    SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
    Flag("pos.hide.visible", IsWindowVisible(child) != FALSE);
    SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    Flag("pos.show.visible", IsWindowVisible(child) != FALSE);
    Flag("pos.movewindow.ok", MoveWindow(child, 1, 2, 30, 40, TRUE) != FALSE);
    Line("pos.movewindow.client", Rect(child, true));
    Line("pos.movewindow.rect", Rect(child, false));
    // The return value is not reported; the client rectangle printed next shows what size the
    // window is left with after a negative request.
    SetWindowPos(child, nullptr, 0, 0, -4, -9, SWP_NOMOVE | SWP_NOZORDER);
    Line("pos.negative_size.client", Rect(child, true));
    // EnableWindow returns whether the window was disabled before, so the first call gives false
    // and the second true.
    Flag("enable.disable.was_disabled", EnableWindow(child, FALSE) != FALSE);
    Flag("enable.disabled.enabled", IsWindowEnabled(child) != FALSE);
    Flag("enable.enable.was_disabled", EnableWindow(child, TRUE) != FALSE);

    Flag("destroy.child", DestroyWindow(child) != FALSE);
    // The handle outlives the window as a mere number. IsWindow and the second DestroyWindow check
    // that it is no longer accepted.
    Flag("destroy.child.is_window", IsWindow(child) != FALSE);
    Flag("destroy.again", DestroyWindow(child) != FALSE);
}

std::string Range(HWND bar) {
    int low = -1, high = -1;
    const BOOL ok = GetScrollRange(bar, SB_CTL, &low, &high);
    return std::string(ok ? "" : "failed ") + std::to_string(low) + ".." + std::to_string(high);
}

// SIF_ALL asks for range, page, position and track position at once. cbSize must be set before the
// call, because GetScrollInfo uses it to recognise the structure.
std::string Info(HWND bar) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    const BOOL ok = GetScrollInfo(bar, SB_CTL, &info);
    return std::string(ok ? "" : "failed ") + "min " + std::to_string(info.nMin) + " max " +
           std::to_string(info.nMax) + " page " + std::to_string(info.nPage) + " pos " + std::to_string(info.nPos) +
           " track " + std::to_string(info.nTrackPos);
}

// Each call makes a new bar with no state from earlier checks; the caller destroys it. WS_CHILD
// makes a living g_parent a precondition.
HWND NewBar() {
    return CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16, 100, g_parent, nullptr,
                           nullptr, nullptr);
}

// The mask decides which values count, so callers pass 0 for the others. What arrives in result is
// the position after clamping, as SetScrollInfo returns it.
BOOL SetInfo(HWND bar, UINT mask, int low, int high, UINT page, int position, int* result) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = mask;
    info.nMin = low;
    info.nMax = high;
    info.nPage = page;
    info.nPos = position;
    *result = SetScrollInfo(bar, SB_CTL, &info, FALSE);
    return TRUE;
}

void ScrollBars() {
    HWND bar = NewBar();
    Flag("scroll.created", bar != nullptr);
    Line("scroll.first.range", Range(bar));
    Line("scroll.first.pos", GetScrollPos(bar, SB_CTL));
    Flag("scroll.set_range", SetScrollRange(bar, SB_CTL, 0, 50, FALSE) != FALSE);
    // SetScrollPos returns the position before the call. The 80 is cut to the maximum 50, which
    // the next set returns as its previous value, and -5 is raised to 0.
    Line("scroll.set_pos.previous", SetScrollPos(bar, SB_CTL, 80, TRUE));
    Line("scroll.set_pos.clamped_high", GetScrollPos(bar, SB_CTL));
    Line("scroll.set_pos_low.previous", SetScrollPos(bar, SB_CTL, -5, FALSE));
    Line("scroll.set_pos.clamped_low", GetScrollPos(bar, SB_CTL));
    SetScrollPos(bar, SB_CTL, 30, FALSE);
    int result = 0;
    // With a page the highest position is max - (page - 1). For 0..50 and a page of 10 that is 41,
    // so the current 30 stays, while the 100 requested below ends at 41.
    SetInfo(bar, SIF_PAGE, 0, 0, 10, 0, &result);
    Line("scroll.set_page.result", result);
    Line("scroll.page_info", Info(bar));
    Line("scroll.page.set_pos.previous", SetScrollPos(bar, SB_CTL, 100, FALSE));
    Line("scroll.page.clamped", GetScrollPos(bar, SB_CTL));
    // A page cannot exceed the number of values in the range: 500 is cut to 51, and 50 - 50 leaves
    // 0 as the one possible position.
    SetInfo(bar, SIF_PAGE, 0, 0, 500, 0, &result);
    Line("scroll.big_page.result", result);
    Line("scroll.big_page_info", Info(bar));
    // All three change in one call, so the position is checked against the new range and page: 205
    // - 19 = 186 in place of 300.
    SetInfo(bar, SIF_RANGE | SIF_POS | SIF_PAGE, 5, 205, 20, 300, &result);
    Line("scroll.set_all.result", result);
    Line("scroll.set_all_info", Info(bar));
    // Below the minimum, so the position becomes 5, not 0. The range printed afterwards should
    // still be 5..205.
    SetInfo(bar, SIF_POS, 0, 0, 0, -1, &result);
    Line("scroll.set_pos_info.result", result);
    Line("scroll.range_after", Range(bar));
    SetScrollRange(bar, SB_CTL, 0, 60, FALSE);
    SetScrollPos(bar, SB_CTL, 25, FALSE);
    SCROLLINFO track = {};
    track.cbSize = sizeof track;
    track.fMask = SIF_TRACKPOS;
    // Both fields start at -99, but the mask asks just for the track position, so nPos must still
    // be -99 afterwards.
    track.nTrackPos = -99;
    track.nPos = -99;
    Flag("scroll.trackpos.ok", GetScrollInfo(bar, SB_CTL, &track) != FALSE);
    Line("scroll.trackpos", track.nTrackPos);
    Line("scroll.trackpos.pos_untouched", track.nPos);
    EnableWindow(bar, FALSE);
    // The page of 20 is still in force and allows positions up to 60 - 19 = 41. The 40 is below
    // that, so clamping cannot hide whether a disabled bar takes a new position.
    Line("scroll.disabled.set_pos", SetScrollPos(bar, SB_CTL, 40, FALSE));
    Line("scroll.disabled.pos", GetScrollPos(bar, SB_CTL));
    DestroyWindow(bar);
    // A dead handle gives 0, which is also a valid position, so the error code has to tell the
    // difference.
    SetLastError(0);
    Line("scroll.dead.pos", GetScrollPos(bar, SB_CTL));
    LastError("scroll.dead.error");

    // Ranges the grid can ask for: empty (one row) and inverted (no rows), from a set bar.
    struct RangeCase {
        const char* name;
        int low, high;
    };
    // The negative range holds 11 values, fewer than the page of 20. By the page rule the page
    // shrinks to 11 and -20 - 10 leaves -30 as the single position.
    const RangeCase ranges[] = {{"empty", 7, 7}, {"inverted", 40, 10}, {"negative", -30, -20}};
    for (const RangeCase& r : ranges) {
        bar = NewBar();
        SetInfo(bar, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 50, 20, 25, &result);
        const std::string name = std::string("scroll.range_") + r.name;
        Flag(name + ".ok", SetScrollRange(bar, SB_CTL, r.low, r.high, FALSE) != FALSE);
        Line(name + ".info", Info(bar));
        Line(name + ".set_pos.previous", SetScrollPos(bar, SB_CTL, 9, FALSE));
        Line(name + ".set_pos", GetScrollPos(bar, SB_CTL));
        // Puts the bar back to the same starting state, so that setting the range through
        // SetScrollInfo can be compared with SetScrollRange above.
        SetInfo(bar, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 50, 20, 25, &result);
        SetInfo(bar, SIF_RANGE, r.low, r.high, 0, 0, &result);
        Line(name + ".by_info.result", result);
        Line(name + ".by_info", Info(bar));
        DestroyWindow(bar);
    }
    bar = NewBar();
    SetLastError(0);
    // The distance from -10 to INT_MAX does not fit a signed 32-bit number, which is the limit for
    // a scroll range. The range is read back to show what the bar holds afterwards.
    Flag("scroll.huge_range.ok", SetScrollRange(bar, SB_CTL, -10, INT_MAX, FALSE) != FALSE);
    LastError("scroll.huge_range.error");
    Line("scroll.huge_range.range", Range(bar));
    DestroyWindow(bar);
}

// What a moved child shows, read back through its own DC. Nothing validates it, so no pixels
// travel with a move: where it lands it shows what the screen showed there (its old drawing where
// it overlaps its old place, the parent's erase elsewhere). A move that brings a part the parent
// hid into view leaves it due for erasing, done by the next change under the parent.
void Moves() {
    WNDCLASSA face = {};
    face.lpfnWndProc = DefWindowProcA;
    face.lpszClassName = "ConformanceFace";
    face.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    Flag("move.class.registered", RegisterClassA(&face) != 0);
    // WS_CLIPCHILDREN keeps the parent's erase out of the child's area; without it the erase could
    // paint over the thirds being examined. The child's class is the one registered by Windows.
    HWND parent = CreateWindowExA(0, "ConformanceFace", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 300, 50, 30, 20,
                                  nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "ConformanceChild", "", WS_CHILD | WS_VISIBLE, 2, 2, 12, 8, parent, nullptr,
                                 nullptr, nullptr);
    Flag("move.windows.created", parent != nullptr && child != nullptr);
    // A new size erases both; then the child draws red, green and blue thirds.
    SetWindowPos(parent, nullptr, 0, 0, 32, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HDC dc = GetDC(child);
    const COLORREF thirds[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int third = 0; third < 3; ++third) {
        HBRUSH brush = CreateSolidBrush(thirds[third]);
        RECT part = {4 * third, 0, 4 * third + 4, 8};
        FillRect(dc, &part, brush);
        DeleteObject(brush);
    }
    ReleaseDC(child, dc);
    // Takes a fresh DC for each reading, since the DC of a moved window has to follow its new
    // place. Neither GetDC nor BitBlt validates anything, so reading does not disturb the state
    // under test.
    const auto read = [&](const char* name) {
        Canvas shown(12, 8);
        HDC from = GetDC(child);
        BitBlt(shown.Dc(), 0, 0, 12, 8, from, 0, 0, SRCCOPY);
        ReleaseDC(child, from);
        shown.PrintRows(name);
    };
    // The child moves by 2,1, so its pixel x,y lies where x+2,y+1 was. Columns 0 to 9 of rows 0 to
    // 6 fall on the old drawing; the last two columns and the last row fall on the parent's erase.
    SetWindowPos(child, nullptr, 4, 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    read("move.shifted");
    // The parent is 32 wide, so at x = 25 just 7 of the child's 12 columns are inside and 5 are
    // hidden. The next move, to 3,11, brings all of them into view.
    SetWindowPos(child, nullptr, 25, 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(child, nullptr, 3, 11, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    read("move.into_view");
    // Neither moves nor resizes: it is the next change under the parent, so the two prints differ
    // by the erase that was still due.
    SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    read("move.into_view.next_change");
    // Takes the child with it. The class can be unregistered just after its last window is gone,
    // hence the order.
    DestroyWindow(parent);
    UnregisterClassA("ConformanceFace", nullptr);
}

void FrameControls() {
    struct Case {
        const char* name;
        UINT state;
    };
    const Case cases[] = {{"unchecked", 0},
                          {"checked", DFCS_CHECKED},
                          {"mixed", DFCS_BUTTON3STATE | DFCS_CHECKED},
                          {"pushed", DFCS_PUSHED},
                          {"inactive_checked", DFCS_INACTIVE | DFCS_CHECKED}};
    for (const Case& c : cases) {
        Canvas canvas(16, 16);
        // Leaves a one-pixel margin on each side of the canvas, so drawing outside the box would
        // show in the printed rows.
        RECT box = {1, 1, 15, 15};
        const std::string name = std::string("frame_control.") + c.name;
        // DFCS_BUTTONCHECK is 0, so the state of each case passes through unchanged and
        // "unchecked" is a plain box.
        Flag(name + ".result", DrawFrameControl(canvas.Dc(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | c.state) != FALSE);
        canvas.PrintRows(name);
    }
}

}  // namespace

// The order matters: Moves needs a class registered by Windows, and ScrollBars needs the parent
// window as well. The parent goes last, once no bar needs it.
void UserChecks() {
    Windows();
    Moves();
    ScrollBars();
    FrameControls();
    DestroyWindow(g_parent);
}

}  // namespace conformance
