// A failure during start-up. The wrong data file has its own box and wording; every
// other failure carries a message that names the file and the problem.
#pragma once

#include <stdexcept>
#include <string>

namespace mg {

struct StartupError : std::runtime_error {
    enum Kind { WrongDataFile, Fatal };
    Kind kind;
    StartupError(Kind k, const std::string& message) : std::runtime_error(message), kind(k) {}
};

}  // namespace mg
