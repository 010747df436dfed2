// The shears: checks (source 2, shear 24, the later one kept), the source and its mask locked (3),
// the result and its mask made (5), one drawing pass. A vertical shear is drawn row by row in
// strips of columns, each with its own offset: the same pixels as walking the columns.
#include "effects/geometry/shear.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "effects/pictures/result_stores.h"
#include "effects/frame/routine.h"
#include "effects/geometry/checks_and_stages.h"
#include "effects/pictures/pixel_formats.h"
#include "effects/pictures/vector_level.h"

#ifdef VIMO_HAVE_HWY
#include "effects/pictures/row_copy_vector.h"
#include "effects/geometry/shear_vector.h"
#endif

namespace vimo {

namespace {

struct Sample {
    uint32_t colour;
    uint32_t mask;
};

uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 255; }

// (a × g + b × f) / 65535 for a, b ≤ 255 and g = 65535 − f: exact below 2^32 without a division,
// and never above 255, so the clamp to 255 is kept by construction. The sum is formed with one
// product, a × 65535 + (b − a) × f, whose wrap-around in 32 bits cancels (the sum lies below 2^24).
inline uint32_t Blend65535(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t n = (a << 16) - a + (b - a) * f;
    return (n + 1 + (n >> 16)) >> 16;
}

// Per channel (cur × g + prev × f) / 65535.
uint32_t Mix(uint32_t cur, uint32_t prev, uint32_t f) {
    return Blend65535(Channel(cur, 16), Channel(prev, 16), f) << 16 |
           Blend65535(Channel(cur, 8), Channel(prev, 8), f) << 8 | Blend65535(Channel(cur, 0), Channel(prev, 0), f);
}

uint32_t MixLevel(uint32_t cur, uint32_t prev, uint32_t f) { return Blend65535(cur, prev, f); }

// The frame variant's trailing pixel: per channel (frame × g + last × f) >> 16, clamped.
uint32_t Trail(uint32_t frame, uint32_t last, uint32_t f, uint32_t g) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        out |= std::min<uint32_t>(255, (Channel(frame, shift) * g + Channel(last, shift) * f) >> 16) << shift;
    }
    return out;
}

// One shear's geometry, in terms of lines (rows of a horizontal shear, columns of a vertical
// one): how the source lines lie across the destination, and each line's 16.16 offset along it,
// in 64 bits so that wide pictures keep the same offsets.
struct ShearPlan {
    int32_t length;     // source pixels per line
    int32_t lines;      // source lines
    int32_t outLength;  // destination pixels per line
    int32_t outLines;   // destination lines
    int32_t pad;        // background lines before the first source line
    int32_t cut;        // source lines cut before the first destination line
    int64_t base;       // (padding − crop) × 65536
    int64_t k;          // the shift per line, floor(shear × 65536)
    bool masked;
    uint32_t frame;     // frame variant's colour, 0x00RRGGBB

    // The source line shown on destination line j, or -1 for a background line.
    int32_t SourceLine(int32_t j) const {
        const int64_t r = int64_t(j) - pad + cut;
        return r >= 0 && r < lines ? int32_t(r) : -1;
    }
    int64_t Offset(int32_t r) const { return k >= 1 ? base + k * (lines - r) : base - k * r; }
    Sample Background() const { return masked ? Sample{kShearGrey, kShearClearMask} : Sample{frame, 0}; }
};

bool SameSize(const LockedPicture& a, const LockedPicture& b) {
    return a.width() == b.width() && a.height() == b.height();
}

bool PlanShear(ShearDirection direction, const LockedPicture& source, const LockedPicture& destination,
               const LockedPicture* sourceMask, const LockedPicture* destinationMask, double shear,
               uint32_t frameColour, ShearPlan* plan) {
    if (!source.locked() || !destination.locked() || !(shear >= -1.0 && shear <= 1.0)) {
        return false;
    }
    const bool masked = sourceMask != nullptr && destinationMask != nullptr;
    if (masked && (!sourceMask->locked() || !destinationMask->locked() || !SameSize(*sourceMask, source) ||
                   !SameSize(*destinationMask, destination))) {
        return false;
    }
    const bool horizontal = direction == ShearDirection::Horizontal;
    ShearPlan p{};
    p.length = horizontal ? source.width() : source.height();
    p.lines = horizontal ? source.height() : source.width();
    p.outLength = horizontal ? destination.width() : destination.height();
    p.outLines = horizontal ? destination.height() : destination.width();
    p.k = int64_t(std::floor(shear * 65536.0));
    const int64_t extent = int64_t(std::floor(double(p.length) + double(p.lines) * std::fabs(shear)));
    const int64_t padding = extent < p.outLength ? (p.outLength - extent) / 2 : 0;
    const int64_t crop = extent > p.outLength ? (extent - p.outLength) / 2 : 0;
    p.base = (padding - crop) * 65536;
    p.pad = p.outLines > p.lines ? (p.outLines - p.lines) / 2 : 0;
    p.cut = p.outLines < p.lines ? (p.lines - p.outLines) / 2 : 0;
    p.masked = masked;
    p.frame = frameColour & 0xFFFFFF;
    *plan = p;
    return true;
}

