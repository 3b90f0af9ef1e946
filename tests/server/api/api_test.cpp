// The API's routes through its handler, on SQLite and on PostgreSQL: what each answers, what
// it refuses and with which status and fields, and what it keeps.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <map>

#include "days/replay.h"
#include "server/api/api_fixture.h"
#include "server/api/crypto.h"
#include "server/api/daily.h"
#include "support/days.h"
#include "support/support.h"

namespace mg::api::test {
namespace {

std::string golden(const std::string& name) {
    // name is the file's stem; the replay extension is appended, and the path is taken from the
    // source tree's test data.
    return mg::test::slurp(std::filesystem::path(MG_SOURCE_DIR) / "tests/data/days" / (name + kReplayExtension));
}

// The file of a golden day changed by `edit` and written again.
std::string edited(const std::string& name, const std::function<void(Day&)>& edit) {
    // A round trip through read_day and write_day: the result is what the writer makes of the
    // edited Day, not the golden bytes with a patch applied.
    Day d = read_day(golden(name));
    edit(d);
    return write_day(d);
}

std::string autoplayed(uint64_t seed, uint64_t title_ms = 0) {
    // title_ms goes to autoplayed_first_day. ShareARankWhenTied uses it to get two different files
    // from one seed.
    return write_day(mg::test::autoplayed_first_day(seed, title_ms));
}

// The tests compare this id with the board field of a kept day and use it to build table and
// archive addresses.
std::string board_id() { return shipped_sets().own().board.id; }

class Routes : public ApiTest {};
// MG_STORE_BACKENDS instantiates the parameterised suite once for each store back-end, so every
// TEST_P below runs on each database.
MG_STORE_BACKENDS(Routes);

TEST_P(Routes, AnswerEachAddressAndMethodWithItsStatus) {
    // ann is named first so that /api/me and /api/players/ann have a player to answer for.
    named("ann");
    const std::string b = board_id();
    const struct {
        const char* method;
        std::string target;
        std::string body;
        std::optional<std::string> who;
        int status;
    } cases[] = {
        {"GET", "/healthz", "", {}, 200},
        {"GET", "/metrics", "", {}, 200},
        {"GET", "/api/boards", "", {}, 200},
        {"HEAD", "/api/boards", "", {}, 200},
        {"GET", "/api/boards/" + b + "/table", "", {}, 200},
        {"GET", "/api/boards/" + b + "/table?limit=100&offset=5&date=2026-12-13", "", {}, 200},
        {"GET", "/api/boards/" + b + "/days.tar", "", {}, 200},
        {"GET", "/api/daily", "", {}, 200},
        {"GET", "/api/me", "", "ann", 200},
        {"GET", "/api/players/ann", "", {}, 200},
        {"GET", "/api/players/ANN", "", {}, 200},
        // Nothing there.
        {"GET", "/api/boards/nosuchboard/table", "", {}, 404},
        {"GET", "/api/boards/../table", "", {}, 404},
        {"GET", "/api/days/AAAAAAAAAAAA", "", {}, 404},
        {"GET", "/api/days/AAAAAAAAAAAA.mgday", "", {}, 404},
        {"GET", "/api/days/%00", "", {}, 404},
        {"GET", "/api/players/nobody", "", {}, 404},
        {"GET", "/api/players/%ff", "", {}, 404},
        {"GET", "/api/nothing", "", {}, 404},
        {"GET", "/api", "", {}, 404},
        {"GET", "/index.html", "", {}, 404},  // no site given
        // Malformed queries.
        {"GET", "/api/boards/" + b + "/table?limit=101", "", {}, 400},
        {"GET", "/api/boards/" + b + "/table?limit=-1", "", {}, 400},
        {"GET", "/api/boards/" + b + "/table?limit=1&limit=2", "", {}, 400},
        {"GET", "/api/boards/" + b + "/table?date=2026-02-30", "", {}, 400},
        {"GET", "/api/boards/" + b + "/table?sort=net", "", {}, 400},
        {"GET", "/api/boards/" + b + "/table?limit", "", {}, 400},
        {"GET", "/api/boards/" + b + "/days.tar?after=x", "", {}, 400},
        {"GET", "/api/me?limit=1e3", "", "ann", 400},
        // Without a secret, or with one of the wrong form.
        {"POST", "/api/days", golden("first_day"), {}, 401},
        {"PUT", "/api/me", R"({"name":"x"})", {}, 401},
        {"GET", "/api/me", "", {}, 401},
        {"POST", "/api/daily", "", {}, 401},
        {"DELETE", "/api/days/AAAAAAAAAAAA", "", {}, 401},
        // Methods an address does not take.
        {"PUT", "/api/days", "", "ann", 405},
        {"POST", "/api/boards", "", {}, 405},
        {"DELETE", "/api/me", "", "ann", 405},
        {"PATCH", "/api/days/AAAAAAAAAAAA", "", "ann", 405},
        {"POST", "/healthz", "", {}, 405},
        {"get", "/healthz", "", {}, 405},
    };
    for (const auto& c : cases) {
        const http::Response r = call(c.method, c.target, c.body, c.who);
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.target << ": " << r.body;
        // Every reply must carry a route, even a 404 on an address that matches nothing.
        EXPECT_FALSE(r.route.empty()) << c.target;
        // Every error is JSON with an error field. A 405 must also list the allowed methods, and a
        // 401 must name the Bearer scheme.
        if (r.status >= 400) {
            EXPECT_TRUE(body(r).contains("error")) << c.target << ": " << r.body;
            if (r.status == 405) {
                EXPECT_FALSE(r.header("Allow").empty()) << c.target;
            }
            if (r.status == 401) {
                EXPECT_EQ(r.header("WWW-Authenticate"), "Bearer");
            }
        } else if (c.target != "/metrics") {
            // /metrics is left out because its body is not JSON; the archive route answers as a
            // tar.
            EXPECT_EQ(r.header("Content-Type"), c.target.ends_with(".tar") ? "application/x-tar" : "application/json");
        }
    }
    // A secret of the wrong form is no secret.
    http::Request r;
    r.method = "GET";
    r.target = "/api/me";
    // Each header is malformed in its own way: too short, 129 characters, another scheme, a
    // character outside the secret's alphabet, and two spaces after the scheme. Each must be 401,
    // even those that carry ann's real secret.
    for (const std::string& v : {std::string("Bearer short"), "Bearer " + std::string(129, 'a'), "Basic " + secret_of("ann"),
                                 "Bearer " + std::string(30, 'a') + "!", "Bearer  " + secret_of("ann")}) {
        r.headers = {{"authorization", v}};
        EXPECT_EQ(api_->handle(r).status, 401) << v;
    }
    r.headers = {{"authorization", "bearer " + secret_of("ann")}};
    // The scheme name is matched regardless of case, so a lowercase "bearer" with a good secret is
    // 200.
    EXPECT_EQ(api_->handle(r).status, 200) << "the scheme in any case";
}

TEST_P(Routes, AnswerTheirOwnFaultsWithAnIdAndNothingInternal) {
    named("ann");
    ASSERT_EQ(send("ann", golden("first_day")).status, 201);
    // A fault of the server's: the database lost a table under it.
    db().exec("DROP TABLE day");
    // The first address has an id of an accepted form, since it is 404 rather than 400 in the
    // route test. Both addresses read the dropped table.
    for (const std::string& target : std::vector<std::string>{"/api/days/AAAAAAAAAAAA", "/api/boards/" + board_id() + "/table"}) {
        const http::Response r = call("GET", target);
        EXPECT_EQ(r.status, 500) << target;
        const json j = body(r);
        ASSERT_TRUE(j.contains("id")) << r.body;
        const std::string id = j["id"];
        // The reply's error text must quote the id and must not leak any of these database words;
        // the id links the reply to the server's log line.
        EXPECT_NE(j["error"].get<std::string>().find(id), std::string::npos);
        for (const char* internal : {"day", "table", "SQL", "sqlite", "relation", "no such"})
            EXPECT_EQ(j["error"].get<std::string>().find(internal), std::string::npos) << internal << " in " << r.body;
        ASSERT_FALSE(errors_.empty());
        // The log line must begin with "error <id>: " and must say more after that prefix.
        EXPECT_EQ(errors_.back().rfind("error " + id + ": ", 0), 0u) << errors_.back();
        EXPECT_GT(errors_.back().size(), ("error " + id + ": ").size()) << "the log says what failed";
    }
    // Cleared so that TearDown does not count the provoked errors as failures.
    errors_.clear();
}

class Days : public ApiTest {};
MG_STORE_BACKENDS(Days);

TEST_P(Days, AreKeptOnceAndBelongToWhoeverSentThemFirst) {
    named("ann");
    named("ben");
    const std::string day = golden("first_day");
    const http::Response first = send("ann", day);
    ASSERT_EQ(first.status, 201) << first.body;
    const json j = body(first);
    EXPECT_EQ(j["board"], board_id());
    EXPECT_EQ(j["rank"], 1);
    EXPECT_EQ(j["net"], read_day(day).outcome.net);
    // This is ann's only day, so it is both first on the table and her best.
    EXPECT_EQ(j["best"], true);
    const std::string id = j["id"];

    // Again: the same answer, one row.
    const http::Response again = send("ann", day);
    // Sending the identical file again gives 200 rather than 201, with the same id.
    EXPECT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(body(again)["id"], id);
    // The same keys and opening, stamped otherwise: the same day, replayed, still hers.
    const http::Response restamped = send("ann", edited("first_day", [](Day& d) { d.played.hour = 3; }));
    EXPECT_EQ(restamped.status, 200) << restamped.body;
    // The bytes differ but the answer is the same id, so a day's identity does not rest on its
    // played stamp.
    EXPECT_EQ(body(restamped)["id"], id);
    // Anyone else is told whose it is.
    const http::Response copied = send("ben", day);
    // For another player the same content is a conflict, and the reply names the owner both in a
    // field and in the error text.
    EXPECT_EQ(copied.status, 409) << copied.body;
    EXPECT_EQ(body(copied)["owner"], "ann");
    EXPECT_NE(body(copied)["error"].get<std::string>().find("ann"), std::string::npos);

    // Byte for byte as sent, and its details.
    const http::Response file = call("GET", "/api/days/" + id + ".mgday");
    EXPECT_EQ(file.status, 200);
    // The stored file is returned exactly as it was sent.
    EXPECT_EQ(file.body, day);
    const json details = body(call("GET", "/api/days/" + id));
    EXPECT_EQ(details["name"], "ann");
    EXPECT_EQ(details["state"], "listed");
    EXPECT_EQ(details["rank"], 1);
    EXPECT_EQ(details["ticks"], 1801);
    EXPECT_EQ(details["verdict"], verdict_text(read_day(day).outcome));

    // Withdrawn: only by her; it keeps its address, and its content stays hers.
    EXPECT_EQ(call("DELETE", "/api/days/" + id, "", "ben").status, 403);
    // An unknown id gives ben 404, while ann's existing day gives him 403.
    EXPECT_EQ(call("DELETE", "/api/days/AAAAAAAAAAAA", "", "ben").status, 404);
    const http::Response gone = call("DELETE", "/api/days/" + id, "", "ann");
    EXPECT_EQ(gone.status, 200) << gone.body;
    EXPECT_EQ(body(gone)["state"], "withdrawn");
    EXPECT_EQ(body(call("GET", "/api/days/" + id))["state"], "withdrawn");
    // Once withdrawn, the details still answer with the state, the file itself is 410, and ben
    // still gets 409 because the content stays ann's.
    EXPECT_EQ(call("GET", "/api/days/" + id + ".mgday").status, 410);
    EXPECT_EQ(send("ben", day).status, 409);
    EXPECT_TRUE(body(call("GET", "/api/boards/" + board_id() + "/table"))["rows"].empty());
    const json mine = body(call("GET", "/api/me", "", "ann"));
    // Her own list keeps the withdrawn day, while the public table has dropped it.
    ASSERT_EQ(mine["days"].size(), 1u);
    EXPECT_EQ(mine["days"][0]["state"], "withdrawn");
}

TEST_P(Days, AreRefusedWithTheReasonAPlayerCanRead) {
    named("ann");
    // The reply is not checked. An empty body is a 400 in the Names test, so nameless ends up with
    // no name, and its send below expects 403.
    call("PUT", "/api/me", "", "nameless");
    const std::string day = golden("first_day");
    std::string cut = day.substr(0, day.find("keys "));
    const struct {
        const char* what;
        std::string who;
        std::string file;
        int status;
        std::map<std::string, json> fields;  // besides "error"
    } cases[] = {
        {"cut short", "ann", cut, 422, {{"line", 11}}},
        {"nothing", "ann", "", 422, {{"line", 1}}},
        {"not a day", "ann", "GIF89a\x01\x02", 422, {{"line", 1}}},
        {"another data file", "ann", edited("first_day", [](Day& d) { d.files.data.low ^= 1; }), 422,
         {{"file", "mg-im.dat"}}},
        {"another people sheet", "ann", edited("first_day", [](Day& d) { d.files.people.high ^= 1; }), 422,
         {{"file", "mg-human.bmp"}}},
        {"another ingredient sheet", "ann", edited("first_day", [](Day& d) { d.files.ingredients.low ^= 8; }), 422,
         {{"file", "mg-syokuzai.bmp"}}},
        {"abandoned", "ann", golden("abandoned"), 422, {}},
        {"richer than played", "ann",
         edited("first_day",
                [](Day& d) {
                    // Takings and net rise by the same amount, so the file agrees with itself and
                    // only the replay can show the figures were not earned. The refusal names
                    // takings.
                    d.outcome.takings += 100;
                    d.outcome.net += 100;
                }),
         422,
         {{"field", "takings"}}},
        {"keys cut", "ann", edited("first_day", [](Day& d) { d.keys.resize(100); }), 422, {{"field", "takings"}}},
        {"too large", "ann", std::string(64 * 1024 + 1, 'x'), 413, {}},
        {"from a player without a name", "nameless", day, 403, {}},
    };
    for (const auto& c : cases) {
        const http::Response r = send(c.who, c.file);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        const json j = body(r);
        EXPECT_TRUE(j.contains("error")) << c.what;
        // Only the listed fields are checked, so a reply may carry others.
        for (const auto& [k, v] : c.fields) EXPECT_EQ(j[k], v) << c.what << ": " << k << " in " << r.body;
    }
    // What differs says what the file recorded and what the replay gave.
    const json differs = body(send("ann", cases[7].file));
    // cases[7] is the richer-than-played file: the recorded takings must exceed the replayed
    // takings by exactly the 100 that was added.
    EXPECT_EQ(differs["recorded"]["takings"], differs["replayed"]["takings"].get<int>() + 100);
    EXPECT_EQ(differs["replayed"]["ending"], "closed");
    EXPECT_TRUE(body(call("GET", "/api/me", "", "ann"))["days"].empty()) << "nothing refused is kept";
    EXPECT_TRUE(errors_.empty());
}

TEST_P(Days, AreRankedByNetWithTiesSharingARankAndTheEarlierFirst) {
    // Days of several players; a player's best day alone is on the table.
    std::vector<std::pair<std::string, std::string>> sent;  // player, file
    std::map<std::string, int64_t> best;
    const char* players[] = {"ann", "ben", "cat", "dan"};
    for (const char* p : players) named(p);
    // Eight seeds, two per player, each sent as a first day; best keeps the highest net each
    // player sent.
    for (int i = 0; i < 8; ++i) {
        const std::string who = players[i % 4];
        const std::string file = autoplayed(1000 + uint64_t(i));
        const http::Response r = send(who, file);
        ASSERT_EQ(r.status, 201) << r.body;
        // INT64_MIN stands for "no day yet", so a player's first net always becomes that player's
        // best.
        best[who] = std::max(best.count(who) ? best[who] : INT64_MIN, int64_t(read_day(file).outcome.net));
    }
    const json table = body(call("GET", "/api/boards/" + board_id() + "/table"));
    ASSERT_EQ(table["rows"].size(), 4u) << table.dump();
    // last_net starts at INT64_MAX so that the first row passes the descending check; last_rank is
    // read only on a tie.
    int64_t last_net = INT64_MAX, last_rank = 0;
    for (size_t i = 0; i < 4; ++i) {
        const json& row = table["rows"][i];
        EXPECT_EQ(row["net"], best[row["name"].get<std::string>()]) << "each player's best: " << row.dump();
        EXPECT_LE(row["net"].get<int64_t>(), last_net);
        // A row tied with the one above shares its rank; any other row takes its 1-based position.
        // For example, nets 900, 900 and 500 give ranks 1, 1 and 3.
        EXPECT_EQ(row["rank"], row["net"] == last_net ? last_rank : int64_t(i + 1));
        last_net = row["net"];
        last_rank = row["rank"];
        for (const char* k : {"takings", "waste", "verdict", "played", "id"}) EXPECT_TRUE(row.contains(k)) << k;
    }
    // Pages.
    const json second = body(call("GET", "/api/boards/" + board_id() + "/table?limit=2&offset=2"));
    ASSERT_EQ(second["rows"].size(), 2u);
    // offset=2 with limit=2 gives the third and fourth rows, so this page's first row is index 2
    // of the full table.
    EXPECT_EQ(second["rows"][0], table["rows"][2]);
}

TEST_P(Days, ShareARankWhenTied) {
    named("ann");
    named("ben");
    named("cat");
    // Two days of one seed that differ only in how long the title ran (the book's page, which
    // the day does not depend on): the same figures, other days, a tie.
    const std::string a = autoplayed(77, 0), b = autoplayed(77, 20'000), c = autoplayed(78, 0);
    // a and b share seed 77 and differ only in title time, so their nets must match while their
    // files differ. c, from another seed, makes a third row.
    ASSERT_EQ(read_day(a).outcome.net, read_day(b).outcome.net) << "the book's page should not change the day";
    ASSERT_NE(a, b);
    ASSERT_EQ(send("ann", a).status, 201);
    ASSERT_EQ(send("ben", b).status, 201);
    ASSERT_EQ(send("cat", c).status, 201);
    const json rows = body(call("GET", "/api/boards/" + board_id() + "/table"))["rows"];
    ASSERT_EQ(rows.size(), 3u);
    std::map<std::string, json> by_name;
    for (const json& r : rows) by_name[r["name"]] = r;
    EXPECT_EQ(by_name["ann"]["rank"], by_name["ben"]["rank"]) << rows.dump();
    // The earlier of the tied days comes first.
    size_t ann_at = 0, ben_at = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]["name"] == "ann") ann_at = i;
        if (rows[i]["name"] == "ben") ben_at = i;
    }
    // ann's day was sent before ben's, so it must come first among the tied rows.
    EXPECT_LT(ann_at, ben_at);
}

