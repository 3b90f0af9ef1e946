// Playing a kept day again: on a freshly started game at its title screen (any day of a
// run: the day's opening state is set first), through its driver, on the caller's clock.
// The player opens the shop with Space, hands the game each key after the tick it came
// after, and lets the ticks run to the results screen. The front-end keeps its player's own
// keys from the game meanwhile.
//
//   if (auto why = replay_refusal(day, digests_in(dir))) { show *why; }
//   DayPlayer player(driver, day);
//   player.start();
//   loop: player.fire_due(now); present; sleep until player.next_due(now)
//
// verify_day does all of this without a window, on virtual time, and compares the outcome
// with the one the file records.
#pragma once

#include <optional>
#include <string>

#include "driver/day.h"
#include "driver/driver.h"

namespace mg {

// Why a day cannot be played with the files the game started with (`started`): a line
// naming the file that differs. nullopt when it can.
std::optional<std::string> replay_refusal(const Day& day, const FileDigests& started);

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

// The clock a replay is watched on, `speed` times as fast as the caller's: it starts at 0
// at the caller's `origin` and runs `speed` milliseconds for each of the caller's. Only the
// clock is faster; the game's timers keep their intervals on it and its rules are the same.
//
//   player.fire_due(pace.game(now));  sleep until pace.caller(player.next_due(pace.game(now)))
struct Pace {
    static constexpr uint64_t kMaxSpeed = 16;  // the fastest a player may ask for

    uint64_t origin = 0;
    uint64_t speed = 1;

    // The watched day's time at the caller's `now`.
    uint64_t game(uint64_t now) const { return now <= origin ? 0 : (now - origin) * speed; }
    // The caller's first moment at which the day's clock has reached `t`.
    uint64_t caller(uint64_t t) const {
        return t == Countdown::kNever ? t : origin + (t + speed - 1) / speed;
    }
};

// The result of playing a day without a window.
struct Verification {
    bool same = false;      // the day ended as the file says
    DayOutcome replayed;    // how it ended this time
    std::string message;    // one line for the player: the refusal, or the outcome compared
};

// Plays `day` on `fresh`, a game just started (on its title screen) from the files whose
// digests are `started`, on virtual time, and compares how it ends with the file's outcome.
Verification verify_day(Form1& fresh, const Day& day, const FileDigests& started);

// "closed at 21:00 after 1801 ticks: takings 3450, waste 4, net profit 3250"
std::string outcome_text(const DayOutcome& o);

}  // namespace mg