// Where one line lands: positions [0, first) background, [first, end) drawn from source pixel
// `start` on, then the trailing pixel at `end` when `trailing`, then background.
struct LineSpan {
    int64_t whole;  // floor of the offset
    uint32_t f;     // its fraction, 0..65535
    uint32_t g;     // 65535 − f
    int32_t first;
    int32_t end;
    int64_t start;
    bool trailing;
};

LineSpan SpanOf(int64_t offset, int32_t length, int32_t outLength) {
    LineSpan s;
    s.whole = offset >> 16;
    s.f = uint32_t(offset & 0xFFFF);
    s.g = 65535 - s.f;
    s.first = int32_t(std::clamp<int64_t>(s.whole, 0, outLength));
    const int64_t after = s.whole + length;
    s.end = int32_t(std::clamp<int64_t>(after, 0, outLength));
    s.start = s.first - s.whole;
    s.trailing = s.f >= 1 && after >= 0 && after < outLength;
    return s;
}

// The pixel of a drawn position from the current source pixel and the one before it.
Sample Drawn(const ShearPlan& plan, const LineSpan& s, const Sample& cur, const Sample& prev) {
    return {Mix(cur.colour, prev.colour, s.f), plan.masked ? MixLevel(cur.mask, prev.mask, s.f) : 0};
}

// What stands before the first drawn pixel of a line: the frame (a line that starts inside the
// destination) or the source pixel left of it; in the mask variant the first pixel's own colour
// with mask 255.
template <typename Src>
Sample Leading(const ShearPlan& plan, const LineSpan& s, const Sample& first, Src&& src) {
    if (plan.masked) {
        return {first.colour, kShearClearMask};
    }
    return s.whole >= 0 ? Sample{plan.frame, 0} : src(s.start - 1);
}

Sample Trailing(const ShearPlan& plan, const LineSpan& s, const Sample& last) {
    if (plan.masked) {
        return {last.colour, MixLevel(kShearClearMask, last.mask, s.f)};
    }
    return {Trail(plan.frame, last.colour, s.f, s.g), 0};
}

// Positions [from, to) drawn from source pixels i, i + 1, ..., each with the one before it.
struct PixelByPixel {
    template <typename Src, typename Put>
    void operator()(const ShearPlan& plan, const LineSpan& s, int32_t from, int32_t to, int64_t i, Src&& src,
                    Put&& put) const {
        Sample prev = src(i - 1);
        for (int32_t p = from; p < to; ++p, ++i) {
            const Sample cur = src(i);
            put(p, Drawn(plan, s, cur, prev));
            prev = cur;
        }
    }
};

// Positions [from, to) given the background one by one.
struct EachBackground {
    template <typename Put>
    void operator()(int32_t from, int32_t to, const Sample& background, Put&& put) const {
        for (int32_t p = from; p < to; ++p) {
            put(p, background);
        }
    }
};

// One line of `plan` from source line r: src(i) gives source pixel i, put(p, sample) stores
// destination position p; `interior` draws the positions after the first, `fill` the background.
template <typename Src, typename Put, typename Interior = PixelByPixel, typename Fill = EachBackground>
void DrawLine(const ShearPlan& plan, int32_t r, Src&& src, Put&& put, const Interior& interior = Interior{},
              const Fill& fill = Fill{}) {
    const Sample background = plan.Background();
    if (r < 0) {
        fill(0, plan.outLength, background, put);
        return;
    }
    const LineSpan s = SpanOf(plan.Offset(r), plan.length, plan.outLength);
    fill(0, s.first, background, put);
    int32_t p = s.first;
    if (s.first < s.end) {
        const Sample first = src(s.start);
        put(p, Drawn(plan, s, first, Leading(plan, s, first, src)));
        interior(plan, s, p + 1, s.end, s.start + 1, src, put);
        p = s.end;
    }
    if (s.trailing) {
        put(p++, Trailing(plan, s, src(plan.length - 1)));
    }
    fill(p, plan.outLength, background, put);
}

