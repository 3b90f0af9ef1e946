// What the game asks of whatever runs it, and its two interval timers. Each front-end
// fills the host's hooks with its own (the desktop's window and message boxes, the page's
// canvas and dialogs); a program without a window records them (driver/headless.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mg {

// An interval timer. It only holds its settings: the driver (driver/driver.h) fires it
// every Interval ms of the caller's clock while it is Enabled; changing the interval or
// enabling it starts a new countdown (tracked by `generation`).
struct Timer {
    int32_t Interval = 0;
    bool Enabled = false;
    uint32_t generation = 0;

    void SetInterval(int32_t ms) { Interval = ms; ++generation; }
    void Start() { Enabled = true; ++generation; }
    void Stop() { Enabled = false; ++generation; }
};

struct Host {
    // Shows the surface with the labels over it in the window at once.
    std::function<void()> refresh;
    // The system's default beep.
    std::function<void()> beep;
    // A modal message box with one OK button; returns when it is closed.
    std::function<void(const std::u32string& text, const std::u32string& caption, bool critical)>
        message_box;
    // Ends the program at once with status 0.
    std::function<void()> quit;
};

}  // namespace mg
