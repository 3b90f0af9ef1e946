// The real program over the loopback interface: golden days and spoiled copies sent as a
// page sends them, the answers and tables they give, a player's backlog through the rate
// limits, a full replay queue, SIGTERM under a load of submissions with every day answered
// 201 there after a restart, the operator's commands, and --reverify over a small archive.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "days/replay.h"
#include "screens/verdict.h"
#include "server/e2e/server_process.h"
#include "server/store/backends.h"
#include "server/store/cluster.h"
#include "server/store/store.h"
#include "support/days.h"
#include "support/support.h"

namespace mg::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Reads a stored day file by name from the source tree's test data, adding the replay extension.
std::string golden(const std::string& name) {
    return slurp(fs::path(MG_SOURCE_DIR) / "tests/data/days" / (name + kReplayExtension));
}

// The secret is derived from the name alone, so every call for "ann" authenticates as the same
// player.
std::string secret(const std::string& who) { return "e2e-secret-of-" + who + "-0123456789"; }

// A temporary folder with a site (one page) and the database's file.
struct Scratch {
    store::test::TempDir dir;
    // The site folder holds one page, whose title the first test later looks for in the answer to
    // "/".
    Scratch() {
        fs::create_directories(dir.path / "site");
        std::ofstream(dir.path / "site" / "index.html") << "<!doctype html><title>moguriko</title>";
    }
    // The database is a sqlite file inside the temporary folder, so each test starts with its own
    // empty tables.
    std::string db() const { return "sqlite:" + (dir.path / "tables.sqlite").string(); }
    std::vector<std::string> args() const { return {"--db", db(), "--site", (dir.path / "site").string()}; }
};

// A missing reply becomes an exception, so a test stops at the first transport failure instead of
// reading an empty reply.
Reply must(const std::optional<Reply>& r) {
    if (!r) throw std::runtime_error("no answer");
    return *r;
}

Reply call(const ServerProcess& s, const std::string& method, const std::string& target, const std::string& body = "",
           const std::string& who = "") {
    // An empty `who` sends no Authorization header at all.
    return must(fetch(s.port(), request(method, target, body, who.empty() ? "" : secret(who))));
}

// Parsing with exceptions off turns a body that is not JSON into a discarded value. Lookups on it
// then fail through contains() checks instead of throwing.
json body(const Reply& r) { return json::parse(r.body, nullptr, false); }

void name(const ServerProcess& s, const std::string& who) {
    // Each player is named with PUT /api/me before posting any day. Every test that posts days
    // does this first.
    const Reply r = call(s, "PUT", "/api/me", json{{"name", who}}.dump(), who);
    ASSERT_EQ(r.status, 200) << r.body;
}

// Takes the id of the first listed board, whose table the tests read back.
std::string board_of(const ServerProcess& s) { return body(call(s, "GET", "/api/boards"))["boards"][0]["id"]; }

