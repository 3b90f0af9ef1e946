/*
 * Drives a recorded day through a Driver. start() restores the opening and presses Space, and then
 * fire_due counts each system-timer tick and releases the keys recorded for it. keys_of_tick
 * advances next_key_ through the keys, which are ordered by tick. run_until and fire_all_due loop
 * over fire_due. The driver's replaying flag is set by start() and cleared by the destructor.
 */
#include "days/player.h"


namespace mg {

DayPlayer::DayPlayer(Driver& driver, const Day& day) : driver_(driver), day_(day) {}

DayPlayer::~DayPlayer() {
    // Only a started player set the flag, so only a started player clears it.
    if (started_) driver_.replaying = false;
}

bool DayPlayer::start() {
    if (started_ || driver_.ended || driver_.form.st.phase != kPhaseTitle) return false;
    started_ = true;
    driver_.replaying = true;
    restore_opening(driver_.form, day_.opening);
    driver_.key(kVkSpace);
    keys_of_tick();
    return true;
}

void DayPlayer::keys_of_tick() {
    // Stops at the first key of a later tick and leaves next_key_ on it for that tick. No key is
    // handed over once the day has finished.
    for (; next_key_ < day_.keys.size() && day_.keys[next_key_].tick == ticks_ && !finished(); ++next_key_)
        driver_.key(day_.keys[next_key_].code);
}

Fired DayPlayer::fire_due(uint64_t now) {
    // Taken before firing, so the tick that draws the results screen is still counted, although
    // keys_of_tick hands over nothing after it.
    const bool open = started_ && !finished();
    const Fired f = driver_.fire_due(now);
    if (open && f == Fired::System) {
        ++ticks_;
        keys_of_tick();
    }
    return f;
}

uint64_t DayPlayer::run_until(uint64_t now, uint64_t until) {
    for (uint64_t due = next_due(now); due <= until; due = next_due(now)) {
        now = due;
        fire_due(now);
    }
    return until;
}

Fired DayPlayer::fire_all_due(uint64_t now) {
    Fired last = Fired::None;
    // Each step looks for the event after the one just fired, not after `now`. A loop that wakes
    // late therefore fires every event due by `now` in order, each at its own time. The loop stops
    // once the day finishes.
    for (uint64_t due = next_due(now); due <= now; due = next_due(due)) {
        last = fire_due(due);
        if (finished()) break;
    }
    return last;
}

bool DayPlayer::finished() const {
    return started_ && (driver_.ended || driver_.form.st.phase >= kPhaseClosing);
}

DayOutcome DayPlayer::outcome() const { return outcome_of(driver_.form, ticks_); }

}  // namespace mg
