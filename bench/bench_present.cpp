// Presenting a frame, short of handing it to the X server (which needs a display; the
// whole-process figures of scripts/perf.sh include it):
//
//   BM_ComposeWhole       the whole client area composed: window face, border, surface,
//                         labels (the first frame, and after the window was uncovered);
//   BM_CopyWhole/k        the whole composed frame copied into the window's pixels at a
//                         scale of k window pixels per pixel (SDL's blit; nearest
//                         neighbour when k > 1): at 2x the game composes apart and copies;
//   BM_PresentBusyTick/k  what the window does after a busy tick: compose the parts that
//                         changed, at 1x straight into the window's pixels, at 2x apart and
//                         then copied (the tick itself untimed);
//   BM_RendererWhole/k    for comparison, the way frames were presented before: the whole
//                         frame through an SDL software renderer (texture upload, copy
//                         scaled into the window's pixels, present) on a surface.
#include "support.h"
#include "window.h"

namespace {

using namespace mg;

// A shop in the middle of its first hours: the order labels show words.
std::unique_ptr<bench::Game> opened() {
    auto game = std::make_unique<bench::Game>();
    game->driver.key(kVkSpace);
    for (int i = 0; i < 40; ++i) game->next_event();
    return game;
}

void BM_ComposeWhole(benchmark::State& state) {
    auto game = opened();
    const Form1* f = game->f.get();
    std::vector<Color> out;
    compose_client(*f, out);
    for (auto _ : state) {
        compose_client(*f, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ComposeWhole)->Unit(benchmark::kMicrosecond);

void BM_CopyWhole(benchmark::State& state) {
    auto game = opened();
    const Form1* f = game->f.get();
    const int k = int(state.range(0));
    std::vector<Color> frame;
    compose_client(*f, frame);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), kClientW, kClientH, 32,
                                                           int(kClientW * sizeof(Color)), SDL_PIXELFORMAT_RGB888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, kClientW * k, kClientH * k, 32, SDL_PIXELFORMAT_RGB888);
    for (auto _ : state) {
        SDL_Rect src{0, 0, kClientW, kClientH};
        SDL_Rect dst{0, 0, kClientW * k, kClientH * k};
        if (k == 1)
            SDL_BlitSurface(from, &src, to, &dst);
        else
            SDL_BlitScaled(from, &src, to, &dst);
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
}
BENCHMARK(BM_CopyWhole)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_PresentBusyTick(benchmark::State& state) {
    bench::BusyShop shop;
    Form1* f = &shop.f;
    bench::Window w(int(state.range(0)));
    w.present(*f);
    bench::Spread spread;
    size_t allocations = 0;
    for (auto _ : state) {
        // A busy tick, untimed.
        shop.prepare();
        shop.game.next_event();

        const size_t a0 = bench::g_allocations;
        const bench::Spread::Start start;
        w.present(*f);
        const auto wall = spread.add(start);
        allocations += bench::g_allocations - a0;
        state.SetIterationTime(std::chrono::duration<double>(wall).count());
    }
    spread.report(state);
    state.counters["allocs_per_present"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_PresentBusyTick)->Arg(1)->Arg(2)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_RendererWhole(benchmark::State& state) {
    auto game = opened();
    const Form1* f = game->f.get();
    const int k = int(state.range(0));
    std::vector<Color> frame;
    compose_client(*f, frame);
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, kClientW * k, kClientH * k, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(window);
    SDL_Texture* t = r != nullptr ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                      kClientW, kClientH)
                                  : nullptr;
    if (t == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    for (auto _ : state) {
        compose_client(*f, frame);
        SDL_UpdateTexture(t, nullptr, frame.data(), int(kClientW * sizeof(Color)));
        SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_RenderPresent(r);
    }
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(window);
}
BENCHMARK(BM_RendererWhole)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
