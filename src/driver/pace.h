// A clock run `speed` times as fast as the caller's: a kept day watched at 1 to 16 times its
// pace on the desktop and in the page, and the page's game hurried by its tests. Only the
// clock is faster; the game's timers keep their intervals on it and its rules are the same.
// A change of speed keeps the faster clock's time where it is.
//
//   player.fire_due(pace.game(now));  sleep until pace.caller(player.next_due(pace.game(now)))
#pragma once

#include <algorithm>
#include <cstdint>

#include "driver/countdown.h"

namespace mg {

struct Pace {
    // The fastest a player may watch a day.
    static constexpr uint64_t kMaxSpeed = 16;

    uint64_t origin = 0;  // the caller's time when the speed was last set
    uint64_t speed = 1;
    uint64_t base = 0;    // the faster clock's time at `origin`

    // The faster clock's time at the caller's `now`.
    uint64_t game(uint64_t now) const { return base + (now <= origin ? 0 : (now - origin) * speed); }
    // The caller's first moment at which the faster clock has reached `t`.
    uint64_t caller(uint64_t t) const {
        if (t == Countdown::kNever) return t;
        return t <= base ? origin : origin + (t - base + speed - 1) / speed;
    }
    // Runs at `s` from the caller's `now` on.
    void set_speed(uint64_t now, uint64_t s) {
        base = game(now);
        origin = now;
        speed = s;
    }

    // A speed a player asked for, within 1 to kMaxSpeed.
    static uint64_t watching_speed(long long asked) { return uint64_t(std::clamp<long long>(asked, 1, kMaxSpeed)); }
};

}  // namespace mg
