// The desktop program's command line: playing (no option), watching a kept day, listing
// the kept days, verifying a replay without a window, and the help.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mg {

struct Options {
    enum Mode : uint8_t {
        Play,        // the game
        Replay,      // --replay FILE: watch the day in FILE
        ReplayBest,  // --replay-best: watch the best kept day
        Days,        // --days: list the kept days
        Verify,      // --verify FILE: play the day in FILE without a window
        Help,        // --help
        Refused,     // a command line that means nothing: `error` says why
    };
    Mode mode = Play;
    std::string file;   // Replay, Verify
    uint64_t speed = 1;  // Replay, ReplayBest: --speed N, 1 to Pace::kMaxSpeed
    std::string error;  // Refused
};

// Reads the arguments after the program's name. Options take their value as the next
// argument or after "=" (--speed 4, --speed=4).
Options parse_options(const std::vector<std::string>& args);

// What --help prints; `folder` is where the days are kept.
std::string usage_text(const std::string& folder);

}  // namespace mg
