// What one BASIC-style call through the runtime costs, the plug-in's work kept trivial: overload
// resolution, argument building and the native call of a rectangle method, a property, and a
// picture method on a 1 x 1 picture with a rectangle, four integers and a result picture.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace {

rt::Host& LoadedHost(benchmark::State& state) {
    rt::Host& host = rt::Host::get();
    std::string error;
    if (!host.load(VIMO_EFFECTS_PLUGIN, &error)) state.SkipWithError(error.c_str());
    return host;
}

void BM_RectangleMethod(benchmark::State& state) {
    rt::Host& host = LoadedHost(state);
    const rt::Value rect = rt::Value::objectValue(host.newInstance("Vimo_Rectangle"));
    std::vector<rt::Value> args = {rt::Value::integerValue(3), rt::Value::integerValue(-2)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(host.call(rect, "OffsetBy", args).ok);
    }
}
BENCHMARK(BM_RectangleMethod);

void BM_Property(benchmark::State& state) {
    rt::Host& host = LoadedHost(state);
    const rt::Value rect = rt::Value::objectValue(host.newInstance("Vimo_Rectangle"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(host.getProperty(rect, "right").value.integer);
    }
}
BENCHMARK(BM_Property);

void BM_PictureMethod(benchmark::State& state) {
    rt::Host& host = LoadedHost(state);
    const rt::Value picture = rt::Value::objectValue(host.newPicture(1, 1, 24));
    const rt::Value rect = rt::Value::objectValue(host.newInstance("Vimo_Rectangle"));
    std::vector<rt::Value> args = {rect, rt::Value::integerValue(20), rt::Value::integerValue(0),
                                   rt::Value::integerValue(-20)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(host.call(picture, "Vimo_AdjustRGB", args).value.kind);
    }
}
BENCHMARK(BM_PictureMethod);

}  // namespace

BENCHMARK_MAIN();
