// The cell family: CCell (text in a style), CExtendedCell (borders and a picture),
// CCheckBoxCell, CDisclosureCell and CProgressCell, with their virtual operations and the
// surface they draw into.
#pragma once

#include <cstdint>

#include "grid/model/style.h"
#include "grid/model/tab_object.h"
#include "host/plugin_abi.h"
#include "platform/win32.h"

namespace tabulon {

// What a cell draws into: the off-screen surface's DC and graphics and its selection colours.
struct CellSurface {
    HDC dc = nullptr;
    REALgraphics graphics = nullptr;
    COLORREF selectionColor = 0;
    COLORREF selectedTextColor = 0;
    bool hasSelectedTextColor = false;
};

// The alignment value that stands for "the column's alignment".
constexpr int32_t kColumnAlignment = 20;

// Marks the constructors that copy a cell from the data set's default cell.
struct FromTemplate {};

class CCell : public TabObject {
public:
    CCell(REALstring text, CStyle* style);  // one lock on text, one reference to style
    CCell(FromTemplate, const CCell& source);
    ~CCell() override;

    virtual void Draw(const RECT& rect, int32_t textOffset, int32_t columnAlignment, const CellSurface& surface,
                      bool selected);
    virtual bool IsExtended() const { return false; }
    virtual int32_t FactoryType() const { return 0; }
    // Mouse coordinates are relative to the cell's top-left; width and height are its size.
    virtual bool MouseDown(int32_t, int32_t, int32_t, int32_t) { return false; }
    virtual bool MouseDrag(int32_t, int32_t, int32_t, int32_t) { return false; }
    virtual bool MouseUp(int32_t, int32_t, int32_t, int32_t) { return false; }
    virtual void SetValue(int32_t) {}
    virtual int32_t GetValue() const { return 0; }
    virtual void SetEnabled(bool) {}
    virtual bool GetEnabled() const { return false; }
    virtual void SetChecked(bool) {}
    virtual bool GetChecked() const { return false; }
    virtual void SetControlLeftIndent(int32_t) {}
    virtual int32_t GetControlLeftIndent() const { return 0; }
    virtual void SetControlTopIndent(int32_t) {}
    virtual int32_t GetControlTopIndent() const { return 0; }

    // The text alone, in the cell's indents, font and alignment, over what `dc` holds (no fill).
    void DrawCaptionText(const RECT& rect, int32_t textOffset, int32_t columnAlignment, HDC dc) const;

    void SetText(REALstring s);
    void SetStyle(CStyle* newStyle);

    REALstring text = nullptr;
    CStyle* style = nullptr;
    int32_t alignment = kColumnAlignment;
    uint8_t leftIndent = 0;
    uint8_t topIndent = 0;
    uint8_t rightIndent = 0;
    uint8_t colSpan = 1;
    COLORREF backColor = 0;
    uint8_t hasBackColor = 0;

protected:
    CCell() = default;  // the progress cell: no text, no style, defaults
    // The text cell's drawing, steps 1-7 (colours, fill, text in the style's font).
    void DrawTextCell(const RECT& rect, int32_t textOffset, int32_t columnAlignment, const CellSurface& surface,
                  bool selected) const;
};

class CExtendedCell : public CCell {
public:
    CExtendedCell(FromTemplate, const CCell& source) : CCell(FromTemplate{}, source) {}
    ~CExtendedCell() override;

    void Draw(const RECT& rect, int32_t textOffset, int32_t columnAlignment, const CellSurface& surface,
              bool selected) override;
    bool IsExtended() const override { return true; }
    int32_t FactoryType() const override { return 1; }

    void SetPicture(CPicture* newPicture);  // retained; null clears

    uint8_t borderLeft = 0;
    uint8_t borderRight = 0;
    uint8_t borderTop = 0;
    uint8_t borderBottom = 0;
    int16_t borderWidth = 1;
    COLORREF borderColor = 0;
    CPicture* picture = nullptr;
};

class CCheckBoxCell : public CExtendedCell {
public:
    CCheckBoxCell(FromTemplate, const CCell& source);

    void Draw(const RECT& rect, int32_t textOffset, int32_t columnAlignment, const CellSurface& surface,
              bool selected) override;
    int32_t FactoryType() const override { return 3; }
    bool MouseDown(int32_t x, int32_t y, int32_t width, int32_t height) override;
    bool MouseDrag(int32_t x, int32_t y, int32_t width, int32_t height) override;
    bool MouseUp(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void SetValue(int32_t v) override;
    int32_t GetValue() const override;
    void SetEnabled(bool b) override { disabled = b ? 0 : DFCS_INACTIVE; }
    bool GetEnabled() const override { return disabled != DFCS_INACTIVE; }
    void SetChecked(bool b) override { state = b ? 5 : 1; }
    bool GetChecked() const override { return state > 1; }
    void SetControlLeftIndent(int32_t v) override { controlLeftIndent = static_cast<int8_t>(v); }
    int32_t GetControlLeftIndent() const override { return controlLeftIndent; }
    void SetControlTopIndent(int32_t v) override { controlTopIndent = static_cast<int8_t>(v); }
    int32_t GetControlTopIndent() const override { return controlTopIndent; }
    // The point lies in the box (cell coordinates).
    virtual bool HitControl(int32_t x, int32_t y, int32_t width, int32_t height) const;

    // The box's rectangle for a cell rectangle.
    RECT BoxRect(const RECT& rect) const;

    int32_t state = 1;  // 1 unchecked, 5 checked, 9 mixed
    int32_t pushed = 0;
    int32_t disabled = 0;
    int8_t controlLeftIndent = 0;
    int8_t controlTopIndent = 0;
};

class CDisclosureCell : public CCheckBoxCell {
public:
    CDisclosureCell(FromTemplate, const CCell& source);

    int32_t FactoryType() const override { return 5; }
    void SetValue(int32_t v) override { disclosureValue = v; }
    int32_t GetValue() const override { return disclosureValue; }

    int32_t disclosureValue = 0;
};

class CProgressCell : public CCell {
public:
    CProgressCell() = default;

    void Draw(const RECT& rect, int32_t textOffset, int32_t columnAlignment, const CellSurface& surface,
              bool selected) override;
    int32_t FactoryType() const override { return 2; }
    void SetValue(int32_t v) override { value = v; }
    int32_t GetValue() const override { return value; }

    int32_t maximum = 0;
    int32_t value = 0;
};

}  // namespace tabulon
