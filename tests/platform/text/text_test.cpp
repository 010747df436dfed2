// Fonts matched to the project's faces, DrawText's layout (breaks, prefixes, ellipses) and its
// pixels (alignment, clipping, background modes), extents and the glyph cache.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/extensions.h"
#include "platform/text/font_cache.h"
#include "platform/text/layout.h"
#include "platform/win32.h"
#include "tests/platform/user/leak_guard.h"

namespace {

using platform::text::Font;
using platform::text::FontRequest;

std::unique_ptr<Font> Make(const std::string& face, int32_t height, int32_t weight = 400, bool italic = false) {
    FontRequest request;
    request.face = face;
    request.height = height;
    request.weight = weight;
    request.italic = italic;
    return Font::Create(request);
}

std::string FileName(const Font& font) { return font.File().substr(font.File().rfind('/') + 1); }

TEST(FontMatch, WindowsFacesResolveToThePinnedFaces) {
    struct Case {
        const char* face;
        int weight;
        bool italic;
        const char* file;
    };
    const Case cases[] = {
        {"MS Sans Serif", 400, false, "LiberationSans-Regular.ttf"},
        {"ms sans serif", 700, false, "LiberationSans-Bold.ttf"},
        {"Arial", 400, true, "LiberationSans-Italic.ttf"},
        {"Times New Roman", 400, false, "LiberationSerif-Regular.ttf"},
        {"Courier New", 700, true, "LiberationMono-BoldItalic.ttf"},
        {"No Such Face Anywhere", 400, false, "LiberationSans-Regular.ttf"},
        {"", 400, false, "LiberationSans-Regular.ttf"},
        {"DejaVu Sans", 400, false, "LiberationSans-Regular.ttf"},  // installed here, but not ours
    };
    for (const Case& c : cases) {
        auto font = Make(c.face, -12, c.weight, c.italic);
        ASSERT_NE(font, nullptr) << c.face;
        EXPECT_EQ(FileName(*font), c.file) << c.face;
    }
}

// Liberation Sans: 2048 units per em, Windows ascent 1854, descent 434; Liberation Mono:
// ascent 1705, descent 615. Ascent and descent are rounded from the em scaled.
TEST(FontMatch, HeightsFollowTheLogfontRule) {
    struct Case {
        const char* face;
        int32_t height;
        int ascent;
        int descent;
    };
    const Case cases[] = {
        {"Arial", -12, 11, 3},          // 10.86 and 2.54
        {"Arial", -16, 14, 3},          // 14.48 and 3.39
        {"Arial", 14, 11, 3},           // cell 14: em 14 * 2048 / 2288 = 12
        {"Courier New", -12, 10, 4},    // 9.99 and 3.60
        {"Arial", 0, 11, 3},            // the default em, 12
        {"Arial", INT32_MIN, 927, 217}, // held at an em of 1024
    };
    for (const Case& c : cases) {
        auto font = Make(c.face, c.height);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->Ascent(), c.ascent) << c.face << " " << c.height;
        EXPECT_EQ(font->Descent(), c.descent) << c.face << " " << c.height;
    }
}

// Liberation Mono at 12 pixels advances every character by 7 pixels, so widths are counted.
class Layout : public ::testing::Test {
protected:
    std::unique_ptr<Font> mono_ = Make("Courier New", -12);

    std::vector<std::u32string> Lines(const std::u32string& text, UINT format, int64_t width) {
        std::vector<std::u32string> out;
        for (const auto& line : platform::text::LayOut(*mono_, text, format, width)) {
            out.push_back(line.text);
        }
        return out;
    }
};

