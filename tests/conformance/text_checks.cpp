// Text in gdi32 and user32 for one face both sides have ("MS Sans Serif" standing for
// Liberation Sans): extents, line heights, DT_WORDBREAK's line breaks, where DT_END_ELLIPSIS
// cuts and the alignment offsets, each seen as the ink that DrawText leaves on white.
#include <algorithm>
#include <cstring>

#include "tests/conformance/report.h"

namespace conformance {
namespace {

// Checks text layout by drawing and comparing ink, so that no glyph shapes enter the output.
// TextChecks makes each font, measures its line height and hands both to the checks for extents,
// layouts and opaque background. Draw renders a text on a cleared canvas and returns a copy of the
// pixels; Lines uses it again and again to find which piece of the text gives the same ink as each
// laid-out line, and BoundsOf reduces an image to a rectangle. Each function that selects the font
// puts the old one back, because TextChecks deletes the font at the end.
HFONT MakeFont(const char* face, LONG height, LONG weight) {
    LOGFONTA font = {};
    // A negative height asks for the height of the characters, a positive one for the height of
    // the whole cell, so -13 and 13 give different sizes.
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    // Copies at most LF_FACESIZE - 1 characters; the structure was zeroed, so the last one stays
    // the terminator even for a name that fills the field.
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&font);
}

// Ink: a pixel at least half way from white to black.
bool Inked(COLORREF pixel) { return GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 3 * 128; }

// What DrawTextA leaves on a white canvas of 120 x 120, and its result.
struct Drawn {
    int result = 0;
    std::vector<COLORREF> pixels;
};

// The rectangle is passed by value, so nothing DrawTextA does to it reaches the caller. The canvas
// is cleared first and the pixels are copied out, so a result stays valid when the same canvas is
// drawn on again.
Drawn Draw(Canvas& canvas, HFONT font, const std::string& text, RECT rect, UINT format) {
    canvas.Clear(RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    Drawn drawn;
    drawn.result = DrawTextA(canvas.Dc(), text.c_str(), static_cast<int>(text.size()), &rect, format);
    drawn.pixels = canvas.Pixels();
    SelectObject(canvas.Dc(), old);
    return drawn;
}

// Compares the rows from top up to but not including bottom. Only ink or no ink counts, so
// slightly different shades of a smoothed edge still match. Both images must be `width` pixels
// wide.
bool SameRows(const Drawn& a, const Drawn& b, int top, int bottom, int width) {
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y * width + x);
            if (Inked(a.pixels[i]) != Inked(b.pixels[i])) {
                return false;
            }
        }
    }
    return true;
}

bool BlankRows(const Drawn& a, int top, int bottom, int width) {
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < width; ++x) {
            if (Inked(a.pixels[static_cast<size_t>(y * width + x)])) {
                return false;
            }
        }
    }
    return true;
}

