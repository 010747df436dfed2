// Vimo_Transition through the host: the two ends and the middle of the fade worked by hand, the
// fourth byte, depths, every error code in its order, and the specialised loops against the
// codec loop on random pictures.
#include "effects/compose/transition.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "tests/effects/compose/compose_tests.h"

namespace {

using namespace composetest;

// Tests the three-picture fade, first against frames worked by hand and then loop against loop on
// random pictures. The wrapper sends a receiver, two overlays and a fraction through the host;
// fraction 0 yields overlay_b, 1 yields overlay_a, and between them the receiver shows through.
// The random test locks the pictures itself, so that it can call the specialised loop and the
// reference loop on the same data. One round in six also goes through the host, which ties the
// loops to the registered method.
rt::ObjectRef Transition(const rt::ObjectRef& source, const rt::ObjectRef& a, const rt::ObjectRef& b, double fraction) {
    return Picture(source, "Vimo_Transition", {Obj(a), Obj(b), Real(fraction)});
}

TEST(Transition, HandWorkedFrames) {
    struct Case {
        const char* name;
        int32_t bits;
        uint32_t s, a, b;
        double fraction;
        int64_t expected;
    };
    // At one half both weights are 128. White overlays on black give (128 x 255) >> 8 = 127 twice,
    // then (127 x 128 + 127 x 128) >> 8 = 127, or 0x7F. In 16 bits, 248 gives 124 by the same
    // steps, and storing it in five bits leaves 120, or 0x78.
    const Case cases[] = {
        {"0 gives overlay_b", 24, 0x123456, 0xABCDEF, 0x10E0F0, 0.0, 0x10E0F0},
        {"1 gives overlay_a", 24, 0x123456, 0xABCDEF, 0x10E0F0, 1.0, 0xABCDEF},
        {"half: black receiver, white overlays", 24, 0x000000, 0xFFFFFF, 0xFFFFFF, 0.5, 0x7F7F7F},
        {"half: the receiver shows through", 32, 0xFFFFFF, 0, 0, 0.5, 0x7F7F7F},
        // wA 76, wB 179: P = (76 x 0 + 179 x 255) >> 8 = 178, Q = (179 x 0 + 76 x 0) >> 8 = 0,
        // out = (178 x 179) >> 8 = 124.
        {"0.3: overlay_b white only", 24, 0, 0, 0xFFFFFF, 0.3, 0x7C7C7C},
        {"16 bits: 248 channels at one half", 16, 0, 0x7FFF, 0x7FFF, 0.5, 0x787878},
    };
    for (const Case& c : cases) {
        // All three pictures share one depth here; mixed depths are left to the later tests.
        const rt::ObjectRef result =
            Transition(fxtest::PictureOf(c.bits, 1, {c.s}), fxtest::PictureOf(c.bits, 1, {c.a}),
                       fxtest::PictureOf(c.bits, 1, {c.b}), c.fraction);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(fxtest::LastError(), 0);
        EXPECT_EQ(Pixels(result), std::vector<int64_t>{c.expected}) << c.name;
    }
}

TEST(Transition, FourthByteAndDepths) {
    const rt::ObjectRef s = fxtest::PictureOf(32, 1, {0xAB123456});
    // All three inputs carry 0xAB in the fourth byte, so a 0 shows that it is cleared and not
    // blended.
    EXPECT_EQ(fxtest::PixelBytes(Transition(s, s, s, 0.5), 0, 0)[3], 0);
    const rt::ObjectRef overlay = fxtest::PictureOf(32, 2, {0xFFFFFF, 0});
    for (const int32_t bits : {1, 8, 16, 24, 32}) {
        const rt::ObjectRef source = fxtest::PictureOf(
            bits, 2, {0, 1}, bits <= 8 ? std::vector<uint32_t>{0, 0xFFFFFF} : std::vector<uint32_t>{});
        // The overlays stay at 32 bits throughout, so the result's depth follows the receiver
        // alone: 1 and 8 bits are raised to 16, the others are kept.
        EXPECT_EQ(Depth(Transition(source, overlay, overlay, 0.25)), std::max(bits, 16)) << bits;
    }
}

TEST(Transition, EveryErrorCodeInOrder) {
    rt::Host& host = fxtest::Host();
    const FaultyPictures p;
    const rt::ObjectRef none;
    // As wide as the good picture but one row short, so a check of widths alone would miss it.
    const rt::ObjectRef shorter = host.newPicture(3, 1, 24);
    struct Case {
        const char* name;
        const rt::ObjectRef& source;
        const rt::ObjectRef& a;
        const rt::ObjectRef& b;
        double fraction;
        int failCreations;
        int64_t code;
    };
    // Rows combine faults to fix the order. A fraction of 1.5 with a source that will not lock
    // gives 13, so the fraction is checked before locking. A small overlay_a with an overlay_b of
    // the wrong type gives 12, so both overlays are locked before sizes are compared.
    const Case cases[] = {
        {"source nil", none, none, none, 2.0, 0, 2},
        {"overlay_a nil", p.good, none, p.good, 2.0, 0, 11},
        {"overlay_b nil", p.good, p.good, none, 2.0, 0, 11},
        {"fraction above 1", p.wontLock, p.good, p.good, 1.5, 0, 13},
        {"fraction below 0", p.good, p.good, p.good, -1e-300, 0, 13},
        {"fraction not a number", p.good, p.good, p.good, kNaN, 0, 13},
        {"fraction infinite", p.good, p.good, p.good, kInf, 0, 13},
        {"source will not lock", p.wontLock, p.wontLock, p.good, 0.5, 0, 3},
        {"overlay_a will not lock", p.good, p.wontLock, p.small, 0.5, 0, 12},
        {"overlay_b of wrong type", p.good, p.small, p.wrongType, 0.5, 0, 12},
        {"overlay_a one row shorter", p.good, shorter, p.good, 0.5, 1, 15},
        {"overlay_b narrower", p.good, p.good, p.small, 0.5, 0, 15},
        {"no result", p.good, p.good, p.good, 0.5, 1, 5},
    };
    ExpectCodes(cases, [&](const Case& c) { return Transition(c.source, c.a, c.b, c.fraction); });
    const rt::CallResult accelerated =
        fxtest::Call(p.good, "Vimo_Transition", {Obj(p.good), Obj(p.good), Real(0.5), Value::boolean(false)});
    // The flag must appear in the chosen declaration, or the comparison below would say nothing
    // about the longer overload.
    EXPECT_NE(accelerated.declaration.find("accelerated"), std::string::npos);
    EXPECT_EQ(Dib(accelerated.value.object), Dib(Transition(p.good, p.good, p.good, 0.5)));
}

TEST(Transition, LoopsMatchTheCodecLoopOnRandomPictures) {
    std::mt19937 rng(53);
    const std::array<int32_t, 5> depths = {16, 24, 32, 8, 4};
    for (const int32_t bits : depths) {
        for (const int32_t width : {1, 16, 37}) {
            // Rounds 0 and 1 take the two ends of the fade, 2 and 3 a random fraction at one
            // shared depth, 4 and 5 overlays of random depth.
            for (int round = 0; round < 6; ++round) {
                const int32_t height = 3;
                // An 8-bit receiver gets a table of 100 entries while its random indices run up to
                // 255, so many of them lie past the table's end.
                const rt::ObjectRef sp = fxtest::RandomPicture(width, height, bits, rng, bits == 8 ? 100 : 0);
                const int32_t aBits = round < 4 ? bits : depths[rng() % 5];
                const rt::ObjectRef ap = fxtest::RandomPicture(width, height, aBits, rng);
                const rt::ObjectRef bp =
                    fxtest::RandomPicture(width, height, round < 4 ? bits : depths[rng() % 5], rng);
                // Declared after the pictures, so these are destroyed first, while the pictures
                // they refer to still exist.
                vimo::LockedPicture s, a, b;
                ASSERT_TRUE(s.Lock(sp.get()) && a.Lock(ap.get()) && b.Lock(bp.get()));
                // The random fractions are thousandths from 0 to 1, both ends included.
                const double fraction = round == 0 ? 0.0 : (round == 1 ? 1.0 : double(rng() % 1001) / 1000.0);
                const vimo::CompositeWeights w = vimo::WeightsOf(fraction);
                const std::string what =
                    std::to_string(bits) + " bits, width " + std::to_string(width) + ", " + std::to_string(fraction);
                // Mixed or indexed formats fall to the reference loop itself: nothing to compare.
                const vimo::LoopPath path =
                    fxtest::SharedFormatPath({bits, aBits, b.bitCount(), vimo::RaisedDepth(bits)});
                if (path == vimo::LoopPath::Formats) {
                    ExpectSameResult(
                        width, height, vimo::RaisedDepth(bits), path,
                        [&](vimo::LockedPicture& r) { vimo::TransitionLoop(s, a, b, r, w); },
                        [&](vimo::LockedPicture& r) { vimo::TransitionLoopReference(s, a, b, r, w); }, what);
                }
                // Indexed receivers get their comparison here, since the loop check above passes
                // over them. The host call works on the same pictures while s, a and b still hold
                // their locks.
                if (round == 2) {
                    vimo::LockedPicture expected;
                    ASSERT_TRUE(vimo::LockNewResult(expected, width, height, vimo::RaisedDepth(bits)));
                    vimo::TransitionLoopReference(s, a, b, expected, w);
                    // Detach hands the finished picture over and adopt takes ownership of it, so
                    // it is released with the reference.
                    const rt::ObjectRef reference = rt::ObjectRef::adopt(expected.Detach());
                    EXPECT_EQ(Dib(Transition(sp, ap, bp, fraction)), Dib(reference)) << what << " through the host";
                }
            }
        }
    }
}

}  // namespace
