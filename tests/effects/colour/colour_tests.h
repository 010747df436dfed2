// What the colour suites share: argument values, the pixels and depth of a result, the table of
// error codes every factor adjustment goes through, and the comparison of a specialised loop
// with the codec loop.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "effects/colour/channel_tables.h"
#include "effects/pictures/operation_frame.h"
#include "tests/effects/effects_tests.h"

namespace colourtest {

using rt::Value;

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

inline Value Int(int64_t v) { return Value::integerValue(v); }
inline Value Real(double v) { return Value::realValue(v); }
inline Value Colour(uint32_t v) { return Value::hex(v); }
inline Value Obj(const rt::ObjectRef& object) { return fxtest::Pic(object); }
inline Value RectValue(int32_t left, int32_t top, int32_t width, int32_t height) {
    return Value::objectValue(fxtest::Rect(left, top, width, height));
}

// Every pixel's colour as the host reads it, rows from the top.
inline std::vector<int64_t> Pixels(const rt::ObjectRef& picture) {
    std::vector<int64_t> colours;
    const std::vector<uint8_t> dib = fxtest::Host().pictureDib(picture.get());
    int32_t width, height;
    std::memcpy(&width, dib.data() + 4, 4);
    std::memcpy(&height, dib.data() + 8, 4);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            colours.push_back(fxtest::Host().pixel(picture.get(), x, y));
        }
    }
    return colours;
}

inline int32_t Depth(const rt::ObjectRef& picture) {
    return int32_t(fxtest::Host().getProperty(fxtest::Pic(picture), "Vimo_BitDepth").value.integer);
}

inline std::vector<uint8_t> Dib(const rt::ObjectRef& picture) { return fxtest::Host().pictureDib(picture.get()); }

// receiver.method(args) returning a picture.
inline rt::ObjectRef Picture(const rt::ObjectRef& source, const std::string& method, std::vector<Value> args) {
    return fxtest::Call(source, method, std::move(args)).value.object;
}

// A worked case of an adjustment by a centre colour and three factors: a picture of `bits`, two
// pixels wide, through the rectangle form with a nil rectangle.
struct CentreCase {
    const char* name;
    int32_t bits;
    std::vector<uint32_t> pixels;
    uint32_t center;
    double r, g, b;
    std::vector<int64_t> expected;
};

inline void ExpectCentreCases(const std::string& method, const std::vector<CentreCase>& cases) {
    for (const CentreCase& c : cases) {
        const rt::ObjectRef source = fxtest::PictureOf(c.bits, 2, c.pixels);
        const rt::ObjectRef result =
            Picture(source, method, {Value::nil(), Colour(c.center), Real(c.r), Real(c.g), Real(c.b)});
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(fxtest::LastError(), 0);
        EXPECT_EQ(Pixels(result), c.expected) << c.name;
        EXPECT_EQ(Dib(source), Dib(fxtest::PictureOf(c.bits, 2, c.pixels))) << c.name << ": source unchanged";
    }
}

// The frame's error codes of an adjustment, in order, through `call(source, selector, masked)`,
// where selector is the rectangle or the mask and `parameter` the call's numeric arguments
// (built by the suite from a bad value for argument i, or none). Every case leaves no lock behind.
struct FrameCase {
    const char* name;
    int source;  // 0 nil, 1 good, 2 wrong type, 3 will not lock
    bool masked;
    int selector;  // 0 nil, 1 good mask or rect, 2 small mask, 3 odd-depth mask, 4 odd-depth small mask,
                   // 5 mask that will not lock, 6 mask of wrong type, 7 empty selection
    int badArgument;  // -1 none, 0 to 2 the argument of that index, 3 all three
    int failCreations;
    int64_t code;
};