// Positions [from, to) of a row of W pixels set to `colour`: a block of 16 pixels made once, then
// stored whole as often as it fits (a copy of fixed size, a few vector stores), the rest pixel by
// pixel.
template <typename W>
void FillPixels(uint8_t* row, int32_t from, int32_t to, uint32_t colour) {
    constexpr int32_t kBlock = 16;
    uint8_t block[kBlock * W::kBytes];
    for (int32_t p = 0; p < kBlock; ++p) {
        W::Write(block + p * W::kBytes, colour);
    }
    uint8_t* out = row + ptrdiff_t(from) * W::kBytes;
    int32_t p = from;
    for (; to - p >= kBlock; p += kBlock, out += sizeof block) {
        std::memcpy(out, block, sizeof block);
    }
    for (; p < to; ++p, out += W::kBytes) {
        W::Write(out, colour);
    }
}

// The background of a row of W pixels and its 8-bit mask (null in the frame variant) run by run.
template <typename W>
struct RunBackground {
    uint8_t* out;
    uint8_t* maskOut;

    template <typename Put>
    void operator()(int32_t from, int32_t to, const Sample& background, Put&&) const {
        if (from >= to) {
            return;
        }
        FillPixels<W>(out, from, to, background.colour);
        if (maskOut != nullptr) {
            std::memset(maskOut + from, int(background.mask), size_t(to - from));
        }
    }
};

// Formats whose channels are whole bytes, the same on both sides.
template <typename R, typename W>
constexpr bool kByteChannels = std::is_same_v<R, W> && (std::is_same_v<R, Pixel24> || std::is_same_v<R, Pixel32>);

// The interior of a row whose channels are whole bytes (24 and 32 bits, the same format on both
// sides; an 8-bit grey mask beside it): byte by byte from the pixel and the one before it, the
// fourth byte of 32-bit pixels 0.
template <typename F>
struct ByteInterior {
    const uint8_t* in;
    uint8_t* out;
    const uint8_t* maskIn;
    uint8_t* maskOut;

    template <typename Src, typename Put>
    void operator()(const ShearPlan&, const LineSpan& s, int32_t from, int32_t to, int64_t i, Src&&, Put&&) const {
        if (from >= to) {
            return;
        }
        constexpr int kBytes = F::kBytes;
        const uint8_t* cur = in + ptrdiff_t(i) * kBytes;
        uint8_t* o = out + ptrdiff_t(from) * kBytes;
        const ptrdiff_t count = ptrdiff_t(to - from) * kBytes;
        ptrdiff_t done = 0;
#ifdef VIMO_HAVE_HWY
        if (VectorLevelInUse() != VectorLevel::kSse2) {
            done = ShearRowVector(kBytes, cur, o, int32_t(count), s.f);
        }
#endif
        for (ptrdiff_t b = done; b < count; ++b) {
            o[b] = uint8_t(Blend65535(cur[b], cur[b - kBytes], s.f));
        }
        if constexpr (kBytes == 4) {
            for (ptrdiff_t b = done + 3; b < count; b += 4) {
                o[b] = 0;
            }
        }
        if (maskOut != nullptr) {
            const uint8_t* m = maskIn + i;
            uint8_t* mo = maskOut + from;
            for (ptrdiff_t b = 0; b < to - from; ++b) {
                mo[b] = uint8_t(Blend65535(m[b], m[b - 1], s.f));
            }
        }
    }
};

// Where the loops put a destination row: in place, or, for a destination of 24- or 32-bit pixels
// larger than the caches at the vector levels, in a scratch row then stored past the caches. The
// next pass reads the rows long after, from memory either way, and streamed stores do not read
// each line in before writing it.
template <typename W>
class RowStore {
  public:
    // Room for `rows` rows of `pixels` drawn before they are stored.
    RowStore(const LockedPicture& destination, int32_t pixels, int32_t rows = 1)
        : rowBytes_(size_t(pixels) * W::kBytes) {
#ifdef VIMO_HAVE_HWY
        if constexpr (std::is_same_v<W, Pixel24> || std::is_same_v<W, Pixel32>) {
            streamed_ = VectorLevelInUse() != VectorLevel::kSse2 && RowStoresFor(destination) == RowStores::Streamed;
            if (streamed_) {
                scratch_.resize(rowBytes_ * size_t(rows));
            }
        }
#endif
        shear::lastRowsStreamed = streamed_;
        (void)destination;
        (void)rows;
    }
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    ~RowStore() { FinishRows(streamed_ ? RowStores::Streamed : RowStores::Cached); }

    // Where to draw the row that starts at `row`, the k-th of those drawn together.
    uint8_t* Row(uint8_t* row, int32_t k = 0) { return streamed_ ? scratch_.data() + rowBytes_ * size_t(k) : row; }

    // The k-th row drawn, `pixels` of it, stored at `row`.
    void Store(uint8_t* row, int32_t pixels, int32_t k = 0) {
#ifdef VIMO_HAVE_HWY
        if (streamed_) {
            CopyPixelsVector(W::kBytes * 8, scratch_.data() + rowBytes_ * size_t(k), row, pixels, true);
        }
#endif
        (void)row;
        (void)pixels;
        (void)k;
    }

