// The one verdict on a replay, whoever asks: the desktop's --verify, the render tool, the page
// that is handed a file to watch, the table's server. Each maps this one answer to its own
// (an exit status, a line, JSON, an HTTP status) and never guesses from a sentence:
//
//   Same        the day plays again to the outcome its file records;
//   Differs     it plays to another outcome: which figure, recorded and replayed;
//   Refused     it is not played: the file is not a day (what is wrong, on which line), or
//               it was played with another data file or sprite sheet (which one);
//   Unreadable  the file cannot be read at all (missing, not a file, denied);
//   NoGame      the game it would be played on could not be started or is not on its title
//               screen: no verdict on the day itself.
//
//   ReplayVerdict v = verify_replay(*fresh.f, bytes, started);   // started: the digests of the
//   return exit_status(v);                                       // files `fresh` started from
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "days/day.h"
#include "days/replay.h"
#include "shell/form1.h"

namespace mg {

struct ReplayVerdict {
    enum Kind : uint8_t { Same, Differs, Refused, Unreadable, NoGame };
    enum Reason : uint8_t { NoReason, Malformed, OtherFile };

    Kind kind = Unreadable;
    Reason reason = NoReason;  // Refused: why
    int line = 0;              // Malformed: the file's line (0: the file as a whole)
    std::string file;          // OtherFile: the file that differs (kDataFileName ...)
    std::string field;         // Differs: the first figure that differs (see kOutcomeFields)
    bool still_open = false;   // Differs: the replay had not ended by the recorded tick
    DayOutcome recorded;       // Same, Differs: as the file says
    DayOutcome replayed;       // Same, Differs: as it played this time
    std::string detail;        // Malformed: what is wrong; Unreadable, NoGame: why

    // One line for a player, in English: "The day plays as recorded: closed at 21:00 ...".
    std::string message() const;
    // Refused as Malformed, Unreadable, NoGame: what is wrong in a few words ("line 3:
    // expected ...", "there is no such file"), for a list of files.
    std::string problem() const;
};

// The figures of an outcome in the order a difference is told, as `field` names them:
// how the day ended ("ending": closed, abandoned, or still open), then "ticks", "takings",
// "waste" and "net".
inline constexpr const char* kOutcomeFields[] = {"ending", "ticks", "takings", "waste", "net"};

// The kind and the reason as JSON and the page name them: "same", "differs", "refused",
// "unreadable", "no-game"; "malformed", "file", "".
const char* kind_name(ReplayVerdict::Kind k);
const char* reason_name(ReplayVerdict::Reason r);

// A program's exit status for a verdict: 0 Same, 1 Differs, 2 Refused, 3 Unreadable, 4 NoGame.
int exit_status(const ReplayVerdict& v);

// The verdicts that come before any playing.
ReplayVerdict malformed(const ReplayError& e);
ReplayVerdict unreadable(std::string why);
ReplayVerdict no_game(std::string why);

// Whether `day` can be played on a game started from files whose digests are `started`:
// nullopt when it can, else Refused for the first file that differs.
std::optional<ReplayVerdict> refusal_for_files(const Day& day, const FileDigests& started);

// The day a file's bytes hold when it can be played with the files `started`, or the
// verdict that refuses it (Malformed, OtherFile).
struct OpenedReplay {
    std::optional<Day> day;
    ReplayVerdict refusal;
};
OpenedReplay open_replay(std::string_view bytes, const FileDigests& started);

class DayPlayer;
// The verdict on a day `player` has played: Same, or Differs with the first figure that
// differs. Asked once the player has finished, or has reached the tick the file names for
// the day's end without finishing (still open).
ReplayVerdict played_verdict(const Day& day, const DayPlayer& player);

// Plays `day` on `fresh`, a game just started (on its title screen) from the files whose
// digests are `started`, on virtual time, and compares how it ends with the file's outcome.
ReplayVerdict verify_day(Form1& fresh, const Day& day, const FileDigests& started);

// The whole verdict on a file's bytes: read, checked against the files, played, compared.
ReplayVerdict verify_replay(Form1& fresh, std::string_view bytes, const FileDigests& started);

// "closed at 21:00 after 1801 ticks: takings 3450, waste 4, net profit 3250"
std::string outcome_text(const DayOutcome& o);

}  // namespace mg
