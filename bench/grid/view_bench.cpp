// The grid's view through the runtime as a program runs it: a full paint of a 1280 x 800 grid of
// ten text columns, one line scroll with its repaint, and hit testing, cell bounds and rows on
// screen near the top and near the end of a million rows, all shown or every other one hidden.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "grid/frame/startup.h"
#include "grid/model/content.h"
#include "grid/view/grid_state.h"
#include "grid/view/layout.h"
#include "grid/view/scrollbar.h"
#include "host/host_routines.h"
#include "runtime/runtime.h"

namespace {

using namespace tabulon;

constexpr int32_t kColumns = 10;

void Start() {
    static const bool started = [] {
        HostSetResolver(rt::Host::get().resolver());
        StartUp();
        return true;
    }();
    (void)started;
}

// A painted 1280 x 800 Tabulon of `rows` rows 15 high and ten columns 126 wide (the area is
// 1264), every cell of the first `filled` rows holding text; every other row hidden on request.
struct Grid {
    Grid(int32_t rows, int32_t filled, bool hideEveryOther) {
        Start();
        control = rt::Control::create("Tabulon", {0, 0, 1280, 800});
        control->open();
        rt::Host& host = rt::Host::get();
        host.setProperty(control->value(), "DefaultRowHeight", rt::Value::integerValue(15));
        host.setProperty(control->value(), "Cols", rt::Value::integerValue(kColumns));
        host.setProperty(control->value(), "Rows", rt::Value::integerValue(rows));
        state = GridOf(control->instance());
        for (int32_t c = 0; c < kColumns; ++c) {
            ColumnAt(state->matrix, c)->width = 126;
        }
        for (int32_t r = 0; r < filled; ++r) {
            for (int32_t c = 0; c < kColumns; ++c) {
                const std::string text = "Cell " + std::to_string(r + 1) + "." + std::to_string(c + 1);
                REALstring s = REALBuildString(text.data(), static_cast<int32_t>(text.size()));
                WritableCell(state->matrix, c, RowAt(state->matrix, r))->SetText(s);
                REALUnlockString(s);
            }
        }
        for (int32_t r = 1; hideEveryOther && r < rows; r += 2) {
            RowAt(state->matrix, r)->visible = 0;
        }
        control->paint();
    }
    ~Grid() { control->close(); }

    std::unique_ptr<rt::Control> control;
    GridState* state = nullptr;
};

void BM_PaintAll(benchmark::State& s) {
    Grid grid(200, 200, false);
    for (auto _ : s) {
        grid.control->paint();
    }
    s.counters["rows"] = grid.state->visibleRowCount;
    s.counters["frames/s"] = benchmark::Counter(static_cast<double>(s.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintAll)->Unit(benchmark::kMicrosecond);

// ScrollDown by one row and the row area repainted; back to the top when the end is near.
void BM_LineScroll(benchmark::State& s) {
    Grid grid(1000, 1000, false);
    for (auto _ : s) {
        if (grid.state->vBar->Pos() >= grid.state->vBar->Max() - 1) {
            s.PauseTiming();
            SetVScrollValue(grid.state, 1);
            s.ResumeTiming();
        }
        benchmark::DoNotOptimize(ScrollDown(grid.state, grid.state->vBar->Max(), grid.state->vBar->Pos()));
    }
}
BENCHMARK(BM_LineScroll)->Unit(benchmark::kMicrosecond);

// Arguments: the first row shown, and 1 to hide every other row.
Grid& MillionRows(bool hidden) {
    static Grid all(1000000, 0, false);
    static Grid halfHidden(1000000, 0, true);
    return hidden ? halfHidden : all;
}

void Place(benchmark::State& s, Grid& grid) {
    grid.state->VScrollValue = static_cast<int32_t>(s.range(0));
    s.SetLabel(s.range(1) != 0 ? "every other row hidden" : "all rows shown");
}

void BM_HitTest(benchmark::State& s) {
    Grid& grid = MillionRows(s.range(1) != 0);
    Place(s, grid);
    for (auto _ : s) {
        benchmark::DoNotOptimize(HitTest(grid.state, 700, 700));
    }
}

void BM_CellBounds(benchmark::State& s) {
    Grid& grid = MillionRows(s.range(1) != 0);
    Place(s, grid);
    const int32_t row = grid.state->VScrollValue + 40;
    for (auto _ : s) {
        int32_t bounds[4] = {};
        CellBounds(grid.state, 8, row, &bounds[0], &bounds[1], &bounds[2], &bounds[3]);
        benchmark::DoNotOptimize(bounds);
    }
}

void BM_RowsOnScreen(benchmark::State& s) {
    Grid& grid = MillionRows(s.range(1) != 0);
    Place(s, grid);
    for (auto _ : s) {
        benchmark::DoNotOptimize(RowsOnScreen(grid.state));
    }
}

void Rows(benchmark::internal::Benchmark* b) { b->ArgsProduct({{1, 999000}, {0, 1}}); }
BENCHMARK(BM_HitTest)->Apply(Rows);
BENCHMARK(BM_CellBounds)->Apply(Rows);
BENCHMARK(BM_RowsOnScreen)->Apply(Rows);

}  // namespace

BENCHMARK_MAIN();
