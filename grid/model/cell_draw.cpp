// How each kind of cell draws itself into the off-screen surface: text, picture and borders,
// the check box and the progress bar, each with visual styles present and absent.
#include <cmath>

#include "grid/model/arith.h"
#include "grid/model/cell.h"
#include "grid/model/system_values.h"
#include "host/host_routines.h"

namespace tabulon {

namespace {

// Text wraps at word breaks, and an ampersand is drawn as itself instead of underlining the next
// character.
constexpr UINT kTextFormatBits = DT_WORDBREAK | DT_NOPREFIX;

// Tests the function pointer as well as the flag, because the drawing code calls through that
// pointer without another check.
bool VisualStyles() { return System().visualStyles && System().drawThemeBackground != nullptr; }

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void Line(HDC dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    MoveToEx(dc, Saturate32(x0), Saturate32(y0), nullptr);
    LineTo(dc, Saturate32(x1), Saturate32(y1));
}

// UTF-16 strings go through DrawTextW when the system has it, every other one through DrawTextA.
void DrawHostString(HDC dc, REALstring text, RECT* rect, UINT format) {
    size_t bytes = 0;
    const char* contents = REALGetStringContents(text, &bytes);
    if (contents == nullptr) {
        return;
    }
    // DrawText takes its length as an int, so the byte count is capped before the cast could turn
    // it negative.
    const size_t units = bytes > INT32_MAX ? size_t{INT32_MAX} : bytes;
    if (REALGetStringEncoding(text) == kREALEncodingUTF16 && System().drawTextW != nullptr) {
        // DrawTextW counts 16-bit units, not bytes: 10 bytes are passed as 5.
        System().drawTextW(dc, reinterpret_cast<LPCWSTR>(contents), static_cast<int>(units / 2), rect, format);
    } else {
        DrawTextA(dc, contents, static_cast<int>(units), rect, format);
    }
}

// Part of `length` in the ratio value / maximum, truncated toward zero and saturated.
int64_t FilledLength(int32_t value, int32_t maximum, int64_t length) {
    // The caller must ensure that `maximum` is not 0. A value of 30 out of 200 over a length of 98
    // gives 14.7, cut to 14.
    const double filled = std::trunc(static_cast<double>(value) / maximum * static_cast<double>(length));
    // The limits are tested before the cast, since converting a double that is out of the
    // integer's range is undefined.
    return filled >= 2147483647.0 ? INT32_MAX : filled <= -2147483648.0 ? INT32_MIN : static_cast<int64_t>(filled);
}

RECT MakeRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return RECT{Saturate32(left), Saturate32(top), Saturate32(right), Saturate32(bottom)};
}

}  // namespace

// Sets the DC's colours, fills the rectangle, then draws the text over the fill. The colours are
// not put back, so the DC still carries them when this returns.
void CCell::DrawTextCell(const RECT& rect, int32_t textOffset, int32_t columnAlignment, const CellSurface& surface,
                         bool selected) const {
    HDC dc = surface.dc;
    if (style != nullptr) {
        ::SetTextColor(dc, style->textColor);
    }
    // Comes after the style's colour so that a selected text colour overrides it; without one, the
    // style's colour stays in force on the selection background.
    if (selected) {
        SetBkColor(dc, surface.selectionColor);
        if (surface.hasSelectedTextColor) {
            ::SetTextColor(dc, surface.selectedTextColor);
        }
    }
    // The fill is the DC's current background colour. For an unselected cell that is whatever was
    // set before the call, as the cell's own `backColor` is not read here.
    FillSolid(dc, rect, GetBkColor(dc));
    DrawCaptionText(rect, textOffset, columnAlignment, dc);
}

void CCell::DrawCaptionText(const RECT& rect, int32_t textOffset, int32_t columnAlignment, HDC dc) const {
    // The offset shifts only the left edge: a rectangle starting at 100 with indent 4 and offset
    // 10 puts the text at 94, while the right edge stays put.
    RECT textRect = MakeRect(int64_t{rect.left} + leftIndent - textOffset, int64_t{rect.top} + topIndent,
                             int64_t{rect.right} - rightIndent, rect.bottom);
    // DrawText expects this alignment mode; another one left in the DC would displace the text.
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    HGDIOBJ previousFont = nullptr;
    if (style != nullptr && style->font != nullptr) {
        previousFont = SelectObject(dc, style->font);
    }
    if (text != nullptr) {
        // The chosen value is passed on as DrawText format bits, so kColumnAlignment has to be
        // replaced by the column's value first.
        const int32_t horizontal = alignment == kColumnAlignment ? columnAlignment : alignment;
        DrawHostString(dc, text, &textRect, static_cast<UINT>(horizontal) | kTextFormatBits);
    }
    // Puts the earlier font back so that the style's font does not stay selected in the DC after
    // the cell is drawn.
    if (previousFont != nullptr) {
        SelectObject(dc, previousFont);
    }
}

void CCell::Draw(const RECT& rect, int32_t textOffset, int32_t columnAlignment, const CellSurface& surface,
                 bool selected) {
    DrawTextCell(rect, textOffset, columnAlignment, surface, selected);
}

