// The driver: what every front-end, tool, benchmark and test runs the game through. It
// keeps the two interval timers' countdowns on the caller's millisecond clock and
// delivers keys. It has no clock of its own: a window passes the real time, the render
// tool and the tests pass virtual time, so the same rules decide which timer fires when.
#pragma once

#include <cstdint>
#include <functional>

#include "driver/countdown.h"
#include "shell/form1.h"

namespace mg {

// The beat of the shop's system timer: scripts and tests count time in its ticks.
constexpr uint64_t kTickMs = 100;

enum class Fired : uint8_t { None, Title, System };

// One thing the driver hands the game: a key, or an event of one of the two timers.
struct Delivery {
    enum Kind : uint8_t { Key, Title, System };
    Kind kind = Key;
    int16_t key = 0;  // Key: the virtual-key code
};

struct Driver {
    Form1& form;
    Countdown title{};
    Countdown system{};
    // Set when the game asked to end (Esc on the title, after the farewell box). No
    // timer fires after it; the front-end decides what ending means for it.
    bool ended = false;

    // Who watches what the game is handed (the recorder of days): told just before the
    // game handles each key and timer event, and just after. Empty when nobody watches.
    std::function<void(const Delivery&)> before, after;
    // Set while a replay is being played through this driver: its day is not kept again.
    bool replaying = false;

    explicit Driver(Form1& f) : form(f) {}

    // When the next timer event is due (Countdown::kNever when both timers are stopped
    // or the game has ended).
    uint64_t next_due(uint64_t now);

    // Fires one timer event if one is due at `now`: the one due first, TmrTitle first when
    // both are due together. A timer late by several intervals fires once and then keeps
    // its beat: after a pause there is no burst of catching up.
    Fired fire_due(uint64_t now);

    // Lets virtual time run from `now` to `until`: every event due in between fires at
    // its own moment, in order. Returns `until`.
    uint64_t run_until(uint64_t now, uint64_t until);

    // A key-down with a Windows virtual-key code.
    void key(int16_t KeyCode);

private:
    // Hands one key or timer event to the game, between the watcher's two calls.
    void deliver(const Delivery& d);
};

}  // namespace mg
