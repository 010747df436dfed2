// The cells' construction from the default cell, their text and style references, and the
// check-box family's values and mouse handling.
#include "grid/model/cell.h"

#include "host/host_routines.h"

namespace tabulon {

// Locks the string and retains the style for as long as the cell holds them; the destructor gives
// both back. Either may be null and is then skipped.
CCell::CCell(REALstring initialText, CStyle* initialStyle) : text(initialText), style(initialStyle) {
    if (text != nullptr) {
        REALLockString(text);
    }
    if (style != nullptr) {
        style->Retain();
    }
}

// Copies the look but not the text: `text` is not in the list, so it stays null from its default
// initialiser. The style is shared with the source and therefore needs a reference of its own.
CCell::CCell(FromTemplate, const CCell& source)
    : style(source.style),
      alignment(source.alignment),
      leftIndent(source.leftIndent),
      topIndent(source.topIndent),
      rightIndent(source.rightIndent),
      colSpan(source.colSpan),
      backColor(source.backColor),
      hasBackColor(source.hasBackColor) {
    if (style != nullptr) {
        style->Retain();
    }
    ResetCount();
}

CCell::~CCell() {
    if (style != nullptr) {
        style->Release();
    }
    if (text != nullptr) {
        REALUnlockString(text);
    }
}

// The new string is locked before the old one is unlocked, so setting the string the cell already
// holds cannot drop its last lock in between. Null clears the text.
void CCell::SetText(REALstring s) {
    if (s != nullptr) {
        REALLockString(s);
    }
    if (text != nullptr) {
        REALUnlockString(text);
    }
    text = s;
}

void CCell::SetStyle(CStyle* newStyle) { ReplaceReference(style, newStyle); }

CExtendedCell::~CExtendedCell() {
    if (picture != nullptr) {
        picture->Release();
    }
}

void CExtendedCell::SetPicture(CPicture* newPicture) { ReplaceReference(picture, newPicture); }

CCheckBoxCell::CCheckBoxCell(FromTemplate, const CCell& source) : CExtendedCell(FromTemplate{}, source) {
    // Moves the text right to leave room for the box, which spans 2 to 16 from the cell's left
    // when its own indent is 0.
    leftIndent = static_cast<uint8_t>(leftIndent + 19);
}

CDisclosureCell::CDisclosureCell(FromTemplate, const CCell& source) : CCheckBoxCell(FromTemplate{}, source) {
    // The base constructor has already added 19, so the net shift is 16: a template indent of 4
    // becomes 23, then 20.
    leftIndent = static_cast<uint8_t>(leftIndent - 3);
}

// The state wraps as 32-bit arithmetic does for values far outside 0..2.
void CCheckBoxCell::SetValue(int32_t v) { state = static_cast<int32_t>(static_cast<uint32_t>(v) * 4u + 1u); }

// Inverse of SetValue: states 1, 5 and 9 give 0, 1 and 2.
int32_t CCheckBoxCell::GetValue() const { return static_cast<int32_t>((int64_t{state} - 1) / 4); }

// Must match BoxRect, which places the drawn box. With no indents and a height of 20, top is 10 -
// 7 = 3, so x from 2 to 15 and y from 3 to 16 hit.
bool CCheckBoxCell::HitControl(int32_t x, int32_t y, int32_t, int32_t height) const {
    const int64_t left = int64_t{controlLeftIndent} + 2;
    const int64_t top = int64_t{controlTopIndent} + height / 2 - 7;
    return x >= left && x < left + 14 && y >= top && y < top + 14;
}

bool CCheckBoxCell::MouseDown(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!GetEnabled() || !HitControl(x, y, width, height)) {
        return false;
    }
    pushed = DFCS_PUSHED;
    return true;
}

// True only when the pointer crosses the box's edge, that is, when the pressed look changes.
bool CCheckBoxCell::MouseDrag(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t now = HitControl(x, y, width, height) ? DFCS_PUSHED : 0;
    if (now == pushed) {
        return false;
    }
    pushed = now;
    return true;
}

bool CCheckBoxCell::MouseUp(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Cleared before the hit test, so a release outside the box also ends the pressed look while
    // leaving the state alone.
    pushed = 0;
    if (!HitControl(x, y, width, height)) {
        return false;
    }
    // Unchecked becomes checked; checked (5) and mixed (9) both become unchecked, so a click never
    // produces the mixed state.
    state = state < 2 ? 5 : 1;
    return true;
}

}  // namespace tabulon