  private:
    size_t rowBytes_;
    bool streamed_ = false;
    std::vector<uint8_t> scratch_;
};

// Rows walked in memory order (the bitmaps are stored bottom up), through fixed-format readers and
// writers (masks: 8-bit grey).
template <typename R, typename W>
void HorizontalLoop(const R& reader, const ShearPlan& plan, const LockedPicture& source,
                    const LockedPicture& destination, const LockedPicture* sourceMask,
                    const LockedPicture* destinationMask) {
    RowStore<W> rows(destination, plan.outLength);
    for (int32_t j = plan.outLines - 1; j >= 0; --j) {
        const int32_t r = plan.SourceLine(j);
        uint8_t* out = rows.Row(destination.RowAddress(j));
        uint8_t* maskOut = plan.masked ? destinationMask->RowAddress(j) : nullptr;
        const uint8_t* in = r >= 0 ? source.RowAddress(r) : nullptr;
        const uint8_t* maskIn = r >= 0 && plan.masked ? sourceMask->RowAddress(r) : nullptr;
        auto src = [&](int64_t i) {
            return Sample{reader.Read(in + ptrdiff_t(i) * R::kBytes), maskIn != nullptr ? maskIn[i] : 0u};
        };
        auto put = [&](int32_t p, const Sample& s) {
            W::Write(out + ptrdiff_t(p) * W::kBytes, s.colour);
            if (maskOut != nullptr) {
                maskOut[p] = uint8_t(s.mask);
            }
        };
        if constexpr (kByteChannels<R, W>) {
            DrawLine(plan, r, src, put, ByteInterior<R>{in, out, maskIn, maskOut}, RunBackground<W>{out, maskOut});
        } else {
            DrawLine(plan, r, src, put, PixelByPixel{}, RunBackground<W>{out, maskOut});
        }
        rows.Store(destination.RowAddress(j), plan.outLength);
    }
}

// Destination columns in strips of kStrip, drawn row by row, each column with its own line span:
// where a column's offset stays the same from one column to the next, its source pixels lie
// side by side in one source row, so rows are read and written in order.
constexpr int32_t kStrip = 4096;

// The rows the vertical loop draws together at most.
#ifdef VIMO_HAVE_HWY
constexpr int32_t kShearRows = kShearBlockRows;
#else
constexpr int32_t kShearRows = 1;
#endif

// The columns of a strip's rows that are drawn from two source pixels inside the picture (byte
// channels): per column the distance from a row's start to its source pixel and the fraction, so
// that those columns of a row are a run of blends without tests.
struct StripInterior {
    int32_t first = 0;  // columns [first, last) show source columns, the others are background
    int32_t last = 0;
    int32_t columns[kStrip];  // the source column of each, -1 for background
    LineSpan spans[kStrip];
    // Column n is drawn by the run of blends on rows [low[n], high[n]): both its source pixels lie
    // inside the picture there. Both bounds move one way along the strip, the way the offsets do.
    int32_t low[kStrip];
    int32_t high[kStrip];
    // Rows [first drawn, end] of column n: outside them it shows only the background.
    int32_t touchLow[kStrip];
    int32_t touchHigh[kStrip];
    ptrdiff_t at[kStrip];      // source pixel of row y: top + at[n] − y × stride
    ptrdiff_t maskAt[kStrip];  // the same in the mask
    uint32_t f[kStrip];
};

#ifdef VIMO_HAVE_HWY
// The interior columns [first, last) of a strip byte by byte for the vector loop: each byte's
// source row below the first column's, its fraction, and 0 for a 32-bit pixel's fourth byte.
struct StripBytes {
    int32_t columnDrop[kStrip];  // the same by column, from first
    int16_t drop[kStrip * 4];    // below kStrip: a column's offset moves at most a row a column
    uint16_t f[kStrip * 4];
    uint16_t keep[kStrip * 4];
    int32_t count = 0;

    void Fill(const StripInterior& interior, const LineSpan* spans, int32_t bytes) {
        count = 0;
        for (int32_t n = interior.first; n < interior.last; ++n) {
            columnDrop[n - interior.first] = int32_t(spans[n].whole - spans[interior.first].whole);
            for (int32_t c = 0; c < bytes; ++c, ++count) {
                drop[count] = int16_t(spans[n].whole - spans[interior.first].whole);
                f[count] = uint16_t(interior.f[n]);
                keep[count] = c == 3 ? 0 : 0xFF;
            }
        }
    }
};
#endif

