// A day as a replay keeps it: what the day started from, every key with its place between
// two ticks of the system timer, and how it ended. Played again on a freshly started game
// with the same data file and sheets, these give the same day, pixel for pixel.
//
// Why they are enough: a day's only inputs are its keys and its ticks (during a day only
// TmrSystem runs, and a key is always handled between two ticks), and what it starts from.
// Open_prepare resets the day's fields; what it does not reset is here: the random
// generator (days later in a run continue it), panel_slot (shuffled onward from the last
// day's order) and the values the timer handlers keep between events (anim_frame carries
// on; the others are kept too, so that a replayed game equals the recorded one in every
// field from the first tick). The data tables come from the files, checked by their
// digests. best_sales is the run's, not the day's: it is neither kept nor restored.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/random.h"
#include "shop/rules.h"

namespace mg {

struct Form1;

// A 128-bit digest of a file's bytes (XXH3).
struct Digest {
    uint64_t high = 0;
    uint64_t low = 0;
    friend bool operator==(const Digest&, const Digest&) = default;
};

// The digests of the data file and of the two sprite sheets.
struct FileDigests {
    Digest data;
    Digest people;       // the people sheet
    Digest ingredients;  // the ingredient sheet
    friend bool operator==(const FileDigests&, const FileDigests&) = default;
};

// When a day was played: the local date and time and the local time's offset from UTC.
struct Stamp {
    int16_t year = 1970;
    uint8_t month = 1, day = 1;
    uint8_t hour = 0, minute = 0, second = 0;
    int16_t utc_offset = 0;  // minutes east of UTC
    friend bool operator==(const Stamp&, const Stamp&) = default;
};

// What a day starts from beyond what the opening resets.
struct DayOpening {
    RandomState random;
    std::array<uint8_t, 16> panel_slot{};
    // The values the timer handlers keep between events.
    int16_t cook_x = 0, cook_y = 0;
    int16_t cook_target[2] = {0, 0};
    int16_t step_x = 0, step_y = 0;
    int16_t walking = 0;
    uint8_t anim_frame = 0;
    int16_t rush_hour = 0;
    uint8_t book_index = 0;
    friend bool operator==(const DayOpening&, const DayOpening&) = default;
};

// A key, delivered after `tick` ticks of the system timer since the opening (0: between
// the opening and the first tick). Keys of one tick keep their order.
struct DayKey {
    uint16_t tick = 0;
    int16_t code = 0;  // the Windows virtual-key code
    friend bool operator==(const DayKey&, const DayKey&) = default;
};

// How the day ended, as the results screen showed it.
struct DayOutcome {
    uint16_t ticks = 0;      // the tick that drew the results, counted from the opening
    bool abandoned = false;  // the cook was fired; else the shop closed at 21:00
    int32_t takings = 0;
    int16_t waste = 0;       // ingredients thrown away
    int32_t net = 0;         // the net profit
    friend bool operator==(const DayOutcome&, const DayOutcome&) = default;
};

struct Day {
    std::string game;  // the game's version that played it
    Stamp played;      // when the shop opened
    FileDigests files;
    DayOpening opening;
    std::vector<DayKey> keys;
    DayOutcome outcome;
    friend bool operator==(const Day&, const Day&) = default;
};

// What the day about to open starts from, taken from the form before Space opens the shop.
DayOpening opening_of(const Form1& form);
// Puts a form on the title screen back where `o` says, before Space opens the shop.
void restore_opening(Form1& form, const DayOpening& o);

// The outcome of a day whose results screen the form has just drawn, after `ticks` ticks.
DayOutcome outcome_of(const Form1& form, uint16_t ticks);

}  // namespace mg