TEST_F(Layout, BreaksLinesAsTheFormatSays) {
    using L = std::vector<std::u32string>;
    const UINT wrap = DT_WORDBREAK | DT_NOPREFIX;
    struct Case {
        std::u32string text;
        UINT format;
        int64_t width;
        L lines;
    };
    const Case cases[] = {
        {U"one two three", wrap, 63, L{U"one two", U"three"}},           // 9 characters fit
        {U"one two three", wrap, 91, L{U"one two three"}},               // exactly 13
        {U"one two three", wrap, 90, L{U"one two", U"three"}},
        {U"abcdefghij kl", wrap, 35, L{U"abcdefghij", U"kl"}},           // a long word stays whole
        {U"ab   cd", wrap, 21, L{U"ab", U"cd"}},                        // spaces at a break go
        // A line broken at spaces fits with all of them; the last line without its end.
        {U"ab cd ef", wrap, 35, L{U"ab", U"cd ef"}},                    // "ab cd " is 42
        {U"ab cd ef", wrap, 42, L{U"ab cd", U"ef"}},
        {U"ab cd", wrap, 35, L{U"ab cd"}},
        {U"a b   c", wrap, 35, L{U"a", U"b   c"}},                      // "a b   " is 42
        {U"ab cd ", wrap, 35, L{U"ab", U"cd "}},                        // the last space crosses
        {U" ab cd", wrap, 14, L{U"", U"ab", U"cd"}},                    // " ab" is 21
        {U"a\r\nb\nc\rd", DT_NOPREFIX, 100, L{U"a", U"b", U"c", U"d"}},
        {U"a\r\nb\nc\rd", DT_SINGLELINE | DT_NOPREFIX, 100, L{U"abcd"}},
        {U"one two", DT_SINGLELINE | DT_WORDBREAK | DT_NOPREFIX, 7, L{U"one two"}},
        {U"x\n\ny", DT_NOPREFIX, 100, L{U"x", U"", U"y"}},
        {U"", DT_NOPREFIX, 100, L{U""}},
        {U"a&&b&c", 0, 100, L{U"a&bc"}},
        {U"a&&b&c", DT_NOPREFIX, 100, L{U"a&&b&c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.text, c.format, c.width), c.lines) << c.width;
    }
}

TEST_F(Layout, PrefixUnderlinesTheCharacterAfterIt) {
    const auto lines = platform::text::LayOut(*mono_, U"&File &&more", DT_SINGLELINE, 200);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, U"File &more");
    EXPECT_EQ(lines[0].underline, 0);
    EXPECT_EQ(platform::text::LayOut(*mono_, U"&&x", DT_SINGLELINE, 200)[0].underline, -1);
}

TEST_F(Layout, EndEllipsisCutsWhatDoesNotFit) {
    const UINT cut = DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
    struct Case {
        std::u32string text;
        int64_t width;
        std::u32string shown;
    };
    const Case cases[] = {
        {U"abcdefghij", 70, U"abcdefghij"},  // fits exactly
        {U"abcdefghij", 69, U"abcdef..."},   // 48 pixels of room for characters: 6, not 7
        {U"abcdefghij", 42, U"abc..."},
        {U"abcdefghij", 41, U"ab..."},
        {U"abcdefghij", 10, U"..."},         // nothing but the ellipsis, clipped
    };
    for (const Case& c : cases) {
        const auto lines = platform::text::LayOut(*mono_, c.text, cut, c.width);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.shown) << c.width;
        EXPECT_EQ(lines[0].width, int64_t(c.shown.size()) * 7);
    }
}

TEST(Decode, AnsiIsWindows1252AndWideIsUtf16) {
    const char ansi[] = "A\x80\xE9\x9F";
    EXPECT_EQ(platform::text::DecodeAnsi(ansi, 4), (std::u32string{U'A', 0x20AC, 0xE9, 0x178}));
    const WCHAR wide[] = {u'x', 0xD83D, 0xDE00, 0xDC00, 0xD800};
    EXPECT_EQ(platform::text::DecodeUtf16(wide, 5), (std::u32string{U'x', 0x1F600, 0xFFFD, 0xFFFD}));
}

// A memory DC over a white bitmap, with a font selected.
class Canvas : public platform::test::LeakGuard {
protected:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 60;

