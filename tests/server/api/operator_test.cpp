// The operator's commands over a small archive: re-verifying every stored day lists the one
// whose file no longer plays to what it records (here its figures were changed in the store,
// as a day kept by an older build under another rule would show), and hiding and showing.
#include "server/api/operator.h"

#include "days/replay.h"
#include "server/api/api_fixture.h"
#include "support/days.h"
#include "support/support.h"

namespace mg::api::test {
namespace {

class Operator : public ApiTest {};
MG_STORE_BACKENDS(Operator);

TEST_P(Operator, ReverifyListsTheDaysWhoseOutcomeChanged) {
    named("ann");
    std::vector<std::string> ids;
    for (uint64_t seed : {11, 12, 13}) {
        const http::Response r = send("ann", write_day(mg::test::autoplayed_first_day(seed)));
        ASSERT_EQ(r.status, 201) << r.body;
        ids.push_back(body(r)["id"]);
    }
    std::vector<std::string> lines;
    const Say say = [&](const std::string& l) { lines.push_back(l); };
    ReverifyCount clean = reverify(db(), shipped_sets(), mg::test::platform(), say);
    EXPECT_EQ(clean.days, 3);
    EXPECT_EQ(clean.changed, 0) << testing::PrintToString(lines);

    // The middle day's file now claims more than its keys earn.
    Day d = read_day(store::day_file(db(), ids[1])->bytes);
    d.outcome.takings += 50;
    d.outcome.net += 50;
    db().exec("UPDATE day SET file = $1 WHERE id = $2", {store::Blob{write_day(d)}, ids[1]});
    // And a day of files this server no longer holds.
    Day foreign = mg::test::autoplayed_first_day(14);
    foreign.files.data.low ^= 1;
    db().exec("UPDATE day SET file = $1 WHERE id = $2", {store::Blob{write_day(foreign)}, ids[2]});

    lines.clear();
    const ReverifyCount after = reverify(db(), shipped_sets(), mg::test::platform(), say);
    EXPECT_EQ(after.days, 3);
    EXPECT_EQ(after.changed, 1);
    EXPECT_EQ(after.not_held, 1);
    ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("changed " + ids[1] + " on " + shipped_sets().own().board.id + ": ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("(takings)"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("not held " + ids[2], 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "reverified 3 days: 1 changed, 1 on files this server does not hold");
}

TEST_P(Operator, HidesAndShowsDaysAndNames) {
    named("ann");
    const http::Response r = send("ann", write_day(mg::test::autoplayed_first_day(21)));
    ASSERT_EQ(r.status, 201);
    const std::string id = body(r)["id"];
    const std::string table = "/api/boards/" + shipped_sets().own().board.id + "/table";
    std::vector<std::string> lines;
    const Say say = [&](const std::string& l) { lines.push_back(l); };

    EXPECT_TRUE(hide_day_command(db(), id, "a copied day", say));
    EXPECT_TRUE(body(call("GET", table))["rows"].empty());
    EXPECT_TRUE(unhide_day_command(db(), id, say));
    EXPECT_EQ(body(call("GET", table))["rows"].size(), 1u);
    EXPECT_TRUE(hide_name_command(db(), "ANN", "rude", say)) << "found by the name's key";
    EXPECT_TRUE(body(call("GET", table))["rows"][0]["name"].is_null());
    EXPECT_TRUE(unhide_name_command(db(), "ann", say));
    EXPECT_EQ(body(call("GET", table))["rows"][0]["name"], "ann");
    EXPECT_FALSE(hide_day_command(db(), "AAAAAAAAAAAA", "x", say));
    EXPECT_FALSE(hide_name_command(db(), "nobody", "x", say));
    EXPECT_EQ(lines.back(), "no player named nobody");
}

}  // namespace
}  // namespace mg::api::test
