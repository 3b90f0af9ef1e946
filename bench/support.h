// What the benchmark programs share: a shop opened on the shipped data, presenting as
// the game's window does it (short of handing the pixels to the X server), the spread
// of single timings, and a count of heap allocations.
//
// Included by exactly one source file of each benchmark program: it replaces the global
// operator new to count allocations.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "screen/compose.h"
#include "shell/form1.h"

// ---- heap allocations --------------------------------------------------------------------------

namespace bench {
inline size_t g_allocations = 0;
}

// GCC cannot see that these pair malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t n) {
    ++bench::g_allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace bench {

using Clock = std::chrono::steady_clock;

// The directory of this program: the data files lie beside it in the build directory.
inline std::string program_dir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// The game as after start-up, on the title screen, with a fixed seed.
inline std::unique_ptr<mg::Form1> started(uint64_t seed = 42) {
    auto f = std::make_unique<mg::Form1>();
    f->Form_Load(program_dir());
    f->rng.seed(seed);
    return f;
}

// Single timings, in nanoseconds, and their spread as benchmark counters: median, 99th
// percentile and maximum. On a shared machine the maximum also holds the moments when
// another program had the core.
struct Spread {
    std::vector<double> ns;

    // Starts one timing.
    struct Start {
        Clock::time_point wall = Clock::now();
    };

    // Ends one timing and returns it.
    Clock::duration add(const Start& s) {
        const auto wall = Clock::now() - s.wall;
        ns.push_back(double(std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count()));
        return wall;
    }

    void report(benchmark::State& state, const char* prefix = "") {
        if (ns.empty()) return;
        std::sort(ns.begin(), ns.end());
        auto at = [&](double q) { return ns[std::min(ns.size() - 1, size_t(q * double(ns.size())))] / 1000; };
        const std::string p = prefix;
        state.counters[p + "median_us"] = at(0.5);
        state.counters[p + "p99_us"] = at(0.99);
        state.counters[p + "p999_us"] = at(0.999);
        state.counters[p + "max_us"] = ns.back() / 1000;
        state.counters[p + "samples"] = double(ns.size());
    }
};

// The window's pixels and what the game's presenting does with them at every refresh and
// at the end of every handler: compose the part that changed, straight into the window's
// pixels at a scale of 1, else apart and then copied, scaled by whole pixels. What is left
// out is handing that part to the X server.
struct Window {
    int scale = 1;
    mg::Frame frame;
    SDL_Surface* frame_surface = nullptr;  // frame.px, at scales above 1
    SDL_Surface* pixels = nullptr;         // stands in for the window surface
    size_t presents = 0;                   // updates that found something to show

    explicit Window(int k) : scale(k) {
        pixels = SDL_CreateRGBSurfaceWithFormat(0, mg::kClientW * k, mg::kClientH * k, 32, SDL_PIXELFORMAT_RGB888);
        if (pixels == nullptr) std::abort();
        if (k == 1 && pixels->pitch == int(mg::kClientW * sizeof(mg::Color))) {
            frame.compose_into(static_cast<mg::Color*>(pixels->pixels));
        } else {
            frame.px.resize(size_t(mg::kClientW) * mg::kClientH);
            frame_surface = SDL_CreateRGBSurfaceWithFormatFrom(frame.px.data(), mg::kClientW, mg::kClientH, 32,
                                                               int(mg::kClientW * sizeof(mg::Color)),
                                                               SDL_PIXELFORMAT_RGB888);
            if (frame_surface == nullptr) std::abort();
        }
    }
    ~Window() {
        SDL_FreeSurface(frame_surface);
        SDL_FreeSurface(pixels);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void present(mg::Form1& form) {
        const mg::Region parts = frame.update(form);
        if (parts.empty()) return;
        ++presents;
        if (frame_surface == nullptr) return;  // composed in place
        for (const mg::Rect& r : parts) {
            SDL_Rect src{r.x0, r.y0, r.w(), r.h()};
            SDL_Rect dst{r.x0 * scale, r.y0 * scale, r.w() * scale, r.h() * scale};
            if (scale == 1)
                SDL_BlitSurface(frame_surface, &src, pixels, &dst);
            else
                SDL_BlitScaled(frame_surface, &src, pixels, &dst);
        }
    }

    // Presents at every refresh the game asks for, as the platform does.
    void attach(mg::Form1& form) {
        form.host.refresh = [this, &form] { present(form); };
    }
};

}  // namespace bench
