// CStyle, a text style shared by cells (a font description, its font and a text colour), and
// CPicture, a host picture an extended cell draws at an offset in its top-left corner.
#pragma once

#include <cstdint>

#include "grid/model/tab_object.h"
#include "host/plugin_abi.h"
#include "platform/win32.h"

namespace tabulon {

class CStyle : public TabObject {
public:
    // Colour in host form; the name's first 31 bytes become the face name.
    CStyle(REALstring fontName, int32_t fontSize, uint32_t textColor);
    ~CStyle() override;

    // Builds `font` afresh from the description (and the current size).
    void MakeFont();

    // These change only the description; drawing shows them after MakeFont.
    void SetFaceName(REALstring name);
    void SetFontSize(int32_t size) { fontSize = static_cast<int16_t>(size); }
    void SetBold(bool bold) { logFont.lfWeight = bold ? FW_BOLD : FW_NORMAL; }
    void SetItalic(bool italic) { logFont.lfItalic = italic ? 1 : 0; }
    void SetUnderline(bool underline) { logFont.lfUnderline = underline ? 1 : 0; }
    // Drawing uses the colour at once.
    void SetTextColor(uint32_t hostColour);

    int32_t FontSize() const { return fontSize; }
    bool Bold() const { return logFont.lfWeight == FW_BOLD; }
    bool Italic() const { return logFont.lfItalic != 0; }
    bool Underline() const { return logFont.lfUnderline != 0; }
    uint32_t HostTextColor() const;

    int16_t fontSize;
    COLORREF textColor;
    LOGFONTA logFont;
    HFONT font = nullptr;
};

class CPicture : public TabObject {
public:
    explicit CPicture(REALpicture picture);
    ~CPicture() override;

    // Keeps the low 8 bits of each.
    void SetOffset(int32_t left, int32_t top);
    // The picture at full size, its top-left at (cellLeft + left - textOffset, cellTop + top).
    void Draw(REALgraphics graphics, int32_t cellLeft, int32_t cellTop, int32_t textOffset) const;

    REALpicture picture;
    uint8_t left = 2;
    uint8_t top = 2;
};

}  // namespace tabulon
