// The system tick of a shop day, with the shipped data file and sprite sheets that lie
// beside this program in the build directory. A tick has 100 ms; these show how little
// of that it takes: a whole day of ticks with the cook idle, and ticks in a busy moment
// (a walk, scrolling orders, the apology animation).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "shell/form1.h"

namespace {

std::string program_dir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

std::unique_ptr<mg::Form1> opened_shop() {
    auto f = std::make_unique<mg::Form1>();
    f->rng.seed(42);
    f->Form_Load(program_dir());
    f->Form_KeyDown(mg::kKeySpace);
    return f;
}

void BM_WholeDay(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto f = opened_shop();
        state.ResumeTiming();
        while (f->TmrSystem.Enabled) f->TmrSystem_Timer();
        benchmark::DoNotOptimize(f->st.sales);
    }
    state.SetItemsProcessed(state.iterations() * 1801);
}
BENCHMARK(BM_WholeDay)->Unit(benchmark::kMillisecond);

// One tick with the cook walking up and down the aisle and a complaint at seat 1.
void BM_BusyTick(benchmark::State& state) {
    auto f = opened_shop();
    f->TmrSystem_Timer();
    f->Customer_speech(1, mg::kWrongDish);
    for (auto _ : state) {
        if (f->st.cook_action == 0) f->st.cook_action = f->st.cook_pos[1] == 0 ? mg::kDirDown : mg::kDirUp;
        f->st.clock_tick = 10;  // keep the day from ending
        f->st.seat[1].state = mg::kWrongDish;
        f->TmrSystem_Timer();
    }
}
BENCHMARK(BM_BusyTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
