// What the desktop's benchmark programs share: the shop of shop.h opened on the shipped
// data, the spread of single timings, and a count of heap allocations; window.h adds
// presenting through the game window's own code.
//
// Included by exactly one source file of each benchmark program: it replaces the global
// operator new to count allocations, and defines bench::start_files.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/native/native.h"
#include "shell/form1.h"
#include "shop.h"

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

// The data files that lie beside this program in the build directory and the system's faces,
// read once.
const Start& start_files() {
    static const Start start = [] {
        std::string dir;
        mg::program_dir(dir);
        const mg::Platform sys = mg::native_platform();
        return Start{mg::read_game_files(dir, sys.decode_sjis), sys};
    }();
    return start;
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

}  // namespace bench
