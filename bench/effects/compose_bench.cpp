// The compose operations on 4096 x 4096 pictures of 16, 24 and 32 bits, memory reuse on and off,
// beside a memcmp of two equal bitmaps of each depth (the bound for Vimo_Compare of identical
// pictures).
// compose_peers.sh times the nearest OpenCV operations in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/support/pictures.h"
#include "platform/extensions.h"
#include "runtime/runtime.h"

namespace {

// Times host methods that combine, compare or reduce pictures, with one shared runner doing the
// work for each of them. A macro turns a method name and an argument list into a registered
// benchmark; the runner fetches the fixture, sets memory reuse, builds the arguments once and then
// only repeats the call. The memcmp benchmark leaves the host out of its loop and reads bitmaps
// that the fixture copied out of the pictures beforehand.
constexpr int32_t kSide = 4096;

struct Fixture {
    bool ready = false;
    std::string error;
    // A source and its copy are two separate pictures made from the same bitmap, so they are equal
    // in content but not the same object. The overlay of that depth comes from a bitmap made with
    // another seed.
    std::map<int, rt::ObjectRef> sources, overlays, copies;  // by bit count
    rt::ObjectRef mask;
    rt::ObjectRef whole;                    // a rectangle of the whole picture
    rt::ObjectRef trim;                     // (-128, 256, kSide, kSide): a crop padded with the frame colour
    std::map<int, std::vector<uint8_t>> bitmapsA, bitmapsB;  // two equal DIBs of each depth for memcmp
};

// Returns the null reference unchanged if the host makes no rectangle; the fixture tests for that,
// so no property is set on a null object.
rt::ObjectRef Rectangle(int32_t left, int32_t top) {
    rt::Host& host = rt::Host::get();
    rt::ObjectRef rect = host.newInstance("Vimo_Rectangle");
    if (!rect) return rect;
    const rt::Value object = rt::Value::objectValue(rect);
    host.setProperty(object, "left", rt::Value::integerValue(left));
    host.setProperty(object, "top", rt::Value::integerValue(top));
    host.setProperty(object, "width", rt::Value::integerValue(kSide));
    host.setProperty(object, "height", rt::Value::integerValue(kSide));
    return rect;
}

Fixture& Pictures() {
    static Fixture fixture = [] {
        Fixture f;
        rt::Host& host = rt::Host::get();
        if (!host.load(VIMO_EFFECTS_PLUGIN, &f.error)) return f;
        // Gathers the checks of the nine pictures made in the loop, so that one flag stands for
        // all three depths.
        bool ok = true;
        for (int bits : {16, 24, 32}) {
            const std::vector<uint8_t> dib = bench::RandomDib(kSide, bits, 1000u + uint32_t(bits));
            f.sources[bits] = host.pictureFromDib(dib);
            f.copies[bits] = host.pictureFromDib(dib);
            f.overlays[bits] = host.pictureFromDib(bench::RandomDib(kSide, bits, 2000u + uint32_t(bits)));
            ok = ok && f.sources[bits] && f.copies[bits] && f.overlays[bits];
        }
        f.mask = host.pictureFromDib(bench::RandomDib(kSide, 8, 7));
        f.whole = Rectangle(0, 0);
        // Covers columns -128 to 3967 and rows 256 to 4351, so 128 columns on the left and 256
        // rows past the last one lie outside the picture.
        f.trim = Rectangle(-128, 256);
        for (int bits : {16, 24, 32}) {
            f.bitmapsA[bits] = host.pictureDib(f.sources[bits].get());
            f.bitmapsB[bits] = host.pictureDib(f.copies[bits].get());
        }
        if (!ok || !f.mask || !f.whole || !f.trim) {
            f.error = "cannot make the pictures or the rectangles";
            return f;
        }
        f.ready = true;
        return f;
    }();
    return fixture;
}

rt::Value Obj(const rt::ObjectRef& object) { return rt::Value::objectValue(object); }
rt::Value Int(int64_t v) { return rt::Value::integerValue(v); }

// The arguments of one operation on pictures of `bits`.
using Arguments = std::vector<rt::Value> (*)(Fixture& f, int bits);

// Times receiver.method(arguments) with memory reuse switched as asked; range(0) bits, range(1) reuse.
void RunOperation(benchmark::State& state, const char* method, Arguments arguments, bool itself = false) {
    Fixture& f = Pictures();
    if (!f.ready) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const int bits = int(state.range(0));
    bench::SetMemoryReuse(state.range(1) != 0);
    rt::Host& host = rt::Host::get();
    const rt::Value source = Obj(f.sources[bits]);
    // With itself set, the receiver is also the only argument and the arguments pointer is not
    // called, so it may be null. The list is built before the loop and stays out of the timing.
    std::vector<rt::Value> args = itself ? std::vector<rt::Value>{source} : arguments(f, bits);
    for (auto _ : state) {
        rt::CallResult result = host.call(source, method, args);
        // Only nil counts as a failed operation. A missing object does not, so methods whose
        // result is some other kind of value can be timed here too.
        if (!result.ok || (result.value.kind == rt::Value::Kind::Nil)) {
            state.SkipWithError(result.ok ? "the operation failed" : result.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.value.object.get());
    }
    state.counters["MP/s"] =
        benchmark::Counter(double(kSide) * kSide / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    // Also reached after a break, so reuse is on again for the next benchmark whatever happened in
    // this one.
    PlatformSetMemoryReuse(TRUE);
}

// The argument list is variadic because the preprocessor splits a braced list at its commas;
// __VA_ARGS__ puts it together again as the vector to return. The lists may use f and bits, the
// lambda's parameter names, and the two casts to void quiet the warning where a list uses neither.
#define COMPOSE_BENCH(name, method, ...)                                                 \
    void BM_##name(benchmark::State& state) {                                            \
        RunOperation(state, method, [](Fixture& f, int bits) -> std::vector<rt::Value> { \
            (void)f;                                                                     \
            (void)bits;                                                                  \
            return __VA_ARGS__;                                                          \
        });                                                                              \
    }                                                                                    \
    BENCHMARK(BM_##name)                                                                 \
        ->ArgsProduct({{16, 24, 32}, {0, 1}})                                            \
        ->ArgNames({"bits", "reuse"})                                                    \
        ->Unit(benchmark::kMillisecond)

// The overlay goes on at offset 0, 0, so the two pictures, equal in size, cover each other
// completely.
COMPOSE_BENCH(Composite, "Vimo_Composite", {Obj(f.overlays[bits]), rt::Value::realValue(0.3), Int(0), Int(0)});
COMPOSE_BENCH(CompositeWithMask, "Vimo_CompositeWithMask", {Obj(f.overlays[bits]), Obj(f.mask), Int(0), Int(0)});
COMPOSE_BENCH(Threshold, "Vimo_Threshold",
              {Obj(f.whole), rt::Value::boolean(false), rt::Value::boolean(true), rt::Value::hex(0x808080),
               rt::Value::hex(0xFF0000)});
// The same settings as the rectangle form above, with only the first argument changed, so the two
// times can be set side by side.
COMPOSE_BENCH(ThresholdWithMask, "Vimo_ThresholdWithMask",
              {Obj(f.mask), rt::Value::boolean(false), rt::Value::boolean(true), rt::Value::hex(0x808080),
               rt::Value::hex(0xFF0000)});
// Compares with the equal copy, where there is no differing pixel at which a comparison could stop
// early.
COMPOSE_BENCH(Compare, "Vimo_Compare", {Obj(f.copies[bits])});
COMPOSE_BENCH(Difference, "Vimo_Difference", {Obj(f.overlays[bits])});
COMPOSE_BENCH(Transition, "Vimo_Transition", {Obj(f.overlays[bits]), Obj(f.copies[bits]), rt::Value::realValue(0.3)});
COMPOSE_BENCH(Pixelate, "Vimo_Pixelate", {Obj(f.whole), Int(4)});
COMPOSE_BENCH(Downsample, "Vimo_Downsample", {Int(4)});
COMPOSE_BENCH(CrawlingAnts, "Vimo_CrawlingAnts",
              {Obj(f.whole), rt::Value::hex(0xFF0000), rt::Value::hex(0x0000FF), Int(4), Int(1)});
COMPOSE_BENCH(Trim, "Vimo_Trim", {Obj(f.trim), rt::Value::hex(0xFF0000)});

// Vimo_Compare of a picture with itself: no lock, no pixel read.
void BM_CompareItself(benchmark::State& state) { RunOperation(state, "Vimo_Compare", nullptr, true); }
// One depth and one reuse setting, in microseconds. The MP/s counter still credits the full 4096 x
// 4096 pixels, so the time is the figure to read here.
BENCHMARK(BM_CompareItself)->Args({24, 1})->ArgNames({"bits", "reuse"})->Unit(benchmark::kMicrosecond);

// memcmp of two equal bitmaps of range(0) bits.
void BM_Memcmp(benchmark::State& state) {
    Fixture& f = Pictures();
    if (!f.ready) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    // References, so the large bitmaps are not copied. The compare takes its length from the first
    // and needs the second to be at least as long, which holds because both come from pictures of
    // the same size and depth.
    const std::vector<uint8_t>& a = f.bitmapsA[int(state.range(0))];
    const std::vector<uint8_t>& b = f.bitmapsB[int(state.range(0))];
    for (auto _ : state) {
        // Using the result keeps the compiler from dropping the call. Equal bitmaps make memcmp go
        // through to the last byte.
        benchmark::DoNotOptimize(std::memcmp(a.data(), b.data(), a.size()));
    }
    state.counters["MP/s"] =
        benchmark::Counter(double(kSide) * kSide / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
// The single reuse value is there for the name only: BM_Memcmp does not read it, and memory reuse
// is left as it stands.
BENCHMARK(BM_Memcmp)->ArgsProduct({{16, 24, 32}, {1}})->ArgNames({"bits", "reuse"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