// Runs the frame cases; `call(source, selector, badArgument, masked)` makes one call.
template <typename Call>
void ExpectFrameCodes(const std::vector<FrameCase>& cases, const Call& call) {
    rt::Host& host = fxtest::Host();
    const rt::ObjectRef good = host.newPicture(3, 2, 24);
    const rt::ObjectRef wrongType = host.newPicture(3, 2, 24);
    host.setLockFault(wrongType.get(), rt::LockFault::WrongType);
    const rt::ObjectRef wontLock = host.newPicture(3, 2, 24);
    host.setLockFault(wontLock.get(), rt::LockFault::HandleWontLock);
    const rt::ObjectRef oddDepth = host.newPicture(3, 2, 24);
    fxtest::EditDib(oddDepth, [](uint8_t* b, size_t) { b[14] = 12; });
    const rt::ObjectRef oddDepthSmall = host.newPicture(2, 2, 24);
    fxtest::EditDib(oddDepthSmall, [](uint8_t* b, size_t) { b[14] = 12; });
    const rt::ObjectRef sources[] = {rt::ObjectRef(), good, wrongType, wontLock};
    for (const FrameCase& c : cases) {
        Value selector = Value::nil();
        switch (c.selector) {
            case 1: selector = c.masked ? Obj(host.newPicture(3, 2, 16)) : RectValue(0, 0, 2, 2); break;
            case 2: selector = Obj(host.newPicture(2, 2, 24)); break;
            case 3: selector = Obj(oddDepth); break;
            case 4: selector = Obj(oddDepthSmall); break;
            case 5: selector = Obj(wontLock); break;
            case 6: selector = Obj(wrongType); break;
            case 7: selector = RectValue(3, 0, 1, 1); break;
            default: break;
        }
        host.failNextPictureCreations(c.failCreations);
        const rt::ObjectRef result = call(sources[c.source], selector, c.badArgument, c.masked);
        host.failNextPictureCreations(0);
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(fxtest::LastError(), c.code) << c.name;
        EXPECT_EQ(host.outstandingPictureLocks(), 0u) << c.name;
    }
}

// The frame cases of the adjustments with three factors checked against 0..255 (contrast, gamma,
// weighted average), both forms.
inline std::vector<FrameCase> FactorFrameCases() {
    return {
        {"source nil before the factors", 0, false, 0, 0, 0, 2},
        {"red first", 1, false, 0, 3, 0, 31},
        {"green", 1, false, 0, 1, 0, 32},
        {"blue", 1, false, 0, 2, 0, 33},
        {"factors before locking", 2, false, 0, 2, 0, 33},
        {"source of the wrong type", 2, false, 0, -1, 0, 3},
        {"source will not lock", 3, false, 0, -1, 0, 3},
        {"empty selection", 1, false, 7, -1, 0, 29},
        {"lock before the selection", 3, false, 7, -1, 0, 3},
        {"no result", 1, false, 1, -1, 1, 5},
        {"selection before the result", 1, false, 7, -1, 1, 29},
        {"mask form: source nil", 0, true, 0, 3, 0, 2},
        {"mask nil before the factors", 1, true, 0, 0, 0, 6},
        {"mask form: red", 1, true, 1, 3, 0, 31},
        {"mask form: blue", 1, true, 1, 2, 0, 33},
        {"mask form: source lock", 3, true, 1, -1, 0, 3},
        {"mask will not lock", 1, true, 5, -1, 0, 7},
        {"mask of the wrong type", 1, true, 6, -1, 0, 7},
        {"mask size", 1, true, 2, -1, 0, 8},
        {"mask depth", 1, true, 3, -1, 0, 9},
        {"mask size and depth", 1, true, 4, -1, 0, 9},
        {"mask checks before the result", 1, true, 2, -1, 1, 8},
        {"mask form: no result", 1, true, 1, -1, 1, 5},
    };
}

// The three factor arguments with argument `bad` (or all for 3) replaced by `badValue`.
inline std::vector<Value> Factors(int bad, double badValue) {
    std::vector<Value> factors = {Real(1.0), Real(0.5), Real(2.0)};
    for (int i = 0; i < 3; ++i) {
        if (bad == i || bad == 3) {
            factors[size_t(i)] = Real(badValue);
        }
    }
    return factors;
}

// Factor arguments at the edges of 0..255, and `justAbove` 255, through both forms of `method`
// (centre colour, then the three factors).
inline void ExpectFactorBoundaries(const std::string& method, double justAbove) {
    const rt::ObjectRef source = fxtest::PictureOf(24, 1, {0x808080});
    const std::pair<double, bool> values[] = {{0.0, true},      {-0.0, true},   {255.0, true},  {1.0, true},
                                              {justAbove, false}, {-1e-9, false}, {-1.0, false},  {kNaN, false},
                                              {kInf, false},      {-kInf, false}, {1e300, false}};
    for (const auto& [value, accepted] : values) {
        for (int channel = 0; channel < 3; ++channel) {
            const std::vector<Value> f = Factors(channel, value);
            const int64_t code = accepted ? 0 : 31 + channel;
            EXPECT_EQ(bool(Picture(source, method, {Value::nil(), Colour(0x808080), f[0], f[1], f[2]})), accepted);
            EXPECT_EQ(fxtest::LastError(), code) << value << " in channel " << channel;
            EXPECT_EQ(bool(Picture(source, method + "WithMask", {Obj(source), Colour(0), f[0], f[1], f[2]})), accepted);
            EXPECT_EQ(fxtest::LastError(), code) << value << " in channel " << channel << " (mask)";
        }
    }
}

