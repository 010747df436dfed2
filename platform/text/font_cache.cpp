// Face matching through the project's fontconfig configuration (never the machine's), FreeType
// faces at one pixel size each, and their glyph caches: the first 256 characters in a table,
// the rest in a map.
#include "platform/text/font_cache.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace platform::text {

namespace {

// Character heights are kept within this many pixels: beyond it a glyph would not fit a
// picture the runtime allows anyway.
constexpr int64_t kMaxEm = 1024;
// The em in pixels for a request of height 0.
constexpr int kDefaultEm = 12;

// One tally for all face sizes. Making a FaceSize adds a miss of its own, since the constructor
// measures 'x' through GlyphFor.
GlyphCacheCounts g_counts;

// Where a request was resolved to. An empty file marks a lookup that failed, kept so that it is
// not repeated.
struct Match {
    std::string file;
    int index = 0;
    std::string family;
};

}  // namespace

// One FreeType face fixed at one pixel size, with its metrics in pixels and its rendered glyphs.
// FontSystem owns it, and the Font objects of equal file, index and em share it by plain pointer.
class FaceSize {
public:
    // Takes over the face, which the destructor closes. The pixel size must be set before 'x' is
    // rendered at the end, or its advance would belong to another size.
    FaceSize(FT_Face face, const Match& match, int em) : face_(face), match_(match) {
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(em));
        // Faces without outlines may report 0 units, which would divide by zero below.
        const int64_t upem = face_->units_per_EM > 0 ? face_->units_per_EM : 2048;
        int64_t ascender = face_->ascender;
        // FreeType gives the descender as negative below the baseline; here it is a positive
        // depth.
        int64_t descender = -int64_t(face_->descender);
        // Windows sizes its text cells by the OS/2 usWin values, so they replace the face's own
        // when the table exists. CellMetrics makes the same choice, and the two must agree.
        if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2))) {
            ascender = os2->usWinAscent;
            descender = os2->usWinDescent;
        }
        em_ = em;
        // Font units to pixels, rounded to nearest: 1854 units at em 13 and 2048 per em give 50252
        // / 4096 = 12, for an exact 11.77.
        ascent_ = int((ascender * em * 2 + upem) / (2 * upem));
        descent_ = int((descender * em * 2 + upem) / (2 * upem));
        // The sign is turned so that a positive offset lies below the baseline, as the drawing
        // code adds it to y.
        const int64_t underlinePos = -int64_t(face_->underline_position);
        underlineOffset_ = int((underlinePos * em * 2 + upem) / (2 * upem));
        thickness_ = std::max(1, int((int64_t(face_->underline_thickness) * em * 2 + upem) / (2 * upem)));
        // A third of the ascent, rounded, plus half the bar to centre it at that height: ascent 15
        // with thickness 1 gives 33 / 6 + 0 = 5 pixels above the baseline.
        strikeOffset_ = std::max(1, (ascent_ * 2 + 3) / 6 + thickness_ / 2);
        averageWidth_ = GlyphFor(U'x').advance;
    }
    ~FaceSize() {
        FT_Done_Face(face_);
    }
    // A copy would close the same face twice, and its low_ would point into the other object's
    // map.
    FaceSize(const FaceSize&) = delete;
    FaceSize& operator=(const FaceSize&) = delete;

    // Tries the table, then the map, then renders. The reference stays valid as long as this
    // FaceSize, since glyphs are never removed.
    const Glyph& GlyphFor(char32_t character) {
        if (character < low_.size() && low_[character] != nullptr) {
            ++g_counts.hits;
            return *low_[character];
        }
        auto found = glyphs_.find(character);
        if (found != glyphs_.end()) {
            ++g_counts.hits;
            return found->second.glyph;
        }
        ++g_counts.misses;
        // The entry is made first and filled in place. A character that fails to render therefore
        // stays as an empty glyph and counts as a hit next time.
        Stored& stored = glyphs_[character];
        Render(character, stored);
        if (character < low_.size()) {
            low_[character] = &stored.glyph;
        }
        return stored.glyph;
    }

    int em_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
    int underlineOffset_ = 0;
    int thickness_ = 1;
    int strikeOffset_ = 1;
    int averageWidth_ = 0;
    const Match& match() const { return match_; }

