// The full passes that the stretch and the rotations are made of, each alone on locked pictures
// of 24 and 32 bits at the vector level the machine has: the row resampling and the quarter turns
// of a stretch of 4096 x 4096 to 3000 x 2000 and to 8192 x 8192 (one turn also at AVX2), the three
// shears of a rotation by 30 degrees, and the direct rotation's drawing from 2000 x 2000; a 24-bit
// turn with and without VBMI. MP/s counts the pass's destination pixels; GB/s the bytes it reads
// and writes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "bench/support/pictures.h"
#include "effects/geometry/flip_rotate.h"
#include "effects/geometry/rotate_by_shear.h"
#include "effects/geometry/rotate_direct.h"
#include "effects/geometry/shear.h"
#include "effects/geometry/stretch.h"
#include "effects/geometry/turn_vector.h"
#include "effects/pictures/operation_frame.h"
#include "effects/pictures/vector_level.h"
#include "host/plugin_abi.h"
#include "runtime/runtime.h"

// The entry of the static core, compiled into this benchmark.
extern "C" void REALPluginMain(REALResolver resolver);

namespace {

rt::Host& StartedHost() {
    rt::Host& host = rt::Host::get();
    static const bool started = [&host] {
        REALPluginMain(host.resolver());
        return true;
    }();
    (void)started;
    return host;
}

// A random picture of width x height and `bits`, made once and kept locked for the whole run.
const vimo::LockedPicture& Source(int32_t width, int32_t height, int32_t bits) {
    static std::map<std::tuple<int32_t, int32_t, int32_t>, std::pair<rt::ObjectRef, vimo::LockedPicture>> kept;
    auto& entry = kept[{width, height, bits}];
    if (!entry.second.locked()) {
        rt::Host& host = StartedHost();
        entry.first = host.newPicture(width, height, bits);
        entry.second.Lock(entry.first.get());
        std::mt19937 rng(uint32_t(width + bits));
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = entry.second.RowAddress(y);
            for (ptrdiff_t i = 0; i < entry.second.stride(); ++i) row[i] = uint8_t(rng());
        }
    }
    return entry.second;
}

