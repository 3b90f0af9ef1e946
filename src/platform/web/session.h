// One run of the game in the page: the game object, its driver and the canvas, and what
// the page has to know about them. The page makes one session and hands it back with
// every call; a new start replaces the game in it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/script.h"
#include "platform/web/canvas.h"
#include "shell/form1.h"

namespace mg {

struct Session {
    std::unique_ptr<Form1> form;
    std::unique_ptr<Driver> driver;
    Canvas canvas;
    long timeout = 0;     // the pending wake-up (a setTimeout), 0 for none
    bool live = false;    // the timers run on the page's clock
    bool modal = false;   // a message box is open: no key or timer reaches the game
    bool failed = false;  // the game could not start

    // The test interface (the page offers it only when its address asks for it): a
    // script played on virtual time instead of the page's clock and keys, and what the
    // page has delivered so far.
    std::unique_ptr<ScriptPlayer> player;
    std::vector<int16_t> keys;     // the virtual-key codes of the page's key events
    uint32_t system_events = 0;    // TmrSystem events fired on the page's clock
    std::string reply;             // text handed back to the page
};

// Starts the game in the session afresh from the files in the program's file system:
// on the page's clock when `live`, else waiting for a test's script.
void start(Session& s, bool live);

}  // namespace mg
