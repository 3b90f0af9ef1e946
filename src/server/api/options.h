// The program's flags, each also taken from the environment (a flag wins over its variable):
//
//   --listen HOST:PORT     MOGURIKO_LISTEN        127.0.0.1:8080; [::1]:8080 for IPv6; port 0: any
//   --db URI               MOGURIKO_DB            sqlite:PATH or postgresql://... (required, but
//                                                 under systemd $STATE_DIRECTORY/moguriko.db)
//   --site DIR             MOGURIKO_SITE          the browser's site, served beside the API
//   --data DIR             MOGURIKO_DATA          the server's own data set (the program's folder)
//   --data-set DIR         MOGURIKO_DATA_SETS     more data sets (repeatable; ':' between folders)
//   --today YYYY-MM-DD     MOGURIKO_TODAY         the daily challenge's date, fixed (for tests)
//   --threads N            MOGURIKO_THREADS       handler threads (16)
//   --replay-workers N     MOGURIKO_REPLAY_WORKERS  replaying threads (0: one per core)
//   --replay-queue N       MOGURIKO_REPLAY_QUEUE  days waiting for a replay at most (256)
//
// and the operator's commands, run against --db and then ending:
//
//   --reverify                          replay every stored day; list those that changed
//   --hide-day ID --reason TEXT         --unhide-day ID
//   --hide-name NAME --reason TEXT      --unhide-name NAME
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mg::api {

struct Options {
    enum class Command { Serve, Help, Reverify, HideDay, UnhideDay, HideName, UnhideName };
    Command command = Command::Serve;
    std::string target;  // the day or the name a command is about
    std::string reason;  // of hiding

    std::string address = "127.0.0.1";
    uint16_t port = 8080;
    std::string db;
    std::string site;
    std::string data;  // empty: the program's folder
    std::vector<std::string> data_sets;
    std::optional<std::string> today;
    unsigned threads = 16;
    unsigned replay_workers = 0;
    size_t replay_queue = 256;
};

struct OptionsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The environment, as getenv gives it (null when unset).
using Environment = std::function<const char*(const char* name)>;

// Reads the flags (without the program's name) over the environment. Throws OptionsError
// saying what is wrong.
Options parse_options(const std::vector<std::string>& args, const Environment& env);

// The help text.
const char* usage();

}  // namespace mg::api
