// The geometry operations on 4096 x 4096 pictures of 24 and 32 bits (2000 x 2000 for the direct
// rotation): flips and quarter turns, stretch to 3000 x 2000 and 8192 x 8192, shear 0.3, rotation
// by 30 degrees both ways, each with memory reuse on and off. MP/s counts the source's pixels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/support/pictures.h"
#include "runtime/runtime.h"

namespace {

// Times host methods that change a picture's shape. Each benchmark turns its ranges into a
// receiver and an argument list and leaves the timing to a shared runner. Memory reuse is set at
// the start of a benchmark and turned back on by the runner, so the two calls belong together. The
// fixture, built once at first use, keeps pictures with and without a mask, because several
// methods are timed on both.
constexpr int32_t kSide = 4096;
constexpr int32_t kDirectSide = 2000;

struct Fixture {
    bool ready = false;
    std::string error;
    std::map<int, rt::ObjectRef> large;   // 4096 x 4096 by bit count
    std::map<int, rt::ObjectRef> small;   // 2000 x 2000
    std::map<int, rt::ObjectRef> masked;  // 4096 x 4096 with an 8-bit grey mask
};

Fixture& Pictures() {
    static Fixture fixture = [] {
        Fixture f;
        rt::Host& host = rt::Host::get();
        if (!host.load(VIMO_EFFECTS_PLUGIN, &f.error)) return f;
        for (int bits : {24, 32}) {
            f.large[bits] = host.pictureFromDib(bench::RandomDib(kSide, bits, 100u + bits));
            f.small[bits] = host.pictureFromDib(bench::RandomDib(kDirectSide, bits, 200u + bits));
            f.masked[bits] = host.pictureFromDib(bench::RandomDib(kSide, bits, 300u + bits));
            // Stops at the first depth that fails, before any mask is made for it; ready stays
            // false and the benchmarks skip with this message.
            if (!f.large[bits] || !f.small[bits] || !f.masked[bits]) {
                f.error = "cannot make the pictures";
                return f;
            }
            rt::ObjectRef mask = host.newGreyPicture(kSide, kSide);
            // Seeded anew for each depth, so the 24-bit and the 32-bit picture get the same mask.
            std::mt19937 random(7);
            // Sets one pixel in 35, on every 7th row and 5th column: 586 x 820, or 480520 of the
            // 16.8 million. The others keep the value the new grey picture came with. A call per
            // pixel is slow, but it happens before any timing.
            for (int32_t y = 0; y < kSide; y += 7) {
                for (int32_t x = 0; x < kSide; x += 5) host.setPixel(mask.get(), x, y, random() & 255);
            }
            host.setMask(f.masked[bits].get(), mask);
        }
        f.ready = true;
        return f;
    }();
    return fixture;
}

// Runs receiver.method(args) once per iteration.
void Run(benchmark::State& state, const rt::ObjectRef& receiver, const char* method, const std::vector<rt::Value>& args,
         int64_t sourcePixels) {
    rt::Host& host = rt::Host::get();
    const rt::Value self = rt::Value::objectValue(receiver);
    for (auto _ : state) {
        // The host gets a fresh copy each time, so nothing a call does to its list carries over to
        // the next iteration. The copy is small but is timed with the call.
        std::vector<rt::Value> call = args;
        rt::CallResult result = host.call(self, method, call);
        if (!result.ok || !result.value.object) {
            state.SkipWithError(result.ok ? "the operation returned nil" : result.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.value.object.get());
    }
    // Results of different sizes share one scale this way: a stretch to 8192 x 8192 writes 67.1
    // million pixels and still counts as 16.8.
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(sourcePixels) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    bench::SetMemoryReuse(true);
}

// The pictures with memory reuse switched as asked; null (the benchmark skipped) if they are missing.
Fixture* Start(benchmark::State& state, bool reuse) {
    Fixture& f = Pictures();
    if (!f.ready) {
        state.SkipWithError(f.error.c_str());
        return nullptr;
    }
    // Set only once the pictures are known to be there. A skipped benchmark never reaches Run, so
    // it must not leave the switch changed.
    bench::SetMemoryReuse(reuse);
    return &f;
}

rt::Value Int(int64_t v) { return rt::Value::integerValue(v); }
rt::Value Dbl(double v) { return rt::Value::realValue(v); }
rt::Value Bool(bool v) { return rt::Value::boolean(v); }
rt::Value Colour(uint32_t v) { return rt::Value::hex(v); }

constexpr int64_t kLarge = int64_t(kSide) * kSide;

// mode 0: flip_v (top and bottom swapped), 1: flip_h (mirror), 2: a quarter turn clockwise.
void BM_FlipRotate(benchmark::State& state) {
    Fixture* f = Start(state, state.range(2) != 0);
    if (!f) return;
    const int64_t mode = state.range(1);
    // The three arguments are mirror, top-bottom swap and quarter turns. Mode 0 passes (false,
    // true, 0), mode 1 (true, false, 0) and mode 2 (false, false, 1), so one effect is asked for
    // at a time.
    Run(state, f->large[int(state.range(0))], "Vimo_FlipRotate",
        {Bool(mode == 1), Bool(mode == 0), Int(mode == 2 ? 1 : 0)}, kLarge);
}
BENCHMARK(BM_FlipRotate)
    ->ArgsProduct({{24, 32}, {0, 1, 2}, {0, 1}})
    ->ArgNames({"bits", "mode", "reuse"})
    ->Unit(benchmark::kMillisecond);

// target 0: 3000 x 2000; 1: 8192 x 8192.
void BM_Stretch(benchmark::State& state) {
    Fixture* f = Start(state, state.range(3) != 0);
    if (!f) return;
    const bool big = state.range(1) != 0;
    // A reference to one of the two maps, so no map is copied. It is const, which is why the
    // picture is taken with at() and not with [].
    const auto& pictures = state.range(2) != 0 ? f->masked : f->large;
    Run(state, pictures.at(int(state.range(0))), "Vimo_Stretch", {Int(big ? 8192 : 3000), Int(big ? 8192 : 2000)},
        kLarge);
}
BENCHMARK(BM_Stretch)
    ->ArgsProduct({{24, 32}, {0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"bits", "target", "mask", "reuse"})
    ->Unit(benchmark::kMillisecond);

// Shear 0.3 into ceil(W + 0.3 H) x H, frame variant; direction 0 horizontal, 1 vertical.
void BM_Shear(benchmark::State& state) {
    Fixture* f = Start(state, state.range(3) != 0);
    if (!f) return;
    // 4096 + 0.3 x 4096 is 5324.8, rounded up to 5325 so that the last, partly covered column or
    // row has room.
    const int64_t grown = int64_t(std::ceil(kSide + 0.3 * kSide));
    const bool vertical = state.range(1) != 0;
    const bool masked = state.range(2) != 0;
    // Only the side along the shear grows: 5325 x 4096 for the horizontal one, 4096 x 5325 for the
    // vertical one.
    std::vector<rt::Value> args = {Int(vertical ? kSide : grown), Int(vertical ? grown : kSide), Dbl(0.3)};
    // The frame colour goes only with the unmasked picture. The masked one is called with three
    // arguments, so the mask run times another variant of the method, not just another picture.
    if (!masked) args.push_back(Colour(0x808080));
    Run(state, (masked ? f->masked : f->large).at(int(state.range(0))),
        vertical ? "Vimo_ShearVertical" : "Vimo_ShearHorizontal", args, kLarge);
}
BENCHMARK(BM_Shear)
    ->ArgsProduct({{24, 32}, {0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"bits", "vertical", "mask", "reuse"})
    ->Unit(benchmark::kMillisecond);

void BM_FreeRotateByShear(benchmark::State& state) {
    Fixture* f = Start(state, state.range(2) != 0);
    if (!f) return;
    const bool masked = state.range(1) != 0;
    // The angle is in degrees. As with the shear, the grey frame colour is added only when the
    // picture has no mask.
    std::vector<rt::Value> args = {Dbl(30)};
    if (!masked) args.push_back(Colour(0x808080));
    Run(state, (masked ? f->masked : f->large).at(int(state.range(0))), "Vimo_FreeRotateByShear", args, kLarge);
}
BENCHMARK(BM_FreeRotateByShear)
    ->ArgsProduct({{24, 32}, {0, 1}, {0, 1}})
    ->ArgNames({"bits", "mask", "reuse"})
    ->Unit(benchmark::kMillisecond);

void BM_FreeRotateDirect(benchmark::State& state) {
    Fixture* f = Start(state, state.range(1) != 0);
    if (!f) return;
    // Passes its own pixel count, 4 million, because the picture is the smaller one; with kLarge
    // the rate would come out about four times too high.
    Run(state, f->small[int(state.range(0))], "Vimo_FreeRotateDirect", {Dbl(30), Colour(0x808080)},
        int64_t(kDirectSide) * kDirectSide);
}
BENCHMARK(BM_FreeRotateDirect)
    ->ArgsProduct({{24, 32}, {0, 1}})
    ->ArgNames({"bits", "reuse"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
