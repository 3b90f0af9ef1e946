// The shop the benchmarks time, without a platform: the game on a virtual clock, and the
// busiest state a shop day gets into. The desktop's benchmarks (support.h) and the
// browser's (web/bench_tick.cpp) start it each on their own platform.
#pragma once

#include <algorithm>
#include <cstdint>

#include "driver/headless.h"
#include "shell/form1.h"
#include "shell/startup.h"

namespace bench {

// What the game starts from on the benchmark's platform: the shipped files and the
// system's faces. Each benchmark program defines it for its platform (support.h on the
// desktop, web/bench_tick.cpp in the browser's build).
struct Start {
    mg::GameFiles files;
    mg::Platform sys;
};
const Start& start_files();

// The game as after start-up, on the title screen, with a fixed seed, and the driver it runs
// through on a virtual clock.
struct Game : mg::Headless {
    explicit Game(uint64_t seed = 42) : Headless(start_files().files, start_files().sys, seed) {}
};

// A shop kept in its busiest state between ticks (untimed): all three customers say a
// character every tick, the cook walks up and down, and the counter takes turns between
// the apology animation and the trash can; every 30th tick the hour turns.
struct BusyShop {
    Game game;
    mg::Form1& f = *game.f;
    int n = 0;

    BusyShop() {
        game.driver.key(mg::kVkSpace);
        game.next_event();
    }

    void prepare() {
        mg::ShopState& st = f.st;
        // The day never ends: the clock stays before the evening, the shop stays open,
        // the line keeps the seats filled and the reputation keeps the shop from closing.
        if (n % 30 == 0) st.clock_tick = 149;
        if (st.clock_hour >= 19) st.clock_hour = 10;
        st.queue_len = std::max<int16_t>(st.queue_len, 3);
        st.rep_level = 5;
        for (mg::Seat& seat : st.seat) seat.patience = 0;  // a character every tick
        if (st.cook_action == mg::kDirNone) st.cook_action = st.cook_pos[1] == 0 ? mg::kDirDown : mg::kDirUp;
        if (n % 2 == 0) {
            // The apology: the customer in front of the cook complains.
            st.counter_mode = 0;
            const int r = st.cook_pos[1];
            if (r <= 2 && st.seat[size_t(r)].state != mg::kWrongDish && st.seat[size_t(r)].state != mg::kNoDish)
                f.Customer_speech(uint8_t(r), mg::kWrongDish);
        } else {
            // The trash can: one ingredient of a full tray goes in.
            st.counter_mode = 2;
            st.tray_count = 4;
        }
        ++n;
    }
};

}  // namespace bench
