// What making a new white picture costs the runtime: a handle, its block (kept from a released
// picture, or fresh from the system) and the fill, at 4096 pixels square and one narrower width
// whose rows carry padding, at 16, 24 and 32 bits; and the four pictures a stretch of 4096 x 4096
// to 8192 x 8192 asks for, at 24 and 32 bits.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/pictures.h"
#include "runtime/runtime.h"

namespace {

// range(0) width, range(1) bits, range(2) reuse; each picture is released before the next.
void BM_NewPicture(benchmark::State& state) {
    rt::Host& host = rt::Host::get();
    const int32_t width = int32_t(state.range(0));
    const int32_t bits = int32_t(state.range(1));
    bench::SetMemoryReuse(state.range(2) != 0);
    for (auto _ : state) {
        rt::ObjectRef picture = host.newPicture(width, 4096, bits);
        if (!picture) {
            state.SkipWithError("no picture");
            break;
        }
        benchmark::DoNotOptimize(picture.get());
    }
    bench::CountMegapixels(state, double(width) * 4096);
    state.counters["GB/s"] = benchmark::Counter(double((width * bits / 8 + 3) / 4 * 4) * 4096 / 1e9,
                                                benchmark::Counter::kIsIterationInvariantRate);
    bench::SetMemoryReuse(true);
}
BENCHMARK(BM_NewPicture)
    ->ArgsProduct({{4096, 4093}, {16, 24, 32}, {0, 1}})
    ->ArgNames({"width", "bits", "reuse"})
    ->Unit(benchmark::kMillisecond);

// range(0) bits, range(1) reuse: 8192 x 4096, 4096 x 8192 and twice 8192 x 8192, each released
// once the next is made, the result last, as one stretch's intermediates and result are.
void BM_StretchPictures(benchmark::State& state) {
    rt::Host& host = rt::Host::get();
    const int32_t bits = int32_t(state.range(0));
    bench::SetMemoryReuse(state.range(1) != 0);
    const int32_t sizes[][2] = {{8192, 4096}, {4096, 8192}, {8192, 8192}, {8192, 8192}};
    double bytes = 0;
    for (const auto& size : sizes) bytes += double(size[0]) * size[1] * (bits / 8);
    for (auto _ : state) {
        rt::ObjectRef previous;
        for (const auto& size : sizes) {
            rt::ObjectRef next = host.newPicture(size[0], size[1], bits);
            if (!next) {
                state.SkipWithError("no picture");
                break;
            }
            previous = next;  // the stage before is released
        }
        benchmark::DoNotOptimize(previous.get());
    }
    state.counters["GB/s"] = benchmark::Counter(bytes / 1e9, benchmark::Counter::kIsIterationInvariantRate);
    bench::SetMemoryReuse(true);
}
BENCHMARK(BM_StretchPictures)
    ->ArgsProduct({{24, 32}, {0, 1}})
    ->ArgNames({"bits", "reuse"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
