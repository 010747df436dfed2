// What the effects suites share: the host with the plug-in loaded once per process, short ways
// to call it, rectangles, pictures built byte by byte from packed DIBs, and the comparison of a
// loop with its codec loop in fresh results.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "effects/pictures/loop_path.h"
#include "effects/pictures/operation_frame.h"
#include "runtime/runtime.h"

namespace fxtest {

// The host, with the effects plug-in loaded and the core library's routines bound to it.
rt::Host& Host();

rt::Value Pic(const rt::ObjectRef& picture);
// receiver.method(args); fails the test when no routine runs.
rt::CallResult Call(const rt::ObjectRef& receiver, const std::string& method, std::vector<rt::Value> args);
int64_t LastError();
// The declarations registered for one owner ("picture", a class name, "" for globals), in order.
std::vector<std::string> EntriesOf(const std::string& owner);

// A Vimo_Rectangle with the four fields set.
rt::ObjectRef Rect(int32_t left, int32_t top, int32_t width, int32_t height);

// A packed bottom-up DIB with a 40-byte header; `pixel(x, y)` gives the stored value of each
// pixel (an index for indexed formats, a colour value or 5-5-5 word otherwise).
std::vector<uint8_t> MakeDib(int32_t width, int32_t height, int32_t bits, const std::vector<uint32_t>& table,
                             const std::function<uint32_t(int32_t, int32_t)>& pixel);
rt::ObjectRef PictureFromDib(const std::vector<uint8_t>& dib);
// A picture of `bits` whose stored pixels, row by row from the top, are `values`.
rt::ObjectRef PictureOf(int32_t bits, int32_t width, const std::vector<uint32_t>& values,
                        const std::vector<uint32_t>& table = {});

// Every byte random (the fourth byte of 32-bit pixels, bit 15 of 16-bit ones, indexes past the
// table of indexed pictures included); indexed formats get a random table of `tableLength`.
rt::ObjectRef RandomPicture(int32_t width, int32_t height, int32_t bits, std::mt19937& rng, uint32_t tableLength = 0);

// Changes the picture's DIB in place, as a faulty host might hand it over.
void EditDib(const rt::ObjectRef& picture, const std::function<void(uint8_t*, size_t)>& edit);

// The bytes of one stored pixel of a 16/24/32-bit picture (row y from the top).
std::vector<uint8_t> PixelBytes(const rt::ObjectRef& picture, int32_t x, int32_t y);

// The path a dispatch by shared format takes for pictures of these depths: the typed loop when
// all are 16, 24 or 32 bits alike, else the codec loop.
inline vimo::LoopPath SharedFormatPath(std::initializer_list<int32_t> depths) {
    const int32_t first = *depths.begin();
    bool shared = first == 16 || first == 24 || first == 32;
    for (int32_t depth : depths) {
        shared = shared && depth == first;
    }
    return shared ? vimo::LoopPath::Formats : vimo::LoopPath::Codec;
}

// Runs `body(level)` at every vector level the machine has, SSE2 first, with the loops limited
// to that level; the limit is lifted afterwards.
inline void ForEachVectorLevel(const std::function<void(vimo::VectorLevel)>& body) {
    for (int level = 0; level <= int(vimo::BestVectorLevel()); ++level) {
        vimo::LimitVectorLevel(vimo::VectorLevel(level));
        body(vimo::VectorLevel(level));
    }
    vimo::LimitVectorLevel(vimo::BestVectorLevel());
}

// The path of a typed loop that has vector forms: the vector loop above SSE2.
inline vimo::LoopPath TypedPathAt(vimo::VectorLevel level) {
    return level == vimo::VectorLevel::kSse2 ? vimo::LoopPath::Formats : vimo::LoopPath::Vector;
}

// Runs `fast` and `reference` into two fresh results of width × height × depth and compares
// their bytes; `fast` must have taken the loop `path` (a vector loop at the level in use), or the
// comparison proves nothing.
template <typename Fast, typename Reference>
void ExpectSameResult(int32_t width, int32_t height, int32_t depth, vimo::LoopPath path, const Fast& fast,
                      const Reference& reference, const std::string& what) {
    vimo::LockedPicture a;
    vimo::LockedPicture b;
    ASSERT_TRUE(vimo::LockNewResult(a, width, height, depth));
    ASSERT_TRUE(vimo::LockNewResult(b, width, height, depth));
    vimo::TakeLoopPath();
    fast(a);
    EXPECT_EQ(vimo::TakeLoopPath(), path) << what;
    if (path == vimo::LoopPath::Vector) {
        EXPECT_EQ(vimo::LastVectorLevel(), vimo::VectorLevelInUse()) << what;
    }
    reference(b);
    const rt::ObjectRef first = rt::ObjectRef::adopt(a.Detach());
    const rt::ObjectRef second = rt::ObjectRef::adopt(b.Detach());
    EXPECT_EQ(Host().pictureDib(first.get()), Host().pictureDib(second.get())) << what;
}

}  // namespace fxtest