// Times `pass` from `source` into a destination of width x height made once; `bytes` is what the
// pass moves for the GB/s counter.
void TimePass(benchmark::State& state, const vimo::LockedPicture& source, int32_t width, int32_t height,
              const std::function<void(const vimo::LockedPicture&, const vimo::LockedPicture&)>& pass) {
    vimo::LockedPicture destination;
    if (!vimo::LockNewResult(destination, width, height, source.bitCount())) {
        state.SkipWithError("cannot make the destination");
        return;
    }
    for (auto _ : state) {
        pass(source, destination);
        benchmark::ClobberMemory();
    }
    const double pixels = double(width) * double(height);
    bench::CountMegapixels(state, pixels);
    const double bytes = double(source.stride()) * source.height() + double(destination.stride()) * height;
    state.counters["GB/s"] = benchmark::Counter(bytes / 1e9, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(vimo::VectorLevelName(vimo::VectorLevelInUse()));
    const rt::ObjectRef made = rt::ObjectRef::adopt(destination.Detach());
}

constexpr int32_t kSide = 4096;

// Runs `time` with the loops limited to `level`, or skips where the processor lacks it.
void AtLevel(benchmark::State& state, vimo::VectorLevel level, const std::function<void()>& time) {
    if (level > vimo::BestVectorLevel()) {
        state.SkipWithError("the processor lacks the level");
        return;
    }
    vimo::LimitVectorLevel(level);
    time();
    vimo::LimitVectorLevel(vimo::BestVectorLevel());
}

// The four passes of a stretch of 4096 x 4096 to target 0 (3000 x 2000) or 1 (8192 x 8192):
// pass 0 rows (4096 -> W across 4096 rows), 1 the turn back, 2 rows again (4096 -> H across W
// rows), 3 the turn forward.
void BM_StretchPass(benchmark::State& state) {
    const int32_t bits = int32_t(state.range(0));
    const bool big = state.range(1) != 0;
    const int32_t w = big ? 8192 : 3000, h = big ? 8192 : 2000;
    switch (state.range(2)) {
        case 0: TimePass(state, Source(kSide, kSide, bits), w, kSide, vimo::ResampleRows); break;
        case 1:
            TimePass(state, Source(w, kSide, bits), kSide, w, [](const auto& s, const auto& d) {
                vimo::CopyOriented(s, d, vimo::Orientation::RotateCounterClockwise);
            });
            break;
        case 2: TimePass(state, Source(kSide, w, bits), h, w, vimo::ResampleRows); break;
        default:
            TimePass(state, Source(h, w, bits), w, h, [](const auto& s, const auto& d) {
                vimo::CopyOriented(s, d, vimo::Orientation::RotateClockwise);
            });
            break;
    }
}
BENCHMARK(BM_StretchPass)
    ->ArgsProduct({{24, 32}, {0, 1}, {0, 1, 2, 3}})
    ->ArgNames({"bits", "target", "pass"})
    ->Unit(benchmark::kMillisecond);

// The stretch's turn back from 8192 x 4096 (pass 1 of target 1) with the loops of one vector level
// (2 AVX2, 3 AVX-512), for machines that stop below the best.
void BM_TurnAtLevel(benchmark::State& state) {
    const int32_t bits = int32_t(state.range(0));
    AtLevel(state, vimo::VectorLevel(state.range(1)), [&] {
        TimePass(state, Source(8192, kSide, bits), kSide, 8192, [](const auto& s, const auto& d) {
            vimo::CopyOriented(s, d, vimo::Orientation::RotateCounterClockwise);
        });
    });
}
BENCHMARK(BM_TurnAtLevel)
    ->ArgsProduct({{24, 32}, {int64_t(vimo::VectorLevel::kAvx2), int64_t(vimo::VectorLevel::kAvx512)}})
    ->ArgNames({"bits", "level"})
    ->Unit(benchmark::kMillisecond);

// A 24-bit quarter turn clockwise of side x side at AVX-512 with its blocks widened and packed by
// VBMI's byte permutes (permutes:1) or by the lane shuffles (0): 8192 as the stretch's last pass,
// 384 for pictures that stay in L2 (the blocks' work alone).
void BM_Turn24BytePermutes(benchmark::State& state) {
    const int32_t side = int32_t(state.range(0));
    if (!__builtin_cpu_supports("avx512vbmi")) {
        state.SkipWithError("the processor lacks VBMI");
        return;
    }
    AtLevel(state, vimo::VectorLevel::kAvx512, [&] {
        vimo::turn::bytePermutesAllowed = state.range(1) != 0;
        TimePass(state, Source(side, side, 24), side, side, [](const auto& s, const auto& d) {
            vimo::CopyOriented(s, d, vimo::Orientation::RotateClockwise);
        });
        vimo::turn::bytePermutesAllowed = true;
    });
}
BENCHMARK(BM_Turn24BytePermutes)
    ->ArgsProduct({{384, 8192}, {0, 1}})
    ->ArgNames({"side", "permutes"})
    ->Unit(benchmark::kMillisecond);

// The stretch's first row pass (4096 -> W across 4096 rows, W 3000 for target 0, 8192 for 1) with
// the loops of one vector level (2 AVX2, 3 AVX-512), at 16 bits as well.
void BM_StretchRowsAtLevel(benchmark::State& state) {
    const int32_t bits = int32_t(state.range(0));
    AtLevel(state, vimo::VectorLevel(state.range(2)), [&] {
        TimePass(state, Source(kSide, kSide, bits), state.range(1) != 0 ? 8192 : 3000, kSide, vimo::ResampleRows);
    });
}
BENCHMARK(BM_StretchRowsAtLevel)
    ->ArgsProduct({{16, 24, 32}, {0, 1}, {int64_t(vimo::VectorLevel::kAvx2), int64_t(vimo::VectorLevel::kAvx512)}})
    ->ArgNames({"bits", "target", "level"})
    ->Unit(benchmark::kMillisecond);

// The three shears of a rotation of 4096 x 4096 by 30 degrees with a frame colour: pass 0 the
// first horizontal shear, 1 the vertical one, 2 the last horizontal one.
void BM_RotateByShearPass(benchmark::State& state) {
    const int32_t bits = int32_t(state.range(0));
    const vimo::ShearRotation plan = vimo::PlanShearRotation(30.0, kSide, kSide);
    const int32_t w1 = int32_t(plan.firstWidth), h = int32_t(plan.turnedHeight), h2 = int32_t(plan.secondHeight);
    switch (state.range(1)) {
        case 0:
            TimePass(state, Source(kSide, kSide, bits), w1, h, [&](const auto& s, const auto& d) {
                vimo::DrawHorizontalShear(s, d, plan.firstShear, 0x808080);
            });
            break;
        case 1:
            TimePass(state, Source(w1, h, bits), w1, h2, [&](const auto& s, const auto& d) {
                vimo::DrawVerticalShear(s, d, plan.secondShear, 0x808080);
            });
            break;
        default:
            TimePass(state, Source(w1, h2, bits), int32_t(plan.width), int32_t(plan.height),
                     [&](const auto& s, const auto& d) { vimo::DrawHorizontalShear(s, d, plan.firstShear, 0x808080); });
            break;
    }
}
BENCHMARK(BM_RotateByShearPass)
    ->ArgsProduct({{24, 32}, {0, 1, 2}})
    ->ArgNames({"bits", "pass"})
    ->Unit(benchmark::kMillisecond);

// The direct rotation's one drawing pass, side x side by 30 degrees: 2000 as the operation is
// timed, 200 for a source that stays in the caches (the pass's arithmetic alone).
void BM_RotateDirectPass(benchmark::State& state) {
    const int32_t bits = int32_t(state.range(0)), side = int32_t(state.range(1));
    const vimo::DirectRotation plan = vimo::PlanDirectRotation(30.0 * 2.0 * 3.14159 / 360.0, side, side);
    TimePass(state, Source(side, side, bits), int32_t(plan.width), int32_t(plan.height),
             [&](const auto& s, const auto& d) { vimo::DrawDirectRotation(plan, s, d, 0x808080); });
}
BENCHMARK(BM_RotateDirectPass)
    ->ArgsProduct({{24, 32}, {2000, 200}})
    ->ArgNames({"bits", "side"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