template <typename R, typename W>
void VerticalLoop(const R& reader, const ShearPlan& plan, const LockedPicture& source,
                  const LockedPicture& destination, const LockedPicture* sourceMask,
                  const LockedPicture* destinationMask) {
    const Sample background = plan.Background();
    // Source rows from the top row's address, held locally: the stores below go through byte
    // pointers and would otherwise make every read fetch the pictures' geometry again.
    const uint8_t* const top = source.RowAddress(0);
    const ptrdiff_t stride = source.stride();
    const uint8_t* const maskTop = plan.masked ? sourceMask->RowAddress(0) : nullptr;
    const ptrdiff_t maskStride = plan.masked ? sourceMask->stride() : 0;
    RowStore<W> rows(destination, kStrip, kShearRows);
    // The strip's tables are too large for a thread's stack.
    const auto strip = std::make_unique<StripInterior>();
    StripInterior& interior = *strip;
    int32_t* const columns = interior.columns;
    LineSpan* const spans = interior.spans;
#ifdef VIMO_HAVE_HWY
    const auto bytesOfStrip = std::make_unique<StripBytes>();
    StripBytes& stripBytes = *bytesOfStrip;
#endif
    for (int32_t left = 0; left < plan.outLines; left += kStrip) {
        const int32_t count = std::min(kStrip, plan.outLines - left);
        interior.first = count;
        interior.last = 0;
        for (int32_t n = 0; n < count; ++n) {
            columns[n] = plan.SourceLine(left + n);
            if (columns[n] < 0) {
                continue;
            }
            interior.first = std::min(interior.first, n);
            interior.last = n + 1;
            const LineSpan& span = spans[n] = SpanOf(plan.Offset(columns[n]), plan.length, plan.outLength);
            // Row y reads source row y − whole and the one above it, past the line's first
            // drawn row.
            interior.low[n] = span.first + 1;
            interior.high[n] = span.end;
            interior.touchLow[n] = span.first;
            interior.touchHigh[n] = span.end + 1;
            interior.at[n] = ptrdiff_t(span.whole) * stride + ptrdiff_t(columns[n]) * R::kBytes;
            interior.maskAt[n] = ptrdiff_t(span.whole) * maskStride + columns[n];
            interior.f[n] = span.f;
        }
#ifdef VIMO_HAVE_HWY
        const bool vectors = kByteChannels<R, W> && VectorLevelInUse() != VectorLevel::kSse2 &&
                             interior.first < interior.last;
        if (vectors) {
            stripBytes.Fill(interior, spans, W::kBytes);
        }
#endif
        // The strip's part of the row being drawn, as rows.Row gives it.
        uint8_t* out = nullptr;
        // Columns [from, to) of row y, each tested for where it lies.
        auto edgeRow = [&](int32_t y, int32_t from, int32_t to) {
            uint8_t* maskOut = plan.masked ? destinationMask->RowAddress(y) + left : nullptr;
            for (int32_t n = from; n < to; ++n) {
                const int32_t c = columns[n];
                const LineSpan& span = spans[n];
                auto src = [&](int64_t i) {
                    const int32_t row = int32_t(i);
                    return Sample{reader.Read(top - ptrdiff_t(row) * stride + ptrdiff_t(c) * R::kBytes),
                                  plan.masked ? uint32_t(maskTop[c - ptrdiff_t(row) * maskStride]) : 0u};
                };
                Sample s = background;
                if (c >= 0) {
                    if (y >= span.first && y < span.end) {
                        const int64_t i = span.start + (y - span.first);
                        const Sample cur = src(i);
                        const Sample prev = y == span.first ? Leading(plan, span, cur, src) : src(i - 1);
                        s = Drawn(plan, span, cur, prev);
                    } else if (span.trailing && y == span.end) {
                        s = Trailing(plan, span, src(plan.length - 1));
                    }
                }
                W::Write(out + ptrdiff_t(n) * W::kBytes, s.colour);
                if (maskOut != nullptr) {
                    maskOut[n] = uint8_t(s.mask);
                }
            }
        };
        // The columns of row y with low ≤ y < high, [from, to) within [first, last).
        const bool rising = interior.last - interior.first > 1 &&
                            interior.touchLow[interior.last - 1] > interior.touchLow[interior.first];
        auto runOf = [&](int32_t y, const int32_t* low, const int32_t* high, int32_t* from, int32_t* to) {
            const auto below = [&](const int32_t* bound) {
                // The first column (in the order the bounds move) whose bound lies above y.
                int32_t lo = interior.first, hi = interior.last;
                while (lo < hi) {
                    const int32_t mid = lo + (hi - lo) / 2;
                    if ((bound[mid] > y) == rising) {
                        hi = mid;
                    } else {
                        lo = mid + 1;
                    }
                }
                return lo;
            };
            if (rising) {
                *from = below(high);
                *to = below(low);
            } else {
                *from = below(low);
                *to = below(high);
            }
        };
        // Columns [from, to) of row y showing the background only.
        auto backgroundRow = [&](int32_t y, int32_t from, int32_t to) {
            const RunBackground<W> fill{out, plan.masked ? destinationMask->RowAddress(y) + left : nullptr};
            fill(from, to, background, nullptr);
        };
#ifdef VIMO_HAVE_HWY
        // Bytes [begin, end) of row y's run (from the strip's left edge) by the vector loops.
        auto runBytes = [&](int32_t y, int32_t begin, int32_t end) {
            if (begin >= end) {
                return;
            }
            const ptrdiff_t skip = begin - ptrdiff_t(interior.first) * W::kBytes;
            // Source row i = y − whole and row i − 1, one stored row above it.
            const uint8_t* base = top + (-ptrdiff_t(y) * stride + interior.at[interior.first]) + skip;
            uint8_t* o = out + begin;
            const int16_t* drop = stripBytes.drop + skip;
            const uint16_t* f = stripBytes.f + skip;
            const uint16_t* keep = stripBytes.keep + skip;
            const int32_t bytes = end - begin;
            int32_t b = 0;
            if constexpr (W::kBytes == 4) {
                b = 4 * VerticalShearRows32Vector(base, stride, stripBytes.columnDrop + skip / 4, f, &o, 1, bytes / 4);
            }
            uint8_t* const rest = o + b;
            for (b += VerticalShearRowsVector(base + b, stride, drop + b, f + b, keep + b, &rest, 1, bytes - b);
                 b < bytes; ++b) {
                const uint8_t* cur = base + b + ptrdiff_t(drop[b]) * stride;
                o[b] = uint8_t(Blend65535(cur[0], cur[stride], f[b]) & keep[b]);
            }
        };
#endif
        // Row y of the strip: background, edge columns, the run, edge columns, background; bytes
        // [skipFrom, skipTo) of the run are left, drawn with the rows around it.
        auto drawRow = [&](int32_t y, int32_t skipFrom, int32_t skipTo) {
            int32_t touched = count, untouched = count, from = count, to = count;
            runOf(y, interior.touchLow, interior.touchHigh, &touched, &untouched);
            runOf(y, interior.low, interior.high, &from, &to);
            if constexpr (!kByteChannels<R, W>) {
                edgeRow(y, 0, count);
                return;
            }
            if (touched >= untouched) {
                backgroundRow(y, 0, count);
                return;
            }
            backgroundRow(y, 0, touched);
            backgroundRow(y, untouched, count);
            if (from >= to) {
                edgeRow(y, touched, untouched);
                return;
            }
            edgeRow(y, touched, from);
            edgeRow(y, to, untouched);
            const ptrdiff_t row = -ptrdiff_t(y) * stride;
            bool drawn = false;
#ifdef VIMO_HAVE_HWY
            if (vectors) {
                const int32_t begin = from * W::kBytes, end = to * W::kBytes;
                if (skipFrom < skipTo) {
                    runBytes(y, begin, skipFrom);
                    runBytes(y, skipTo, end);
                } else {
                    runBytes(y, begin, end);
                }
                drawn = true;
            }
#endif
            (void)skipFrom;
            (void)skipTo;
            for (int32_t n = from; n < to && !drawn; ++n) {
                const uint8_t* cur = top + (row + interior.at[n]);
                const uint8_t* prev = cur + stride;
                const uint32_t f = interior.f[n];
                uint8_t* o = out + ptrdiff_t(n) * W::kBytes;
                o[0] = uint8_t(Blend65535(cur[0], prev[0], f));
                o[1] = uint8_t(Blend65535(cur[1], prev[1], f));
                o[2] = uint8_t(Blend65535(cur[2], prev[2], f));
                if constexpr (W::kBytes == 4) {
                    o[3] = 0;
                }
            }
            if (plan.masked) {
                const ptrdiff_t maskRow = -ptrdiff_t(y) * maskStride;
                uint8_t* maskOut = destinationMask->RowAddress(y) + left;
                for (int32_t n = from; n < to; ++n) {
                    const uint8_t* m = maskTop + (maskRow + interior.maskAt[n]);
                    maskOut[n] = uint8_t(Blend65535(m[0], m[maskStride], interior.f[n]));
                }
            }
        };
        // Bottom up, in memory order, in blocks of rows whose runs share their columns' source
        // pixels: the columns every row of a block blends inside the picture are drawn for all
        // of them at once, the rest of each row on its own.
        for (int32_t y = plan.outLength - 1; y >= 0;) {
            int32_t block = 1;
            int32_t skipFrom = 0, skipTo = 0;
            uint8_t* at[kShearRows];
            uint8_t* outs[kShearRows];
#ifdef VIMO_HAVE_HWY
            if (vectors && y + 1 >= kShearBlockRows) {
                block = kShearBlockRows;
            }
#endif
            for (int32_t k = 0; k < block; ++k) {
                at[k] = destination.RowAddress(y - k) + ptrdiff_t(left) * W::kBytes;
                outs[k] = rows.Row(at[k], k);
            }
#ifdef VIMO_HAVE_HWY
            if (block > 1) {
                int32_t from = interior.first, to = interior.last;
                for (int32_t k = 0; k < block; ++k) {
                    int32_t rowFrom = count, rowTo = count;
                    runOf(y - k, interior.low, interior.high, &rowFrom, &rowTo);
                    from = std::max(from, rowFrom);
                    to = std::min(to, rowTo);
                }
                if (from < to) {
                    const ptrdiff_t skip = ptrdiff_t(from - interior.first) * W::kBytes;
                    const uint8_t* base = top + (-ptrdiff_t(y) * stride + interior.at[interior.first]) + skip;
                    uint8_t* runs[kShearRows];
                    for (int32_t k = 0; k < block; ++k) {
                        runs[k] = outs[k] + ptrdiff_t(from) * W::kBytes;
                    }
                    int32_t done = 0;
                    if constexpr (W::kBytes == 4) {
                        done = 4 * VerticalShearRows32Vector(base, stride, stripBytes.columnDrop + skip / 4,
                                                             stripBytes.f + skip, runs, block, to - from);
                    } else {
                        done = VerticalShearRowsVector(base, stride, stripBytes.drop + skip, stripBytes.f + skip,
                                                       stripBytes.keep + skip, runs, block, (to - from) * W::kBytes);
                    }
                    skipFrom = from * W::kBytes;
                    skipTo = skipFrom + done;
                }
            }
#endif
            for (int32_t k = 0; k < block; ++k) {
                out = outs[k];
                drawRow(y - k, skipFrom, skipTo);
                rows.Store(at[k], count, k);
            }
            y -= block;
        }
    }
}

