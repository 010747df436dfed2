// tabulon's viewer on a large CSV file: reading it into the table and a grid (seconds, and the
// heap bytes held per row once shown), and scrolling the shown grid a line and a page at a time
// (each iteration one scroll message and what it repaints: frames per second).
// The file is $TABULON_BENCH_CSV; without it, 1 000 000 rows of 10 columns made here.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/extensions.h"
#include "platform/win32.h"
#include "runtime/runtime.h"
#include "tools/tabulon/csv.h"
#include "tools/tabulon/hosting.h"
#include "tools/tabulon/viewer.h"

namespace {

using tabulon_tool::CsvGrid;
using tabulon_tool::CsvTable;

size_t HeapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

std::string MadeCsv() {
    std::string text = "id,name,city,amount,ratio,count,flag,code,note,date\r\n";
    const char* cities[] = {"alpha", "beta", "S\xC3\xA3o Paulo", "Z\xC3\xBCrich", "delta"};
    for (int i = 0; i < 1000000; ++i) {
        text += std::to_string(i) + ",name" + std::to_string(i % 977) + "," + cities[i % 5] + "," +
                std::to_string(i % 99999) + ".25,0." + std::to_string(100000 + i % 899999) + "," +
                std::to_string(i % 1000) + "," + (i % 3 ? "true" : "false") + ",C" + std::to_string(10000 + i % 10007) +
                ",\"a, b\",2024-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10) + "\r\n";
    }
    return text;
}

std::string CsvBytes() {
    const char* path = std::getenv("TABULON_BENCH_CSV");
    if (path == nullptr) {
        static const std::string made = MadeCsv();
        return made;
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Host() {
    static const bool ready = [] {
        tabulon_tool::PrepareSystem(true);
        std::string error;
        if (!tabulon_tool::LoadPlugins(&error)) std::abort();
        return true;
    }();
    (void)ready;
}

void BM_LoadCsv(benchmark::State& state) {
    Host();
    size_t rows = 0;
    size_t held = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        CsvTable table;
        {
            const std::string bytes = CsvBytes();
            if (!tabulon_tool::ReadCsv(bytes, &table, nullptr)) state.SkipWithError("the CSV file does not read");
        }
        std::string error;
        std::unique_ptr<CsvGrid> grid = CsvGrid::create(table, 800, 500, &error);
        if (grid == nullptr || !grid->show(&error)) state.SkipWithError(error.c_str());
        rows = table.rowCount() - 1;
        held = HeapInUse() - before;
    }
    state.counters["rows"] = double(rows);
    state.counters["bytes_per_row"] = double(held) / double(rows);
}
BENCHMARK(BM_LoadCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

// One grid shown for the scrolling runs, kept to the end.
struct Shown {
    CsvTable table;
    std::unique_ptr<CsvGrid> grid;
};

Shown& ShownGrid() {
    static Shown* shown = [] {
        Host();
        auto* s = new Shown;
        tabulon_tool::ReadCsv(CsvBytes(), &s->table, nullptr);
        std::string error;
        s->grid = CsvGrid::create(s->table, 800, 500, &error);
        if (s->grid == nullptr || !s->grid->show(&error)) std::abort();
        return s;
    }();
    return *shown;
}

// Scroll messages of `code` from the vertical bar; at the end of the rows, back to the top.
void Scroll(benchmark::State& state, int code) {
    Shown& shown = ShownGrid();
    rt::Control& control = shown.grid->control();
    const rt::Value grid = control.value();
    std::vector<rt::Value> none;
    rt::Host::get().setProperty(grid, "VScrollValue", rt::Value::integerValue(1));
    int64_t last = 0;
    for (auto _ : state) {
        PlatformSendScroll(control.window(), TRUE, code, 0);
        const int64_t now = rt::Host::get().getProperty(grid, "VScrollValue").value.integer;
        if (now == last) rt::Host::get().setProperty(grid, "VScrollValue", rt::Value::integerValue(1));
        last = now;
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rows_filled"] = double(shown.grid->filledRows());
}

void BM_ScrollByLine(benchmark::State& state) { Scroll(state, SB_LINEDOWN); }
void BM_ScrollByPage(benchmark::State& state) { Scroll(state, SB_PAGEDOWN); }
BENCHMARK(BM_ScrollByLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollByPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