private:
    // The pixels are the storage behind glyph.coverage, so they must not be resized once that
    // pointer is set.
    struct Stored {
        Glyph glyph;
        std::vector<uint8_t> pixels;
    };

    // Copies the result out of the face's glyph slot, which FreeType overwrites at the next load.
    void Render(char32_t character, Stored& stored) {
        if (FT_Load_Char(face_, character, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0 ||
            FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            return;  // an empty glyph that advances nothing
        }
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        Glyph& glyph = stored.glyph;
        // Advances come in 64ths of a pixel; adding 32 rounds to nearest, so 610 becomes 642 >> 6
        // = 10.
        glyph.advance = int((slot->advance.x + 32) >> 6);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        // Leaves after the advance is stored, so a space moves the pen while its coverage stays
        // null.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr) {
            return;
        }
        glyph.width = int(bitmap.width);
        glyph.rows = int(bitmap.rows);
        stored.pixels.resize(size_t(glyph.width) * size_t(glyph.rows));
        const int pitch = bitmap.pitch;
        for (int y = 0; y < glyph.rows; ++y) {
            // A negative pitch means the bottom row is first in memory: with 3 rows and pitch -8,
            // the top row starts at byte 16. The copy is always top-down and without padding.
            const unsigned char* row = pitch >= 0 ? bitmap.buffer + ptrdiff_t(y) * pitch
                                                  : bitmap.buffer + ptrdiff_t(glyph.rows - 1 - y) * -pitch;
            std::copy(row, row + glyph.width, stored.pixels.begin() + ptrdiff_t(y) * glyph.width);
        }
        glyph.coverage = stored.pixels.data();
    }

    FT_Face face_;
    Match match_;
    std::array<const Glyph*, 256> low_{};
    std::unordered_map<char32_t, Stored> glyphs_;  // nodes stay put: low_ points into them
};

namespace {

// The process's fonts: one fontconfig configuration, one FreeType library, and every face
// size made so far (kept for the life of the process).
class FontSystem {
public:
    static FontSystem& Get() {
        static FontSystem system;
        return system;
    }

    // Resolves the request to a file, then to an em, and opens a face only for a new combination.
    // Null when there is no match, no library or the file does not open.
    FaceSize* SizeFor(const FontRequest& request) {
        const Match* match = MatchFace(request);
        if (match == nullptr || library_ == nullptr) {
            return nullptr;
        }
        const int em = EmFor(*match, request.height);
        if (em <= 0) {
            return nullptr;
        }
        // Keyed by the outcome, not the request, so different names or heights that end at the
        // same file and em share one glyph cache.
        const auto key = std::make_tuple(match->file, match->index, em);
        auto found = sizes_.find(key);
        if (found != sizes_.end()) {
            return found->second.get();
        }
        FT_Face face = nullptr;
        if (FT_New_Face(library_, match->file.c_str(), match->index, &face) != 0) {
            return nullptr;
        }
        auto made = std::make_unique<FaceSize>(face, *match, em);
        // Taken before the move, which empties made.
        FaceSize* size = made.get();
        sizes_.emplace(key, std::move(made));
        return size;
    }

private:
    FontSystem() {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
        }
        config_ = FcConfigCreate();
        // If the configuration cannot be loaded, config_ becomes null and MatchFace then finds
        // nothing.
        if (config_ != nullptr &&
            (!FcConfigParseAndLoad(config_, reinterpret_cast<const FcChar8*>(VIMO_FONT_CONFIG_FILE), FcTrue) ||
             !FcConfigBuildFonts(config_))) {
            FcConfigDestroy(config_);
            config_ = nullptr;
        }
    }
    ~FontSystem() {
        // The faces must be closed while their library still exists, so this comes before
        // FT_Done_FreeType.
        sizes_.clear();
        if (library_ != nullptr) {
            FT_Done_FreeType(library_);
        }
        if (config_ != nullptr) {
            FcConfigDestroy(config_);
        }
    }

