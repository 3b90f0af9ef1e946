// The busy tick of bench_tick.cpp (BM_BusyTick) in WebAssembly, run under Node: the shop
// of shop.h on the browser's platform, started from the site's files. Prints the median,
// 99th percentile and maximum of single ticks in microseconds, for the tick's drawing
// alone and with the frame composed as the page composes it before handing the part that
// changed to its canvas (the handing over needs a browser and is not here).
//
//   node build-web/bench_tick_web.js build-web/site [TICKS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../shop.h"
#include "driver/compose.h"
#include "platform/web/platform_web.h"

namespace {

std::string g_site;

using Clock = std::chrono::steady_clock;

void report(const char* what, std::vector<double>& us) {
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, size_t(q * double(us.size())))]; };
    std::printf("%-28s median %.2f us  p99 %.2f us  max %.1f us  (%zu ticks)\n", what, at(0.5), at(0.99), us.back(),
                us.size());
}

// Times `ticks` busy ticks, after as many untimed ones to warm up.
std::vector<double> busy_ticks(int ticks, bool compose) {
    bench::BusyShop shop;
    mg::Frame frame;
    if (compose) {
        shop.f.host.refresh = [&] { frame.update(shop.f); };
        frame.update(shop.f);
    }
    std::vector<double> us;
    for (int i = 0; i < 2 * ticks; ++i) {
        shop.prepare();
        const auto start = Clock::now();
        shop.game.next_event();
        if (compose) frame.update(shop.f);
        const double t = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (shop.f.st.phase != mg::kPhaseOpen) {
            std::fprintf(stderr, "bench_tick_web: the busy day ended\n");
            std::exit(1);
        }
        if (i >= ticks) us.push_back(t);
    }
    return us;
}

}  // namespace

const bench::Start& bench::start_files() {
    static const Start start = [] {
        const mg::Platform sys = mg::web_platform(g_site);
        return Start{mg::read_game_files(g_site, sys.decode_sjis), sys};
    }();
    return start;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: node bench_tick_web.js SITE_DIR [TICKS]\n");
        return 2;
    }
    g_site = argv[1];
    const int ticks = argc > 2 ? std::atoi(argv[2]) : 100000;
    std::vector<double> drawing = busy_ticks(ticks, false);
    report("busy tick, drawing", drawing);
    std::vector<double> composed = busy_ticks(ticks, true);
    report("busy tick, with composing", composed);
    return 0;
}
