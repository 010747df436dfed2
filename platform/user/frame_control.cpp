// DrawFrameControl for check boxes in the classic look: a sunken square, a white (or, pushed or
// inactive, grey) inside, and the classic check mark; a three-state check draws grey on a
// dithered inside.
#include <algorithm>

#include "platform/system/system.h"
#include "platform/gdi/painter.h"
#include "platform/user/user.h"

namespace {

constexpr UINT kButtonTypeMask = 0x00FFu;

// The mixed state's inside: button face where x + y is even, window colour where it is odd.
void Dither(const platform::gdi::Painter& painter, const platform::gdi::Box& inside) {
    const platform::gdi::Box area = inside.Intersect(painter.Clip());
    if (area.Empty()) {
        return;
    }
    painter.Fill(area, GetSysColor(COLOR_BTNFACE));
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    for (int64_t y = area.top; y < area.bottom; ++y) {
        for (int64_t x = area.left + ((area.left + y + 1) & 1); x < area.right; x += 2) {
            painter.Pixel(x, y, window);
        }
    }
}

}  // namespace

extern "C" {

BOOL WINAPI DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
    using platform::gdi::Box;
    const UINT kind = state & kButtonTypeMask;
    if (rect == nullptr || type != DFC_BUTTON || (kind != DFCS_BUTTONCHECK && kind != DFCS_BUTTON3STATE)) {
        return FALSE;
    }
    platform::gdi::Painter painter(dc);
    if (!painter.Ok()) {
        return FALSE;
    }
    // The largest square that fits, centred.
    const int64_t width = int64_t(rect->right) - rect->left;
    const int64_t height = int64_t(rect->bottom) - rect->top;
    const int64_t side = std::min(width, height);
    if (side <= 0) {
        return TRUE;
    }
    const int64_t left = rect->left + (width - side) / 2;
    const int64_t top = rect->top + (height - side) / 2;
    const Box box{left, top, left + side, top + side};
    painter.Edge(box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DHILIGHT));
    const Box inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    painter.Edge(inner, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    const Box inside{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
    const bool inactive = (state & DFCS_INACTIVE) != 0;
    const bool pushed = (state & DFCS_PUSHED) != 0;
    const bool mixed = kind == DFCS_BUTTON3STATE && (state & DFCS_CHECKED) != 0;
    if (mixed && !inactive && !pushed) {
        Dither(painter, inside);
    } else {
        painter.Fill(inside, GetSysColor(inactive || pushed ? COLOR_BTNFACE : COLOR_WINDOW));
    }
    if ((state & DFCS_CHECKED) != 0) {
        const COLORREF colour = GetSysColor(inactive || mixed ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
        painter.Limit(inside);
        painter.CheckMark(inside.left + (inside.right - inside.left - 7) / 2,
                          inside.top + (inside.bottom - inside.top - 7) / 2, colour);
    }
    return TRUE;
}

}  // extern "C"
