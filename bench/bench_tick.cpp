// The system tick of a shop day with all its drawing, on the shipped data file and sprite
// sheets that lie beside this program in the build directory. A tick has 100 ms; these
// show how little of that it takes.
//
//   BM_BusyTick        the busiest tick the shop has, over and over: all three customers
//                      say a character every tick, the cook walks, and the counter takes
//                      turns between the apology animation and the trash can; every 30th
//                      tick the hour turns (the 24-point figure). Timed one tick at a time:
//                      median, 99th percentile and worst.
//   BM_WholeDay        a whole day from the first tick to the results screen, played by the
//                      autoplaying cook pressing a key whenever the cook is idle.
//   BM_ClosingTick     the tick that draws the results screen, the first time in a run and
//                      later.
//   BM_GlyphsPerDay    how many glyphs a day rasterizes: the first day, and later days.
//
// The argument 0 times the game's own work (drawing into the surface); 1 adds what the
// window does at every refresh and at the end of every handler: composing the part of the
// picture that changed and copying it into the window's pixels.
#include "support.h"
#include "window.h"

#include "driver/autoplay.h"

namespace {

using namespace mg;

// One busy tick and, when the window is given, its presenting; apart so that callgrind
// can count its instructions (scripts/perf.sh).
[[gnu::noinline]] void timed_busy_tick(bench::Game& game, bench::Window* window) {
    game.next_event();
    if (window != nullptr) window->present(*game.f);
}

void BM_BusyTick(benchmark::State& state) {
    bench::BusyShop shop;
    bench::Window window(1);
    const bool present = state.range(0) != 0;
    if (present) {
        window.attach(shop.f);
        window.present(shop.f);
    }
    bench::Spread spread;
    const size_t glyphs = shop.f.fonts.rasterized();
    size_t allocations = 0;
    for (auto _ : state) {
        shop.prepare();
        const size_t a0 = bench::g_allocations;
        const bench::Spread::Start start;
        timed_busy_tick(shop.game, present ? &window : nullptr);
        const auto wall = spread.add(start);
        allocations += bench::g_allocations - a0;
        state.SetIterationTime(std::chrono::duration<double>(wall).count());
        if (shop.f.st.phase != kPhaseOpen) state.SkipWithError("the busy day ended");
    }
    spread.report(state);
    state.counters["allocs_per_tick"] = double(allocations) / double(state.iterations());
    state.counters["glyphs_rasterized"] = double(shop.f.fonts.rasterized() - glyphs);
}
BENCHMARK(BM_BusyTick)->Arg(0)->Arg(1)->UseManualTime()->MinTime(0.3)->Unit(benchmark::kMicrosecond);

struct DayCount {
    size_t ticks = 0, keys = 0;
};

// Opens the next day from the title or the results screen with a seed of its own.
void open_day(bench::Game& game, uint64_t seed) {
    if (game.f->st.phase != kPhaseTitle) game.driver.key(kVkSpace);  // from the results back to the title
    game.f->rng.seed(seed);
    game.driver.key(kVkSpace);
}

// A day from its first tick to the results screen, the autoplaying cook pressing a key
// whenever the cook is idle; every tick timed on its own.
[[gnu::noinline]] void play_day(bench::Game& game, bench::Window* window, bench::Spread& ticks, DayCount& count) {
    Form1& f = *game.f;
    Autoplay cook;
    while (f.TmrSystem.Enabled) {
        const bench::Spread::Start start;
        game.next_event();
        if (window != nullptr) window->present(f);
        ticks.add(start);
        ++count.ticks;
        if (const auto k = cook.next_key(f)) {
            game.driver.key(*k);
            if (window != nullptr) window->present(f);
            ++count.keys;
        }
    }
}

// One day after another on the same game, each opened from the title screen (untimed).
void BM_WholeDay(benchmark::State& state) {
    bench::Game game;
    bench::Window window(1);
    const bool present = state.range(0) != 0;
    if (present) window.attach(*game.f);
    bench::Spread ticks;
    uint64_t seed = 1;
    size_t days = 0, allocations = 0;
    DayCount count;
    int64_t sales = 0;
    for (auto _ : state) {
        state.PauseTiming();
        open_day(game, seed++);
        if (present) window.present(*game.f);
        const size_t a0 = bench::g_allocations;
        state.ResumeTiming();

        play_day(game, present ? &window : nullptr, ticks, count);

        state.PauseTiming();
        allocations += bench::g_allocations - a0;
        sales += game.f->st.sales;
        ++days;
        state.ResumeTiming();
    }
    ticks.report(state, "tick_");
    state.counters["ticks_per_day"] = double(count.ticks) / double(days);
    state.counters["keys_per_day"] = double(count.keys) / double(days);
    state.counters["sales_per_day"] = double(sales) / double(days);
    state.counters["allocs_per_day"] = double(allocations) / double(days);
}
BENCHMARK(BM_WholeDay)->Arg(0)->Arg(1)->MinTime(0.5)->Unit(benchmark::kMillisecond);

// The tick that closes the shop at 21:00 and draws the results screen over the whole
// picture, presented: the costliest tick of a day. Argument 0: the first closing of a
// run, whose results texts are drawn for the first time (their glyphs rasterized);
// 1: a later one, every glyph in the cache.
[[gnu::noinline]] void timed_closing_tick(bench::Game& game, bench::Window& window) {
    game.next_event();
    window.present(*game.f);
}

void BM_ClosingTick(benchmark::State& state) {
    const bool warm = state.range(0) != 0;
    std::unique_ptr<bench::Game> game;
    std::unique_ptr<bench::Window> window;
    uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (!game || !warm) {
            window.reset();
            game = std::make_unique<bench::Game>();
            window = std::make_unique<bench::Window>(1);
            window->attach(*game->f);
        }
        open_day(*game, seed++);
        for (int i = 0; i < 5; ++i) game->next_event();
        game->f->st.clock_hour = 20;
        game->f->st.clock_tick = 149;
        window->present(*game->f);
        state.ResumeTiming();
        timed_closing_tick(*game, *window);
        if (game->f->TmrSystem.Enabled) state.SkipWithError("the day did not end");
    }
}
BENCHMARK(BM_ClosingTick)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMicrosecond);

// Glyph rasterizations over whole days on one game: the first day rasterizes what it
// draws for the first time, and every later day finds it in the cache.
void BM_GlyphsPerDay(benchmark::State& state) {
    bench::Game game;
    std::vector<double> per_day;
    uint64_t seed = 1;
    for (auto _ : state) {
        if (game.f->st.phase != kPhaseTitle) game.driver.key(kVkSpace);
        const size_t g0 = game.f->fonts.rasterized();
        open_day(game, seed++);
        Autoplay cook;
        while (game.f->TmrSystem.Enabled) {
            game.next_event();
            if (const auto k = cook.next_key(*game.f)) game.driver.key(*k);
        }
        per_day.push_back(double(game.f->fonts.rasterized() - g0));
    }
    state.counters["first_day"] = per_day.front();
    state.counters["second_day"] = per_day.size() > 1 ? per_day[1] : 0;
    state.counters["last_day"] = per_day.back();
}
BENCHMARK(BM_GlyphsPerDay)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
