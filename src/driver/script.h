// Scripts: a run of the game written as events on a clock of 100 ms ticks, the beat of
// the shop's system timer. An event is TICK:ACTION and happens at that tick, after the
// timer events due then:
//
//   30:space  30:esc  30:left  30:up  30:right  30:down    a key press
//   40:shot=out.png                                         a picture (the player's caller takes it)
//   40:auto   900:manual                                    the autoplaying cook on / off
//   2500:end                                                stop (else after the last event)
//
// Events are separated by blanks or line breaks; "#" starts a comment that runs to the
// end of the line. The render tool, the tests and the browser's test page play them.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "driver/autoplay.h"
#include "driver/driver.h"

namespace mg {

struct ScriptEvent {
    enum Kind : uint8_t { Key, Shot, Auto, Manual, End };
    uint64_t tick = 0;
    Kind kind = Key;
    int16_t key = 0;  // Key: the virtual-key code
    std::string arg;  // Shot: where the picture goes
};

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One event, "TICK:ACTION". Throws ScriptError saying what is wrong with it.
ScriptEvent parse_event(std::string_view token);

// A whole script, its events in the order of their ticks (events of one tick in the order
// written). Throws ScriptError.
std::vector<ScriptEvent> parse_script(std::string_view text);

// Plays a script through a driver, one tick at a time.
struct ScriptPlayer {
    Driver& driver;
    std::vector<ScriptEvent> events;
    Autoplay cook{};
    bool autoplay = false;
    uint64_t tick = 0;  // the next tick to play
    uint64_t now = 0;   // virtual milliseconds
    size_t next = 0;    // the next event

    ScriptPlayer(Driver& d, std::vector<ScriptEvent> script);

    // Whether the script has run out, reached its end event or the game has ended.
    bool done() const;

    // Plays the next tick: the timer events due up to it, the autoplaying cook's key, then
    // the script's events of that tick; `shot` is called for each picture event.
    void step(const std::function<void(const ScriptEvent&)>& shot);
};

}  // namespace mg