    // Only the cache key is lower-cased; fontconfig gets the name as requested. Weights collapse
    // to two: 599 asks for regular, 600 for bold.
    const Match* MatchFace(const FontRequest& request) {
        std::string name = request.face;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        const bool bold = request.weight >= 600;
        const auto key = std::make_tuple(name, bold, request.italic);
        auto found = matches_.find(key);
        if (found != matches_.end()) {
            return found->second.file.empty() ? nullptr : &found->second;
        }
        // Stored before the search, so each early return below leaves an empty Match as the
        // remembered failure. Map entries do not move, so the returned pointer stays good.
        Match& match = matches_[key];
        if (config_ == nullptr) {
            return nullptr;
        }
        FcPattern* pattern = FcPatternCreate();
        if (!request.face.empty()) {
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.face.c_str()));
        }
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // FcFontMatch expects both substitutions first: the configuration's rules, then the
        // defaults for what is still unset.
        FcConfigSubstitute(config_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* best = FcFontMatch(config_, pattern, &result);
        FcPatternDestroy(pattern);
        if (best == nullptr) {
            return nullptr;
        }
        // These strings belong to best, so they are copied into the match before it is destroyed.
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0;
        if (FcPatternGetString(best, FC_FILE, 0, &file) == FcResultMatch) {
            match.file = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(best, FC_INDEX, 0, &index);
            match.index = index;
            if (FcPatternGetString(best, FC_FAMILY, 0, &family) == FcResultMatch) {
                match.family = reinterpret_cast<const char*>(family);
            }
        }
        FcPatternDestroy(best);
        return match.file.empty() ? nullptr : &match;
    }

    // A negative height is the em in pixels; a positive one the cell height (ascent plus
    // descent), turned into the largest em whose cell it holds.
    int EmFor(const Match& match, int32_t height) {
        int64_t em = kDefaultEm;
        if (height < 0) {
            // Widened before negating, since the lowest 32-bit value has no positive counterpart.
            em = -int64_t(height);
        } else if (height > 0) {
            const auto& [upem, cell] = CellMetrics(match);
            // Division rounds down so that the cell fits: height 16 with 2048 units per em and a
            // cell of 2384 gives em 13, whose cell is about 15.1 pixels.
            em = int64_t(height) * upem / cell;
        }
        return int(std::clamp<int64_t>(em, 1, kMaxEm));
    }

    // Units per em and the face's cell height in font units.
    const std::pair<int64_t, int64_t>& CellMetrics(const Match& match) {
        const auto key = std::make_pair(match.file, match.index);
        auto found = cells_.find(key);
        if (found != cells_.end()) {
            return found->second;
        }
        // Used, and cached, if the file does not open; the em then equals the requested height.
        std::pair<int64_t, int64_t> metrics{2048, 2048};
        FT_Face face = nullptr;
        if (FT_New_Face(library_, match.file.c_str(), match.index, &face) == 0) {
            metrics.first = face->units_per_EM > 0 ? face->units_per_EM : 2048;
            int64_t cell = int64_t(face->ascender) - face->descender;
            if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
                cell = int64_t(os2->usWinAscent) + os2->usWinDescent;
            }
            // Kept above zero because EmFor divides by it.
            metrics.second = cell > 0 ? cell : metrics.first;
            FT_Done_Face(face);
        }
        return cells_.emplace(key, metrics).first->second;
    }

    FT_Library library_ = nullptr;
    FcConfig* config_ = nullptr;
    // Keyed by lower-cased name, bold and italic.
    std::map<std::tuple<std::string, bool, bool>, Match> matches_;
    std::map<std::pair<std::string, int>, std::pair<int64_t, int64_t>> cells_;
    std::map<std::tuple<std::string, int, int>, std::unique_ptr<FaceSize>> sizes_;
};

}  // namespace

// A Font is a light object over a shared FaceSize; underline and strike-out live in it, since they
// do not change the glyphs.
std::unique_ptr<Font> Font::Create(const FontRequest& request) {
    FaceSize* size = FontSystem::Get().SizeFor(request);
    if (size == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<Font>(new Font(size, request));
}

Font::Font(FaceSize* size, const FontRequest& request)
    : size_(size),
      weight_(request.weight == 0 ? 400 : request.weight),
      italic_(request.italic),
      underline_(request.underline),
      strikeOut_(request.strikeOut) {}

// Leaves size_ alone: FontSystem owns it, and its glyphs serve later fonts.
Font::~Font() = default;

const Glyph& Font::GlyphFor(char32_t character) const { return size_->GlyphFor(character); }
int Font::Ascent() const { return size_->ascent_; }
int Font::Descent() const { return size_->descent_; }
// The part of the cell beyond the em: height 16 at em 13 leaves 3.
int Font::InternalLeading() const { return std::max(0, Height() - size_->em_); }
int Font::AverageWidth() const { return size_->averageWidth_; }
int Font::UnderlineOffset() const { return size_->underlineOffset_; }
int Font::LineThickness() const { return size_->thickness_; }
int Font::StrikeOutOffset() const { return size_->strikeOffset_; }
// The family that was matched, which can differ from the one requested.
const std::string& Font::Family() const { return size_->match().family; }
const std::string& Font::File() const { return size_->match().file; }

GlyphCacheCounts CacheCounts() { return g_counts; }
// Clears only the numbers; glyphs already cached still count as hits.
void ResetCacheCounts() { g_counts = {}; }

}  // namespace platform::text
