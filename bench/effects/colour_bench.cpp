// The colour adjustments and region statistics on 4096 x 4096 pictures of 16, 24 and 32 bits, in
// the rectangle form (the whole picture) and the mask form (a random 8-bit mask), with memory
// reuse of the host on and off; peers.sh times the nearest OpenCV operation in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/support/pictures.h"
#include "runtime/runtime.h"

namespace {

using rt::Value;

// Times a table of host methods through a single benchmark function, whose first range picks the
// table row and whose others pick depth, form and reuse. The row supplies the method names and a
// function that builds the arguments from the shared fixture; the benchmark puts the rectangle or
// mask in front and any trailing arguments behind. Rows without a mask method are statistics,
// which hand back their answers through by-reference arguments instead of a picture.
constexpr int32_t kSide = 4096;

struct Fixture {
    bool ready = false;
    std::string error;
    std::map<int, Value> sources;  // by bit count
    Value mask;
    Value rect;    // the whole picture
    Value matrix;  // a sepia-like mix
};

// Built once, at the first benchmark. If a step fails, the reason stays in error and later
// benchmarks skip with the same message.
Fixture& Pictures() {
    static Fixture fixture = [] {
        Fixture f;
        rt::Host& host = rt::Host::get();
        if (!host.load(VIMO_EFFECTS_PLUGIN, &f.error)) return f;
        for (int bits : {16, 24, 32}) f.sources[bits] = Value::objectValue(host.pictureFromDib(bench::RandomDib(kSide, bits, 1000u + bits)));
        f.mask = Value::objectValue(host.pictureFromDib(bench::RandomDib(kSide, 8, 7)));
        f.rect = Value::objectValue(host.newInstance("Vimo_Rectangle"));
        f.matrix = Value::objectValue(host.newInstance("Vimo_ColorMatrix"));
        if (!f.rect.object || !f.matrix.object || !f.mask.object) {
            f.error = "cannot make the pictures, the rectangle or the matrix";
            return f;
        }
        for (const char* side : {"width", "height"}) host.setProperty(f.rect, side, Value::integerValue(kSide));
        const double sepia[9] = {0.393, 0.349, 0.272, 0.769, 0.686, 0.534, 0.189, 0.168, 0.131};
        // The first index runs slowest: k = 5 stores 0.534 at (1, 2). The weights 0.393, 0.769 and
        // 0.189 therefore share second index 0.
        for (int k = 0; k < 9; ++k) {
            std::vector<Value> index = {Value::integerValue(k / 3), Value::integerValue(k % 3)};
            host.assign(f.matrix, "Value", index, Value::realValue(sepia[k]));
        }
        f.ready = true;
        return f;
    }();
    return fixture;
}

// What a benchmark calls: the method and its arguments after the rectangle or mask.
struct Operation {
    const char* rectMethod;
    const char* maskMethod;  // null for the statistics
    // A function and not a ready list, because the table is set up before the fixture exists and
    // the matrix can only be fetched from it at run time.
    std::vector<Value> (*args)(const Fixture&);
    bool negative = false;  // the rectangle form takes `negative as boolean` (False) after them
};

std::vector<Value> CentreFactors(const Fixture&) {
    return {Value::hex(0x808080), Value::realValue(1.5), Value::realValue(0.75), Value::realValue(2.0)};
}
std::vector<Value> HsvArgs(const Fixture&) {
    return {Value::realValue(30.0), Value::realValue(1.2), Value::realValue(0.9)};
}
std::vector<Value> MatrixArgs(const Fixture& f) { return {f.matrix}; }
std::vector<Value> NoArgs(const Fixture&) { return {}; }
std::vector<Value> CentreOnly(const Fixture&) { return {Value::hex(0x808080)}; }

// A row's position is the op number in the benchmark names, so a row inserted in the middle
// renumbers those after it. The argument order must match what the method takes after its
// rectangle or mask.
const Operation kOperations[] = {
    {"Vimo_AdjustContrast", "Vimo_AdjustContrastWithMask", CentreFactors},
    {"Vimo_AdjustGamma", "Vimo_AdjustGammaWithMask", CentreFactors},
    {"Vimo_AdjustHSV", "Vimo_AdjustHSVWithMask", HsvArgs, true},
    {"Vimo_AdjustRGB", "Vimo_AdjustRGBWithMask", MatrixArgs},
    {"Vimo_AverageRGB", "Vimo_AverageRGBWithMask", CentreFactors},
    {"Vimo_GetAverageRGB", nullptr, NoArgs},
    {"Vimo_GetAverageContrast", nullptr, CentreOnly},
    {"Vimo_GetAverageHSV", nullptr, NoArgs},
};

// One operation of kOperations (range 0) at a depth (1), rectangle or mask form (2), reuse (3).
void BM_Colour(benchmark::State& state) {
    Fixture& f = Pictures();
    if (!f.ready) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const Operation& op = kOperations[state.range(0)];
    const bool masked = state.range(2) != 0;
    // Arguments below registers no such pair; this guard keeps a null method name from reaching
    // the host if the ranges ever come from elsewhere.
    if (masked && op.maskMethod == nullptr) {
        state.SkipWithError("no mask form");
        return;
    }
    const bool reuse = state.range(3) != 0;
    bench::SetMemoryReuse(reuse);
    rt::Host& host = rt::Host::get();
    const bool statistic = op.maskMethod == nullptr;
    const char* method = masked ? op.maskMethod : op.rectMethod;
    std::vector<Value> base = {masked ? f.mask : f.rect};
    for (Value& v : op.args(f)) base.push_back(std::move(v));
    // The boolean has to follow the row's own arguments, and the mask form goes without it.
    if (op.negative && !masked) base.push_back(Value::boolean(false));
    if (statistic) {
        for (int i = 0; i < 3; ++i) {
            // Three slots for the answers, passed by reference. Their type has to fit the method:
            // real numbers for the HSV average, integers for the other statistics.
            Value slot = std::string(method) == "Vimo_GetAverageHSV" ? Value::realValue(0) : Value::integerValue(0);
            slot.byRef = true;
            base.push_back(slot);
        }
    }
    const Value source = f.sources[static_cast<int>(state.range(1))];
    for (auto _ : state) {
        // A fresh copy for each call, so whatever a call writes into the slots does not become the
        // next call's input. The copying is part of the measured time.
        std::vector<Value> args = base;
        rt::CallResult result = host.call(source, method, args);
        // A statistic is judged by ok alone, since its answers are in the slots; the other
        // operations must also return an object.
        if (!result.ok || (!statistic && !result.value.object)) {
            state.SkipWithError(result.ok ? "the operation returned nil" : result.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.value.object.get());
    }
    state.SetLabel(method);
    // The counter holds the megapixels of one iteration, 16.78, and the library multiplies by the
    // iterations and divides by the time: 10 ms per call shows as about 1678 MP/s.
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kSide) * kSide / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    bench::SetMemoryReuse(true);
}

// The values go in the order of the names, which is the order BM_Colour reads them. Five rows with
// both forms give 60 runs and three statistics give 18, 78 in all.
void Arguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"op", "bits", "mask", "reuse"});
    for (int op = 0; op < static_cast<int>(std::size(kOperations)); ++op) {
        for (int bits : {16, 24, 32}) {
            for (int mask : {0, 1}) {
                if (mask && kOperations[op].maskMethod == nullptr) continue;
                for (int reuse : {1, 0}) b->Args({op, bits, mask, reuse});
            }
        }
    }
}
BENCHMARK(BM_Colour)->Apply(Arguments)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