TEST_P(Days, WaitForAPlaceInTheReplayQueueOrAre503) {
    named("ann");
    // The replay queue has no room: the send is refused with 503 and a Retry-After header instead
    // of waiting, and nothing is kept.
    make_api(options(), {1, 0});  // a queue with no room
    const http::Response r = send("ann", golden("first_day"));
    EXPECT_EQ(r.status, 503) << r.body;
    EXPECT_FALSE(r.header("Retry-After").empty());
    EXPECT_TRUE(body(call("GET", "/api/me", "", "ann"))["days"].empty());
}

TEST_P(Days, AreRateLimitedPerPlayer) {
    ApiOptions o = options();
    // With this limit, three sends in a row pass and the fourth is 429 with a Retry-After of at
    // least one second; the clock does not move in between.
    o.per_player = http::RateLimit{0.001, 3};
    make_api(o);
    named("ann");
    named("ben");
    for (uint64_t i = 0; i < 3; ++i) EXPECT_EQ(send("ann", autoplayed(500 + i)).status, 201);
    const http::Response over = send("ann", autoplayed(600));
    EXPECT_EQ(over.status, 429) << over.body;
    EXPECT_GE(std::stoi(std::string(over.header("Retry-After"))), 1);
    EXPECT_EQ(send("ben", autoplayed(600)).status, 201) << "another player has a bucket of their own";
}

