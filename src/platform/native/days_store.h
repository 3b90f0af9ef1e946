// The kept days on the desktop: one replay file a day in the player's days folder, written
// so that nothing is ever lost or torn, and the folder listed as a table. System code that
// knows no window: the SDL front-end and the command line use it alike.
//
// Writing is whole or nothing: the day goes to a temporary file in the same folder, which
// is flushed to the disk and then renamed to its name without ever replacing a file, so a
// crash or a kill at any moment leaves either no day or a whole one, and two games running
// at once never overwrite each other's days (the second of one second takes "_2"). Nothing
// here throws: a failure is one line saying why, and the game plays on.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "days/day.h"
#include "days/verify.h"

namespace mg {

// The days folder: $XDG_DATA_HOME/moguriko/days, ~/.local/share/moguriko/days when
// XDG_DATA_HOME is unset or not absolute; %APPDATA%\moguriko\days on Windows. `problem`
// says why there is none (no home known).
struct DaysFolder {
    std::string path;  // UTF-8
    std::string problem;
};
DaysFolder days_folder();

// What tells the local date and time with its offset from UTC: the system
// (store_system::local_time), or a test. It throws when it cannot tell.
using LocalClock = std::function<Stamp()>;

// The local date and time now, as `local` tells it: when a day was played (DayRecorder::clock).
// Where it cannot be told, the time in UTC, and `problem` says so in one line.
Stamp local_now(const LocalClock& local, std::string& problem);

// What keeping a day came to: the path of the file written, or one line saying why not.
struct Kept {
    std::string path;
    std::string problem;
    bool ok() const { return problem.empty(); }
};

// Writes a day, already written as its file's text (write_day) and played at `played`, into
// `folder`, creating the folder (and its parents) when missing.
Kept keep_text(const std::string& folder, const Stamp& played, const std::string& text);

// A replay file as the game reads it: the day it holds, or the verdict that it cannot be
// read at all (Unreadable: missing, not a file, denied) or is not a day (Refused, Malformed,
// with the reader's line and reason). A file larger than a replay may be is read no further
// than that. The files it was played with are not compared here (refusal_for_files).
struct OpenedDay {
    std::optional<Day> day;
    ReplayVerdict why;
};
OpenedDay open_day(const std::string& path);

// One file of the folder as the list shows it.
struct KeptDay {
    std::string file;        // its name in the folder
    std::optional<Day> day;  // nullopt when it cannot be read
    std::string problem;     // why it cannot be read
    bool best = false;       // the best net profit of the folder (the earliest of equals)
};

struct DaysList {
    std::vector<KeptDay> days;  // every *.mgday file, in the order of their names (of time)
    std::string problem;        // why the folder itself cannot be read ("" when it is missing)
};

// Reads every replay file of the folder. It only reads: a file that cannot be read is
// listed as such and left as it is.
DaysList list_days(const std::string& folder);

// The list as a table, one day a line: when it was played, the takings, the waste, the net
// profit, the verdict and the file, the best day marked with "*".
std::string days_table(const DaysList& list);

// ---- the system's part (days_store_linux.cpp, days_store_windows.cpp) ----------------------

namespace store_system {

// The folder from the environment, as days_folder() says.
DaysFolder folder_from_environment();

// The local time from the system's clock and time zone (a LocalClock).
Stamp local_time();

// Writes `bytes` to a new temporary file in the existing `folder` and flushes it to the
// disk. Returns its path, or the problem (with an empty path).
Kept write_temporary(const std::string& folder, const std::string& bytes);

// Gives the temporary file the name `path` unless a file has it already.
enum class Naming { Done, Taken, Failed };
Naming name_file(const std::string& temporary, const std::string& path, std::string& problem);

// Removes a temporary file that could not be named.
void remove_temporary(const std::string& temporary);

}  // namespace store_system

}  // namespace mg
