// Playing a kept day again: on a freshly started game at its title screen (any day of a
// run: the day's opening state is set first), through its driver, on the caller's clock.
// The player opens the shop with Space, hands the game each key after the tick it came
// after, and lets the ticks run to the results screen. The front-end keeps its player's own
// keys from the game meanwhile.
//
//   OpenedReplay o = open_replay(bytes, started);   if (!o.day) show o.refusal.message();
//   DayPlayer player(driver, *o.day);
//   player.start();
//   loop: player.fire_all_due(now); present; sleep until player.next_due(now)
//
// verify_day (days/verify.h) does all of this without a window, on virtual time, and compares
// the outcome with the one the file records.
#pragma once

#include "days/day.h"
#include "driver/driver.h"
#include "driver/pace.h"

namespace mg {

class DayPlayer {
public:
    // Marks the driver as playing a replay for the player's lifetime, so that the day is not
    // recorded again. `day` is kept by reference: it must outlive the player.
    DayPlayer(Driver& driver, const Day& day);
    ~DayPlayer();
    DayPlayer(const DayPlayer&) = delete;
    DayPlayer& operator=(const DayPlayer&) = delete;

    // Sets the day's opening state and opens the shop, and hands over the keys that came
    // before the first tick. Returns false, doing nothing, unless the game is on its title
    // screen.
    bool start();

    // As the driver's: when the next timer event is due, fire the one due at `now`, let
    // virtual time run. After each tick of the day the keys that followed it are handed over.
    uint64_t next_due(uint64_t now) { return driver_.next_due(now); }
    Fired fire_due(uint64_t now);
    uint64_t run_until(uint64_t now, uint64_t until);

    // For a front-end that shows the day on its own clock: until the day is finished,
    // every event due by `now` fires, each at its own moment, so that a loop that wakes
    // late (a system whose waits last 10 ms or more, a clock run sixteen times as fast)
    // still plays every tick in time; afterwards one event fires, as fire_due does.
    // Returns the last one fired.
    Fired fire_all_due(uint64_t now);

    // Whether the results screen has been drawn (or the game has ended).
    bool finished() const;
    // Ticks of the system timer since the opening.
    uint16_t ticks() const { return ticks_; }
    // The day as it has been played: its outcome once finished.
    DayOutcome outcome() const;

private:
    void keys_of_tick();

    Driver& driver_;
    const Day& day_;
    bool started_ = false;
    uint16_t ticks_ = 0;
    size_t next_key_ = 0;
};

}  // namespace mg