TEST_P(Days, AreDumpedInPiecesOfTheBoardsVisibleDays) {
    ApiOptions o = options();
    // At two days a piece, the four visible days take three requests. The last request ends the
    // chain by leaving X-Next-After empty.
    o.dump_days = 2;
    make_api(o);
    named("ann");
    std::vector<std::string> files, ids;
    for (uint64_t i = 0; i < 5; ++i) {
        files.push_back(autoplayed(900 + i));
        const http::Response r = send("ann", files.back());
        ASSERT_EQ(r.status, 201) << r.body;
        ids.push_back(body(r)["id"]);
    }
    // Withdrawing index 1 must drop that day from every piece of the archive.
    ASSERT_EQ(call("DELETE", "/api/days/" + ids[1], "", "ann").status, 200);
    std::map<std::string, std::string> got;
    std::string target = "/api/boards/" + board_id() + "/days.tar";
    int pieces = 0;
    // ++pieces < 10 bounds the loop in case X-Next-After never comes back empty.
    while (!target.empty() && ++pieces < 10) {
        const http::Response r = call("GET", target);
        ASSERT_EQ(r.status, 200) << r.body;
        // The reader is freed by archive_read_free when the unique_ptr leaves scope, including on
        // an early ASSERT return.
        std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), &archive_read_free);
        archive_read_support_format_tar(a.get());
        ASSERT_EQ(archive_read_open_memory(a.get(), r.body.data(), r.body.size()), ARCHIVE_OK);
        archive_entry* e = nullptr;
        while (archive_read_next_header(a.get(), &e) == ARCHIVE_OK) {
            std::string bytes(size_t(archive_entry_size(e)), '\0');
            // Each entry's data is read whole into a buffer of its declared size; a short read
            // fails the test.
            ASSERT_EQ(archive_read_data(a.get(), bytes.data(), bytes.size()), la_ssize_t(bytes.size()));
            got[archive_entry_pathname(e)] = bytes;
        }
        const std::string next(r.header("X-Next-After"));
        // Each request continues after the cursor that the previous reply gave in X-Next-After; an
        // empty header ends the loop.
        target = next.empty() ? "" : "/api/boards/" + board_id() + "/days.tar?after=" + next;
    }
    EXPECT_EQ(pieces, 3) << "2 + 2 + the last";
    ASSERT_EQ(got.size(), 4u) << "the withdrawn day is not in the archive";
    for (size_t i = 0; i < files.size(); ++i) {
        if (i == 1) continue;
        EXPECT_EQ(got[ids[i] + ".mgday"], files[i]) << "byte for byte";
    }
}

