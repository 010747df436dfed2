// What the compose suites share beyond the colour suites' helpers: pictures that fail to lock,
// boundary integers, and the comparison of a loop with its codec loop in fresh results.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <string>

#include "effects/pictures/row_copy.h"
#include "effects/pictures/operation_frame.h"
#include "tests/effects/colour/colour_tests.h"

namespace composetest {

using namespace colourtest;

inline constexpr int32_t kExtremes[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};

// Pictures of 3 × 2 at 24 bits: one that locks, one whose description is of the wrong type, one
// whose handle will not lock, and one with an unsupported bit count; then two of 2 × 2, one good
// and one with an unsupported bit count.
struct FaultyPictures {
    rt::ObjectRef good;
    rt::ObjectRef wrongType;
    rt::ObjectRef wontLock;
    rt::ObjectRef oddDepth;
    rt::ObjectRef small;
    rt::ObjectRef smallOdd;
    FaultyPictures() {
        rt::Host& host = fxtest::Host();
        good = host.newPicture(3, 2, 24);
        wrongType = host.newPicture(3, 2, 24);
        host.setLockFault(wrongType.get(), rt::LockFault::WrongType);
        wontLock = host.newPicture(3, 2, 24);
        host.setLockFault(wontLock.get(), rt::LockFault::HandleWontLock);
        oddDepth = host.newPicture(3, 2, 24);
        fxtest::EditDib(oddDepth, [](uint8_t* b, size_t) { b[14] = 12; });
        small = host.newPicture(2, 2, 24);
        smallOdd = host.newPicture(2, 2, 24);
        fxtest::EditDib(smallOdd, [](uint8_t* b, size_t) { b[14] = 12; });
    }
};

using fxtest::ExpectSameResult;

// Runs body(source, bits, width) on a random picture of each depth and width, `height` rows high,
// locked as `source`.
inline void ForEachRandomSource(std::initializer_list<int32_t> depths, std::initializer_list<int32_t> widths,
                                int32_t height, std::mt19937& rng,
                                const std::function<void(const vimo::LockedPicture&, int32_t, int32_t)>& body) {
    for (const int32_t bits : depths) {
        for (const int32_t width : widths) {
            const rt::ObjectRef picture = fxtest::RandomPicture(width, height, bits, rng);
            vimo::LockedPicture source;
            ASSERT_TRUE(source.Lock(picture.get()));
            body(source, bits, width);
        }
    }
}

// Runs body(level, stores, label) at every vector level the machine has, with result rows stored
// through the caches and streamed past them; the label names both.
inline void ForEachLevelAndStores(
    const std::function<void(vimo::VectorLevel, vimo::RowStores, const std::string&)>& body) {
    fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
        for (const vimo::RowStores stores : {vimo::RowStores::Cached, vimo::RowStores::Streamed}) {
            body(level, stores,
                 std::string(" at ") + vimo::VectorLevelName(level) +
                     (stores == vimo::RowStores::Streamed ? ", streamed" : ", cached"));
        }
    });
}

// A call that must fail with `code` and leave no lock behind.
inline void ExpectFailure(const rt::ObjectRef& result, int64_t code, const std::string& what) {
    EXPECT_FALSE(result) << what;
    EXPECT_EQ(fxtest::LastError(), code) << what;
    EXPECT_EQ(fxtest::Host().outstandingPictureLocks(), 0u) << what;
}

// Runs each case's call with c.failCreations picture creations failing: a case with code 0 must
// succeed, any other must fail with its code and leave no lock behind.
template <typename Case, size_t N, typename Call>
void ExpectCodes(const Case (&cases)[N], const Call& call) {
    for (const Case& c : cases) {
        fxtest::Host().failNextPictureCreations(c.failCreations);
        const rt::ObjectRef result = call(c);
        fxtest::Host().failNextPictureCreations(0);
        if (c.code == 0) {
            EXPECT_TRUE(result) << c.name;
            EXPECT_EQ(fxtest::LastError(), 0) << c.name;
            continue;
        }
        ExpectFailure(result, c.code, c.name);
    }
}

}  // namespace composetest
