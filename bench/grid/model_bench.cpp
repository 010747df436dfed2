// The grid model at a million rows: SetRowCount, appending text rows through the 255-slot row
// list, WritableCell over a million by ten, and the heap bytes each kind of row holds.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "grid/model/content.h"
#include "grid/model/matrix.h"
#include "host/host_routines.h"
#include "runtime/runtime.h"

namespace {

using namespace tabulon;

void Bind() {
    static const bool bound = [] {
        HostSetResolver(rt::Host::get().resolver());
        return true;
    }();
    (void)bound;
}

MatrixData* NewModel(int32_t columns) {
    Bind();
    REALstring face = REALBuildString("MS Sans Serif", 13);
    MatrixData* m = CreateMatrix(new CStyle(face, 9, 0), new CStyle(face, 9, 0), false);
    REALUnlockString(face);
    SetDefaultRowHeight(m, 18);
    SetColumnCount(m, columns, 80);
    return m;
}

size_t HeapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

void BM_SetRowCount(benchmark::State& state) {
    const auto rows = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        MatrixData* m = NewModel(10);
        SetRowCount(m, rows);
        benchmark::DoNotOptimize(m->rows.Count());
        state.PauseTiming();
        ReleaseMatrix(m);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_SetRowCount)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Appends grow the row list by 255 slots at a time: the sizes show whether that stays linear.
void BM_AppendTextRows(benchmark::State& state) {
    const auto rows = static_cast<int32_t>(state.range(0));
    REALstring text = nullptr;
    for (auto _ : state) {
        MatrixData* m = NewModel(10);
        text = REALBuildString("cell", 4);
        for (int32_t i = 0; i < rows; ++i) {
            content::AppendRow(m, text);
        }
        benchmark::DoNotOptimize(m->rows.Count());
        state.PauseTiming();
        ReleaseMatrix(m);
        REALUnlockString(text);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_AppendTextRows)->Arg(100000)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);

// The row list's own growth, 255 slots at a time: one reallocation per 255 appends.
void BM_RowListGrowth(benchmark::State& state) {
    const auto slots = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        auto* list = new TabObjectArray(kRowListStep);
        for (int32_t i = 0; i < slots; ++i) {
            list->Append(nullptr);
        }
        benchmark::DoNotOptimize(list->Count());
        list->Release();
    }
    state.SetItemsProcessed(state.iterations() * slots);
}
BENCHMARK(BM_RowListGrowth)->Arg(100000)->Arg(1000000)->Arg(4000000)->Arg(16000000)->Unit(benchmark::kMillisecond);

void BM_WritableCell(benchmark::State& state) {
    const int32_t rows = 1000000;
    for (auto _ : state) {
        state.PauseTiming();
        MatrixData* m = NewModel(10);
        SetRowCount(m, rows);
        state.ResumeTiming();
        for (int32_t r = 0; r < rows; ++r) {
            CRow* row = RowAt(m, r);
            for (int32_t c = 0; c < 10; ++c) {
                benchmark::DoNotOptimize(WritableCell(m, c, row));
            }
        }
        state.PauseTiming();
        ReleaseMatrix(m);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows * 10);
}
BENCHMARK(BM_WritableCell)->Unit(benchmark::kMillisecond)->Iterations(3);

// Heap bytes per row (row, cell list, cells; the row list's slot included), by kind of row.
void BM_BytesPerRow(benchmark::State& state) {
    const int32_t rows = 100000;
    const auto cells = static_cast<int32_t>(state.range(0));
    double perRow = 0;
    for (auto _ : state) {
        MatrixData* m = NewModel(10);
        REALstring text = REALBuildString("cell", 4);
        const size_t before = HeapInUse();
        SetRowCount(m, rows);
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < cells; ++c) {
                content::SetCellText(m, c + 1, r + 1, text);
            }
        }
        perRow = static_cast<double>(HeapInUse() - before) / rows;
        ReleaseMatrix(m);
        REALUnlockString(text);
    }
    state.counters["bytes_per_row"] = perRow;
}
BENCHMARK(BM_BytesPerRow)->Arg(0)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
