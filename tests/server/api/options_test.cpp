// The program's flags over its environment: each flag also from a variable, a flag winning,
// and what is wrong said plainly.
#include "server/api/options.h"

#include <gtest/gtest.h>

#include <map>

namespace mg::api {
namespace {

// The lookup reads the given map in place of the process environment and returns nullptr for an
// absent name. The returned pointer stays valid because env outlives parse_options.
Options parsed(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
    return parse_options(args, [&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

TEST(Options, FlagsComeFromTheEnvironmentToo) {
    const Options flags = parsed({"--listen", "[::1]:0", "--db", "sqlite:/x.db", "--site", "/s", "--data", "/d",
                                  "--data-set", "/e", "--data-set", "/f", "--today", "2026-02-28", "--threads", "3",
                                  "--replay-workers", "2", "--replay-queue", "9"});
    // MOGURIKO_DATA_SETS splits on ':' into the same list that a repeated --data-set gives.
    const Options env = parsed({}, {{"MOGURIKO_LISTEN", "[::1]:0"},
                                    {"MOGURIKO_DB", "sqlite:/x.db"},
                                    {"MOGURIKO_SITE", "/s"},
                                    {"MOGURIKO_DATA", "/d"},
                                    {"MOGURIKO_DATA_SETS", "/e:/f"},
                                    {"MOGURIKO_TODAY", "2026-02-28"},
                                    {"MOGURIKO_THREADS", "3"},
                                    {"MOGURIKO_REPLAY_WORKERS", "2"},
                                    {"MOGURIKO_REPLAY_QUEUE", "9"}});
    for (const Options& o : {flags, env}) {
        EXPECT_EQ(o.command, Options::Command::Serve);
        // "[::1]:0" splits into the address without its brackets and port 0.
        EXPECT_EQ(o.address, "::1");
        EXPECT_EQ(o.port, 0);
        EXPECT_EQ(o.db, "sqlite:/x.db");
        EXPECT_EQ(o.site, "/s");
        EXPECT_EQ(o.data, "/d");
        EXPECT_EQ(o.data_sets, (std::vector<std::string>{"/e", "/f"}));
        EXPECT_EQ(o.today, "2026-02-28");
        EXPECT_EQ(o.threads, 3u);
        EXPECT_EQ(o.replay_workers, 2u);
        EXPECT_EQ(o.replay_queue, 9u);
    }
    // A flag replaces its variable outright. The single --data-set /g drops both /e and /f from
    // the variable rather than adding to them.
    const Options both = parsed({"--db", "postgresql:///t", "--data-set", "/g"},
                                {{"MOGURIKO_DB", "sqlite:/x.db"}, {"MOGURIKO_DATA_SETS", "/e:/f"}});
    EXPECT_EQ(both.db, "postgresql:///t") << "a flag wins";
    EXPECT_EQ(both.data_sets, (std::vector<std::string>{"/g"}));
    // With no database named, STATE_DIRECTORY supplies one: "sqlite:" plus the directory plus
    // "/moguriko.db".
    EXPECT_EQ(parsed({}, {{"STATE_DIRECTORY", "/var/lib/moguriko-server"}}).db,
              "sqlite:/var/lib/moguriko-server/moguriko.db");
    // --hide-name chooses a command other than Serve and carries its target and the --reason text.
    const Options hide = parsed({"--db", "sqlite:x", "--hide-name", "ann", "--reason", "rude"});
    EXPECT_EQ(hide.command, Options::Command::HideName);
    EXPECT_EQ(hide.target, "ann");
    EXPECT_EQ(hide.reason, "rude");
}

// Each case pairs arguments with a fragment of the message. A lone --db lacks its value. A bare
// port lacks its host. An IPv6 host needs brackets. 65536 is past the port range. Threads start at
// 1. --today must be a real date. --hide-day needs --reason, and --reason alone is refused. Two
// commands clash. --port is not a flag.
TEST(Options, SayWhatIsWrong) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "no database"},
        {{"--db"}, "needs a value"},
        {{"--db", "sqlite:x", "--listen", "8080"}, "HOST:PORT"},
        {{"--db", "sqlite:x", "--listen", "::1:8080"}, "brackets"},
        {{"--db", "sqlite:x", "--listen", "127.0.0.1:65536"}, "65535"},
        {{"--db", "sqlite:x", "--threads", "0"}, "from 1"},
        {{"--db", "sqlite:x", "--today", "2026-13-01"}, "YYYY-MM-DD"},
        {{"--db", "sqlite:x", "--hide-day", "x"}, "--reason"},
        {{"--db", "sqlite:x", "--reason", "x"}, "goes with"},
        {{"--db", "sqlite:x", "--reverify", "--unhide-day", "x"}, "another command"},
        {{"--db", "sqlite:x", "--port", "1"}, "unknown flag"},
    };
    // A case passes only if parsing throws OptionsError. Returning at all is a failure that prints
    // the arguments taken.
    for (const auto& c : cases) {
        try {
            parsed(c.args);
            ADD_FAILURE() << testing::PrintToString(c.args) << " was taken";
        } catch (const OptionsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace mg::api
