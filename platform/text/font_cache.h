// Fonts behind HFONTs: a face chosen through the project's own fontconfig configuration, sized
// and rendered by FreeType, and a glyph cache per face and pixel size shared by every font
// that uses them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::text {

// One rendered glyph: 8-bit coverage, rows top-down, placed relative to the pen on the baseline.
struct Glyph {
    int left = 0;     // pen position to the first column
    int top = 0;      // baseline up to the first row
    int width = 0;
    int rows = 0;
    int advance = 0;  // whole pixels
    const uint8_t* coverage = nullptr;  // rows x width bytes, owned by the cache
};

// What a LOGFONT asks for.
struct FontRequest {
    int32_t height = 0;  // negative: character height in pixels; positive: cell height; 0: default
    int32_t weight = 0;  // 0 means normal
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::string face;    // UTF-8, may be empty
};

class FaceSize;

class Font {
public:
    // Null when no face can be loaded (no font files at all).
    static std::unique_ptr<Font> Create(const FontRequest& request);
    ~Font();

    // The glyph of a character, from the cache (rendered on first use).
    const Glyph& GlyphFor(char32_t character) const;
    int Advance(char32_t character) const { return GlyphFor(character).advance; }

    int Ascent() const;
    int Descent() const;
    int Height() const { return Ascent() + Descent(); }
    int InternalLeading() const;
    int AverageWidth() const;
    int Weight() const { return weight_; }
    bool Italic() const { return italic_; }
    bool Underline() const { return underline_; }
    bool StrikeOut() const { return strikeOut_; }
    // Rows below the baseline of the underline's top and its thickness; the strike-out's top
    // above the baseline.
    int UnderlineOffset() const;
    int LineThickness() const;
    int StrikeOutOffset() const;
    // The family and file the request resolved to.
    const std::string& Family() const;
    const std::string& File() const;

private:
    Font(FaceSize* size, const FontRequest& request);
    FaceSize* size_;
    int32_t weight_;
    bool italic_;
    bool underline_;
    bool strikeOut_;
};

// Lookups of the glyph cache since the last reset.
struct GlyphCacheCounts {
    uint64_t hits = 0;
    uint64_t misses = 0;
};
GlyphCacheCounts CacheCounts();
void ResetCacheCounts();

}  // namespace platform::text
