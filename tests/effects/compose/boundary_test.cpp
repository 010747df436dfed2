// Every compose operation with each boundary value (0, ±1, INT_MIN, INT_MAX; for doubles also
// NaN, ±∞ and ±1e300) in each numeric argument and rectangle field: a picture with code 0 or nil
// with a code, no lock left behind. The sanitizer build proves no conversion or sum overflows.
#include <gtest/gtest.h>

#include <functional>

#include "tests/effects/compose/compose_tests.h"

namespace {

using namespace composetest;

constexpr int32_t kInts[] = {0, 1, -1, INT_MIN, INT_MAX};
constexpr double kDoubles[] = {0.0, 1.0, -1.0, 0.5, kNaN, kInf, -kInf, 1e300, -1e300, 2147483648.0};

// One call with its arguments built from `slot`'s value; the others nominal.
struct Operation {
    const char* method;
    int slots;
    std::function<std::vector<Value>(int slot, int64_t integer, double real)> arguments;
};

void ExpectClean(const rt::ObjectRef& source, const Operation& op, std::vector<Value> args, const std::string& what) {
    const rt::CallResult result = fxtest::Call(source, op.method, std::move(args));
    const int64_t code = fxtest::LastError();
    EXPECT_EQ(bool(result.value.object), code == 0) << what << ": code " << code;
    EXPECT_EQ(fxtest::Host().outstandingPictureLocks(), 0u) << what;
}

TEST(ComposeBoundaries, EveryOperationEveryArgument) {
    const rt::ObjectRef source = fxtest::PictureOf(24, 3, {1, 2, 3, 4, 5, 6});
    const rt::ObjectRef mask = fxtest::PictureOf(8, 3, {0, 1, 2, 3, 4, 5}, {0, 0x80, 0xFF, 0x7F, 0x81, 0xFFFFFF});
    // A rectangle whose field `slot` (0..3) is v, the others covering the picture.
    auto rect = [](int slot, int64_t v) {
        int32_t f[4] = {0, 0, 3, 2};
        f[slot] = int32_t(v);
        return RectValue(f[0], f[1], f[2], f[3]);
    };
    auto pick = [](int slot, int which, int64_t v, int64_t nominal) { return Int(slot == which ? v : nominal); };
    const Operation ops[] = {
        {"Vimo_Composite", 3,
         [&](int slot, int64_t v, double d) {
             return std::vector<Value>{Obj(source), Real(slot == 0 ? d : 0.5), pick(slot, 1, v, 1),
                                       pick(slot, 2, v, 0)};
         }},
        {"Vimo_CompositeWithMask", 2,
         [&](int slot, int64_t v, double) {
             return std::vector<Value>{Obj(source), Obj(mask), pick(slot, 0, v, 1), pick(slot, 1, v, 0)};
         }},
        {"Vimo_Threshold", 4,
         [&](int slot, int64_t v, double) {
             return std::vector<Value>{rect(slot, v), Value::boolean(true), Value::boolean(false), Colour(0x808080),
                                       Colour(0xFF)};
         }},
        {"Vimo_Transition", 1,
         [&](int, int64_t, double d) {
             return std::vector<Value>{Obj(source), Obj(source), Real(d)};
         }},
        {"Vimo_Pixelate", 5,
         [&](int slot, int64_t v, double) {
             return std::vector<Value>{slot < 4 ? rect(slot, v) : Value::nil(), pick(slot, 4, v, 2)};
         }},
        {"Vimo_Downsample", 1, [&](int, int64_t v, double) { return std::vector<Value>{Int(v)}; }},
        {"Vimo_CrawlingAnts", 6,
         [&](int slot, int64_t v, double) {
             return std::vector<Value>{slot < 4 ? rect(slot, v) : Value::nil(), Colour(0xFF0000), Colour(0xFF),
                                       pick(slot, 4, v, 2), pick(slot, 5, v, 1)};
         }},
        {"Vimo_Trim", 4,
         [&](int slot, int64_t v, double) {
             return std::vector<Value>{rect(slot, v), Colour(0xFF)};
         }},
    };
    for (const Operation& op : ops) {
        for (int slot = 0; slot < op.slots; ++slot) {
            for (const int32_t v : kInts) {
                ExpectClean(source, op, op.arguments(slot, v, 0.5),
                            std::string(op.method) + " slot " + std::to_string(slot) + " = " + std::to_string(v));
            }
        }
        for (const double d : kDoubles) {
            ExpectClean(source, op, op.arguments(0, 1, d), std::string(op.method) + " with " + std::to_string(d));
        }
    }
    // Pixelate and crawling ants where both the rectangle and the size are extreme.
    for (const int32_t v : kInts) {
        for (const int32_t n : kInts) {
            ExpectClean(source, ops[4], {RectValue(v, v, v, v), Int(n)}, "pixelate " + std::to_string(n));
            ExpectClean(source, ops[6], {RectValue(v, v, v, v), Colour(0), Colour(0), Int(n), Int(v)},
                        "ants " + std::to_string(n));
        }
    }
}

}  // namespace
