// Helpers for every suite: short ways to write call arguments, and the counts of what a test
// must give back (the leak check compares them before and after each test).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/runtime.h"

namespace rt::test {

inline Value Nil() { return Value::nil(); }
inline Value Int(int64_t v) { return Value::integerValue(v); }
inline Value Hex(uint32_t v) { return Value::hex(v); }
inline Value Dbl(double v) { return Value::realValue(v); }
inline Value Bool(bool v) { return Value::boolean(v); }
inline Value Str(std::string v) { return Value::string(std::move(v)); }
inline Value Obj(ObjectRef v) { return Value::objectValue(std::move(v)); }
inline Value Ref() { return Value::byRefSlot(); }

// Everything a call must give back before it returns (and a test before it ends).
struct LiveCounts {
    size_t objects = 0;
    size_t strings = 0;
    size_t pictureLocks = 0;
    size_t globalHandles = 0;
    size_t gdiObjects = 0;
    size_t dcs = 0;
    size_t windows = 0;
    size_t themes = 0;
    size_t controls = 0;
    size_t eventClosures = 0;

    static LiveCounts now();
    // What grew since `before`, as "objects 3 -> 4, ..."; empty when nothing did.
    std::string growthSince(const LiveCounts& before) const;
};

}  // namespace rt::test