// The text step fills the whole rectangle, so the picture and then the borders must follow it or
// they would be painted over.
void CExtendedCell::Draw(const RECT& rect, int32_t textOffset, int32_t columnAlignment, const CellSurface& surface,
                         bool selected) {
    DrawTextCell(rect, textOffset, columnAlignment, surface, selected);
    if (picture != nullptr) {
        picture->Draw(surface.graphics, rect.left, rect.top, textOffset);
    }
    if (borderTop == 0 && borderBottom == 0 && borderLeft == 0 && borderRight == 0) {
        return;
    }
    HDC dc = surface.dc;
    HPEN pen = CreatePen(PS_SOLID, borderWidth, borderColor);
    HGDIOBJ previousPen = SelectObject(dc, pen);
    const int64_t w = borderWidth;
    // Widened to 64 bits so that subtracting the border width cannot overflow; Line saturates the
    // results.
    const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    if (borderTop != 0) {
        Line(dc, left, top, right - w, top);
    }
    if (borderBottom != 0) {
        Line(dc, left, bottom - w, right - w, bottom - w);
    }
    if (borderLeft != 0) {
        Line(dc, left, top, left, bottom - w);
    }
    if (borderRight != 0) {
        // A RECT's right and bottom lie just outside it, so the line is set in by the width: with
        // right at 100 and width 1 it runs at x = 99.
        Line(dc, right - w, top, right - w, bottom - w);
    }
    // The pen has to leave the DC before it is deleted, since GDI does not delete a pen that is
    // still selected.
    SelectObject(dc, previousPen);
    DeleteObject(pen);
}

// A 14 by 14 box centred vertically, before the indents: a cell from 40 to 60 gives a top of 40 +
// 10 - 7 = 43 and a bottom of 57. HitControl repeats this sum in cell coordinates, so change both
// together.
RECT CCheckBoxCell::BoxRect(const RECT& rect) const {
    const int64_t left = int64_t{rect.left} + controlLeftIndent + 2;
    const int64_t top = int64_t{rect.top} + (int64_t{rect.bottom} - rect.top) / 2 + controlTopIndent - 7;
    return MakeRect(left, top, left + 14, top + 14);
}

void CCheckBoxCell::Draw(const RECT& rect, int32_t textOffset, int32_t columnAlignment, const CellSurface& surface,
                         bool selected) {
    // Drawn first because its fill covers the whole cell, including the place of the box.
    CExtendedCell::Draw(rect, textOffset, columnAlignment, surface, selected);
    RECT box = BoxRect(rect);
    if (VisualStyles()) {
        // Disabled, pushed and normal looks follow each state in the theme's numbering.
        const uint32_t step = disabled != 0 ? 3u : pushed != 0 ? 2u : 0u;
        // A pushed unchecked box is 1 + 2 = 3 and a disabled checked one 5 + 3 = 8; disabled wins
        // over pushed. The sum is unsigned so that extreme states wrap instead of overflowing.
        const int stateId = static_cast<int32_t>(static_cast<uint32_t>(state) + step);
        System().drawThemeBackground(System().buttonTheme, surface.dc, BP_CHECKBOX, stateId, &box, nullptr);
        return;
    }
    // Any state other than 1 or 5 gets the mixed look here.
    const UINT look = state == 5 ? DFCS_CHECKED : state == 1 ? DFCS_BUTTONCHECK : DFCS_CHECKED | DFCS_BUTTON3STATE;
    // `pushed` and `disabled` hold either 0 or their DFCS flag, so they can be combined directly.
    DrawFrameControl(surface.dc, &box, DFC_BUTTON, look | static_cast<UINT>(pushed) | static_cast<UINT>(disabled));
}

// Draws only the background and the bar, no text. The bar is 12 high and vertically centred: a
// cell from 40 to 60 gives 43 to 55 with no top indent.
void CProgressCell::Draw(const RECT& rect, int32_t textOffset, int32_t, const CellSurface& surface, bool selected) {
    HDC dc = surface.dc;
    if (selected) {
        SetBkColor(dc, surface.selectionColor);
    }
    FillSolid(dc, rect, GetBkColor(dc));
    int64_t left = int64_t{rect.left} + leftIndent - textOffset + 1;
    int64_t top = int64_t{rect.top} + topIndent + (int64_t{rect.bottom} - rect.top) / 2 - 7;
    int64_t right = int64_t{rect.right} - rightIndent - 1;
    const int64_t bottom = top + 12;
    // Also keeps FilledLength from dividing by a zero maximum.
    const bool filled = maximum > 0 && value > 0;
    if (VisualStyles()) {
        RECT bar = MakeRect(left, top, right, bottom);
        System().drawThemeBackground(System().progressTheme, dc, PP_BAR, 0, &bar, nullptr);
        if (filled) {
            left += 2;
            top += 2;
            right -= 2;
            // Both sides must already be moved in, because the length is measured between them. A
            // bar from 1 to 101 becomes 3 to 99; a quarter of 96 is 24, so the chunk ends at 27.
            right = left + FilledLength(value, maximum, right - left);
            RECT chunk = MakeRect(left, top, right, bottom - 2);
            System().drawThemeBackground(System().progressTheme, dc, PP_CHUNK, 0, &chunk, nullptr);
        }
        return;
    }
    RECT bar = MakeRect(left, top, right, bottom);
    HBRUSH grey = CreateSolidBrush(0x808080);
    FrameRect(dc, &bar, grey);
    DeleteObject(grey);
    if (filled) {
        left += 1;
        top += 1;
        // Only the left side has moved here, past the one-pixel frame: from 2 to 101 is 99, and a
        // quarter of it, 24.75, is cut to 24, so the fill ends at 26.
        right = left + FilledLength(value, maximum, right - left);
        FillSolid(dc, MakeRect(left, top, right, bottom), GetSysColor(COLOR_HIGHLIGHT));
    }
}

}  // namespace tabulon
