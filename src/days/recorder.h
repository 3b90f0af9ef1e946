// The recorder of days: it watches what a driver hands the game and keeps each day played,
// from the Space that opens the shop to the tick that draws the results screen, whether the
// shop closed at 21:00 or was abandoned. It only looks: it draws nothing, draws no random
// number and changes nothing in the game. A day opened while the driver plays a replay is
// not recorded, and neither is a day cut short (the program closed in the middle of it).
//
//   DayRecorder rec(driver, digests_in(dir));   // attaches to the driver
//   ... after each key or timer event:  if (auto day = rec.take()) keep it (write_day)
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "days/day.h"
#include "driver/driver.h"

namespace mg {

// The game's version, as replays name it.
extern const char kGameVersion[];

// The current time as UTC, from the standard library's clock (the front-ends give the
// local time with its offset instead).
Stamp utc_now();

class DayRecorder {
public:
    // Listens to `driver` until destroyed. `files` are the
    // digests of the files the game started with.
    DayRecorder(Driver& driver, const FileDigests& files);
    ~DayRecorder();
    DayRecorder(const DayRecorder&) = delete;
    DayRecorder& operator=(const DayRecorder&) = delete;

    // When a day was played, asked as the shop opens. utc_now() unless set.
    std::function<Stamp()> clock;

    // The day last finished, handed over once.
    std::optional<Day> take();

    // Why the last day that ended was not kept, or "" when it was. A day asks for more than
    // a replay may hold only if its player pressed more than kMaxKeys keys or the run drew
    // more than kMaxDraws random numbers before it.
    const std::string& dropped() const { return dropped_; }

    // Whether a day is being recorded now.
    bool recording() const { return recording_; }

private:
    void before(const Delivery& d);
    void after(const Delivery& d);

    Driver& driver_;
    Listener listener_;
    FileDigests files_;
    bool opening_ = false;    // Space on the title screen is being handled
    bool recording_ = false;  // a day is open and recorded
    uint16_t ticks_ = 0;      // of the system timer since the day being recorded opened
    Day day_;
    std::optional<Day> finished_;
    std::string dropped_;
};

}  // namespace mg
