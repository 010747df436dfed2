// The stretch: checks (source 2, width 25, height 26, the last failing one kept, 65536 and more or
// reductions beyond 32768 : 1 refused too), then rows, a quarter turn back, rows, a quarter turn
// forward, each intermediate released once read, on the picture and its mask in step.
#include "effects/geometry/stretch.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "effects/frame/routine.h"
#include "effects/geometry/flip_rotate.h"
#include "effects/geometry/checks_and_stages.h"
#include "effects/pictures/pixel_formats.h"
#include "effects/pictures/vector_level.h"

#ifdef VIMO_HAVE_HWY
#include "effects/pictures/row_copy.h"
#include "effects/geometry/resample_vector.h"
#endif

namespace vimo {

namespace {

// One row pass's fixed-point weights, 15 fraction bits: what one source pixel gives in all
// (`unit`), and what makes up one destination pixel (`span`, at most 32768).
struct Weights {
    int32_t unit;
    int32_t span;
};

bool WeightsOf(int32_t sourceWidth, int32_t destinationWidth, Weights* weights) {
    const int64_t unit = int64_t(destinationWidth) * 32768 / sourceWidth;
    if (unit < 1 || unit > INT32_MAX) {
        return false;
    }
    *weights = {int32_t(unit), int32_t(unit * sourceWidth / destinationWidth)};
    return true;
}

bool Resamplable(const LockedPicture& source, const LockedPicture& destination, Weights* weights) {
    return source.locked() && destination.locked() && source.height() >= destination.height() &&
           WeightsOf(source.width(), destination.width(), weights);
}

// Exact n / d for n below 2^24 by one multiplication: m = ceil(2^(24+l) / d) with 2^l ≥ d.
class Divider {
public:
    explicit Divider(uint32_t divisor) {
        int bits = 0;
        while ((uint64_t(1) << bits) < divisor) {
            ++bits;
        }
        shift_ = 24 + bits;
        multiplier_ = ((uint64_t(1) << shift_) + divisor - 1) / divisor;
    }
    uint32_t operator()(uint32_t n) const { return uint32_t((n * multiplier_) >> shift_); }

private:
    uint64_t multiplier_;
    int shift_;
};

// One destination pixel's channel sums.
struct Sums {
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
};

// f(0), f(1), ..., f(kRows - 1), written out so that each row's sums stay in registers.
template <int kRows, typename F>
inline void ForEachRow(F&& f) {
    [&]<int... kRow>(std::integer_sequence<int, kRow...>) { (f(kRow), ...); }(std::make_integer_sequence<int, kRows>{});
}

// kRows rows sharing one walk of the weights. An 8-bit grey destination stores only the blue
// channel, so only that one is summed for it.
template <int kRows, typename R, typename W>
void ResampleGroup(const R& reader, const uint8_t* const (&in)[kRows], uint8_t* const (&out)[kRows],
                   int32_t sourceWidth, int32_t destinationWidth, const Weights weights, const Divider divide) {
    constexpr bool kBlueOnly = std::is_same_v<W, Grey8>;
    uint32_t colour[kRows] = {};
    int32_t carry = 0;
    int32_t taken = 0;
    auto add = [&](Sums (&sums)[kRows], uint32_t take) {
        ForEachRow<kRows>([&](int r) {
            sums[r].blue += (colour[r] & 255) * take;
            if constexpr (!kBlueOnly) {
                sums[r].green += ((colour[r] >> 8) & 255) * take;
                sums[r].red += ((colour[r] >> 16) & 255) * take;
            }
        });
    };
    auto next = [&] {
        ForEachRow<kRows>([&](int r) { colour[r] = reader.Read(in[r] + ptrdiff_t(taken) * R::kBytes); });
        ++taken;
    };
    // A destination pixel made of one source pixel alone is that pixel: (c × span) / span = c.
    auto copy = [&](int32_t x) {
        ForEachRow<kRows>([&](int r) {
            W::Write(out[r] + ptrdiff_t(x) * W::kBytes, colour[r] & (kBlueOnly ? 0xFFu : 0xFFFFFFu));
        });
    };
    for (int32_t x = 0; x < destinationWidth; ++x) {
        if (carry >= weights.span) {
            carry -= weights.span;
            copy(x);
            continue;
        }
        if (carry == 0 && weights.span < weights.unit && taken < sourceWidth) {
            next();
            carry = weights.unit - weights.span;
            copy(x);
            continue;
        }
        int32_t need = weights.span;
        Sums sums[kRows];
        // The walk in three steps: what is left of the current pixel, whole pixels, then the part
        // of the next pixel that completes the destination pixel (the rest carried on).
        if (carry > 0) {
            const int32_t take = std::min(carry, need);
            add(sums, uint32_t(take));
            carry -= take;
            need -= take;
        }
        for (; need >= weights.unit && taken < sourceWidth; need -= weights.unit) {
            next();
            add(sums, uint32_t(weights.unit));
        }
        if (need >= 1 && taken < sourceWidth) {
            next();
            add(sums, uint32_t(need));
            carry = weights.unit - need;
        }
        ForEachRow<kRows>([&](int r) {
            uint32_t value = divide(sums[r].blue) & 255;
            if constexpr (!kBlueOnly) {
                value |= (divide(sums[r].red) & 255) << 16 | (divide(sums[r].green) & 255) << 8;
            }
            W::Write(out[r] + ptrdiff_t(x) * W::kBytes, value);
        });
    }
}

template <typename R, typename W>
void ResampleLoop(const R& reader, const LockedPicture& source, const LockedPicture& destination,
                  const Weights& weights) {
    const Divider divide(uint32_t(weights.span));
    const int32_t sw = source.width();
    const int32_t dw = destination.width();
    // Pairs from the bottom up, the bitmaps' memory order, which the processor's prefetch follows;
    // the top row alone when the height is odd.
    int32_t y = destination.height() - 2;
    for (; y >= 0; y -= 2) {
        const uint8_t* const in[2] = {source.RowAddress(y), source.RowAddress(y + 1)};
        uint8_t* const out[2] = {destination.RowAddress(y), destination.RowAddress(y + 1)};
        ResampleGroup<2, R, W>(reader, in, out, sw, dw, weights, divide);
    }
    if (y == -1) {
        const uint8_t* const in[1] = {source.RowAddress(0)};
        uint8_t* const out[1] = {destination.RowAddress(0)};
        ResampleGroup<1, R, W>(reader, in, out, sw, dw, weights, divide);
    }
}

#ifdef VIMO_HAVE_HWY
// A row pass as taps (the weight walk done once for all rows): destination pixel x takes source
// pixels first(x), first(x) + 1, ... with the weights the walk gives them. No taps when a pixel
// takes more than kMaxResampleTaps source pixels.
struct TapTable {
    int32_t taps = 0;
    std::vector<int32_t> indices;
    std::vector<uint32_t> weights;
};

TapTable TapsOf(int32_t sourceWidth, int32_t destinationWidth, const Weights weights) {
    const size_t width = size_t(destinationWidth);
    TapTable table;
    table.indices.assign(kMaxResampleTaps * width, 0);
    table.weights.assign(kMaxResampleTaps * width, 0);
    int32_t carry = 0;
    int32_t taken = 0;
    for (int32_t x = 0; x < destinationWidth; ++x) {
        int32_t need = weights.span;
        int32_t used = 0;
        while (need >= 1 && !(taken >= sourceWidth && carry <= 0)) {
            if (carry <= 0) {
                taken += 1;
                carry = weights.unit;
            }
            if (used == kMaxResampleTaps) {
                return {};
            }
            const int32_t take = std::min(carry, need);
            table.indices[size_t(used) * width + size_t(x)] = taken - 1;
            table.weights[size_t(used) * width + size_t(x)] = uint32_t(take);
            ++used;
            carry -= take;
            need -= take;
        }
        // Unused taps read the last source pixel used again, with no weight.
        const int32_t last = used > 0 ? table.indices[size_t(used - 1) * width + size_t(x)] : 0;
        for (int32_t t = used; t < kMaxResampleTaps; ++t) {
            table.indices[size_t(t) * width + size_t(x)] = last;
        }
        table.taps = std::max(table.taps, used);
    }
    table.indices.resize(size_t(table.taps) * width);
    table.weights.resize(size_t(table.taps) * width);
    return table;
}

// The whole factor by which a pass of one tap a pixel enlarges, its destination pixel x being
// source pixel x / factor; 0 for any other pass.
int32_t RepeatFactor(const ResampleTaps& taps, int32_t sourceWidth) {
    if (taps.taps != 1 || taps.width % sourceWidth != 0) {
        return 0;
    }
    const int32_t factor = taps.width / sourceWidth;
    for (int32_t x = 0; x < taps.width; ++x) {
        if (taps.indices[x] != x / factor) {
            return 0;
        }
    }
    return factor;
}

// A whole-factor enlargement straight from the source rows into the destination's, bottom up (the
// bitmaps' memory order): a 16- or 24-bit copy of equal widths as the codec copies it, every other
// factor by the repeating vector loop. False (nothing drawn) where neither applies.
bool RepeatRows(const LockedPicture& source, const LockedPicture& destination, int32_t factor) {
    const int32_t h = destination.height();
    const RowStores stores = RowStoresFor(destination);
    if (factor == 1 && destination.bitCount() != 32) {
        for (int32_t y = h - 1; y >= 0; --y) {
            CopyRowPixels(source, source.RowAddress(y), 0, destination, destination.RowAddress(y), 0,
                          destination.width(), stores);
        }
        FinishRows(stores);
        resample::lastKernel = RowKernel::Copy;
        return true;
    }
    const ptrdiff_t inStep = h > 1 ? source.RowAddress(h - 2) - source.RowAddress(h - 1) : 0;
    const ptrdiff_t outStep = h > 1 ? destination.RowAddress(h - 2) - destination.RowAddress(h - 1) : 0;
    const RowWalk walk{source.RowAddress(h - 1), inStep, destination.RowAddress(h - 1), outStep, h,
                       source.width(), destination.width()};
    if (!RepeatRowsVector(destination.bitCount() / 8, factor, walk, stores == RowStores::Streamed)) {
        return false;
    }
    FinishRows(stores);
    return true;
}

// Same-format 16-, 24- and 32-bit passes whose pixels take at most kMaxResampleTaps source pixels:
// whole-factor enlargements straight from row to row where RepeatRows takes them, other 24- and
// 32-bit copies by a lookup of lanes in rows of words (24-bit rows widened to them first), the
// rest by the taps' vector loop; the pixels the vectors leave at a row's end by the same taps one
// at a time. A destination larger than the caches gets each row made in a
// scratch row first and stored past the caches from there. False (nothing drawn) for other
// passes.
template <typename F>
bool ResampleByTaps(const LockedPicture& source, const LockedPicture& destination, const Weights& weights) {
    const TapTable table = TapsOf(source.width(), destination.width(), weights);
    if (table.taps == 0) {
        return false;
    }
    const ResampleTaps taps{destination.width(), table.taps, weights.span, table.indices.data(),
                            table.weights.data()};
    const int32_t factor = RepeatFactor(taps, source.width());
    if (factor > 0 && RepeatRows(source, destination, factor)) {
        return true;
    }
    const bool copies = taps.taps == 1;
    if (copies && F::kBytes == 2) {
        // The lookup of lanes copies 24- and 32-bit pixels only.
        return false;
    }
    const Divider divide(uint32_t(weights.span));
    const int32_t sw = source.width();
    std::vector<uint32_t> widened(F::kBytes == 3 && copies ? size_t(sw) : 0);
    const RowStores stores = RowStoresFor(destination);
    std::vector<uint8_t> scratch(stores == RowStores::Streamed ? size_t(taps.width) * F::kBytes : 0);
    // Bottom to top, the bitmaps' memory order, which the processor's prefetch follows.
    for (int32_t y = destination.height() - 1; y >= 0; --y) {
        const uint8_t* in = source.RowAddress(y);
        // The next row in memory is asked for while this one is read.
        const uint8_t* ahead = source.RowAddress(y > 0 ? y - 1 : y);
        uint8_t* out = stores == RowStores::Streamed ? scratch.data() : destination.RowAddress(y);
        const uint32_t* words = reinterpret_cast<const uint32_t*>(in);
        if (F::kBytes == 3 && copies) {
            // Each pixel as the word at its first byte without the fourth byte; the last one
            // alone, since its word would reach past the row.
            for (int32_t i = WidenRow24Vector(in, sw, widened.data()); i + 1 < sw; ++i) {
                uint32_t word;
                std::memcpy(&word, in + ptrdiff_t(i) * 3, 4);
                widened[size_t(i)] = word & 0xFFFFFF;
            }
            widened[size_t(sw - 1)] = F::Read(in + ptrdiff_t(sw - 1) * 3);
            words = widened.data();
        }
        // One tap a pixel has the whole span's weight: each destination pixel is a copy.
        const int32_t done = copies ? CopyRowVector(F::kBytes, taps.indices, taps.width, words, sw, out)
                                    : ResampleRowVector(F::kBytes, taps, in, sw, out, ahead);
        for (int32_t x = done; x < taps.width; ++x) {
            uint32_t red = 0, green = 0, blue = 0;
            for (int32_t t = 0; t < taps.taps; ++t) {
                const size_t at = size_t(t) * size_t(taps.width) + size_t(x);
                const uint32_t colour = F::Read(in + ptrdiff_t(taps.indices[at]) * F::kBytes);
                red += ((colour >> 16) & 255) * taps.weights[at];
                green += ((colour >> 8) & 255) * taps.weights[at];
                blue += (colour & 255) * taps.weights[at];
            }
            F::Write(out + ptrdiff_t(x) * F::kBytes, divide(red) << 16 | divide(green) << 8 | divide(blue));
        }
        if (stores == RowStores::Streamed) {
            CopyRowPixels(destination, out, 0, destination, destination.RowAddress(y), 0, taps.width, stores);
        }
    }
    FinishRows(stores);
    return true;
}

// The vector loops where the processor has them and the pass suits them.
bool ResampleByVectors(const LockedPicture& source, const LockedPicture& destination, const Weights& weights) {
    if (VectorLevelInUse() == VectorLevel::kSse2 || source.bitCount() != destination.bitCount()) {
        return false;
    }
    switch (source.bitCount()) {
        case 16: return ResampleByTaps<Pixel16>(source, destination, weights);
        case 24: return ResampleByTaps<Pixel24>(source, destination, weights);
        case 32: return ResampleByTaps<Pixel32>(source, destination, weights);
        default: return false;
    }
}
#endif

// Steps 1 to 4 on the picture, and on its mask when `masked`; the code of a stage that cannot
// make its picture (or mask) is 4, the result's 5.
REALpicture RunStages(MaskedPicture& source, bool masked, int32_t width, int32_t height) {
    const int32_t depth = RaisedDepth(source.picture.bitCount());
    auto make = [&](MaskedPicture& stage, int32_t w, int32_t h, int32_t code) {
        return MakeStage(stage, masked, w, h, depth, code);
    };
    auto resample = [&](const MaskedPicture& from, const MaskedPicture& to) {
        ResampleRows(from.picture, to.picture);
        if (masked) {
            ResampleRows(from.mask, to.mask);
        }
    };
    auto turn = [&](const MaskedPicture& from, const MaskedPicture& to, Orientation orientation) {
        CopyOriented(from.picture, to.picture, orientation);
        if (masked) {
            CopyOriented(from.mask, to.mask, orientation);
        }
    };
    const int32_t sourceHeight = source.picture.height();
    MaskedPicture a;
    if (!make(a, width, sourceHeight, kErrorIntermediateLock)) {
        return nullptr;
    }
    resample(source, a);
    MaskedPicture b;
    if (!make(b, sourceHeight, width, kErrorIntermediateLock)) {
        return nullptr;
    }
    turn(a, b, Orientation::RotateCounterClockwise);
    a.Unlock();
    MaskedPicture c;
    if (!make(c, height, width, kErrorIntermediateLock)) {
        return nullptr;
    }
    resample(b, c);
    b.Unlock();
    MaskedPicture result;
    if (!make(result, width, height, kErrorResultLock)) {
        return nullptr;
    }
    turn(c, result, Orientation::RotateClockwise);
    c.Unlock();
    return result.Detach();
}

const REALmethodDefinition kMethods[] = {
    {Routine<&Stretch>(), nullptr, "Vimo_Stretch(width as integer, height as integer) as picture"},
    {AcceleratedRoutine<&Stretch>(), nullptr,
     "Vimo_Stretch(width as integer, height as integer, accelerated as boolean) as picture"},
};

}  // namespace

std::span<const REALmethodDefinition> StretchMethods() { return kMethods; }

void ResampleRows(const LockedPicture& source, const LockedPicture& destination) {
    Weights weights;
    if (!Resamplable(source, destination, &weights)) {
        return;
    }
#ifdef VIMO_HAVE_HWY
    if (ResampleByVectors(source, destination, weights)) {
        return;
    }
#endif
    const bool done = WithFormats(source, destination, [&](const auto& reader, auto writer) {
        ResampleLoop<std::decay_t<decltype(reader)>, decltype(writer)>(reader, source, destination, weights);
    });
    if (!done) {
        ResampleRowsReference(source, destination);
    }
}

void ResampleRowsReference(const LockedPicture& source, const LockedPicture& destination) {
    Weights weights;
    if (!Resamplable(source, destination, &weights)) {
        return;
    }
    const int32_t sw = source.width();
    for (int32_t y = 0; y < destination.height(); ++y) {
        const uint8_t* in = source.RowAddress(y);
        uint8_t* out = destination.RowAddress(y);
        int32_t carry = 0;
        int32_t taken = 0;
        uint32_t colour = 0;
        for (int32_t x = 0; x < destination.width(); ++x) {
            int32_t need = weights.span;
            int32_t red = 0, green = 0, blue = 0;
            while (need >= 1) {
                if (taken >= sw && carry <= 0) {
                    break;
                }
                if (carry <= 0) {
                    colour = ReadColor(source, in, taken);
                    taken += 1;
                    carry = weights.unit;
                }
                const int32_t take = std::min(carry, need);
                red += int32_t((colour >> 16) & 255) * take;
                green += int32_t((colour >> 8) & 255) * take;
                blue += int32_t(colour & 255) * take;
                carry -= take;
                need -= take;
            }
            const uint32_t value = uint32_t((red / weights.span) & 255) << 16 |
                                   uint32_t((green / weights.span) & 255) << 8 |
                                   uint32_t((blue / weights.span) & 255);
            WriteColor(destination, out, x, value);
        }
    }
}

REALpicture Stretch(REALpicture sourcePicture, int32_t width, int32_t height) {
    LastError = kErrorNone;
    if (!PassEveryCheck({{sourcePicture == nullptr, kErrorSourceNil},
                         {width < 1 || width >= kStretchTargetLimit, kErrorStretchWidth},
                         {height < 1 || height >= kStretchTargetLimit, kErrorStretchHeight}})) {
        return nullptr;
    }
    const bool masked = REALGetPictureMask(sourcePicture, false) != nullptr;
    MaskedPicture source;
    if (!LockReceiver(source, sourcePicture, masked)) {
        return nullptr;
    }
    if (!PassEveryCheck({{source.picture.width() > kStretchMaxReduction * width, kErrorStretchWidth},
                         {source.picture.height() > kStretchMaxReduction * height, kErrorStretchHeight}})) {
        return nullptr;
    }
    return RunStages(source, masked, width, height);
}

}  // namespace vimo