TEST(ServerProcess, AdmitsDaysAndRefusesOthersWithTheirReasons) {
    Scratch scratch;
    ServerProcess s(scratch.args());
    name(s, "ann");
    name(s, "ben");
    // The cases run in order against one server, so earlier ones decide later answers. "the same
    // again" is 200 because ann already holds that day, and ben's copies are 409 because ann owns
    // it.
    const struct {
        const char* what;
        std::string who;
        std::string file;
        int status;
        const char* field;  // besides "error"
    } cases[] = {
        {"a golden day", "ann", golden("first_day"), 201, "id"},
        {"the same again", "ann", golden("first_day"), 200, "id"},
        {"another golden day", "ann", golden("crlf_bom"), 201, "rank"},
        {"another player's copy", "ben", golden("first_day"), 409, "owner"},
        {"the same day with other line endings", "ben", golden("third_day_stray_keys"), 409, "owner"},
        {"abandoned", "ben", golden("abandoned"), 422, nullptr},
        {"cut short", "ben", golden("browser_day").substr(0, 200), 422, "line"},
        {"played otherwise", "ben",
         [] {
             Day d = read_day(golden("browser_day"));
             // Raising waste by one and lowering net by kWasteCost gives figures the replay does
             // not produce. The expected answer is 422 naming a field.
             d.outcome.waste += 1;
             d.outcome.net -= kWasteCost;
             return write_day(d);
         }(),
         422, "field"},
        {"foreign files", "ben",
         [] {
             Day d = read_day(golden("browser_day"));
             // Flipping one bit of the recorded ingredients value makes the day name other game
             // files. The expected answer is 422 with a "file" entry.
             d.files.ingredients.high ^= 2;
             return write_day(d);
         }(),
         422, "file"},
        {"too large", "ben", std::string(65 * 1024, 'a'), 413, nullptr},
        {"a golden day of ben's", "ben", golden("browser_day"), 201, "net"},
    };
    // Every case, refused or not, is exactly one POST, and the log count at the end relies on
    // that.
    for (const auto& c : cases) {
        const Reply r = call(s, "POST", "/api/days", c.file, c.who);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        const json j = body(r);
        if (c.status >= 400) {
            EXPECT_TRUE(j.contains("error")) << c.what << ": " << r.body;
        }
        if (c.field) {
            EXPECT_TRUE(j.contains(c.field)) << c.what << ": " << r.body;
        }
    }
    // Three days were admitted but only two rows show, one for ann and one for ben. Ann's row
    // carries first_day's net, not crlf_bom's.
    const json rows = body(call(s, "GET", "/api/boards/" + board_of(s) + "/table?limit=10"))["rows"];
    ASSERT_EQ(rows.size(), 2u) << rows.dump();
    EXPECT_EQ(rows[0]["name"], "ann");
    EXPECT_EQ(rows[0]["net"], read_day(golden("first_day")).outcome.net);
    EXPECT_EQ(rows[1]["name"], "ben");
    // The archived file comes back byte for byte under its id with the .mgday suffix.
    const Reply file = call(s, "GET", "/api/days/" + rows[0]["id"].get<std::string>() + ".mgday");
    EXPECT_EQ(file.body, golden("first_day"));
    // The site on the same origin, and the health check.
    EXPECT_NE(call(s, "GET", "/").body.find("moguriko"), std::string::npos);
    EXPECT_EQ(call(s, "GET", "/healthz").status, 200);
    // One line a request on standard output.
    EXPECT_EQ(s.stop(SIGTERM), 0);
    // Only POST /api/days lines are counted. The other requests log lines too, so the count must
    // equal the case count exactly.
    size_t day_lines = 0;
    for (const std::string& l : s.lines()) day_lines += l.find(" POST /api/days ") != std::string::npos;
    EXPECT_EQ(day_lines, std::size(cases));
}

