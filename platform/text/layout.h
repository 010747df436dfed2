// How DrawText lays a string out: characters decoded, prefixes taken out, lines broken at line
// ends and (with DT_WORDBREAK) between words, lines too wide cut with an ellipsis.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/font_cache.h"
#include "platform/types.h"

namespace platform::text {

// Text as DrawTextA (Windows-1252) and DrawTextW (UTF-16, unpaired surrogates as U+FFFD) read it.
std::u32string DecodeAnsi(const char* text, size_t count);
std::u32string DecodeUtf16(const WCHAR* text, size_t count);

struct LaidLine {
    std::u32string text;  // the characters drawn, ellipsis included
    int64_t width = 0;    // their advances summed
    int64_t underline = -1;  // index in `text` of the character a prefix underlines, or -1
};

// The lines of `text` for a rectangle `width` pixels wide under the DrawText `format`.
std::vector<LaidLine> LayOut(const Font& font, std::u32string_view text, UINT format, int64_t width);

int64_t TextWidth(const Font& font, std::u32string_view text);

}  // namespace platform::text
