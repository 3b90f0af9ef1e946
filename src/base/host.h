// What the game asks of the platform it runs on, and the two interval timers.
// The SDL front-end fills these in; tests fill them with recorders.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mg {

// An interval timer. The platform fires it every Interval ms while it is Enabled;
// changing the interval or enabling it starts a new countdown (tracked by `generation`).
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