// FactorFrameCases through both forms of `method`.
inline void ExpectFactorFrameCodes(const std::string& method) {
    ExpectFrameCodes(FactorFrameCases(), [&](const rt::ObjectRef& source, const Value& selector, int bad, bool masked) {
        const std::vector<Value> f = Factors(bad, 255.5);
        return Picture(source, masked ? method + "WithMask" : method, {selector, Colour(0x808080), f[0], f[1], f[2]});
    });
}

// Both forms of `method` with `args` after the rectangle or mask give the same bytes with and
// without a trailing `accelerated` of either value.
inline void ExpectAcceleratedSame(const std::string& method, const std::vector<Value>& args) {
    std::mt19937 rng(5);
    const rt::ObjectRef source = fxtest::RandomPicture(9, 4, 24, rng);
    const Value selectors[] = {RectValue(2, 1, 5, 2), Obj(fxtest::RandomPicture(9, 4, 8, rng))};
    for (int masked = 0; masked < 2; ++masked) {
        const std::string name = masked ? method + "WithMask" : method;
        std::vector<Value> plain = {selectors[masked]};
        plain.insert(plain.end(), args.begin(), args.end());
        const std::vector<uint8_t> expected = Dib(Picture(source, name, plain));
        for (bool accelerated : {true, false}) {
            std::vector<Value> with = plain;
            with.push_back(Value::boolean(accelerated));
            const rt::CallResult result = fxtest::Call(source, name, with);
            EXPECT_NE(result.declaration.find("accelerated as boolean"), std::string::npos) << name;
            EXPECT_EQ(Dib(result.value.object), expected) << name;
        }
    }
}

// Runs `fast` (which must take the loop `path`) and `reference` into two fresh results of the
// raised depth and compares the DIBs.
template <typename Fast, typename Reference>
void ExpectSameBytes(const vimo::LockedPicture& source, vimo::LoopPath path, const Fast& fast,
                     const Reference& reference, const std::string& what) {
    fxtest::ExpectSameResult(source.width(), source.height(), vimo::RaisedDepth(source.bitCount()), path, fast,
                             reference, what);
}

// For every source depth and a few widths, random pictures, selections and masks: the loops the
// frame picks for `fast` (the operation's own op) give the bytes the codec loop gives with
// `reference` (the formula written out). `make(rng)` returns a {fast, reference} pair. Sources
// of 16 to 32 bits (with byte masks) take the typed loops; the others take the codec loop, where
// the comparison still sets the operation's op against the formula. `vectorised(op, depth)` and
// `maskVectorised(op, depth, maskDepth)` say where an op has vector loops: those run at every
// level the machine has.
struct NoVectorLoops {
    template <typename Op>
    bool operator()(const Op&, int32_t) const { return false; }
    template <typename Op>
    bool operator()(const Op&, int32_t, int32_t) const { return false; }
};
template <typename MakeSelectionOps, typename MakeMaskOps, typename Vectorised = NoVectorLoops,
          typename MaskVectorised = NoVectorLoops>
