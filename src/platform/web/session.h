// One run of the game in the page: the game object, its driver, the canvas and the
// controllers, and what the page has to know about them. The page makes one session and
// hands it back with every call; a new start replaces the game in it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "driver/driver.h"
#include "driver/pad.h"
#include "platform/web/canvas.h"
#include "shell/form1.h"

namespace mg {

// What a watcher of the session hears of: a key delivered to the game, a wake-up of the
// page's timeout and each timer event it fires, a beep. The game itself sets none; the
// test program does.
struct Watch {
    std::function<void(int16_t vk)> key;
    std::function<void()> woke;
    std::function<void(Fired f)> fired;
    std::function<void()> beep;
};

struct Session {
    std::unique_ptr<Form1> form;
    std::unique_ptr<Driver> driver;
    Canvas canvas;
    Pads pads;            // the controllers, by the index the page's Gamepad API gives them
    long timeout = 0;     // the pending wake-up (a setTimeout), 0 for none
    bool live = false;    // the timers run on the page's clock and the page's keys reach the game
    bool modal = false;   // a message box is open: no key or timer reaches the game
    bool failed = false;  // the game could not start
    Watch watch;
};

// Starts the game in the session afresh from the files in the program's file system: on
// the page's clock with the page's keys when `live`, else left to a caller that drives it.
void start(Session& s, bool live);

}  // namespace mg