    void SetUp() override {
        LeakGuard::SetUp();
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = static_cast<HBITMAP>(CreateCompatibleBitmap(dc_, kWidth, kHeight));
        oldBitmap_ = SelectObject(dc_, bitmap_);
        LOGFONTA logfont{};
        logfont.lfHeight = -12;
        logfont.lfWeight = FW_NORMAL;
        std::strcpy(logfont.lfFaceName, "Courier New");
        font_ = CreateFontIndirectA(&logfont);
        oldFont_ = SelectObject(dc_, font_);
        Clear();
    }
    void TearDown() override {
        SelectObject(dc_, oldFont_);
        DeleteObject(font_);
        SelectObject(dc_, oldBitmap_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        LeakGuard::TearDown();
    }
    void Clear(COLORREF colour = RGB(255, 255, 255)) {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }
    // The box holding every pixel that is not `paper`.
    RECT Ink(COLORREF paper = RGB(255, 255, 255)) {
        RECT box{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (GetPixel(dc_, x, y) != paper) {
                    box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                               std::max<LONG>(box.bottom, y + 1)};
                }
            }
        }
        return box;
    }
    std::vector<COLORREF> Pixels() {
        std::vector<COLORREF> out;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                out.push_back(GetPixel(dc_, x, y));
            }
        }
        return out;
    }

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
};

// "ll" in Liberation Mono 12 is 14 pixels wide; the ink of both l's lies inside those 14.
TEST_F(Canvas, AlignmentPlacesTheLine) {
    SetBkMode(dc_, TRANSPARENT);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc_, "ll", 2, &size));
    EXPECT_EQ(size.cx, 14);
    EXPECT_EQ(size.cy, 14);
    Clear();
    RECT rect{10, 5, 110, 40};
    DrawTextA(dc_, "ll", -1, &rect, DT_LEFT | DT_SINGLELINE);
    const RECT left = Ink();
    struct Case {
        UINT format;
        LONG shift;  // of the text's left edge against DT_LEFT
        LONG drop;   // of its top
    };
    const Case cases[] = {
        {DT_CENTER | DT_SINGLELINE, (100 - 14) / 2, 0},
        {DT_RIGHT | DT_SINGLELINE, 110 - 14 - 10, 0},
        {DT_LEFT | DT_SINGLELINE | DT_VCENTER, 0, (35 - 14) / 2},
        {DT_RIGHT | DT_SINGLELINE | DT_VCENTER, 110 - 14 - 10, (35 - 14) / 2},
    };
    for (const Case& c : cases) {
        Clear();
        DrawTextA(dc_, "ll", -1, &rect, c.format);
        const RECT ink = Ink();
        EXPECT_EQ(ink.left, left.left + c.shift) << c.format;
        EXPECT_EQ(ink.right, left.right + c.shift) << c.format;
        EXPECT_EQ(ink.top, left.top + c.drop) << c.format;
    }
}

TEST_F(Canvas, OpaqueFillsTheLineBoxAndTransparentDoesNot) {
    RECT rect{10, 10, 110, 50};
    SetBkColor(dc_, RGB(0, 0, 255));
    SetBkMode(dc_, OPAQUE);
    EXPECT_EQ(DrawTextA(dc_, "abc", 3, &rect, DT_LEFT | DT_NOPREFIX), 14);
    // The box of three characters, one line high, is blue or ink; nothing outside it changed.
    const RECT ink = Ink();
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.right, 10 + 21);
    EXPECT_EQ(ink.bottom, 10 + 14);
    EXPECT_EQ(GetPixel(dc_, 10, 10), RGB(0, 0, 255));

    Clear();
    SetBkMode(dc_, TRANSPARENT);
    DrawTextA(dc_, "abc", 3, &rect, DT_LEFT | DT_NOPREFIX);
    EXPECT_EQ(GetPixel(dc_, 10, 10), RGB(255, 255, 255));
    for (COLORREF pixel : Pixels()) {
        EXPECT_NE(pixel, RGB(0, 0, 255));
    }
}

