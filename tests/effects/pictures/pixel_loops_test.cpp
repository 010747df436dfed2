// Every specialised loop against the reference codec loop on random pictures, byte for byte:
// every depth that has one, odd widths, selections at and inside the edges, every byte mask
// depth; the other formats take the codec loop.
#include <gtest/gtest.h>

#include <random>

#include "effects/colour/adjust_rgb.h"
#include "effects/pictures/operation_frame.h"
#include "tests/effects/effects_tests.h"

namespace {

using vimo::LockedPicture;

// Random pictures and masks go through the dispatching loops, RunSelectionLoop and RunMaskLoop,
// and through their codec references, and the two results are compared. Each comparison also
// demands that the typed loop ran, while the last test checks the dispatch alone, over every pair
// of source and mask depth. Each test seeds its own generator with a fixed number, so its draws
// depend on their order: an added draw changes the pictures, selections and deltas after it. A
// picture has to be locked before a loop can use it.
constexpr int32_t kDepths[] = {1, 2, 4, 8, 16, 24, 32};
// The last test states the same boundary as depth >= 16, so a typed loop for another depth means
// changing both places.
constexpr int32_t kTypedDepths[] = {16, 24, 32};
// The last test repeats this boundary as maskDepth >= 8.
constexpr int32_t kByteMaskDepths[] = {8, 16, 24, 32};
// 15, 16 and 17 lie around a multiple of 16, and 33 and 50 leave one and two pixels over. At 24
// bits a width of 1 also leaves a padding byte in each four-byte-aligned DIB row.
constexpr int32_t kWidths[] = {1, 3, 15, 16, 17, 33, 50};

// A colour operation that is not a channel operation: the generic specialised path.
struct SwapOp {
    uint32_t operator()(uint32_t colour) const {
        // The low and third bytes trade places, one of them altered, and the top byte is dropped:
        // 0x112233 becomes 0x33224B, since 0x11 ^ 0x5A is 0x4B.
        return (colour & 0xFF) << 16 | (colour & 0xFF00) | (((colour >> 16) & 0xFF) ^ 0x5A);
    }
};

// Runs `fast` and `reference` into two fresh results of the raised depth and compares the DIBs.
// The typed loop must be the one that ran.
template <typename Run, typename Reference>
void ExpectSameBytes(const LockedPicture& source, Run fast, Reference reference, const std::string& what) {
    // Equal bytes alone would prove little: a fast run that fell back to the codec loop would
    // match the reference too, so the expected path is passed along.
    fxtest::ExpectSameResult(source.width(), source.height(), vimo::RaisedDepth(source.bitCount()),
                             vimo::LoopPath::Formats, fast, reference, what);
}

// Both ends of each span are inclusive, so a selection holds at least one pixel and never leaves
// the picture.
vimo::Selection RandomSelection(int32_t width, int32_t height, std::mt19937& rng) {
    auto span = [&](int32_t size) {
        std::uniform_int_distribution<int32_t> pick(0, size - 1);
        int32_t a = pick(rng), b = pick(rng);
        // Each end is moved to its edge about one time in four; on a width of 50 a plain draw
        // would hit a given edge only once in 50.
        if (rng() % 4 == 0) {
            a = 0;
        }
        if (rng() % 4 == 0) {
            b = size - 1;
        }
        // The draws come in either order: 7 and 2 become the span 2 to 7, and two equal draws give
        // a single column or row.
        return std::pair{std::min(a, b), std::max(a, b)};
    };
    const auto [left, right] = span(width);
    const auto [top, bottom] = span(height);
    return {left, top, right, bottom};
}

// The casts are needed because braces refuse to narrow an int, and the range fits int16_t. Braces
// also fix the order of the three draws, left to right.
vimo::DeltaOp RandomDeltas(std::mt19937& rng) {
    std::uniform_int_distribution<int> delta(-255, 255);
    return {int16_t(delta(rng)), int16_t(delta(rng)), int16_t(delta(rng))};
}

TEST(PixelLoops, SelectionLoopsMatchTheCodecLoop) {
    std::mt19937 rng(7);
    for (int32_t depth : kTypedDepths) {
        for (int32_t width : kWidths) {
            const rt::ObjectRef picture = fxtest::RandomPicture(width, 5, depth, rng, depth == 8 ? 200 : 0);
            LockedPicture source;
            ASSERT_TRUE(source.Lock(picture.get()));
            for (int round = 0; round < 4; ++round) {
                const vimo::Selection selection = RandomSelection(width, 5, rng);
                const vimo::DeltaOp deltas = RandomDeltas(rng);
                const std::string what = "depth " + std::to_string(depth) + " width " + std::to_string(width);
                ExpectSameBytes(
                    source, [&](LockedPicture& r) { vimo::RunSelectionLoop(source, r, selection, deltas); },
                    [&](LockedPicture& r) { vimo::SelectionLoopReference(source, r, selection, deltas); }, what);
                // The same selection is used again, so a failure of only one of the two
                // comparisons points at the operation rather than at the bounds.
                ExpectSameBytes(
                    source, [&](LockedPicture& r) { vimo::RunSelectionLoop(source, r, selection, SwapOp{}); },
                    [&](LockedPicture& r) { vimo::SelectionLoopReference(source, r, selection, SwapOp{}); },
                    what + " swap");
            }
        }
    }
}

TEST(PixelLoops, ExtremeDeltasMatchTheCodecLoop) {
    std::mt19937 rng(11);
    for (int32_t depth : {16, 24, 32}) {
        const rt::ObjectRef picture = fxtest::RandomPicture(37, 3, depth, rng);
        LockedPicture source;
        ASSERT_TRUE(source.Lock(picture.get()));
        // The ends are inclusive, so 36 and 2 cover the whole 37 by 3 picture.
        const vimo::Selection all{0, 0, 36, 2};
        for (int16_t delta : {-255, -1, 0, 1, 255}) {
            // The middle delta has the opposite sign, so one run moves channels both ways: -255
            // gives -255, 255, -255.
            const vimo::DeltaOp op{delta, int16_t(-delta), delta};
            ExpectSameBytes(
                source, [&](LockedPicture& r) { vimo::RunSelectionLoop(source, r, all, op); },
                [&](LockedPicture& r) { vimo::SelectionLoopReference(source, r, all, op); },
                "depth " + std::to_string(depth) + " delta " + std::to_string(delta));
        }
    }
}

TEST(PixelLoops, MaskLoopsMatchTheCodecLoop) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> delta(-255, 255);
    for (int32_t depth : kTypedDepths) {
        for (int32_t maskDepth : kByteMaskDepths) {
            for (int32_t width : {1, 17, 34}) {
                const rt::ObjectRef picture = fxtest::RandomPicture(width, 3, depth, rng, depth == 8 ? 100 : 0);
                const rt::ObjectRef maskPicture = fxtest::RandomPicture(width, 3, maskDepth, rng, maskDepth == 8 ? 150 : 0);
                LockedPicture source;
                LockedPicture mask;
                ASSERT_TRUE(source.Lock(picture.get()));
                ASSERT_TRUE(mask.Lock(maskPicture.get()));
                const vimo::DeltaMaskOp op{delta(rng), delta(rng), delta(rng)};
                ExpectSameBytes(
                    source, [&](LockedPicture& r) { vimo::RunMaskLoop(source, mask, r, op); },
                    [&](LockedPicture& r) { vimo::MaskLoopReference(source, mask, r, op); },
                    "depth " + std::to_string(depth) + " mask " + std::to_string(maskDepth) + " width " +
                        std::to_string(width));
            }
        }
    }
}

