// A failure during start-up: what kind of problem it is, the file it concerns, and the
// technical account (the field, the line, the system's reason) as its message. The wrong
// data file has the game's own box; what every other failure shows the player is made
// from the kind and the file (shell/startup_failure.h).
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
    };
    Kind kind;
    std::string file;  // the file it concerns, as the system writes its path; "" for none

    StartupError(Kind k, std::string path, const std::string& message)
        : std::runtime_error(message), kind(k), file(std::move(path)) {}
};

}  // namespace mg
