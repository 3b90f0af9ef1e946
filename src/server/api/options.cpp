/*
 * Builds the server's Options from the environment and then from the arguments. Environment values
 * are applied first and flags after, so a value given both ways takes the flag's. At most one
 * command flag may appear, and none means serving. After the loop, --reason is checked against the
 * command, and a missing database falls back to systemd's STATE_DIRECTORY or throws OptionsError.
 */
#include "server/api/options.h"

#include <charconv>

#include "server/api/daily.h"

namespace mg::api {

namespace {

unsigned long long whole(const std::string& flag, const std::string& v, unsigned long long lo, unsigned long long hi) {
    unsigned long long n = 0;
    // from_chars takes no sign, no spaces and no prefix, and end must reach the last character:
    // "80x" fails, and "70000" fails the range for a port.
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < lo || n > hi)
        throw OptionsError(flag + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                           ", not '" + v + "'");
    return n;
}

void set_listen(Options& o, const std::string& v) {
    // The last colon splits off the port, so "[::1]:8080" gives host "[::1]" and port "8080".
    const size_t colon = v.rfind(':');
    // No colon, or one at the start as in ":8080", leaves no host.
    if (colon == std::string::npos || colon == 0) throw OptionsError("--listen takes HOST:PORT, not '" + v + "'");
    std::string host = v.substr(0, colon);
    // Brackets are stripped; a host that still holds a colon is a bare IPv6 address, which is
    // refused.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    else if (host.find(':') != std::string::npos)
        throw OptionsError("--listen takes an IPv6 address in brackets: [::1]:8080");
    o.address = host;
    // The range allows port 0.
    o.port = uint16_t(whole("--listen's port", v.substr(colon + 1), 0, 65535));
}

void set_today(Options& o, const std::string& v) {
    o.today = parse_date(v);
    if (!o.today) throw OptionsError("--today takes a date YYYY-MM-DD, not '" + v + "'");
}

void split_sets(Options& o, const std::string& v) {
    size_t at = 0;
    // Empty pieces are skipped: "a::b:" gives the folders a and b.
    while (at <= v.size()) {
        const size_t colon = v.find(':', at);
        const std::string dir = v.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        if (!dir.empty()) o.data_sets.push_back(dir);
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
}

}  // namespace

Options parse_options(const std::vector<std::string>& args, const Environment& env) {
    Options o;
    auto from_env = [&](const char* name, auto&& set) {
        // A variable that is set but empty counts as unset.
        if (const char* v = env(name); v && *v) set(std::string(v));
    };
    from_env("MOGURIKO_LISTEN", [&](const std::string& v) { set_listen(o, v); });
    from_env("MOGURIKO_DB", [&](const std::string& v) { o.db = v; });
    from_env("MOGURIKO_SITE", [&](const std::string& v) { o.site = v; });
    from_env("MOGURIKO_DATA", [&](const std::string& v) { o.data = v; });
    from_env("MOGURIKO_DATA_SETS", [&](const std::string& v) { split_sets(o, v); });
    from_env("MOGURIKO_TODAY", [&](const std::string& v) { set_today(o, v); });
    from_env("MOGURIKO_THREADS", [&](const std::string& v) { o.threads = unsigned(whole("MOGURIKO_THREADS", v, 1, 1024)); });
    from_env("MOGURIKO_REPLAY_WORKERS",
             [&](const std::string& v) { o.replay_workers = unsigned(whole("MOGURIKO_REPLAY_WORKERS", v, 0, 1024)); });
    from_env("MOGURIKO_REPLAY_QUEUE",
             [&](const std::string& v) { o.replay_queue = whole("MOGURIKO_REPLAY_QUEUE", v, 1, 1'000'000); });

    // The first --data-set clears any folders from MOGURIKO_DATA_SETS, so flags replace that list
    // while later --data-set flags add to it.
    bool sets_from_flags = false;
    std::optional<Options::Command> command;
    auto set_command = [&](Options::Command c, const std::string& flag) {
        // Any second command flag throws, the same one repeated included.
        if (command) throw OptionsError(flag + " cannot go with another command");
        command = c;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw OptionsError(a + " needs a value");
            // The index moves past the value, so the loop never reads a value as a flag; a flag at
            // the end throws instead.
            return args[++i];
        };
        if (a == "--listen") set_listen(o, value());
        else if (a == "--db") o.db = value();
        else if (a == "--site") o.site = value();
        else if (a == "--data") o.data = value();
        else if (a == "--data-set") {
            if (!sets_from_flags) o.data_sets.clear();
            sets_from_flags = true;
            o.data_sets.push_back(value());
        } else if (a == "--today") set_today(o, value());
        else if (a == "--threads") o.threads = unsigned(whole(a, value(), 1, 1024));
        else if (a == "--replay-workers") o.replay_workers = unsigned(whole(a, value(), 0, 1024));
        else if (a == "--replay-queue") o.replay_queue = whole(a, value(), 1, 1'000'000);
        else if (a == "--reverify") set_command(Options::Command::Reverify, a);
        else if (a == "--hide-day") { set_command(Options::Command::HideDay, a); o.target = value(); }
        else if (a == "--unhide-day") { set_command(Options::Command::UnhideDay, a); o.target = value(); }
        else if (a == "--hide-name") { set_command(Options::Command::HideName, a); o.target = value(); }
        else if (a == "--unhide-name") { set_command(Options::Command::UnhideName, a); o.target = value(); }
        else if (a == "--reason") o.reason = value();
        else if (a == "-h" || a == "--help") set_command(Options::Command::Help, a);
        else throw OptionsError("unknown flag '" + a + "'");
    }
    o.command = command.value_or(Options::Command::Serve);
    // Help returns before the checks below, so --help works with no database given.
    if (o.command == Options::Command::Help) return o;
    const bool hides = o.command == Options::Command::HideDay || o.command == Options::Command::HideName;
    // Only the two hide commands take a reason, and both require one.
    if (hides && o.reason.empty()) throw OptionsError("hiding needs --reason TEXT, which players are shown");
    if (!hides && !o.reason.empty()) throw OptionsError("--reason goes with --hide-day or --hide-name");
    if (o.db.empty()) {
        // Under systemd's StateDirectory= the database lives there unless told otherwise.
        if (const char* state = env("STATE_DIRECTORY"); state && *state) {
            std::string dir = state;
            // STATE_DIRECTORY may hold several paths between colons: "/var/lib/a:/var/lib/b" gives
            // "sqlite:/var/lib/a/moguriko.db".
            dir = dir.substr(0, dir.find(':'));  // the first of several
            o.db = "sqlite:" + dir + "/moguriko.db";
        } else {
            throw OptionsError("no database: give --db sqlite:PATH or --db postgresql://... (or MOGURIKO_DB)");
        }
    }
    return o;
}

// The usage text, listing every flag and environment variable parse_options reads.
const char* usage() {
    return "usage: moguriko-server --db URI [--listen HOST:PORT] [--site DIR] [--data DIR] [--data-set DIR]...\n"
           "                       [--today YYYY-MM-DD] [--threads N] [--replay-workers N] [--replay-queue N]\n"
           "       moguriko-server --db URI [--data DIR] [--data-set DIR]... --reverify\n"
           "       moguriko-server --db URI --hide-day ID --reason TEXT | --unhide-day ID\n"
           "       moguriko-server --db URI --hide-name NAME --reason TEXT | --unhide-name NAME\n"
           "  URI: sqlite:PATH, or a libpq URI postgresql://...\n"
           "  Every flag also comes from the environment: MOGURIKO_LISTEN, MOGURIKO_DB, MOGURIKO_SITE,\n"
           "  MOGURIKO_DATA, MOGURIKO_DATA_SETS (folders between ':'), MOGURIKO_TODAY, MOGURIKO_THREADS,\n"
           "  MOGURIKO_REPLAY_WORKERS, MOGURIKO_REPLAY_QUEUE.\n";
}

}  // namespace mg::api