void ReferenceLoop(ShearDirection direction, const ShearPlan& plan, const LockedPicture& source,
                   const LockedPicture& destination, const LockedPicture* sourceMask,
                   const LockedPicture* destinationMask) {
    const bool horizontal = direction == ShearDirection::Horizontal;
    for (int32_t j = 0; j < plan.outLines; ++j) {
        const int32_t r = plan.SourceLine(j);
        // Line r of the source and line j of the destination, as (x, y) of each picture.
        auto read = [&](const LockedPicture& picture, int64_t i) {
            return horizontal ? ReadColor(picture, picture.RowAddress(r), int32_t(i))
                              : ReadColor(picture, picture.RowAddress(int32_t(i)), r);
        };
        auto write = [&](const LockedPicture& picture, int32_t p, uint32_t colour) {
            if (horizontal) {
                WriteColor(picture, picture.RowAddress(j), p, colour);
            } else {
                WriteColor(picture, picture.RowAddress(p), j, colour);
            }
        };
        DrawLine(
            plan, r,
            [&](int64_t i) {
                return Sample{read(source, i), plan.masked ? MaskWeight(read(*sourceMask, i)) : 0u};
            },
            [&](int32_t p, const Sample& s) {
                write(destination, p, s.colour);
                if (plan.masked) {
                    write(*destinationMask, p, s.mask * 65793u);
                }
            });
    }
}

