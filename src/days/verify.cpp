/*
 * Turns a replay file's bytes into one ReplayVerdict. open_replay reads the day and refuses it if
 * it is malformed or if its recorded digests differ from the files the game started from.
 * verify_day plays the day on the fresh form in virtual time through a Driver and a DayPlayer.
 * played_verdict then compares the outcome figure by figure. The builders malformed, unreadable
 * and no_game make the verdicts that come before any playing, and kind_name, reason_name and
 * exit_status turn a verdict into the names and numbers that callers report.
 */
#include "days/verify.h"

#include "days/player.h"
#include "shell/datafile.h"

namespace mg {

namespace {

// The first figure in which two outcomes differ, by kOutcomeFields; "" when none does.
std::string first_difference(const DayOutcome& recorded, const DayOutcome& replayed, bool still_open) {
    // A replay still open at the recorded tick differs in its ending before any figure is
    // compared. Each later figure is checked only when the earlier ones agree: a day that differs
    // in both ticks and net is reported as "ticks".
    if (still_open || recorded.abandoned != replayed.abandoned) return kOutcomeFields[0];
    if (recorded.ticks != replayed.ticks) return kOutcomeFields[1];
    if (recorded.takings != replayed.takings) return kOutcomeFields[2];
    if (recorded.waste != replayed.waste) return kOutcomeFields[3];
    if (recorded.net != replayed.net) return kOutcomeFields[4];
    return "";
}

}  // namespace

const char* kind_name(ReplayVerdict::Kind k) {
    switch (k) {
        case ReplayVerdict::Same: return "same";
        case ReplayVerdict::Differs: return "differs";
        case ReplayVerdict::Refused: return "refused";
        case ReplayVerdict::Unreadable: return "unreadable";
        case ReplayVerdict::NoGame: return "no-game";
    }
    return "";
}

const char* reason_name(ReplayVerdict::Reason r) {
    switch (r) {
        case ReplayVerdict::Malformed: return "malformed";
        case ReplayVerdict::OtherFile: return "file";
        case ReplayVerdict::NoReason: return "";
    }
    return "";
}

// The status is the enum's value, so reordering Kind changes every program's exit status: Same 0
// through NoGame 4.
int exit_status(const ReplayVerdict& v) { return int(v.kind); }

std::string outcome_text(const DayOutcome& o) {
    return std::string(o.abandoned ? "abandoned" : "closed at 21:00") + " after " + std::to_string(o.ticks) +
           " ticks: takings " + std::to_string(o.takings) + ", waste " + std::to_string(o.waste) + ", net profit " +
           std::to_string(o.net);
}

std::string ReplayVerdict::message() const {
    switch (kind) {
        case Same: return "The day plays as recorded: " + outcome_text(recorded) + ".";
        case Differs:
            return "The day plays otherwise than recorded (" + field + "): recorded " + outcome_text(recorded) +
                   "; played " +
                   (still_open ? "still open after " + std::to_string(replayed.ticks) + " ticks" : outcome_text(replayed)) +
                   ".";
        case Refused:
            if (reason == OtherFile) {
                // Only kDataFileName is called a data file; either sheet name is called a sprite
                // sheet.
                const char* what = file == kDataFileName ? "data file" : "sprite sheet";
                return std::string("The day was played with another ") + what + " " + file +
                       " than the one beside the game.";
            }
            return "The file is not a day the game can read: " + problem() + ".";
        case Unreadable: return "The file cannot be read: " + detail + ".";
        case NoGame: return "The game to play the day on could not start: " + detail + ".";
    }
    return "";
}

std::string ReplayVerdict::problem() const {
    return (reason == Malformed && line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + detail;
}

ReplayVerdict malformed(const ReplayError& e) {
    ReplayVerdict v;
    v.kind = ReplayVerdict::Refused;
    v.reason = ReplayVerdict::Malformed;
    v.line = e.line;
    v.detail = e.reason;
    return v;
}

ReplayVerdict unreadable(std::string why) {
    ReplayVerdict v;
    v.kind = ReplayVerdict::Unreadable;
    v.detail = std::move(why);
    return v;
}

ReplayVerdict no_game(std::string why) {
    ReplayVerdict v;
    v.kind = ReplayVerdict::NoGame;
    v.detail = std::move(why);
    return v;
}

std::optional<ReplayVerdict> refusal_for_files(const Day& day, const FileDigests& started) {
    const struct {
        const Digest& was;
        const Digest& is;
        const char* name;
    } files[] = {
        {day.files.data, started.data, kDataFileName},
        {day.files.people, started.people, kPeopleSheetName},
        {day.files.ingredients, started.ingredients, kIngredientSheetName},
    };
    // The files are checked in the order data, people sheet, ingredient sheet, and only the first
    // mismatch is reported.
    for (const auto& f : files) {
        if (f.was == f.is) continue;
        ReplayVerdict v;
        v.kind = ReplayVerdict::Refused;
        v.reason = ReplayVerdict::OtherFile;
        v.file = f.name;
        return v;
    }
    return std::nullopt;
}

OpenedReplay open_replay(std::string_view bytes, const FileDigests& started) {
    OpenedReplay o;
    try {
        o.day = read_day(bytes);
    } catch (const ReplayError& e) {
        o.refusal = malformed(e);
        return o;
    }
    // A day that reads but was played on other files is dropped, so a caller sees no day and uses
    // the refusal. When the day is kept, refusal stays default-constructed and verify_replay does
    // not read it.
    if (auto why = refusal_for_files(*o.day, started)) {
        o.refusal = std::move(*why);
        o.day.reset();
    }
    return o;
}

ReplayVerdict verify_day(Form1& fresh, const Day& day, const FileDigests& started) {
    // The digests are checked here as well, so a day passed in directly, not through open_replay,
    // is refused too.
    if (auto why = refusal_for_files(day, started)) return *why;
    Driver driver(fresh);
    DayPlayer player(driver, day);
    if (!player.start()) return no_game("it is not on its title screen");
    // A day never runs past its last tick: a replay that has not ended by the tick its file
    // names is told apart there.
    uint64_t now = 0;
    // The loop stops when the day finishes, when the recorded tick count is reached, or when no
    // timer of the driver is due, since waiting then would never end. Each pass runs at most one
    // tick length of virtual time, and its return becomes the next now.
    while (!player.finished() && player.ticks() < day.outcome.ticks && driver.next_due(now) != Countdown::kNever)
        now = player.run_until(now, now + kTickMs);
    return played_verdict(day, player);
}

ReplayVerdict played_verdict(const Day& day, const DayPlayer& player) {
    ReplayVerdict v;
    v.recorded = day.outcome;
    v.replayed = player.outcome();
    // The day counts as still open whenever the loop stopped without finishing, including when no
    // timer was due.
    v.still_open = !player.finished();
    v.field = first_difference(v.recorded, v.replayed, v.still_open);
    v.kind = v.field.empty() ? ReplayVerdict::Same : ReplayVerdict::Differs;
    return v;
}

ReplayVerdict verify_replay(Form1& fresh, std::string_view bytes, const FileDigests& started) {
    OpenedReplay o = open_replay(bytes, started);
    // A refused file is answered without starting any play on `fresh`.
    return o.day ? verify_day(fresh, *o.day, started) : o.refusal;
}

}  // namespace mg
