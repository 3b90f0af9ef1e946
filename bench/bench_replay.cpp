// What keeping days as replays costs, on the shipped data file and sprite sheets beside
// this program in the build directory.
//
//   BM_DayRecorded     a whole day played by the autoplaying cook, watched by the recorder
//                      (argument 1) or not (0): the recorder's cost is the difference.
//   BM_WriteDay        a recorded day written as its file, and
//   BM_ReadDay         read back by the strict reader.
//   BM_RestoreRandom   the generator put back where a replay says: seeded, then the draws
//                      taken again (the argument), which is what bounds a replay's draws.
//   BM_VerifyDay       a day played again without a window and its outcome compared.
//   BM_StartGame       a game started from files already read, as a replay needs a fresh one:
//                      the faces opened and the title's and results' glyphs rasterized.
//   BM_VerifyReused    what the table server pays a day: a FreshGame (days/fresh.h) put back
//                      to just started, and the day verified on it.
#include "support.h"

#include "days/digest.h"
#include "days/fresh.h"
#include "days/recorder.h"
#include "days/replay.h"
#include "days/verify.h"
#include "driver/autoplay.h"

namespace {

using namespace mg;

// One day from the title to the results screen, the autoplaying cook playing.
void play_day(bench::Game& game) {
    game.driver.key(kVkSpace);
    Autoplay cook;
    while (game.f->TmrSystem.Enabled) {
        game.next_event();
        if (const auto k = cook.next_key(*game.f)) game.driver.key(*k);
    }
    game.driver.key(kVkSpace);  // back to the title
}

const FileDigests kFiles{{1, 2}, {3, 4}, {5, 6}};

// A day recorded on the shipped game.
const Day& recorded_day() {
    static const Day day = [] {
        bench::Game game(7);
        DayRecorder rec(game.driver, kFiles);
        play_day(game);
        return rec.take().value();
    }();
    return day;
}

void BM_DayRecorded(benchmark::State& state) {
    bench::Game game;
    std::unique_ptr<DayRecorder> rec;
    if (state.range(0) != 0) rec = std::make_unique<DayRecorder>(game.driver, kFiles);
    uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        game.f->rng.seed(seed++);
        state.ResumeTiming();
        play_day(game);
        if (rec && !rec->take()) state.SkipWithError("the day was not recorded");
    }
}
BENCHMARK(BM_DayRecorded)->Arg(0)->Arg(1)->MinTime(0.5)->Unit(benchmark::kMillisecond);

void BM_WriteDay(benchmark::State& state) {
    const Day& day = recorded_day();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = write_day(day);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = double(bytes);
    state.counters["keys"] = double(day.keys.size());
}
BENCHMARK(BM_WriteDay)->Unit(benchmark::kMicrosecond);

void BM_ReadDay(benchmark::State& state) {
    const std::string text = write_day(recorded_day());
    for (auto _ : state) benchmark::DoNotOptimize(read_day(text).keys.size());
}
BENCHMARK(BM_ReadDay)->Unit(benchmark::kMicrosecond);

void BM_RestoreRandom(benchmark::State& state) {
    Random r;
    for (auto _ : state) {
        r.restore({12345, uint64_t(state.range(0))});
        benchmark::DoNotOptimize(r.next());
    }
}
BENCHMARK(BM_RestoreRandom)->Arg(1000)->Arg(1'000'000)->Arg(100'000'000)->Unit(benchmark::kMillisecond);

void BM_VerifyDay(benchmark::State& state) {
    const Day& day = recorded_day();
    for (auto _ : state) {
        state.PauseTiming();
        bench::Game fresh(99);
        state.ResumeTiming();
        if (verify_day(*fresh.f, day, kFiles).kind != ReplayVerdict::Same) state.SkipWithError("the day played otherwise");
    }
}
BENCHMARK(BM_VerifyDay)->MinTime(0.5)->Unit(benchmark::kMillisecond);

void BM_StartGame(benchmark::State& state) {
    for (auto _ : state) {
        bench::Game fresh(99);
        benchmark::DoNotOptimize(fresh.f.get());
    }
}
BENCHMARK(BM_StartGame)->MinTime(0.5)->Unit(benchmark::kMillisecond);

void BM_VerifyReused(benchmark::State& state) {
    const Day& day = recorded_day();
    FreshGame game(bench::start_files().files, bench::start_files().sys);
    for (auto _ : state)
        if (verify_day(game.fresh(), day, kFiles).kind != ReplayVerdict::Same) state.SkipWithError("the day played otherwise");
}
BENCHMARK(BM_VerifyReused)->MinTime(0.5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
