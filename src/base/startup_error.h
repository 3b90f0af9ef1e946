// A failure during start-up: what kind of problem it is, the file it concerns, and the
// technical account (the field, the line, the system's reason) as its message. The wrong
// data file has the game's own box; what every other failure shows the player is made
// from the kind and the file (shell/startup_failure.h). A replay the game was asked to play
// and cannot is such a failure too: nothing else starts.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace mg {

struct StartupError : std::runtime_error {
    enum Kind {
        WrongDataFile,  // the data file is not this game's
        Missing,        // a file of the game is not there
        Unreadable,     // a file is there but cannot be read
        Malformed,      // a file holds what the game cannot use: a field, a picture, a sheet too small
        NoFont,         // no Japanese face, or its file cannot be opened
        NoWindow,       // the window cannot be made: no display
        NoProgramDir,   // the program's own directory cannot be found
        ReplayUnreadable,  // a replay file cannot be read: not there, not a file, not allowed
        ReplayMalformed,   // a replay file is not a day of this game, or is damaged
        ReplayOtherFiles,  // a replay's day was played with another data file or sprite sheet
        NoKeptDay,         // the best kept day was asked for, and no day has been kept
    };
    Kind kind;
    std::string file;  // the file it concerns, as the system writes its path; "" for none

    StartupError(Kind k, std::string path, const std::string& message)
        : std::runtime_error(message), kind(k), file(std::move(path)) {}
};

}  // namespace mg