class Names : public ApiTest {};
MG_STORE_BACKENDS(Names);

TEST_P(Names, AreUniqueAfterNormalisingAndChangedOnceADay) {
    auto put = [&](const std::string& who, const json& b) { return call("PUT", "/api/me", b.dump(), who); };
    // The name is kept as given, accent and case included.
    EXPECT_EQ(put("p1", {{"name", "Kôji"}}).status, 200);
    EXPECT_EQ(body(call("GET", "/api/me", "", "p1"))["name"], "Kôji");
    const struct {
        json name;
        int status;
        const char* rule;
    } cases[] = {
        {"KÔJI", 409, "taken"},             // case
        {"Ko\u0302ji", 409, "taken"},       // decomposed
        {"Ｋôｊｉ", 409, "taken"},           // full width
        {"", 422, "empty"},
        {"12345678901234567", 422, "too-long"},
        {" ann", 422, "spaces"},
        {"an\u200bn", 422, "characters"},
        {"a\nb", 422, "characters"},
        {"\xff\xfe", 400, ""},  // not UTF-8: not JSON
    };
    // The three taken cases are spellings of Kôji that match it once normalised: other case, a
    // combining circumflex, and full-width letters.
    for (const auto& c : cases) {
        const std::string raw = R"({"name":")" + (c.name.is_string() ? c.name.get<std::string>() : "") + "\"}";
        // json::dump throws on invalid UTF-8 by default, so the 400 case sends its body built by
        // hand as raw text.
        const http::Response r = call("PUT", "/api/me", c.status == 400 ? raw : json{{"name", c.name}}.dump(), "p2");
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
        // An empty rule, as in the 400 case, skips the rule check.
        if (*c.rule) {
            EXPECT_EQ(body(r)["rule"], c.rule) << c.name;
        }
    }
    // Not a name at all.
    for (const std::string& b : std::vector<std::string>{"", "{}", "[]", R"({"name": 5})", R"({"name":"a","x":1})", std::string(20, '[') + std::string(20, ']'),
                                R"({"name":"a")"})
        EXPECT_EQ(call("PUT", "/api/me", b, "p2").status, 400) << b;

    EXPECT_EQ(put("p2", {{"name", "ゆき"}}).status, 200);
    EXPECT_EQ(put("p2", {{"name", "ゆき"}}).status, 200) << "the same name again is no rename";
    // p2 set ゆき moments ago, so a different name is refused until the fixture's clock has moved
    // on.
    const http::Response soon = put("p2", {{"name", "ゆきこ"}});
    EXPECT_EQ(soon.status, 422);
    EXPECT_EQ(body(soon)["rule"], "once-a-day");
    // Moving the clock by exactly one day is enough for the rename to pass.
    now_ += kDayMs;
    EXPECT_EQ(put("p2", {{"name", "ゆきこ"}}).status, 200);
    EXPECT_EQ(body(call("GET", "/api/players/%E3%82%86%E3%81%8D%E3%81%93"))["name"], "ゆきこ");
    EXPECT_EQ(call("GET", "/api/players/%E3%82%86%E3%81%8D").status, 404) << "the old name is free";
}

