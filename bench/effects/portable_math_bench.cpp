// The effects' own sine, cosine, tangent, arcsine and arctangent beside the C library's, on the
// inputs the rotations give them: angles of −7..10, tangents of half turns, a corner's y over
// its distance, side ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "effects/frame/portable_math.h"

namespace {

std::vector<double> Inputs(double low, double high) {
    std::mt19937_64 random(18);
    std::uniform_real_distribution<double> input(low, high);
    std::vector<double> values(4096);
    for (double& v : values) {
        v = input(random);
    }
    return values;
}

// Each function called through a pointer, the C library's as much as ours.
void Run(benchmark::State& state, double (*f)(double), double low, double high) {
    const std::vector<double> values = Inputs(low, high);
    for (auto _ : state) {
        for (const double v : values) {
            benchmark::DoNotOptimize(f(v));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}

double LibrarySin(double x) { return std::sin(x); }
double LibraryTan(double x) { return std::tan(x); }
double LibraryAsin(double x) { return std::asin(x); }
double LibraryAtan(double x) { return std::atan(x); }
double OwnSinCos(double x) {
    double s, c;
    vimo::portable::SinCos(x, &s, &c);
    return s + c;
}
double LibrarySinCos(double x) { return std::sin(x) + std::cos(x); }

BENCHMARK_CAPTURE(Run, own_sin, vimo::portable::Sin, -7.0, 10.0);
BENCHMARK_CAPTURE(Run, library_sin, LibrarySin, -7.0, 10.0);
BENCHMARK_CAPTURE(Run, own_sincos, OwnSinCos, -7.0, 10.0);
BENCHMARK_CAPTURE(Run, library_sin_and_cos, LibrarySinCos, -7.0, 10.0);
BENCHMARK_CAPTURE(Run, own_tan, vimo::portable::Tan, -0.4, 0.4);
BENCHMARK_CAPTURE(Run, library_tan, LibraryTan, -0.4, 0.4);
BENCHMARK_CAPTURE(Run, own_asin, vimo::portable::Asin, -1.0, 1.0);
BENCHMARK_CAPTURE(Run, library_asin, LibraryAsin, -1.0, 1.0);
BENCHMARK_CAPTURE(Run, own_atan, vimo::portable::Atan, 0.0, 40.0);
BENCHMARK_CAPTURE(Run, library_atan, LibraryAtan, 0.0, 40.0);

}  // namespace

BENCHMARK_MAIN();