// The lines DrawTextA laid out, as text joined by "|": each band of `lineHeight` rows is
// matched, ink for ink, against the same side's single-line drawing of the shortest piece of
// the text (or that piece and "...") at that line's place. The renderers' own pixels cancel
// out, leaving where the lines were broken or cut. "?" for a band no piece matches.
std::string Lines(Canvas& canvas, HFONT font, const std::string& text, RECT rect, UINT format, int lineHeight,
                  const Drawn& drawn) {
    const int width = canvas.Width();
    // Keeps the alignment and prefix flags, which decide where a line's ink falls, and drops
    // wrapping and ellipsis, so that a candidate is drawn exactly as spelled. DT_CENTER |
    // DT_WORDBREAK | DT_NOPREFIX becomes DT_CENTER | DT_NOPREFIX | DT_SINGLELINE.
    const UINT single = (format & (DT_CENTER | DT_RIGHT | DT_NOPREFIX)) | DT_SINGLELINE;
    const bool ellipsis = (format & DT_END_ELLIPSIS) != 0;
    std::string out;
    // Carried from band to band: the search for a line begins where the text of the line before
    // ended.
    size_t pos = 0;
    // Takes only bands that fit whole: on 120 rows with a line height of 13 there are nine, ending
    // at row 117.
    for (int band = 0; (band + 1) * lineHeight <= canvas.Height(); ++band) {
        const int top = band * lineHeight;
        // The first band without ink ends the text, so an empty text gives an empty string.
        if (BlankRows(drawn, top, top + lineHeight, width)) {
            break;
        }
        // Spaces and newlines at a break belong to neither line. In "one\ntwo three" the search
        // stands at 3 after "one" and moves to 4, the "t".
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\n')) {
            ++pos;
        }
        // Only the top moves down to the band. The bottom stays, so a line cut off by the
        // rectangle is matched by a candidate cut off in the same place.
        const RECT place = {rect.left, rect.top + top, rect.right, rect.bottom};
        std::string found = "?";
        // Pieces grow by one character and never run past a newline. As the shortest match wins,
        // trailing spaces, which leave no ink, are not part of the reported line.
        for (size_t length = 1; pos + length <= text.size() && text[pos + length - 1] != '\n' && found == "?";
             ++length) {
            const std::string piece = text.substr(pos, length);
            for (const std::string& candidate : {piece, piece + "..."}) {
                // The longer candidate is the one with the dots, tried only when the format can
                // produce them.
                if (candidate.size() > piece.size() && !ellipsis) {
                    continue;
                }
                // This draws over the canvas, which is harmless because `drawn` holds its own copy
                // of the pixels.
                if (SameRows(drawn, Draw(canvas, font, candidate, place, single), top, top + lineHeight, width)) {
                    found = candidate;
                    // Advances by the characters taken from the text; the added dots are not among
                    // them.
                    pos += length;
                    break;
                }
            }
        }
        out += (band > 0 ? "|" : "");
        out += found;
        // Without a match the start of the next line is unknown, so the search stops with "?" as
        // the last entry.
        if (found == "?") {
            break;
        }
    }
    return out;
}

// The smallest rectangle holding every pixel that `in` picks (right and bottom inclusive);
// empty when none is picked.
struct Bounds {
    int left, top, right, bottom;
    bool Empty() const { return right < left; }
};

template <typename Pick>
Bounds BoundsOf(const std::vector<COLORREF>& pixels, int width, int height, Pick in) {
    // Starts inside out so that the first picked pixel sets all four edges: at (5, 7) the bounds
    // become 5, 7, 5, 7. With no pixel picked, right stays -1 and Empty() holds.
    Bounds bounds = {width, height, -1, -1};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (in(pixels[static_cast<size_t>(y * width + x)])) {
                bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x),
                          std::max(bounds.bottom, y)};
            }
        }
    }
    return bounds;
}

void Extents(HFONT font, const std::string& name) {
    // One pixel is enough, since the text is only measured here and not drawn.
    Canvas canvas(1, 1);
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    for (const char* text : {"Hello, world", "W", "iiii", "The quick brown fox", ""}) {
        // Starts at -1 so that a call which leaves the size alone prints "-1x-1" and cannot be
        // taken for an empty text's extent.
        SIZE size = {-1, -1};
        const BOOL ok = GetTextExtentPoint32A(canvas.Dc(), text, static_cast<int>(std::strlen(text)), &size);
        Line(name + ".extent[" + text + "]", std::string(ok ? "" : "failed ") + std::to_string(size.cx) + "x" +
                                                 std::to_string(size.cy));
    }
    SIZE wide = {-1, -1};
    const WCHAR grid[] = {'G', 'r', 'i', 'd', 0x00E9, 0};
    // The count of 5 leaves out the closing 0. The last character, U+00E9, lies outside ASCII.
    GetTextExtentPoint32W(canvas.Dc(), grid, 5, &wide);
    Line(name + ".extent_wide", std::to_string(wide.cx) + "x" + std::to_string(wide.cy));
    SelectObject(canvas.Dc(), old);
}

