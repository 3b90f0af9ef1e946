/*
 * Replays a kept day through a driver and checks it against its recorded outcome. replay_refusal
 * first compares the digests of the three files the day was played with against those the game
 * started with. DayPlayer then restores the opening state, presses Space, and after each
 * system-timer tick hands over the keys recorded for that tick. verify_day runs all of this on
 * virtual time and compares the outcomes.
 */
#include "driver/player.h"

#include "driver/script.h"
#include "shell/datafile.h"

namespace mg {

std::optional<std::string> replay_refusal(const Day& day, const FileDigests& started) {
    const struct {
        const Digest& was;
        const Digest& is;
        const char* name;
        const char* what;
    } files[] = {
        {day.files.data, started.data, kDataFileName, "data file"},
        {day.files.people, started.people, kPeopleSheetName, "sprite sheet"},
        {day.files.ingredients, started.ingredients, kIngredientSheetName, "sprite sheet"},
    };
    // The first file that differs is the one named, checked in the order data file, people sheet,
    // ingredient sheet.
    for (const auto& f : files)
        if (!(f.was == f.is))
            return std::string("The day was played with another ") + f.what + " " + f.name +
                   " than the one beside the game.";
    return std::nullopt;
}

DayPlayer::DayPlayer(Driver& driver, const Day& day) : driver_(driver), day_(day) {}

DayPlayer::~DayPlayer() {
    // Only a player that started has set the flag, so only such a player clears it.
    if (started_) driver_.replaying = false;
}

bool DayPlayer::start() {
    if (started_ || driver_.ended || driver_.form.st.phase != kPhaseTitle) return false;
    started_ = true;
    driver_.replaying = true;
    // The opening state is restored before Space, so the day opens with the recorded random state
    // and cook position.
    restore_opening(driver_.form, day_.opening);
    driver_.key(kVkSpace);
    // Keys recorded at tick 0 go in straight after the shop opens.
    keys_of_tick();
    return true;
}

void DayPlayer::keys_of_tick() {
    // The loop relies on day_.keys being in tick order: it hands over keys while their tick equals
    // ticks_ and stops at the first one that does not.
    for (; next_key_ < day_.keys.size() && day_.keys[next_key_].tick == ticks_ && !finished(); ++next_key_)
        driver_.key(day_.keys[next_key_].code);
}

Fired DayPlayer::fire_due(uint64_t now) {
    // `open` is taken before firing, so the tick that closes the day is still counted. No keys
    // follow that tick, because keys_of_tick checks finished().
    const bool open = started_ && !finished();
    const Fired f = driver_.fire_due(now);
    // Only system-timer events count as ticks; title-timer events leave ticks_ alone.
    if (open && f == Fired::System) {
        ++ticks_;
        keys_of_tick();
    }
    return f;
}

uint64_t DayPlayer::run_until(uint64_t now, uint64_t until) {
    for (uint64_t due = next_due(now); due <= until; due = next_due(now)) {
        now = due;
        fire_due(now);
    }
    return until;
}

bool DayPlayer::finished() const {
    // Any phase from kPhaseClosing upward counts as finished.
    return started_ && (driver_.ended || driver_.form.st.phase >= kPhaseClosing);
}

DayOutcome DayPlayer::outcome() const { return outcome_of(driver_.form, ticks_); }

std::string outcome_text(const DayOutcome& o) {
    return std::string(o.abandoned ? "abandoned" : "closed at 21:00") + " after " + std::to_string(o.ticks) +
           " ticks: takings " + std::to_string(o.takings) + ", waste " + std::to_string(o.waste) + ", net profit " +
           std::to_string(o.net);
}

Verification verify_day(Form1& fresh, const Day& day, const FileDigests& started) {
    Verification v;
    if (auto why = replay_refusal(day, started)) {
        v.message = *why;
        return v;
    }
    Driver driver(fresh);
    DayPlayer player(driver, day);
    if (!player.start()) {
        v.message = "The game is not on its title screen: the day cannot be opened.";
        return v;
    }
    // A day never runs past its last tick: a replay that has not ended by the tick its file
    // names is told apart there.
    uint64_t now = 0;
    // The loop stops when the day finishes, when it reaches the recorded tick count, or when no
    // timer is left running. Each pass runs at most kTickMs of virtual time, so these conditions
    // are checked between system ticks.
    while (!player.finished() && player.ticks() < day.outcome.ticks && driver.next_due(now) != Countdown::kNever)
        now = player.run_until(now, now + kTickMs);
    v.replayed = player.outcome();
    if (!player.finished()) v.replayed.ticks = player.ticks();
    // A day that has not finished never counts as the same, even if its numbers so far match.
    v.same = player.finished() && v.replayed == day.outcome;
    v.message = v.same ? "The day plays as recorded: " + outcome_text(day.outcome) + "."
                       : "The day plays otherwise than recorded: recorded " + outcome_text(day.outcome) +
                             "; played " + (player.finished() ? outcome_text(v.replayed) : "still open after " +
                                                                 std::to_string(player.ticks()) + " ticks") +
                             ".";
    return v;
}

}  // namespace mg
