// DrawText's layout: decoding, prefix characters, line ends, word breaks and end ellipses.
#include "platform/text/layout.h"

#include "platform/text/text.h"

namespace platform::text {

namespace {

// Windows-1252 characters 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

constexpr std::u32string_view kEllipsis = U"...";

bool IsLineEnd(char32_t c) { return c == U'\r' || c == U'\n'; }

// Prefix characters out (unless DT_NOPREFIX): "&x" draws x underlined, "&&" draws one "&".
// On a single line, line ends are not drawn.
std::u32string Prepare(std::u32string_view text, UINT format, int64_t* underline) {
    std::u32string out;
    out.reserve(text.size());
    *underline = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if ((format & DT_SINGLELINE) != 0 && IsLineEnd(c)) {
            continue;
        }
        if ((format & DT_NOPREFIX) == 0 && c == U'&') {
            if (i + 1 >= text.size()) {
                continue;
            }
            c = text[++i];
            if (c != U'&' && !IsLineEnd(c)) {
                *underline = int64_t(out.size());
            }
        }
        out.push_back(c);
    }
    return out;
}

struct Range {
    size_t begin;
    size_t end;
};

// The end of the first word from `begin` (spaces before it included).
size_t FirstWordEnd(const std::u32string& text, size_t begin, size_t end) {
    while (begin < end && text[begin] == U' ') {
        ++begin;
    }
    while (begin < end && text[begin] != U' ') {
        ++begin;
    }
    return begin;
}

// Breaks one paragraph between words: a line ends at the last run of spaces that fits on it
// whole, before the character (space or not) that would cross `width`; a first word that does
// not fit, with the spaces after it, stays whole on a line of its own. Spaces at a break are
// dropped.
void BreakWords(const Font& font, const std::u32string& text, Range paragraph, int64_t width,
                std::vector<Range>* lines) {
    size_t start = paragraph.begin;
    do {
        int64_t used = 0;
        size_t runStart = SIZE_MAX;
        size_t breakAt = SIZE_MAX;
        size_t end = paragraph.end;
        for (size_t j = start; j < paragraph.end; ++j) {
            const char32_t c = text[j];
            if (c == U' ') {
                runStart = runStart == SIZE_MAX ? j : runStart;
            } else if (runStart != SIZE_MAX) {
                breakAt = runStart;
                runStart = SIZE_MAX;
            }
            const int64_t advance = font.Advance(c);
            if (used + advance > width && j > start) {
                end = breakAt != SIZE_MAX ? breakAt : FirstWordEnd(text, start, paragraph.end);
                break;
            }
            used += advance;
        }
        size_t next = end;
        while (next < paragraph.end && text[next] == U' ') {
            ++next;
        }
        lines->push_back({start, end});
        start = next;
    } while (start < paragraph.end);
}

}  // namespace

std::u32string DecodeAnsi(const char* text, size_t count) {
    std::u32string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        out.push_back(byte >= 0x80 && byte < 0xA0 ? char32_t(kCp1252High[byte - 0x80]) : char32_t(byte));
    }
    return out;
}

std::u32string DecodeUtf16(const WCHAR* text, size_t count) {
    std::u32string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const char32_t unit = char32_t(uint16_t(text[i]));
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count) {
            const char32_t low = char32_t(uint16_t(text[i + 1]));
            if (low >= 0xDC00 && low < 0xE000) {
                out.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        out.push_back(unit >= 0xD800 && unit < 0xE000 ? char32_t(0xFFFD) : unit);
    }
    return out;
}

int64_t TextWidth(const Font& font, std::u32string_view text) {
    int64_t width = 0;
    for (const char32_t c : text) {
        width += font.Advance(c);
    }
    return width;
}

std::vector<LaidLine> LayOut(const Font& font, std::u32string_view source, UINT format, int64_t width) {
    int64_t underline = -1;
    const std::u32string text = Prepare(source, format, &underline);

    std::vector<Range> ranges;
    size_t begin = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        if (!atEnd && ((format & DT_SINGLELINE) != 0 || !IsLineEnd(text[i]))) {
            continue;
        }
        const Range paragraph{begin, i};
        if ((format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0 && paragraph.end > paragraph.begin) {
            BreakWords(font, text, paragraph, width, &ranges);
        } else {
            ranges.push_back(paragraph);
        }
        if (!atEnd && text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') {
            ++i;
        }
        begin = i + 1;
    }

    std::vector<LaidLine> lines;
    lines.reserve(ranges.size());
    for (const Range& range : ranges) {
        LaidLine line;
        line.text = text.substr(range.begin, range.end - range.begin);
        line.width = TextWidth(font, line.text);
        if (underline >= int64_t(range.begin) && underline < int64_t(range.end)) {
            line.underline = underline - int64_t(range.begin);
        }
        if ((format & DT_END_ELLIPSIS) != 0 && line.width > width) {
            const int64_t room = width - TextWidth(font, kEllipsis);
            while (!line.text.empty() && line.width > room) {
                line.width -= font.Advance(line.text.back());
                line.text.pop_back();
            }
            if (line.underline >= int64_t(line.text.size())) {
                line.underline = -1;
            }
            line.text += kEllipsis;
            line.width = TextWidth(font, line.text);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace platform::text