TEST_F(Canvas, TextIsClippedToItsRectangle) {
    SetBkMode(dc_, OPAQUE);
    SetBkColor(dc_, RGB(255, 0, 0));
    RECT rect{20, 10, 40, 18};  // narrower and lower than the text
    DrawTextA(dc_, "WWWWWWWW", -1, &rect, DT_LEFT | DT_NOPREFIX);
    const RECT ink = Ink();
    EXPECT_EQ(ink.left, 20);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.right, 40);
    EXPECT_EQ(ink.bottom, 18);
}

TEST_F(Canvas, WordBreakDrawsLinesBelowEachOther) {
    RECT rect{0, 0, 63, 60};
    EXPECT_EQ(DrawTextA(dc_, "one two three", -1, &rect, DT_WORDBREAK | DT_NOPREFIX), 28);
    const RECT ink = Ink();
    EXPECT_GE(ink.bottom, 14 + 8);  // the second line has ink
    EXPECT_LE(ink.bottom, 28);
}

// Lines of 14 pixels: the lines laid out end with the first one whose bottom passes the
// rectangle's, and the result is their height.
TEST_F(Canvas, TheResultCountsLinesDownToTheFirstPastTheBottom) {
    struct Case {
        LONG top;
        LONG bottom;
        UINT format;
        int height;
    };
    const Case cases[] = {
        {0, 14, DT_NOPREFIX, 28},   // the second line starts at the bottom and is the last
        {0, 13, DT_NOPREFIX, 14},
        {0, 27, DT_NOPREFIX, 28},
        {0, 28, DT_NOPREFIX, 42},
        {0, 0, DT_NOPREFIX, 14},    // the first line always
        {0, -5, DT_NOPREFIX, 14},
        {5, 19, DT_NOPREFIX, 28},   // from the rectangle's top
        {0, 60, DT_NOPREFIX, 56},   // all four
        {0, 14, DT_WORDBREAK | DT_NOPREFIX, 28},
    };
    for (const Case& c : cases) {
        RECT rect{0, c.top, 100, c.bottom};
        EXPECT_EQ(DrawTextA(dc_, "a\nb\nc\nd", -1, &rect, c.format), c.height) << c.top << " " << c.bottom;
    }
    RECT rect{0, 0, 14, 20};
    EXPECT_EQ(DrawTextA(dc_, "ab cd ef gh", -1, &rect, DT_WORDBREAK | DT_NOPREFIX), 28);
}

TEST_F(Canvas, EmptyTextIsOneLineHighButForAnAnsiCountOfZero) {
    RECT rect{0, 0, 100, 40};
    EXPECT_EQ(DrawTextA(dc_, "", 0, &rect, DT_SINGLELINE), 0);
    EXPECT_EQ(DrawTextA(dc_, "abc", 0, &rect, DT_SINGLELINE), 0);
    EXPECT_EQ(DrawTextA(dc_, nullptr, 0, &rect, DT_SINGLELINE), 0);
    EXPECT_EQ(DrawTextA(dc_, "", -1, &rect, DT_SINGLELINE), 14);
    EXPECT_EQ(DrawTextW(dc_, WIDE_TEXT(""), 0, &rect, DT_SINGLELINE), 14);
    EXPECT_EQ(DrawTextW(dc_, WIDE_TEXT(""), -1, &rect, 0), 14);
    EXPECT_EQ(Ink().right, 0);  // nothing drawn
}

TEST_F(Canvas, NoCharactersMeasureZeroByZero) {
    for (int count : {0, 3}) {
        SIZE size{-1, -1};
        ASSERT_TRUE(GetTextExtentPoint32A(dc_, "abc", count, &size));
        EXPECT_EQ(size.cx, count * 7);
        EXPECT_EQ(size.cy, count == 0 ? 0 : 14);
        size = SIZE{-1, -1};
        ASSERT_TRUE(GetTextExtentPoint32W(dc_, WIDE_TEXT("abc"), count, &size));
        EXPECT_EQ(size.cx, count * 7);
        EXPECT_EQ(size.cy, count == 0 ? 0 : 14);
    }
}

