// CreateFontIndirectA/W, DrawTextA/W and GetTextExtentPoint32A/W over the DC's surface: lines
// from the layout, each glyph's coverage mixed in the text colour, everything clipped to the
// format rectangle and the DC's clip.
#include <algorithm>
#include <memory>

#include "platform/gdi/dc_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/system/last_error.h"
#include "platform/text/font_cache.h"
#include "platform/text/layout.h"
#include "platform/text/text.h"
#include "platform/gdi/painter.h"

namespace text = platform::text;
namespace gdi = platform::gdi;

namespace {


// Handed to gdi::AddFont together with the font, so the payload cast back here must be the
// text::Font that MakeFont released.
void DestroyFont(void* payload) { delete static_cast<text::Font*>(payload); }

// The font a DC draws with: its selected font, or for a stock font the system face.
const text::Font* FontOf(const gdi::DcRecord& dc) {
    if (auto* font = static_cast<const text::Font*>(gdi::FontPayload(dc.font))) {
        return font;
    }
    // Built at the first call that needs it and kept for the process. A null result is kept too,
    // which is why callers test what FontOf returns.
    static const std::unique_ptr<text::Font> system = [] {
        text::FontRequest request;
        // A positive height asks for a cell of 16 pixels, ascent and descent together, not for an
        // em of 16.
        request.height = 16;
        request.weight = FW_BOLD;
        request.face = "System";
        return text::Font::Create(request);
    }();
    return system.get();
}

// Encodes the name as UTF-8, the form fontconfig takes. U+00E9, for instance, goes through the
// two-byte branch and becomes C3 A9.
std::string FaceToUtf8(const std::u32string& face) {
    std::string out;
    for (const char32_t c : face) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Shared by the A and W entry points, whose records differ here only in the character type of the
// face name; the caller passes that already decoded.
template <typename Logfont>
HFONT MakeFont(const Logfont* logfont, const std::u32string& face) {
    text::FontRequest request;
    request.height = logfont->lfHeight;
    // Weight 0 stays 0: it matches a regular face, and the Font constructor then stores it as 400.
    request.weight = std::clamp<LONG>(logfont->lfWeight, 0, 1000);
    request.italic = logfont->lfItalic != 0;
    request.underline = logfont->lfUnderline != 0;
    request.strikeOut = logfont->lfStrikeOut != 0;
    request.face = FaceToUtf8(face);
    std::unique_ptr<text::Font> font = text::Font::Create(request);
    if (font == nullptr) {
        return nullptr;
    }
    // The unique_ptr keeps the font until a handle exists, so a failed AddFont frees it on return.
    // Only after success does release() leave it to DestroyFont.
    HGDIOBJ handle = gdi::AddFont(font.get(), DestroyFont);
    if (handle == nullptr) {
        return nullptr;
    }
    font.release();
    return static_cast<HFONT>(handle);
}

// The face name up to its terminating zero or the end of the 32-character field.
template <typename Char>
size_t FaceLength(const Char (&face)[LF_FACESIZE]) {
    // Taking the field by array reference keeps its size known. The length test must come first,
    // or a name filling the field would be read past its end.
    size_t length = 0;
    while (length < LF_FACESIZE && face[length] != 0) {
        ++length;
    }
    return length;
}

// Fixes the starting y, cuts the list of lines to those shown, and computes the result before
// painting, so clipping never changes it. The height runs from rect->top, not from the first line:
// with top 10, bottom 50 and a 16-pixel line under DT_SINGLELINE and DT_VCENTER, y is 22 and the
// result 12 + 16 = 28.
int DrawTextCommon(HDC handle, const std::u32string& string, LPRECT rect, UINT format) {
    gdi::DcRecord* dc = gdi::FindDc(handle);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const text::Font* font = FontOf(*dc);
    if (font == nullptr) {
        return 0;
    }
    // Held in 64 bits so that sums and differences with 32-bit rectangle edges cannot overflow.
    const int64_t lineHeight = font->Height();
    if (string.empty()) {
        return int(lineHeight);
    }
    const int64_t width = int64_t(rect->right) - rect->left;
    std::vector<text::LaidLine> lines = text::LayOut(*font, string, format, width);

    int64_t y = rect->top;
    // Vertical alignment counts only with DT_SINGLELINE, and DT_VCENTER wins over DT_BOTTOM. In a
    // rectangle lower than the line, y lands above rect->top and the clip cuts the excess.
    if ((format & DT_SINGLELINE) != 0) {
        if ((format & DT_VCENTER) != 0) {
            y = rect->top + (int64_t(rect->bottom) - rect->top - lineHeight) / 2;
        } else if ((format & DT_BOTTOM) != 0) {
            y = int64_t(rect->bottom) - lineHeight;
        }
    }
    // Lines are laid out down to the first one that crosses the bottom, that one included.
    size_t shown = 0;
    // With top 0, bottom 40 and 16-pixel lines, the tops are 0, 16 and 32; the third ends at 48,
    // past 40, so three lines are kept.
    for (int64_t top = y; shown < lines.size(); top += lineHeight) {
        ++shown;
        if (top + lineHeight > rect->bottom) {
            break;
        }
    }
    lines.resize(shown);
    const int64_t height = y - rect->top + int64_t(shown) * lineHeight;

    platform::gdi::Painter painter(handle);
    // Without a surface to paint on, the height is still reported.
    if (!painter.Ok()) {
        return int(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX));
    }
    painter.Limit(platform::gdi::Box::Of(*rect));
    const platform::gdi::Box& clip = painter.Clip();
    for (const text::LaidLine& line : lines) {
        // Lines run downwards, so once one starts at or below the clip's bottom no later one can
        // show.
        if (y >= clip.bottom || clip.Empty()) {
            break;
        }
        // A line wholly above the clip is not painted, but y still advances past it below.
        if (y + lineHeight > clip.top) {
            int64_t x = rect->left;
            if ((format & DT_CENTER) != 0) {
                x = rect->left + (width - line.width) / 2;
            } else if ((format & DT_RIGHT) != 0) {
                x = int64_t(rect->right) - line.width;
            }
            // The background goes first, or it would cover the glyphs; it spans the line's own
            // width, not the whole rectangle.
            if (dc->backMode == OPAQUE) {
                painter.Fill(x, y, x + line.width, y + lineHeight, dc->backColour);
            }
            const int64_t baseline = y + font->Ascent();
            const int64_t underlineTop = baseline + font->UnderlineOffset();
            const int64_t thickness = font->LineThickness();
            int64_t pen = x;
            for (size_t i = 0; i < line.text.size(); ++i) {
                const text::Glyph& glyph = font->GlyphFor(line.text[i]);
                // A glyph without coverage, such as a space, paints nothing but still moves the
                // pen.
                if (glyph.coverage != nullptr) {
                    // glyph.top counts upwards from the baseline while y grows downwards, hence
                    // the subtraction.
                    painter.Blend(pen + glyph.left, baseline - glyph.top, glyph.coverage, glyph.width, glyph.rows,
                                  dc->textColour);
                }
                // Compared as signed, so a negative line.underline matches no character. An
                // underlined font skips this because its full-width bar covers the same place.
                if (int64_t(i) == line.underline && !font->Underline()) {
                    painter.Fill(pen, underlineTop, pen + glyph.advance, underlineTop + thickness, dc->textColour);
                }
                pen += glyph.advance;
            }
            if (font->Underline()) {
                painter.Fill(x, underlineTop, x + line.width, underlineTop + thickness, dc->textColour);
            }
            if (font->StrikeOut()) {
                const int64_t strikeTop = baseline - font->StrikeOutOffset();
                painter.Fill(x, strikeTop, x + line.width, strikeTop + thickness, dc->textColour);
            }
        }
        y += lineHeight;
    }
    return int(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX));
}

