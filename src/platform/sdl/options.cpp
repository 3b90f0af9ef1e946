/*
 * Turns the arguments after the program's name into one Options value, or into a Refused one whose
 * error says why, at the first argument that fails. Each argument is matched by name against the
 * mode switches of kSwitches or against --speed. A value comes after "=" or from the next
 * argument, and at most one mode switch may appear. Whether --speed goes with a replay mode is
 * checked only once all arguments are read, so its place on the line does not matter.
 */
#include "platform/sdl/options.h"

#include <optional>
#include <string_view>

#include "days/player.h"

namespace mg {

namespace {

// The switches that choose what the program does.
struct Switch {
    const char* name;
    Options::Mode mode;
    bool takes_file;
};

// --help and -h are different names for one mode, so giving both is refused as two switches that
// cannot go together.
constexpr Switch kSwitches[] = {
    {"--replay", Options::Replay, true},   {"--replay-best", Options::ReplayBest, false},
    {"--days", Options::Days, false},      {"--verify", Options::Verify, true},
    {"--help", Options::Help, false},      {"-h", Options::Help, false},
};

// The one that says how instead: how fast a kept day is watched.
constexpr std::string_view kSpeedSwitch = "--speed";

Options refused(const std::string& why) {
    Options o;
    o.mode = Options::Refused;
    o.error = why;
    return o;
}

// A whole number from 1 to the fastest speed, in plain decimal.
std::optional<uint64_t> speed_of(const std::string& s) {
    // At most two digits, so n stays below 100 and cannot overflow before the range check: "007"
    // is refused by its length, "0" by the range.
    if (s.empty() || s.size() > 2) return std::nullopt;
    uint64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + uint64_t(c - '0');
    }
    if (n < 1 || n > Pace::kMaxSpeed) return std::nullopt;
    return n;
}

}  // namespace

Options parse_options(const std::vector<std::string>& args) {
    Options o;
    std::string mode_switch;  // the option that chose the mode
    bool speed_given = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only an argument starting with "--" splits at "=": "--speed=4" gives the name "--speed"
        // and the value "4", while "-h=x" stays whole and is refused as unknown.
        const size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, eq);
        const bool speed = name == kSpeedSwitch;
        const Switch* sw = nullptr;
        for (const Switch& s : kSwitches)
            if (name == s.name) sw = &s;
        if (sw == nullptr && !speed)
            return refused(arg.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument \"" + arg + "\"");
        std::string value;
        if (speed || sw->takes_file) {
            // The next argument is taken as the value unless it starts with "--", so "--replay
            // --days" is refused as needing a file, and "--replay=" gives an empty value that is
            // refused the same way.
            if (eq != std::string::npos)
                value = arg.substr(eq + 1);
            else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                value = args[++i];
            if (value.empty()) return refused(name + " needs " + (speed ? "a number" : "a file"));
        } else if (eq != std::string::npos) {
            return refused(name + " takes no value");
        }
        if (speed) {
            const auto n = speed_of(value);
            if (!n)
                return refused("--speed takes a whole number from 1 to " + std::to_string(Pace::kMaxSpeed) + ", not \"" +
                               value + "\"");
            // A repeated --speed keeps the last number, since it skips the mode checks below.
            o.speed = *n;
            speed_given = true;
            continue;
        }
        if (!mode_switch.empty() && mode_switch != name)
            return refused(mode_switch + " and " + name + " cannot go together");
        if (!mode_switch.empty()) return refused(name + " is given twice");
        mode_switch = name;
        o.mode = sw->mode;
        o.file = value;
    }
    if (speed_given && o.mode != Options::Replay && o.mode != Options::ReplayBest)
        return refused("--speed goes with --replay or --replay-best");
    return o;
}

std::string usage_text(const std::string& folder) {
    return "Usage: moguriko [--replay FILE | --replay-best] [--speed N]\n"
           "       moguriko --days | --verify FILE | --help\n"
           "\n"
           "A day behind the counter of a fast-food shop; all of its text is Japanese.\n"
           "Without an option the game starts. Every day played is kept as a replay\n"
           "(a .mgday file) in the days folder:\n"
           "  " + (folder.empty() ? std::string("(none: no home folder is known)") : folder) + "\n"
           "\n"
           "  --replay FILE   watch the day kept in FILE; Esc or the close box ends it\n"
           "  --replay-best   watch the best day of the days folder\n"
           "  --speed N       watch it N times as fast, N from 1 to " + std::to_string(Pace::kMaxSpeed) + "\n"
           "  --days          list the days kept, the best net profit marked with *\n"
           "  --verify FILE   play the day in FILE without a window: exit status 0 when it\n"
           "                  ends as the file says, 1 when it ends otherwise, 2 when it\n"
           "                  is refused (not a day, other files), 3 when FILE cannot be\n"
           "                  read, 4 when the game cannot start\n"
           "  --help          show this help\n";
}

}  // namespace mg
