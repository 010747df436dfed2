// What the geometry suites share: pixels and sizes of results, masks attached to test pictures,
// and the comparison of a specialised loop with its codec loop on fresh locked destinations.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "effects/pictures/locked_picture.h"
#include "tests/effects/effects_tests.h"

namespace geotest {

using rt::Value;

inline Value Int(int64_t v) { return Value::integerValue(v); }
inline Value Dbl(double v) { return Value::realValue(v); }
inline Value Bool(bool v) { return Value::boolean(v); }
inline Value Colour(uint32_t v) { return Value::hex(v); }

// Every pixel's colour, rows from the top.
inline std::vector<int64_t> Pixels(const rt::ObjectRef& picture) {
    std::vector<int64_t> colours;
    rt::Host& host = fxtest::Host();
    for (int32_t y = 0;; ++y) {
        if (host.pixel(picture.get(), 0, y) < 0) {
            break;
        }
        for (int32_t x = 0; host.pixel(picture.get(), x, y) >= 0; ++x) {
            colours.push_back(host.pixel(picture.get(), x, y));
        }
    }
    return colours;
}

struct Size {
    int32_t width;
    int32_t height;
    bool operator==(const Size&) const = default;
};

inline Size SizeOf(const rt::ObjectRef& picture) {
    const std::vector<uint8_t> dib = fxtest::Host().pictureDib(picture.get());
    int32_t width = 0, height = 0;
    std::memcpy(&width, dib.data() + 4, 4);
    std::memcpy(&height, dib.data() + 8, 4);
    return {width, height};
}

inline int32_t Depth(const rt::ObjectRef& picture) {
    return int32_t(fxtest::Host().getProperty(fxtest::Pic(picture), "Vimo_BitDepth").value.integer);
}

inline std::vector<uint8_t> Dib(const rt::ObjectRef& picture) { return fxtest::Host().pictureDib(picture.get()); }

// The picture's mask, borrowed from its picture (null when it has none).
inline rt::ObjectRef MaskOf(const rt::ObjectRef& picture) {
    return rt::ObjectRef::retain(fxtest::Host().mask(picture.get(), false));
}

// Gives `picture` an 8-bit grey mask of random levels and returns it.
inline rt::ObjectRef AttachRandomMask(const rt::ObjectRef& picture, std::mt19937& rng) {
    const Size size = SizeOf(picture);
    rt::ObjectRef mask = fxtest::Host().newGreyPicture(size.width, size.height);
    for (int32_t y = 0; y < size.height; ++y) {
        for (int32_t x = 0; x < size.width; ++x) {
            fxtest::Host().setPixel(mask.get(), x, y, rng() & 255);
        }
    }
    fxtest::Host().setMask(picture.get(), mask);
    return mask;
}

// Runs `fast` and `reference` on two destinations made by `make` (locked greyscale when asked,
// as host masks are) and expects the same bytes; `fast` must have taken the typed loops.
inline void ExpectSameBytes(const std::function<rt::ObjectRef()>& make, bool greyscale,
                            const std::function<void(const vimo::LockedPicture&)>& fast,
                            const std::function<void(const vimo::LockedPicture&)>& reference,
                            const std::string& what) {
    const rt::ObjectRef a = make();
    const rt::ObjectRef b = make();
    {
        vimo::LockedPicture first;
        vimo::LockedPicture second;
        ASSERT_TRUE(first.Lock(a.get(), greyscale));
        ASSERT_TRUE(second.Lock(b.get(), greyscale));
        vimo::TakeLoopPath();
        fast(first);
        EXPECT_EQ(vimo::TakeLoopPath(), vimo::LoopPath::Formats) << what;
        reference(second);
    }
    EXPECT_EQ(Dib(a), Dib(b)) << what;
}

// How a run's picture after `successes` others fails: it is not made, or it is made but will not lock.
enum class Fault { Creation, Lock };

// Runs `call` with the picture made after `successes` others failing (-1: none) and expects
// `code`, a result exactly when the code is 0, nothing but the result (and its mask) left alive
// afterwards, at most `extraAtOnce` more pictures alive at any time during the call, no lock left.
inline void ExpectCleanRun(const std::function<rt::ObjectRef()>& call, int successes, int64_t code,
                           size_t extraAtOnce, const std::string& what, Fault fault = Fault::Creation) {
    rt::Host& host = fxtest::Host();
    const size_t before = host.livePictures();
    host.resetPeakLivePictures();
    if (fault == Fault::Creation) {
        host.failPictureCreationAfter(successes);
    } else {
        host.failPictureLockAfter(successes);
    }
    const rt::ObjectRef result = call();
    host.failPictureCreationAfter(-1);
    host.failPictureLockAfter(-1);
    EXPECT_EQ(fxtest::LastError(), code) << what;
    EXPECT_EQ(bool(result), code == 0) << what;
    const size_t kept = result ? (host.mask(result.get(), false) ? 2 : 1) : 0;
    EXPECT_EQ(host.livePictures(), before + kept) << what;
    EXPECT_LE(host.peakLivePictures(), before + extraAtOnce) << what;
    EXPECT_EQ(host.outstandingPictureLocks(), 0u) << what;
}

// Depths of the sources that every specialised loop meets; 8 is indexed unless locked greyscale.
// Sources of 1, 2 and 4 bits have no reader: the loops give them to the reference itself.
constexpr int32_t kSourceDepths[] = {8, 16, 24, 32};

}  // namespace geotest
