// What the desktop program does besides the game's window: the kept days listed (--days), a
// replay played without a window (--verify), and the day a watched replay plays (--replay,
// --replay-best). None of it opens SDL's video.
#pragma once

#include <cstdio>
#include <string>

#include "days/day.h"
#include "platform/native/days_store.h"
#include "platform/sdl/options.h"

namespace mg {

// --days: the table of the days folder on `out`. Returns the exit status: 0, or 1 when no
// days folder is known or it cannot be read (said on `err`).
int days_command(const DaysFolder& folder, std::FILE* out, std::FILE* err);

// --verify FILE: plays the day on the game started from the files beside the program, on
// virtual time, and says the verdict in one line: how it ended against the file (on `out`),
// or why it was not played (on `err`). Returns the verdict's exit status (days/verify.h):
// 0 the same, 1 otherwise, 2 refused, 3 unreadable, 4 the game itself cannot start.
int verify_command(const std::string& file, std::FILE* out, std::FILE* err);

// The day a replay option asks for (the file of --replay, the best day kept in `folder`
// for --replay-best), refused unless it can be played on a game started from files whose
// digests are `started`. Throws StartupError: ReplayUnreadable, ReplayMalformed,
// ReplayOtherFiles or NoKeptDay, naming the file.
Day day_to_watch(const Options& o, const DaysFolder& folder, const FileDigests& started);

// The same for one file.
Day day_to_play(const std::string& file, const FileDigests& started);

}  // namespace mg