bool IsGrey8(const LockedPicture& picture) { return picture.bitCount() == 8 && picture.greyscale(); }

void DrawShear(ShearDirection direction, const LockedPicture& source, const LockedPicture& destination,
               const LockedPicture* sourceMask, const LockedPicture* destinationMask, double shear,
               uint32_t frameColour) {
    ShearPlan plan;
    if (!PlanShear(direction, source, destination, sourceMask, destinationMask, shear, frameColour, &plan)) {
        return;
    }
    const bool greyMasks = !plan.masked || (IsGrey8(*sourceMask) && IsGrey8(*destinationMask));
    const bool done = greyMasks && WithFormats(source, destination, [&](const auto& reader, auto writer) {
        using R = std::decay_t<decltype(reader)>;
        using W = decltype(writer);
        if (direction == ShearDirection::Horizontal) {
            HorizontalLoop<R, W>(reader, plan, source, destination, sourceMask, destinationMask);
        } else {
            VerticalLoop<R, W>(reader, plan, source, destination, sourceMask, destinationMask);
        }
    });
    if (!done) {
        NoteLoopPath(LoopPath::Codec);
        ReferenceLoop(direction, plan, source, destination, sourceMask, destinationMask);
    }
}

// The worker of all eight methods; `frameColour` null for the mask variant.
REALpicture Shear(ShearDirection direction, REALpicture sourcePicture, int32_t width, int32_t height, double shear,
                  const uint32_t* frameColour) {
    LastError = kErrorNone;
    if (!PassEveryCheck(
            {{sourcePicture == nullptr, kErrorSourceNil}, {!(shear >= -1.0 && shear <= 1.0), kErrorShearPixels}})) {
        return nullptr;
    }
    const bool masked = frameColour == nullptr;
    MaskedPicture source;
    if (!LockReceiver(source, sourcePicture, masked)) {
        return nullptr;
    }
    const int32_t depth = RaisedDepth(source.picture.bitCount());
    MaskedPicture result;
    if (!MakeStage(result, masked, width, height, depth, kErrorResultLock)) {
        return nullptr;
    }
    if (masked) {
        DrawShear(direction, source.picture, result.picture, &source.mask, &result.mask, shear, 0);
    } else {
        DrawShear(direction, source.picture, result.picture, nullptr, nullptr, shear, *frameColour);
    }
    return result.Detach();
}

