// Text on the surface: the 24-point sales figure and a 9-point line, as the game prints
// them with every glyph already in the cache, and what a glyph costs the first time it is
// drawn (rasterized by FreeType). The counter glyphs_rasterized counts rasterizations
// within the timed loop: after the first drawing of a text it stays at 0.
#include "support.h"

namespace {

using namespace mg;

// The sales figure as a serve redraws it: its box filled, seven right-aligned 24-point
// cells with the yen sign and a full stop.
void BM_SalesFigure24(benchmark::State& state) {
    bench::Game game;
    Form1* f = game.f.get();
    game.driver.key(kVkSpace);
    int32_t sales = 0;
    for (int32_t warm : {1234567, 8901234}) {  // every digit once
        f->st.sales = warm;
        f->proceed();
    }
    const size_t g0 = f->fonts.rasterized();
    for (auto _ : state) {
        f->st.sales = sales;
        f->proceed();
        sales = (sales + 490) % 100000;
    }
    state.counters["glyphs_rasterized"] = double(f->fonts.rasterized() - g0);
}
BENCHMARK(BM_SalesFigure24);

// A 9-point line of the title screen.
void BM_Line9(benchmark::State& state) {
    bench::Game game;
    Form1* f = game.f.get();
    const std::u32string line = U"開店・・・[スペース]キー";
    f->lprint(248, 150, line);
    const size_t g0 = f->fonts.rasterized();
    for (auto _ : state) f->lprint(248, 150, line);
    state.counters["glyphs_rasterized"] = double(f->fonts.rasterized() - g0);
}
BENCHMARK(BM_Line9);

// One glyph drawn for the first time: a kanji not drawn before, at 9 points (rendered
// monochrome) or 24 points (anti-aliased), rasterized and drawn.
void BM_NewGlyph(benchmark::State& state) {
    bench::Game game;
    Form1* f = game.f.get();
    f->PicScreen.FontSize = int16_t(state.range(0));
    char32_t ch = state.range(0) == 9 ? 0x4E00 : 0x6E00;  // a fresh range of kanji for each size
    const size_t g0 = f->fonts.rasterized();
    for (auto _ : state) {
        const char32_t text[2] = {ch++, 0};
        f->lprint(100, 100, text);
    }
    state.counters["glyphs_rasterized_per_draw"] =
        benchmark::Counter(double(f->fonts.rasterized() - g0), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NewGlyph)->Arg(9)->Arg(24)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