// Measures the string as a single line, without layout or painting. A DC whose font could not be
// made fails with the same error as a null size.
BOOL ExtentCommon(HDC handle, const std::u32string& string, SIZE* size) {
    gdi::DcRecord* dc = gdi::FindDc(handle);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const text::Font* font = FontOf(*dc);
    if (size == nullptr || font == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // No characters measure 0 x 0.
    size->cx = LONG(std::min<int64_t>(text::TextWidth(*font, string), INT32_MAX));
    size->cy = string.empty() ? 0 : font->Height();
    return TRUE;
}

// Used only for a negative count, when the caller promises a terminating zero; nothing else bounds
// the loop.
template <typename Char>
size_t Length(const Char* text) {
    size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

}  // namespace

extern "C" {

// A font for a LOGFONT: its face matched to an installed one, sized by lfHeight.
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font) {
    if (font == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return MakeFont(font, text::DecodeAnsi(font->lfFaceName, FaceLength(font->lfFaceName)));
}

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font) {
    if (font == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return MakeFont(font, text::DecodeUtf16(font->lfFaceName, FaceLength(font->lfFaceName)));
}

// Draws text in a rectangle; returns the height of the text (0 on failure). A count of -1
// means the string ends at its zero. Empty text is one line high, except that DrawTextA
// with a count of 0 returns 0 at once.
int WINAPI DrawTextA(HDC dc, LPCSTR string, int count, LPRECT rect, UINT format) {
    // Tested before the string, so a null string with count 0 returns 0 and leaves the last error
    // alone.
    if (count == 0) {
        return 0;
    }
    if (string == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t length = count < 0 ? Length(string) : size_t(count);
    return DrawTextCommon(dc, text::DecodeAnsi(string, length), rect, format);
}

// Unlike DrawTextA, a count of 0 goes on to DrawTextCommon, which checks the DC and rectangle and
// returns one line's height; a null string is accepted in that case.
int WINAPI DrawTextW(HDC dc, LPCWSTR string, int count, LPRECT rect, UINT format) {
    if (string == nullptr && count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t length = count < 0 ? Length(string) : size_t(count);
    return DrawTextCommon(dc, text::DecodeUtf16(string, length), rect, format);
}

// The width of a string's advances and the font's height; a negative count fails.
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR string, int count, SIZE* size) {
    // A negative count does not mean "up to the zero" here as it does for DrawText. A null string
    // is accepted with count 0.
    if (count < 0 || (string == nullptr && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtentCommon(dc, text::DecodeAnsi(string, size_t(count)), size);
}

// The count is in UTF-16 units, as they stand before decoding.
BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR string, int count, SIZE* size) {
    if (count < 0 || (string == nullptr && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtentCommon(dc, text::DecodeUtf16(string, size_t(count)), size);
}

}  // extern "C"
