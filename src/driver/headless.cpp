/*
 * Builds the form on the heap and points its host hooks at the log and the driver before starting
 * it. Anything the game asks of its host during start is therefore already counted.
 */
#include "driver/headless.h"

namespace mg {

Headless::Headless(const GameFiles& files, const Platform& sys, uint64_t seed)
    : f(std::make_unique<Form1>()), driver(*f) {
    f->host.refresh = [this] { ++log.refreshes; };
    f->host.beep = [this] { ++log.beeps; };
    f->host.message_box = [this](const std::u32string& text, const std::u32string& caption, bool critical) {
        log.boxes.push_back({text, caption, critical});
    };
    f->host.quit = [this] {
        ++log.quits;
        driver.ended = true;
    };
    f->start(files, sys, seed);
}

Fired Headless::next_event() {
    const uint64_t due = driver.next_due(now);
    // Leaves `now` where it is rather than moving it to kNever once nothing can fire.
    if (due == Countdown::kNever) return Fired::None;
    now = due;
    return driver.fire_due(now);
}

}  // namespace mg