TEST_F(Canvas, WideAndAnsiDrawTheSamePixels) {
    RECT rect{2, 2, 118, 58};
    DrawTextA(dc_, "Grid & cells \xE9", -1, &rect, DT_WORDBREAK | DT_NOPREFIX | DT_CENTER);
    const std::vector<COLORREF> ansi = Pixels();
    Clear();
    DrawTextW(dc_, WIDE_TEXT("Grid & cells \u00E9"), 14, &rect, DT_WORDBREAK | DT_NOPREFIX | DT_CENTER);
    EXPECT_EQ(Pixels(), ansi);
}

TEST_F(Canvas, TextColourAndUnderline) {
    LOGFONTA logfont{};
    logfont.lfHeight = -12;
    logfont.lfUnderline = 1;
    std::strcpy(logfont.lfFaceName, "Courier New");
    HFONT underlined = CreateFontIndirectA(&logfont);
    HGDIOBJ previous = SelectObject(dc_, underlined);
    EXPECT_EQ(previous, font_);
    SetTextColor(dc_, RGB(0, 128, 0));
    SetBkMode(dc_, TRANSPARENT);
    RECT rect{0, 0, 120, 60};
    DrawTextA(dc_, "  ", -1, &rect, DT_SINGLELINE);
    // Only the underline is drawn under two spaces: 14 pixels of green at baseline + 1
    // (Liberation Mono's underline lies 435/2048 em below the baseline: 2.5 rounds to 3).
    const RECT ink = Ink();
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.right, 14);
    EXPECT_EQ(ink.top, 10 + 3);
    EXPECT_EQ(GetPixel(dc_, 5, ink.top), RGB(0, 128, 0));
    SelectObject(dc_, previous);
    DeleteObject(underlined);
}

TEST_F(Canvas, BadArgumentsFail) {
    RECT rect{0, 0, 10, 10};
    SIZE size{};
    EXPECT_EQ(DrawTextA(nullptr, "a", 1, &rect, 0), 0);
    EXPECT_EQ(DrawTextA(reinterpret_cast<HDC>(0x1234567), "a", 1, &rect, 0), 0);
    EXPECT_EQ(DrawTextA(dc_, "a", 1, nullptr, 0), 0);
    EXPECT_EQ(DrawTextW(dc_, nullptr, 3, &rect, 0), 0);
    EXPECT_FALSE(GetTextExtentPoint32A(dc_, "abc", -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(dc_, "abc", 3, nullptr));
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
    RECT huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    // The text lies 2^31 - 8 pixels below the top: 2^31 + 6 with its line, held at INT32_MAX.
    EXPECT_EQ(DrawTextA(dc_, "abc", 3, &huge, DT_CENTER | DT_VCENTER | DT_SINGLELINE), INT32_MAX);
}

TEST_F(Canvas, AFaceNameFillingTheWholeFieldIsReadNoFurther) {
    LOGFONTW logfont{};
    logfont.lfHeight = -12;
    for (WCHAR& c : logfont.lfFaceName) {
        c = u'X';
    }
    HFONT font = CreateFontIndirectW(&logfont);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(GetObjectType(font), OBJ_FONT);
    DeleteObject(font);
}

TEST_F(Canvas, TheGlyphCacheServesRepeatedText) {
    RECT rect{0, 0, 120, 60};
    DrawTextA(dc_, "cache me", -1, &rect, DT_SINGLELINE);
    platform::text::ResetCacheCounts();
    DrawTextA(dc_, "cache me", -1, &rect, DT_SINGLELINE);
    const auto counts = platform::text::CacheCounts();
    // Each character is looked up twice: for the line's width, then to draw it.
    EXPECT_EQ(counts.misses, 0u);
    EXPECT_EQ(counts.hits, 16u);
}

}  // namespace
