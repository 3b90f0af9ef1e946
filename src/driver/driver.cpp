/*
 * Steps the game's two timers on a clock the caller supplies, and hands keys and timer events to
 * the form with every listener's before and after calls around each one. next_due and fire_due
 * first sync each Countdown with its form timer. That way a timer the last handler enabled,
 * stopped or retimed is seen before the driver chooses what fires.
 */
#include "driver/driver.h"

#include <algorithm>

namespace mg {

uint64_t Driver::next_due(uint64_t now) {
    const uint64_t t = title.sync(form.TmrTitle, now);
    const uint64_t s = system.sync(form.TmrSystem, now);
    return ended ? Countdown::kNever : std::min(t, s);
}

Fired Driver::fire_due(uint64_t now) {
    if (ended) return Fired::None;
    const uint64_t title_due = title.sync(form.TmrTitle, now);
    const uint64_t system_due = system.sync(form.TmrSystem, now);
    if (title_due <= system_due) {
        if (!title.take(form.TmrTitle, now)) return Fired::None;
        deliver({Delivery::Title, 0});
        return Fired::Title;
    }
    if (!system.take(form.TmrSystem, now)) return Fired::None;
    deliver({Delivery::System, 0});
    return Fired::System;
}

uint64_t Driver::run_until(uint64_t now, uint64_t until) {
    // next_due is asked again after every firing, because the handler may have started, stopped or
    // retimed a timer. Time jumps from one due moment to the next, and never past `until`.
    for (uint64_t due = next_due(now); due <= until; due = next_due(now)) {
        now = due;
        fire_due(now);
    }
    return until;
}

void Driver::key(int16_t KeyCode) {
    if (!ended) deliver({Delivery::Key, KeyCode});
}

void Driver::deliver(const Delivery& d) {
    for (const Listener* l : listeners)
        if (l->before) l->before(d);
    switch (d.kind) {
        case Delivery::Key: form.Form_KeyDown(d.key); break;
        case Delivery::Title: form.TmrTitle_Timer(); break;
        case Delivery::System: form.TmrSystem_Timer(); break;
    }
    for (const Listener* l : listeners)
        if (l->after) l->after(d);
}

}  // namespace mg
