// What the colour suites share: argument values, the pixels and depth of a result, the table of
// error codes every factor adjustment goes through, and the comparison of a specialised loop
// with the codec loop.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

// Runs `fast` and `reference` into two fresh results of the raised depth and compares the DIBs.
template <typename Fast, typename Reference>
void ExpectSameBytes(const vimo::LockedPicture& source, const Fast& fast, const Reference& reference,
                     const std::string& what) {
    const int32_t depth = vimo::RaisedDepth(source.bitCount());
    vimo::LockedPicture a;
    vimo::LockedPicture b;
    ASSERT_TRUE(vimo::LockNewResult(a, source.width(), source.height(), depth));
    ASSERT_TRUE(vimo::LockNewResult(b, source.width(), source.height(), depth));
    fast(a);
    reference(b);
    const rt::ObjectRef first = rt::ObjectRef::adopt(a.Detach());
    const rt::ObjectRef second = rt::ObjectRef::adopt(b.Detach());
    EXPECT_EQ(Dib(first), Dib(second)) << what;
}

// For every source depth and a few widths, random pictures, selections and masks: the loops the
// frame picks for `fast` (the operation's own op) give the bytes the codec loop gives with
// `reference` (the formula written out). `make(rng)` returns a {fast, reference} pair.
template <typename MakeSelectionOps, typename MakeMaskOps>
void ExpectLoopsMatchTheCodecLoop(uint32_t seed, const MakeSelectionOps& selectionOps, const MakeMaskOps& maskOps) {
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
                ExpectSameBytes(
                    source, [&](vimo::LockedPicture& r) { vimo::RunSelectionLoop(source, r, selection, ops.first); },
                    [&](vimo::LockedPicture& r) { vimo::SelectionLoopReference(source, r, selection, ops.second); },
                    what);
            }
            for (int32_t maskDepth : {32, 16, 24, 8, 1}) {
                const rt::ObjectRef maskPicture = fxtest::RandomPicture(width, 4, maskDepth, rng);
                vimo::LockedPicture mask;
                ASSERT_TRUE(mask.Lock(maskPicture.get()));
                const auto ops = maskOps(rng);
                ExpectSameBytes(
                    source, [&](vimo::LockedPicture& r) { vimo::RunMaskLoop(source, mask, r, ops.first); },
                    [&](vimo::LockedPicture& r) { vimo::MaskLoopReference(source, mask, r, ops.second); },
                    what + " mask " + std::to_string(maskDepth));
            }
        }
    }
}

}  // namespace colourtest
