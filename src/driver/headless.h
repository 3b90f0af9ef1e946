// The game without a window: the game object started from files already read, the driver
// it runs through on a virtual clock, and a host that records what the game asked of it.
// The render and soak tools, the benchmarks and the tests all run the game this way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/platform.h"
#include "driver/driver.h"
#include "shell/form1.h"
#include "shell/startup.h"

namespace mg {

// What the game asked of its host.
struct HostLog {
    struct Box {
        std::u32string text;
        std::u32string caption;
        bool critical = false;
    };
    int beeps = 0;
    int refreshes = 0;
    int quits = 0;
    std::vector<Box> boxes;  // every message box, in order
};

struct Headless {
    std::unique_ptr<Form1> f;
    Driver driver;
    HostLog log;
    uint64_t now = 0;  // the driver's clock, in virtual milliseconds

    // Starts the game (Form1::start) from `files` on `sys` with random numbers seeded from
    // `seed`: the title screen is up and its timer runs from now = 0. The host's hooks
    // count into `log`; a quit (Esc on the title, after the farewell box) also ends the
    // driver, as it ends the program. Throws StartupError.
    Headless(const GameFiles& files, const Platform& sys, uint64_t seed);
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    // Lets the clock run for `ms`: every timer event due meanwhile fires at its own moment.
    void run(uint64_t ms) { now = driver.run_until(now, now + ms); }
    // n ticks of the shop's system timer: n x 100 ms.
    void ticks(int n) { run(uint64_t(n) * kTickMs); }
    // A key press with a Windows virtual-key code.
    void key(int16_t code) { driver.key(code); }
    // Lets the clock run to the next timer event and fires it; Fired::None once both
    // timers are stopped or the game has ended.
    Fired next_event();
};

}  // namespace mg
