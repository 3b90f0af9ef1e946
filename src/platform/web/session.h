// One run of the game in the page: the game object, its driver, the canvas and the
// controllers, the recorder of its days or the kept day being watched, and what the page
// has to know about them. The page makes one session and hands it back with every call; a
// new start replaces the game in it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "days/day.h"
#include "days/player.h"
#include "days/recorder.h"
#include "driver/driver.h"
#include "driver/pace.h"
#include "driver/pad.h"
#include "platform/web/canvas.h"
#include "shell/form1.h"

namespace mg {

#ifdef MG_TEST_HOOKS
// What the test program (test_api.cpp) hears of the session: a key delivered to the game,
// a wake-up of the page's timeout and each timer event it fires, a beep; and how much
// faster than the page's clock it has a played day run, so that a test sees a day end in
// seconds. Only the test program is built with them (MG_TEST_HOOKS); the players' has
// neither the hooks nor the calls to them.
struct TestHooks {
    std::function<void(int16_t vk)> key;
    std::function<void()> woke;
    std::function<void(Fired f)> fired;
    std::function<void()> beep;
    uint64_t hurry = 1;
};
#endif

// A kept day played in the canvas. The player holds the day by reference: the day is kept
// here with it.
struct Watching {
    Day day;
    std::unique_ptr<DayPlayer> player;
    bool told_end = false;  // the page has been told the results screen is up
};

struct Session {
    std::unique_ptr<Form1> form;
    std::unique_ptr<Driver> driver;
    std::unique_ptr<DayRecorder> recorder;  // keeps the days played here
    std::unique_ptr<Watching> watching;     // the kept day being watched, or none
    FileDigests files;                      // of the data file and the sheets, as the game's start read them
    Canvas canvas;
    Pads pads;            // the controllers, by the index the page's Gamepad API gives them
    Pace clock;           // the game's clock on the page's milliseconds (faster for a watched day)
    long timeout = 0;     // the pending wake-up (a setTimeout), 0 for none
    bool live = false;    // the timers run on the page's clock and the page's keys reach the game
    bool modal = false;   // a message box is open: no key or timer reaches the game
    bool failed = false;  // the game could not start
    bool whole_face = false;     // the page has put the whole Gothic in the file system
    bool first_face = false;     // the game draws with the first Gothic (until the whole one is there)
    bool awaiting_face = false;  // a start waits for the whole Gothic (the data file needs more than the first)
    bool awaiting_live = false;  // ... and then runs on the page's clock
    std::string reply;    // text handed back to the page
#ifdef MG_TEST_HOOKS
    TestHooks test;
#endif
};

// The session's moments as the test program hears of them, and the speed of a played day:
// in the players' program they are nothing, and a played day runs at the page's pace.
#ifdef MG_TEST_HOOKS
inline void test_key(Session& s, int16_t vk) {
    if (s.test.key) s.test.key(vk);
}
inline void test_woke(Session& s) {
    if (s.test.woke) s.test.woke();
}
inline void test_fired(Session& s, Fired f) {
    if (s.test.fired) s.test.fired(f);
}
inline void test_beep(Session& s) {
    if (s.test.beep) s.test.beep();
}
inline uint64_t played_speed(const Session& s) { return s.test.hurry; }
#else
inline void test_key(Session&, int16_t) {}
inline void test_woke(Session&) {}
inline void test_fired(Session&, Fired) {}
inline void test_beep(Session&) {}
inline uint64_t played_speed(const Session&) { return 1; }
#endif

// Starts the game in the session afresh from the files in the program's file system: on
// the page's clock with the page's keys when `live`, else left to a caller that drives it.
// Before the page has the whole Gothic, the game starts on the first one if that has every
// character of the data file; otherwise the start waits (awaiting_face) and the page is
// told so: it comes when the page hands over the whole face (take_whole_face).
void start(Session& s, bool live);

// The page has put the whole Gothic in the file system, or could not fetch it: a game on the
// first face takes it before it draws anything more, or goes on with the first, and makes the
// results screen's glyphs; a start that waited for it starts now.
void take_whole_face(Session& s);

// The page's clock in whole milliseconds; the game's time now on the session's clock, and
// the clock set to run at `speed` from now.
uint64_t page_now();
uint64_t game_now(const Session& s);
void set_speed(Session& s, uint64_t speed);

// Sleeps until the next timer event is due (none while a box is open or after the end).
void schedule(Session& s);

}  // namespace mg
