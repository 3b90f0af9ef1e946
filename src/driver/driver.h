// The driver: what every front-end, tool, benchmark and test runs the game through. It
// keeps the two interval timers' countdowns on the caller's millisecond clock and
// delivers keys. It has no clock of its own: a window passes the real time, the render
// tool and the tests pass virtual time, so the same rules decide which timer fires when.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "driver/countdown.h"
#include "shell/form1.h"

namespace mg {

enum class Fired : uint8_t { None, Title, System };

// One thing the driver hands the game: a key, or an event of one of the two timers.
struct Delivery {
    enum Kind : uint8_t { Key, Title, System };
    Kind kind = Key;
    int16_t key = 0;  // Key: the virtual-key code
};

// One who hears of every delivery: either call may be empty.
struct Listener {
    std::function<void(const Delivery&)> before, after;
};

struct Driver {
    Form1& form;
    Countdown title{};
    Countdown system{};
    // Set when the game asked to end (Esc on the title, after the farewell box). No
    // timer fires after it; the front-end decides what ending means for it.
    bool ended = false;

    // Who hears of what the game is handed (the recorder of days, the keeper of the
    // desktop's days): each is told just before the game handles each key and timer
    // event, and just after, in the order they were added. A listener removes itself
    // before it goes (remove_listener).
    std::vector<const Listener*> listeners;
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

    void add_listener(const Listener& l) { listeners.push_back(&l); }
    void remove_listener(const Listener& l) { std::erase(listeners, &l); }

private:
    // Hands one key or timer event to the game, between the listeners' two calls.
    void deliver(const Delivery& d);
};

}  // namespace mg