// Sources of 1 to 8 bits (whose results are 16-bit) and masks of 1 to 4 bits have no typed loop:
// the dispatch must say it took the codec loop.
TEST(PixelLoops, OtherFormatsTakeTheCodecLoop) {
    std::mt19937 rng(13);
    const vimo::DeltaOp deltas{5, -5, 5};
    const vimo::DeltaMaskOp masked{5, -5, 5};
    for (int32_t depth : kDepths) {
        for (int32_t maskDepth : kDepths) {
            const rt::ObjectRef picture = fxtest::RandomPicture(9, 2, depth, rng, depth == 8 ? 100 : 0);
            const rt::ObjectRef maskPicture = fxtest::RandomPicture(9, 2, maskDepth, rng, maskDepth == 8 ? 100 : 0);
            LockedPicture source, mask, result;
            ASSERT_TRUE(source.Lock(picture.get()));
            ASSERT_TRUE(mask.Lock(maskPicture.get()));
            ASSERT_TRUE(vimo::LockNewResult(result, 9, 2, vimo::RaisedDepth(depth)));
            const bool typedSource = depth >= 16;
            const bool byteMask = maskDepth >= 8;
            const std::string what = "depth " + std::to_string(depth) + " mask " + std::to_string(maskDepth);
            // Columns 1 to 7 of 9 leave one unselected column on either side.
            vimo::RunSelectionLoop(source, result, vimo::Selection{1, 0, 7, 1}, deltas);
            // The path is taken straight after its own run, before the mask loop runs. No mask is
            // involved here, so the source depth alone decides.
            EXPECT_EQ(vimo::TakeLoopPath(), typedSource ? vimo::LoopPath::Formats : vimo::LoopPath::Codec) << what;
            vimo::RunMaskLoop(source, mask, result, masked);
            // Both conditions must hold: 16 with an 8-bit mask is typed, but 32 with a 4-bit mask
            // and 8 with a 32-bit mask go to the codec.
            EXPECT_EQ(vimo::TakeLoopPath(), typedSource && byteMask ? vimo::LoopPath::Formats : vimo::LoopPath::Codec)
                << what;
            // The result gives up its picture to a reference that lasts until the end of this
            // round, so the pictures don't pile up over the 49 pairs.
            const rt::ObjectRef done = rt::ObjectRef::adopt(result.Detach());
        }
    }
}

}  // namespace