// Runs two sets of checks on one canvas. The first prints DrawText's result and line breaks for
// each case and repeats the case with DrawTextW; the second prints how far each alignment moves
// the ink. lineHeight must be the font's own, because Lines cuts the image into bands of that
// height.
void Layouts(HFONT font, const std::string& name, int lineHeight) {
    const char* sentence = "The quick brown fox jumps over the lazy dog";
    struct Case {
        const char* label;
        const char* text;
        RECT rect;
        UINT format;
    };
    const Case cases[] = {
        {"single", "Grid cell", {2, 1, 118, 40}, DT_SINGLELINE | DT_NOPREFIX},
        {"wrap80", sentence, {0, 0, 80, 120}, DT_WORDBREAK | DT_NOPREFIX},
        {"wrap50", sentence, {0, 0, 50, 120}, DT_WORDBREAK | DT_NOPREFIX},
        {"wrap_long_word", "Abbreviations everywhere", {0, 0, 40, 120}, DT_WORDBREAK | DT_NOPREFIX},
        {"wrap_newline", "one\ntwo three", {0, 0, 118, 120}, DT_WORDBREAK | DT_NOPREFIX},
        {"wrap_spaces", "aa   bb    cc", {0, 0, 30, 120}, DT_WORDBREAK | DT_NOPREFIX},
        {"wrap_clipped", sentence, {0, 0, 60, 20}, DT_WORDBREAK | DT_NOPREFIX},
        {"center_wrap", sentence, {0, 0, 90, 120}, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX},
        {"right_wrap", sentence, {0, 0, 90, 120}, DT_RIGHT | DT_WORDBREAK | DT_NOPREFIX},
        {"ellipsis", sentence, {0, 0, 90, 40}, DT_END_ELLIPSIS | DT_SINGLELINE | DT_NOPREFIX},
        {"ellipsis_fits", "Grid", {0, 0, 90, 40}, DT_END_ELLIPSIS | DT_SINGLELINE | DT_NOPREFIX},
        {"ellipsis_narrow", sentence, {0, 0, 12, 40}, DT_END_ELLIPSIS | DT_SINGLELINE | DT_NOPREFIX},
        {"ellipsis_wrap", sentence, {0, 0, 70, 120}, DT_END_ELLIPSIS | DT_WORDBREAK | DT_NOPREFIX},
        {"empty", "", {0, 0, 118, 40}, DT_SINGLELINE | DT_NOPREFIX},
    };
    Canvas canvas(120, 120);
    for (const Case& c : cases) {
        const Drawn drawn = Draw(canvas, font, c.text, c.rect, c.format);
        const std::string label = name + "." + c.label;
        Line(label + ".result", drawn.result);
        Line(label + ".lines", Lines(canvas, font, c.text, c.rect, c.format, lineHeight, drawn));
        // DrawTextW over the same text in UTF-16 draws the same.
        const std::basic_string<WCHAR> units(c.text, c.text + std::strlen(c.text));
        // Lines has left its last candidate on the canvas, so it has to be cleared before the wide
        // drawing.
        canvas.Clear(RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(canvas.Dc(), font);
        SetBkMode(canvas.Dc(), TRANSPARENT);
        RECT rect = c.rect;
        Drawn drawnWide;
        // The texts are plain ASCII, so each char widens to one UTF-16 unit and both calls get the
        // same length.
        drawnWide.result = DrawTextW(canvas.Dc(), units.c_str(), static_cast<int>(units.size()), &rect, c.format);
        drawnWide.pixels = canvas.Pixels();
        SelectObject(canvas.Dc(), old);
        // Here the pixels must be equal in full colour, not just in ink, since both drawings come
        // from the same renderer.
        Flag(label + ".wide_same", drawnWide.result == drawn.result && drawnWide.pixels == drawn.pixels);
    }
    // Alignment: where the ink moves against the same text drawn at the top left.
    struct Aligned {
        const char* label;
        UINT format;
    };
    const Aligned aligned[] = {{"center", DT_CENTER}, {"right", DT_RIGHT},  {"vcenter", DT_VCENTER},
                               {"bottom", DT_BOTTOM}, {"center_vcenter", DT_CENTER | DT_VCENTER}};
    for (const char* text : {"Grid", "Wide column title"}) {
        const RECT rect = {3, 2, 104, 43};
        const UINT base = DT_SINGLELINE | DT_NOPREFIX;
        // The reference has no alignment flag, which means left and top. Offsets are taken from
        // its ink and not from the rectangle, so the blank margin beside the first glyph cancels
        // out.
        const Bounds start = BoundsOf(Draw(canvas, font, text, rect, base).pixels, 120, 120, Inked);
        for (const Aligned& a : aligned) {
            const Drawn drawn = Draw(canvas, font, text, rect, base | a.format);
            const Bounds ink = BoundsOf(drawn.pixels, 120, 120, Inked);
            const std::string label = name + ".align." + a.label + "[" + text + "]";
            Line(label + ".result", drawn.result);
            // Ink starting at column 40 against 4 in the reference, on the same row, prints
            // "36,0". "-" means that one of the two drawings left no ink.
            Line(label + ".offset", ink.Empty() || start.Empty() ? std::string("-")
                                                                  : std::to_string(ink.left - start.left) + "," +
                                                                        std::to_string(ink.top - start.top));
        }
    }
}

// Finds the box that opaque mode fills behind the text. Yellow on the white canvas marks the
// background, and the blue text colour keeps the glyphs from being counted as part of it.
void Opaque(HFONT font, const std::string& name) {
    Canvas canvas(60, 30);
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    SetBkMode(canvas.Dc(), OPAQUE);
    SetBkColor(canvas.Dc(), RGB(255, 255, 0));
    SetTextColor(canvas.Dc(), RGB(0, 0, 255));
    RECT rect = {5, 4, 55, 28};
    DrawTextA(canvas.Dc(), "Tab", -1, &rect, DT_SINGLELINE | DT_NOPREFIX);
    // Only pure yellow counts, so smoothed glyph edges, blended from blue and yellow, are left
    // out.
    const Bounds box = BoundsOf(canvas.Pixels(), canvas.Width(), canvas.Height(),
                                [](COLORREF pixel) { return pixel == RGB(255, 255, 0); });
    Line(name + ".opaque_box", box.Empty() ? std::string("-")
                                           : std::to_string(box.left) + "," + std::to_string(box.top) + ".." +
                                                 std::to_string(box.right) + "," + std::to_string(box.bottom));
    SelectObject(canvas.Dc(), old);
}

}  // namespace

void TextChecks() {
    struct Face {
        const char* label;
        const char* face;
        LONG height;
        LONG weight;
    };
    const Face faces[] = {
        {"ms_sans_8", "MS Sans Serif", -11, FW_NORMAL},
        {"liberation_13", "Liberation Sans", -13, FW_NORMAL},
        {"liberation_bold_16", "Liberation Sans", 16, FW_BOLD},
    };
    for (const Face& f : faces) {
        HFONT font = MakeFont(f.face, f.height, f.weight);
        const std::string name = std::string("text.") + f.label;
        Flag(name + ".created", font != nullptr);
        // Needed only to measure: the extent's height is the line height that Layouts passes on to
        // Lines.
        Canvas probe(1, 1);
        HGDIOBJ old = SelectObject(probe.Dc(), font);
        SIZE size = {0, 0};
        GetTextExtentPoint32A(probe.Dc(), "Ag", 2, &size);
        SelectObject(probe.Dc(), old);
        Extents(font, name);
        // A height of 0, left when measuring fails, is raised to 1: bands without rows would count
        // as blank and Lines would report no text at all.
        Layouts(font, name, size.cy > 0 ? size.cy : 1);
        Opaque(font, name);
        DeleteObject(font);
    }
}

}  // namespace conformance
