// What the player is shown when the game cannot start, or cannot play the replay it was
// asked for: one box, the same on every front-end. The wrong data file keeps the game's own
// box; every other failure says in Japanese, with the English beneath, what went wrong,
// names the file, and says what to do on the system the game runs on.
#pragma once

#include <string>

#include "base/startup_error.h"

namespace mg {

// Where the game runs, for the advice that differs: how its files come and where they lie,
// and how fonts are installed.
enum class System { Linux, Windows, Browser };

constexpr System kThisSystem =
#if defined(__EMSCRIPTEN__)
    System::Browser;
#elif defined(_WIN32)
    System::Windows;
#else
    System::Linux;
#endif

struct FailureNotice {
    std::u32string text;     // the box's text
    std::u32string caption;  // its caption
    bool critical = true;    // shown with the error icon
    std::string log_line;    // the line for the standard error: the technical account
};

FailureNotice failure_notice(const StartupError& e, System system = kThisSystem);

}  // namespace mg