void ExpectLoopsMatchTheCodecLoop(uint32_t seed, const MakeSelectionOps& selectionOps, const MakeMaskOps& maskOps,
                                  const Vectorised& vectorised = {}, const MaskVectorised& maskVectorised = {}) {
    std::mt19937 rng(seed);
    for (int32_t depth : {16, 24, 32, 8, 4}) {
        for (int32_t width : {1, 15, 16, 17, 50}) {
            const rt::ObjectRef picture = fxtest::RandomPicture(width, 4, depth, rng, depth == 8 ? 200 : 0);
            vimo::LockedPicture source;
            ASSERT_TRUE(source.Lock(picture.get()));
            const std::string what = "depth " + std::to_string(depth) + " width " + std::to_string(width);
            for (int round = 0; round < 3; ++round) {
                std::uniform_int_distribution<int32_t> x(0, width - 1), y(0, 3);
                const int32_t x0 = x(rng), x1 = x(rng), y0 = y(rng), y1 = y(rng);
                const vimo::Selection selection = round == 0 ? vimo::Selection{0, 0, width - 1, 3}
                                                             : vimo::Selection{std::min(x0, x1), std::min(y0, y1),
                                                                               std::max(x0, x1), std::max(y0, y1)};
                const auto ops = selectionOps(rng);
                const vimo::LoopPath typed = fxtest::SharedFormatPath({depth});
                fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
                    const bool vector = typed == vimo::LoopPath::Formats && vectorised(ops.first, depth);
                    ExpectSameBytes(
                        source, vector ? fxtest::TypedPathAt(level) : typed,
                        [&](vimo::LockedPicture& r) { vimo::RunSelectionLoop(source, r, selection, ops.first); },
                        [&](vimo::LockedPicture& r) { vimo::SelectionLoopReference(source, r, selection, ops.second); },
                        what + " at " + vimo::VectorLevelName(level));
                });
            }
            for (int32_t maskDepth : {32, 16, 24, 8, 1}) {
                // 8-bit masks with a table of 200 colours, so that their weights vary.
                const rt::ObjectRef maskPicture =
                    fxtest::RandomPicture(width, 4, maskDepth, rng, maskDepth == 8 ? 200 : 0);
                vimo::LockedPicture mask;
                ASSERT_TRUE(mask.Lock(maskPicture.get()));
                const auto ops = maskOps(rng);
                const vimo::LoopPath typed = maskDepth >= 8 ? fxtest::SharedFormatPath({depth}) : vimo::LoopPath::Codec;
                fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
                    const bool vector = typed == vimo::LoopPath::Formats && maskVectorised(ops.first, depth, maskDepth);
                    ExpectSameBytes(
                        source, vector ? fxtest::TypedPathAt(level) : typed,
                        [&](vimo::LockedPicture& r) { vimo::RunMaskLoop(source, mask, r, ops.first); },
                        [&](vimo::LockedPicture& r) { vimo::MaskLoopReference(source, mask, r, ops.second); },
                        what + " mask " + std::to_string(maskDepth) + " at " + vimo::VectorLevelName(level));
                });
            }
        }
    }
}

// The table blends of the mask forms take vectors under an 8-bit mask.
struct TableBlendVectorised {
    template <typename Op>
    bool operator()(const Op&, int32_t, int32_t maskDepth) const {
        return maskDepth == 8;
    }
};

// A channel-curve adjustment written out per pixel for the codec loop: each channel through its
// curve, clamped, then in the mask form mixed by Blend256 (a w′ of 0 keeping the pixel as read)
// or Blend255.
template <typename Curve, bool kBlend256>
struct CurveFormulaOp {
    Curve red, green, blue;
    static int Clamp(int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : int(v)); }
    uint32_t operator()(uint32_t c) const {
        return uint32_t(Clamp(red(int(c >> 16 & 255)))) << 16 | uint32_t(Clamp(green(int(c >> 8 & 255)))) << 8 |
               uint32_t(Clamp(blue(int(c & 255))));
    }
    uint32_t operator()(uint32_t c, uint32_t weight) const {
        const int w = kBlend256 && weight > 127 ? int(weight) + 1 : int(weight);
        if (kBlend256 && w == 0) {
            return c;
        }
        const uint32_t a = (*this)(c);
        uint32_t out = 0;
        for (int shift : {16, 8, 0}) {
            const int adjusted = int(a >> shift & 255), source = int(c >> shift & 255);
            const int mixed = kBlend256 ? (adjusted * w + source * (256 - w)) >> 8
                                        : (adjusted * w + source * (255 - w)) / 255;
            out |= uint32_t(Clamp(mixed)) << shift;
        }
        return out;
    }
};

// The operation's table loops against CurveFormulaOp on random centres and factors (×256, up to
// 65280, small ones included).
template <typename Curve, typename MaskOp, bool kBlend256>
void ExpectCurveLoopsMatch(uint32_t seed) {
    std::deque<vimo::ChannelTables> tables;
    using Formula = CurveFormulaOp<Curve, kBlend256>;
    auto make = [&](std::mt19937& rng) {
        std::uniform_int_distribution<int> centre(0, 255), factor(0, 255 * 256);
        const Formula formula{Curve(centre(rng), factor(rng) / (rng() % 2 ? 1 : 200)),
                              Curve(centre(rng), factor(rng) / 128), Curve(centre(rng), factor(rng) % 600)};
        tables.emplace_back(formula.red, formula.green, formula.blue);
        return std::pair{&tables.back(), formula};
    };
    ExpectLoopsMatchTheCodecLoop(
        seed,
        [&](std::mt19937& rng) {
            const auto [t, formula] = make(rng);
            return std::pair{vimo::TableOp{t}, formula};
        },
        [&](std::mt19937& rng) {
            const auto [t, formula] = make(rng);
            return std::pair{MaskOp{t}, formula};
        },
        NoVectorLoops{}, TableBlendVectorised{});
}

}  // namespace colourtest
