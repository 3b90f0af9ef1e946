// The countdown of one interval timer on the driver's millisecond clock.
#pragma once

#include <cstdint>

#include "base/host.h"

namespace mg {

struct Countdown {
    static constexpr uint64_t kNever = UINT64_MAX;

    bool running = false;
    uint32_t generation = 0;  // the timer's generation this countdown belongs to
    uint64_t due = 0;

    // Follows the timer's settings at `now` and returns when its next event is due
    // (kNever while it is stopped). A new generation starts a full interval from `now`.
    uint64_t sync(const Timer& t, uint64_t now);

    // Whether an event is due at `now`. If so the countdown moves on to the first beat
    // after `now`: a timer that is late by several intervals still gives one event.
    bool take(const Timer& t, uint64_t now);
};

}  // namespace mg
