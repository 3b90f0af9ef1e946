/*
 * Keeps one interval timer's next due time: sync stops the countdown while the timer is disabled
 * and restarts it on a new generation, and take reports at most one event per call.
 */
#include "driver/countdown.h"

namespace mg {

uint64_t Countdown::sync(const Timer& t, uint64_t now) {
    if (!t.Enabled || t.Interval <= 0) {
        running = false;
        generation = t.generation;
        return kNever;
    }
    if (!running || generation != t.generation) {
        running = true;
        generation = t.generation;
        due = now + uint64_t(t.Interval);
    }
    return due;
}

bool Countdown::take(const Timer& t, uint64_t now) {
    if (sync(t, now) > now) return false;
    const uint64_t interval = uint64_t(t.Interval);
    // Steps past every missed beat at once. With an interval of 100, due 1000 and now 1250: (250 /
    // 100 + 1) * 100 = 300, so due becomes 1300 and three missed beats give one event.
    due += ((now - due) / interval + 1) * interval;
    return true;
}

}  // namespace mg
