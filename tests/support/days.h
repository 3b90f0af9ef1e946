// Days for the tests that need many real ones: a game started from the shipped files with a
// seed, its first day played out by the autoplaying cook and kept as a replay. Each seed
// gives another day, the same on every run.
#pragma once

#include <cstdint>

#include "days/day.h"
#include "shell/startup.h"

namespace mg::test {

// The shipped data file and sheets, read once, and their digests.
const GameFiles& shipped_files();
const FileDigests& shipped_digests();

// The first day of a game started with `seed`, after the title ran `title_ms` (its book
// turns a page every few seconds), played by the autoplaying cook to its results.
Day autoplayed_first_day(uint64_t seed, uint64_t title_ms = 0);

}  // namespace mg::test