TEST(ServerProcess, TakesAPlayersBacklogAndThenLimits) {
    Scratch scratch;
    ServerProcess s(scratch.args());
    name(s, "ann");
    // A page offline for a week sends its hundred queued days at once, on a few connections.
    std::vector<std::string> days;
    // 130 distinct days from distinct seeds, since sending the same day again would be answered
    // 200, not 201.
    for (uint64_t i = 0; i < 130; ++i) days.push_back(write_day(autoplayed_first_day(40'000 + i)));
    std::atomic<size_t> next{0};
    std::mutex m;
    std::map<int, int> statuses;
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&] {
            // Four threads draw indices from one counter, so each of the first 100 days is sent
            // exactly once. A reply that never came is counted under status 0.
            for (size_t i; (i = next++) < 100;) {
                const std::optional<Reply> r = fetch(s.port(), request("POST", "/api/days", days[i], secret("ann")));
                std::lock_guard lock(m);
                ++statuses[r ? r->status : 0];
            }
        });
    for (std::thread& t : senders) t.join();
    // A single 429, 503 or missing reply among the first hundred fails the test.
    EXPECT_EQ(statuses, (std::map<int, int>{{201, 100}})) << "a hundred days at once all pass";
    // Past the burst, the player waits.
    std::optional<Reply> limited;
    // The other 30 days go one at a time until the first 429, and every answer before it must be
    // 201.
    for (size_t i = 100; i < days.size() && !limited; ++i) {
        const Reply r = call(s, "POST", "/api/days", days[i], "ann");
        if (r.status == 429) limited = r;
        else ASSERT_EQ(r.status, 201) << r.body;
    }
    ASSERT_TRUE(limited) << "no 429 past the burst";
    // Retry-After is read as whole seconds and must be at least 1.
    EXPECT_GE(std::stoi(limited->header("Retry-After")), 1);
    EXPECT_TRUE(body(*limited).contains("error"));
    EXPECT_EQ(s.stop(SIGTERM), 0);
}

TEST(ServerProcess, AFullReplayQueueAnswers503) {
    Scratch scratch;
    std::vector<std::string> args = scratch.args();
    // One replay worker behind a queue of one, with 32 request threads, so many submissions reach
    // the queue together.
    args.insert(args.end(), {"--replay-workers", "1", "--replay-queue", "1", "--threads", "32"});
    ServerProcess s(args);
    name(s, "ann");
    std::vector<std::string> days;
    for (uint64_t i = 0; i < 48; ++i) days.push_back(write_day(autoplayed_first_day(50'000 + i)));
    std::mutex m;
    std::vector<Reply> answers;
    std::vector<std::thread> senders;
    for (const std::string& d : days)
        senders.emplace_back([&, d] {
            const Reply r = must(fetch(s.port(), request("POST", "/api/days", d, secret("ann"))));
            std::lock_guard lock(m);
            answers.push_back(r);
        });
    for (std::thread& t : senders) t.join();
    int busy = 0, kept = 0;
    for (const Reply& r : answers) {
        if (r.status == 503) {
            ++busy;
            EXPECT_FALSE(r.header("Retry-After").empty());
            EXPECT_TRUE(body(r).contains("error"));
        } else {
            EXPECT_EQ(r.status, 201) << r.body;
            ++kept;
        }
    }
    EXPECT_GT(busy, 0) << "48 days at once on a queue of one";
    EXPECT_GT(kept, 0);
    // The player's list must hold exactly as many days as were answered 201, so a 503 stores
    // nothing.
    EXPECT_EQ(body(call(s, "GET", "/api/me?limit=100", "", "ann"))["days"].size(), size_t(kept))
        << "what was refused is not kept";
    EXPECT_EQ(s.stop(SIGTERM), 0);
}

TEST(ServerProcess, LosesNoAcknowledgedDayToSigtermUnderLoad) {
    Scratch scratch;
    std::vector<std::string> days;
    // 400 days over four players, far more than get acknowledged before the stop.
    for (uint64_t i = 0; i < 400; ++i) days.push_back(write_day(autoplayed_first_day(60'000 + i)));
    std::vector<std::string> acknowledged;
    int status = -1;
    {
        ServerProcess s(scratch.args());
        for (int p = 0; p < 4; ++p) name(s, "p" + std::to_string(p));
        std::atomic<size_t> next{0};
        std::mutex m;
        std::vector<std::thread> senders;
        for (int p = 0; p < 4; ++p)
            senders.emplace_back([&, p] {
                for (size_t i; (i = next++) < days.size();) {
                    std::optional<Reply> r;
                    // Once the server stops listening, connecting fails and Client's constructor
                    // throws, and the sender then quits.
                    try {
                        r = fetch(s.port(), request("POST", "/api/days", days[i], secret("p" + std::to_string(p))));
                    } catch (const std::exception&) {
                        return;  // no longer listening
                    }
                    // An unanswered request is skipped, and only 201 answers are recorded as
                    // acknowledged ids.
                    if (!r) continue;
                    std::lock_guard lock(m);
                    if (r->status == 201) acknowledged.push_back(body(*r)["id"]);
                }
            });
        // Stopped in the middle of the load.
        ASSERT_TRUE(eventually([&] {
            // Waits until at least 40 days are acknowledged, so SIGTERM lands in the middle of the
            // load.
            std::lock_guard lock(m);
            return acknowledged.size() >= 40;
        }, std::chrono::seconds(120)));
        // The signal is sent before the senders are joined, so requests are still in flight when
        // it arrives.
        status = s.stop(SIGTERM);
        for (std::thread& t : senders) t.join();
    }
    EXPECT_EQ(status, 0);
    // If every day had been acknowledged, the stop came after the load and proved nothing.
    ASSERT_LT(acknowledged.size(), days.size()) << "the stop came after the load";
    // A new process on the same database must serve every id that was answered 201.
    ServerProcess again(scratch.args());
    for (const std::string& id : acknowledged) {
        const Reply r = call(again, "GET", "/api/days/" + id);
        EXPECT_EQ(r.status, 200) << id << " was answered 201 and is gone";
    }
    size_t listed = 0;
    for (int p = 0; p < 4; ++p)
        listed += body(call(again, "GET", "/api/me?limit=100", "", "p" + std::to_string(p)))["days"].size();
    // The check is at-least rather than equal, because a day can be stored while its 201 was lost
    // to the stop.
    EXPECT_GE(listed, acknowledged.size());
    EXPECT_EQ(again.stop(SIGTERM), 0);
}

TEST(ServerProcess, ReverifiesItsArchiveAndTakesTheOperatorsCommands) {
    Scratch scratch;
    std::vector<std::string> ids;
    {
        ServerProcess s(scratch.args());
        name(s, "ann");
        for (uint64_t seed : {71, 72, 73}) {
            const Reply r = call(s, "POST", "/api/days", write_day(autoplayed_first_day(seed)), "ann");
            ASSERT_EQ(r.status, 201) << r.body;
            ids.push_back(body(r)["id"]);
        }
        // The operator hides a day while the server runs.
        const Ran hide = run_server_command({"--db", scratch.db(), "--hide-day", ids[0], "--reason", "a test"});
        // The hide command is a separate process on the same database, and the running server's
        // answers show its effect at once.
        EXPECT_EQ(hide.status, 0) << hide.out;
        EXPECT_EQ(body(call(s, "GET", "/api/days/" + ids[0]))["state"], "hidden");
        // The hidden day is no longer the table's top row.
        EXPECT_NE(body(call(s, "GET", "/api/boards/" + board_of(s) + "/table"))["rows"][0]["id"], ids[0]);
        EXPECT_EQ(run_server_command({"--db", scratch.db(), "--unhide-day", ids[0]}).status, 0);
        EXPECT_EQ(body(call(s, "GET", "/api/days/" + ids[0]))["state"], "listed");
        // Hiding a name no player has exits with status 1.
        EXPECT_EQ(run_server_command({"--db", scratch.db(), "--hide-name", "nobody", "--reason", "x"}).status, 1);
        EXPECT_EQ(s.stop(SIGTERM), 0);
    }
    const Ran clean = run_server_command({"--db", scratch.db(), "--reverify"});
    // --reverify runs after the server has stopped; an untouched archive exits 0 and reports 0
    // changed.
    EXPECT_EQ(clean.status, 0) << clean.out;
    EXPECT_NE(clean.out.find("reverified 3 days: 0 changed"), std::string::npos) << clean.out;

    // An older build kept the middle day under a rule that no longer holds: its file's figures
    // are no longer what its keys earn.
    {
        store::Db db = store::Db::open(scratch.db());
        Day d = read_day(store::day_file(db, ids[1])->bytes);
        d.outcome.takings -= 30;
        d.outcome.net -= 30;
        // The edited file is written straight into the day table, so it never passes the server's
        // admission.
        db.exec("UPDATE day SET file = $1 WHERE id = $2", {store::Blob{write_day(d)}, ids[1]});
    }
    const Ran changed = run_server_command({"--db", scratch.db(), "--reverify"});
    // One changed day makes --reverify exit 1, and only the edited id is named in its output.
    EXPECT_EQ(changed.status, 1) << changed.out;
    EXPECT_NE(changed.out.find("changed " + ids[1]), std::string::npos) << changed.out;
    EXPECT_EQ(changed.out.find("changed " + ids[0]), std::string::npos) << changed.out;
    EXPECT_NE(changed.out.find("reverified 3 days: 1 changed"), std::string::npos) << changed.out;
}

TEST(ServerProcess, RefusesToStartWithoutADatabaseAndSaysWhy) {
    const Ran none = run_server_command({});
    // With no arguments the program exits 2 and names the missing database.
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.out.find("no database"), std::string::npos) << none.out;
    Scratch scratch;
    // A --data folder that does not exist makes --reverify exit 1, and its output names the file
    // it looked for there.
    const Ran bad_data = run_server_command({"--db", scratch.db(), "--data", "/nonexistent", "--reverify"});
    EXPECT_EQ(bad_data.status, 1);
    EXPECT_NE(bad_data.out.find("mg-im.dat"), std::string::npos) << bad_data.out;
}

TEST(ServerProcessOnPostgres, KeepsItsTablesThere) {
    // The shared cluster's schema is dropped and recreated, so the test starts from empty tables.
    const std::string uri = store::test::shared_cluster().uri("postgres");
    {
        store::Db db = store::Db::open(uri);
        db.exec("DROP SCHEMA public CASCADE");
        db.exec("CREATE SCHEMA public");
    }
    ServerProcess s({"--db", uri});
    name(s, "ann");
    const Reply r = call(s, "POST", "/api/days", golden("first_day"), "ann");
    ASSERT_EQ(r.status, 201) << r.body;
    // Posting the same golden day again gives 200, as it does on sqlite.
    EXPECT_EQ(call(s, "POST", "/api/days", golden("first_day"), "ann").status, 200);
    EXPECT_EQ(body(call(s, "GET", "/api/boards/" + board_of(s) + "/table"))["rows"][0]["name"], "ann");
    EXPECT_EQ(s.stop(SIGTERM), 0);
    // A second process on the same URI finds the day, so it was kept in the database.
    ServerProcess again({"--db", uri});
    EXPECT_EQ(call(again, "GET", "/api/days/" + body(r)["id"].get<std::string>()).status, 200);
    EXPECT_EQ(again.stop(SIGTERM), 0);
}

}  // namespace
}  // namespace mg::test