class Daily : public ApiTest {};
MG_STORE_BACKENDS(Daily);

TEST_P(Daily, RevealsTheCommittedSeedToAnAttemptAndRanksTheFirst) {
    named("ann");
    const json today = body(call("GET", "/api/daily"));
    EXPECT_EQ(today["date"], "2026-12-13");
    EXPECT_EQ(today["tomorrow"]["date"], "2026-12-14");
    // On a fresh database there is no earlier daily, so yesterday is null.
    EXPECT_TRUE(today["yesterday"].is_null());
    EXPECT_EQ(body(call("GET", "/api/daily")), today) << "one seed a date";

    const http::Response opened = call("POST", "/api/daily", "", "ann");
    ASSERT_EQ(opened.status, 200) << opened.body;
    const json a = body(opened);
    EXPECT_EQ(a["date"], "2026-12-13");
    EXPECT_EQ(a["ranked"], true);
    // The revealed seed and nonce, hashed with the date by commitment, must reproduce the
    // commitment that GET published before the seed was revealed.
    EXPECT_EQ(commitment(a["date"].get<std::string>(), a["seed"].get<std::string>(), a["nonce"].get<std::string>()),
              today["commitment"]);
    // The seed travels as a decimal string, so it is parsed as a 64-bit unsigned value.
    const uint64_t seed = std::stoull(a["seed"].get<std::string>());

    // Played at once from the seed: too soon after the attempt opened.
    const std::string day = autoplayed(seed, 3000);
    // now_ has not moved since the attempt opened, so the day arrives too soon and is refused with
    // 422 naming the daily date.
    const http::Response early = send("ann", day);
    EXPECT_EQ(early.status, 422) << early.body;
    EXPECT_EQ(body(early)["daily"], "2026-12-13");
    // Not a first day of a game with that seed.
    now_ += 200'000;
    Day later = read_day(day);
    // With more random draws in its opening, the file no longer starts as a first day of this seed
    // would, so it is refused even though enough time has now passed.
    later.opening.random.draws += 3;
    EXPECT_EQ(send("ann", write_day(later)).status, 422);
    // In time: ranked on the date's table, and not on the open table.
    const http::Response ranked = send("ann", day);
    // The same file, sent 200 seconds after the attempt opened, is ranked on the date's table
    // only; the open table stays empty.
    ASSERT_EQ(ranked.status, 201) << ranked.body;
    EXPECT_EQ(body(ranked)["daily"], "2026-12-13");
    EXPECT_EQ(body(ranked)["ranked"], true);
    EXPECT_EQ(body(ranked)["rank"], 1);
    const std::string b = board_id();
    EXPECT_EQ(body(call("GET", "/api/boards/" + b + "/table?date=2026-12-13"))["rows"].size(), 1u);
    EXPECT_TRUE(body(call("GET", "/api/boards/" + b + "/table"))["rows"].empty());

    // A second attempt is practice: kept, on the open table.
    EXPECT_EQ(body(call("POST", "/api/daily", "", "ann"))["ranked"], false);
    now_ += 200'000;
    // Another title time gives another file from the same seed. As a second attempt it is kept as
    // practice: daily is null, it goes on the open table, and the date's table keeps one row.
    const http::Response practice = send("ann", autoplayed(seed, 9000));
    ASSERT_EQ(practice.status, 201) << practice.body;
    EXPECT_EQ(body(practice)["ranked"], false);
    EXPECT_TRUE(body(practice)["daily"].is_null());
    EXPECT_EQ(body(call("GET", "/api/boards/" + b + "/table?date=2026-12-13"))["rows"].size(), 1u);
    EXPECT_EQ(body(call("GET", "/api/boards/" + b + "/table"))["rows"].size(), 1u);

    // The next day: yesterday's seed is public and matches its commitment; today's is the
    // one committed to yesterday.
    now_ += kDayMs;
    // A day later, today's commitment is the one announced yesterday as tomorrow's, and
    // yesterday's seed and nonce are now public and must hash to yesterday's commitment.
    const json next = body(call("GET", "/api/daily"));
    EXPECT_EQ(next["date"], "2026-12-14");
    EXPECT_EQ(next["commitment"], today["tomorrow"]["commitment"]);
    EXPECT_EQ(next["yesterday"]["seed"], a["seed"]);
    EXPECT_EQ(commitment("2026-12-13", next["yesterday"]["seed"].get<std::string>(),
                         next["yesterday"]["nonce"].get<std::string>()),
              today["commitment"]);
}