const REALmethodDefinition kMethods[] = {
    {Routine<&ShearHorizontal>(), nullptr,
     "Vimo_ShearHorizontal(width as integer, height as integer, shear as double) as picture"},
    {AcceleratedRoutine<&ShearHorizontal>(), nullptr,
     "Vimo_ShearHorizontal(width as integer, height as integer, shear as double, accelerated as boolean) as picture"},
    {Routine<&ShearHorizontalFramed>(), nullptr,
     "Vimo_ShearHorizontal(width as integer, height as integer, shear as double, frame_color as color) as picture"},
    {AcceleratedRoutine<&ShearHorizontalFramed>(), nullptr,
     "Vimo_ShearHorizontal(width as integer, height as integer, shear as double, frame_color as color, accelerated "
     "as boolean) as picture"},
    {Routine<&ShearVertical>(), nullptr,
     "Vimo_ShearVertical(width as integer, height as integer, shear as double) as picture"},
    {AcceleratedRoutine<&ShearVertical>(), nullptr,
     "Vimo_ShearVertical(width as integer, height as integer, shear as double, accelerated as boolean) as picture"},
    {Routine<&ShearVerticalFramed>(), nullptr,
     "Vimo_ShearVertical(width as integer, height as integer, shear as double, frame_color as color) as picture"},
    {AcceleratedRoutine<&ShearVerticalFramed>(), nullptr,
     "Vimo_ShearVertical(width as integer, height as integer, shear as double, frame_color as color, accelerated as "
     "boolean) as picture"},
};

}  // namespace

std::span<const REALmethodDefinition> ShearMethods() { return kMethods; }

void DrawHorizontalShear(const LockedPicture& source, const LockedPicture& destination, double shear,
                         uint32_t frameColour) {
    DrawShear(ShearDirection::Horizontal, source, destination, nullptr, nullptr, shear, frameColour);
}

void DrawHorizontalShear(const LockedPicture& source, const LockedPicture& destination,
                         const LockedPicture& sourceMask, const LockedPicture& destinationMask, double shear) {
    DrawShear(ShearDirection::Horizontal, source, destination, &sourceMask, &destinationMask, shear, 0);
}

void DrawVerticalShear(const LockedPicture& source, const LockedPicture& destination, double shear,
                       uint32_t frameColour) {
    DrawShear(ShearDirection::Vertical, source, destination, nullptr, nullptr, shear, frameColour);
}

void DrawVerticalShear(const LockedPicture& source, const LockedPicture& destination,
                       const LockedPicture& sourceMask, const LockedPicture& destinationMask, double shear) {
    DrawShear(ShearDirection::Vertical, source, destination, &sourceMask, &destinationMask, shear, 0);
}

void DrawShearReference(ShearDirection direction, const LockedPicture& source, const LockedPicture& destination,
                        const LockedPicture* sourceMask, const LockedPicture* destinationMask, double shear,
                        uint32_t frameColour) {
    ShearPlan plan;
    if (PlanShear(direction, source, destination, sourceMask, destinationMask, shear, frameColour, &plan)) {
        ReferenceLoop(direction, plan, source, destination, sourceMask, destinationMask);
    }
}

REALpicture ShearHorizontal(REALpicture source, int32_t width, int32_t height, double shear) {
    return Shear(ShearDirection::Horizontal, source, width, height, shear, nullptr);
}

REALpicture ShearHorizontalFramed(REALpicture source, int32_t width, int32_t height, double shear,
                                  uint32_t frameColour) {
    return Shear(ShearDirection::Horizontal, source, width, height, shear, &frameColour);
}

REALpicture ShearVertical(REALpicture source, int32_t width, int32_t height, double shear) {
    return Shear(ShearDirection::Vertical, source, width, height, shear, nullptr);
}

REALpicture ShearVerticalFramed(REALpicture source, int32_t width, int32_t height, double shear,
                                uint32_t frameColour) {
    return Shear(ShearDirection::Vertical, source, width, height, shear, &frameColour);
}

}  // namespace vimo