TEST_P(Daily, SeedsAreDrawnOnceWhoeverAsksAtOnce) {
    std::vector<std::string> seeds(6);
    // Six different players open the daily at the same moment, and all must receive the same seed.
    // An ASSERT inside the lambda returns only from that caller.
    store::test::at_once(6, [&](int i) {
        const http::Response r = call("POST", "/api/daily", "", "racer" + std::to_string(i));
        ASSERT_EQ(r.status, 200) << r.body;
        seeds[size_t(i)] = body(r)["seed"];
    });
    for (const std::string& s : seeds) EXPECT_EQ(s, seeds[0]);
}

class Moderation : public ApiTest {};
MG_STORE_BACKENDS(Moderation);

TEST_P(Moderation, HiddenNamesAndDaysKeepTheirAddresses) {
    named("ann");
    const http::Response r = send("ann", golden("first_day"));
    ASSERT_EQ(r.status, 201);
    const std::string id = body(r)["id"];
    const std::string b = board_id();
    // The store's own calls, as the operator's commands make them.
    const std::optional<store::Player> ann = store::player_by_name(db(), "ann");
    ASSERT_TRUE(ann);
    ASSERT_TRUE(store::hide_name(db(), ann->id, "rude"));
    // With the name hidden, the table row keeps its place with a null name, the public profile is
    // 404, and ann herself sees the reason.
    EXPECT_TRUE(body(call("GET", "/api/boards/" + b + "/table"))["rows"][0]["name"].is_null());
    EXPECT_EQ(call("GET", "/api/players/ann").status, 404);
    EXPECT_EQ(body(call("GET", "/api/me", "", "ann"))["hidden"], "rude");
    ASSERT_TRUE(store::hide_day(db(), id, "cheating"));
    // With the day hidden, it leaves the table, its details give the state and reason, and its
    // file is 410.
    EXPECT_TRUE(body(call("GET", "/api/boards/" + b + "/table"))["rows"].empty());
    const json d = body(call("GET", "/api/days/" + id));
    EXPECT_EQ(d["state"], "hidden");
    EXPECT_EQ(d["reason"], "cheating");
    EXPECT_EQ(call("GET", "/api/days/" + id + ".mgday").status, 410);
    named("ben");
    EXPECT_EQ(send("ben", golden("first_day")).status, 409) << "a hidden day's content stays its player's";
}

TEST_P(Routes, CountRepliesAndAnswerHealthAndMetrics) {
    named("ann");
    ASSERT_EQ(send("ann", golden("first_day")).status, 201);
    // The abandoned day is refused.
    ASSERT_EQ(send("ann", golden("abandoned")).status, 422);
    const std::string m = call("GET", "/metrics").body;
    // The replay duration count is 1 although two days were sent, so only the accepted day was
    // replayed. The refusal is counted under the reason abandoned.
    for (const char* series : {"mg_replay_duration_seconds_count 1", "mg_replay_queue_depth 0",
                               "mg_replays_total{verdict=\"same\"} 1", "mg_days_refused_total{reason=\"abandoned\"} 1"})
        EXPECT_NE(m.find(series), std::string::npos) << series << " in\n" << m;
    EXPECT_EQ(body(call("GET", "/healthz"))["status"], "ok");
}

}  // namespace
}  // namespace mg::api::test
