// The tables: each player's best listed day, ranked by net with ties sharing a rank and the
// earlier day first, paged; withdrawn and hidden days leaving them; where a day stands.
#include <gtest/gtest.h>

#include "server/store/backends.h"

namespace mg::store::test {
namespace {

// The fixture makes boards b1 and b2 for each case. Its helpers name each player after their key
// and assert that every day is Kept.
class TablesTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        a_board(db(), "b1");
        a_board(db(), "b2");
    }
    std::int64_t player(const std::string& name) { return a_player(db(), name, name); }
    void keep(const std::string& id, std::int64_t player, std::int64_t net, const std::string& board = "b1") {
        ASSERT_EQ(keep_day(db(), a_day(id, board, player, net)).outcome, KeptDay::Outcome::Kept);
    }
    void keep_daily(const std::string& id, std::int64_t player, std::int64_t net, const std::string& date,
                    bool ranked) {
        NewDay d = a_day(id, "b1", player, net);
        d.daily_date = date;
        d.ranked_daily = ranked;
        ASSERT_EQ(keep_day(db(), d).outcome, KeptDay::Outcome::Kept);
    }
};
MG_STORE_BACKENDS(TablesTest);

// The rows as "rank day name" lines, to compare whole tables at a glance.
std::vector<std::string> lines(const std::vector<TableRow>& rows) {
    std::vector<std::string> out;
    // A missing name prints as "-", which is how a hidden name shows in these lines.
    for (const TableRow& r : rows) out.push_back(std::to_string(r.rank) + " " + r.day + " " + r.name.value_or("-"));
    return out;
}

using Lines = std::vector<std::string>;

TEST_P(TablesTest, EachPlayersBestRankedWithTies) {
    std::int64_t ann = player("Ann"), ben = player("Ben"), cat = player("Cat"), dan = player("Dan"),
                 eve = player("Eve"), fay = player("Fay");
    keep("ann-100", ann, 100);
    keep("ann-300", ann, 300);
    keep("ben-300", ben, 300);  // ties with Ann's, accepted after it
    keep("ben-250", ben, 250);
    keep("cat-200", cat, 200);
    keep("dan-500", dan, 500);
    keep("dan-50", dan, 50);
    keep("eve-900", eve, 900);
    keep("fay-1000", fay, 1000, "b2");  // another board
    daily_seed(db(), DailySeed{"2025-06-01", "1", "aa", "cc", 1});
    keep_daily("fay-800", fay, 800, "2025-06-01", true);  // a daily's, not the open table's
    const TableKey b1{"b1", std::nullopt};
    // Each player gets one row, their best on b1. Ann and Ben tie at 300 and share rank 3, Ann
    // first since her day was accepted earlier, and the next rank is 5. Fay's days are on b2 or a
    // daily, so she is absent.
    EXPECT_EQ(lines(table(db(), b1, {})),
              (Lines{"1 eve-900 Eve", "2 dan-500 Dan", "3 ann-300 Ann", "3 ben-300 Ben", "5 cat-200 Cat"}));

    withdraw_day(db(), "eve-900", eve, 6000);
    hide_day(db(), "dan-500", "a tool played it");
    hide_name(db(), cat, "reported");
    // With eve-900 withdrawn and dan-500 hidden, Dan falls back to dan-50, and the tie now shares
    // rank 1. Cat's hidden name prints as "-" but she keeps her row.
    const Lines now{"1 ann-300 Ann", "1 ben-300 Ben", "3 cat-200 -", "4 dan-50 Dan"};
    EXPECT_EQ(lines(table(db(), b1, {})), now);
    // Options are {limit, offset}: two rows per page, and an offset of 4 is past the four rows.
    EXPECT_EQ(lines(table(db(), b1, {2, 0})), (Lines{now[0], now[1]}));
    EXPECT_EQ(lines(table(db(), b1, {2, 2})), (Lines{now[2], now[3]}));
    EXPECT_TRUE(table(db(), b1, {2, 4}).empty());
    EXPECT_EQ(lines(table(db(), b1, {-1, -5})), Lines{}) << "a negative limit lists nothing";
    EXPECT_EQ(lines(table(db(), TableKey{"b2", std::nullopt}, {})), (Lines{"1 fay-1000 Fay"}));
    EXPECT_TRUE(table(db(), TableKey{"b3", std::nullopt}, {}).empty());

    // The top row carries its day's details as a_day made them.
    TableRow first = table(db(), b1, {1, 0}).at(0);
    EXPECT_EQ(first.player, ann);
    EXPECT_EQ(first.net, 300);
    EXPECT_EQ(first.takings, 400);
    EXPECT_EQ(first.ticks, 1801);
    EXPECT_EQ(first.played, "2025-06-01 14:03:27 +09:00");
    EXPECT_EQ(first.verdict, "閉店時間です。");

    // Where a day stands: its player's row, which may hold a better day of theirs.
    std::optional<Standing> s = standing(db(), "ann-100");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->row.day, "ann-300");
    EXPECT_EQ(s->row.rank, 1);
    // entries counts the rows on the day's table, four here.
    EXPECT_EQ(s->entries, 4);
    EXPECT_EQ(standing(db(), "cat-200")->row.rank, 3);
    EXPECT_EQ(standing(db(), "dan-500")->row.day, "dan-50") << "a hidden day's player keeps a row";
    EXPECT_FALSE(standing(db(), "eve-900")) << "a withdrawn day's player has no other";
    EXPECT_FALSE(standing(db(), "none"));

    show_day(db(), "dan-500");
    show_name(db(), cat);
    // Shown again, dan-500 leads the table at 500.
    EXPECT_EQ(lines(table(db(), b1, {2, 0})), (Lines{"1 dan-500 Dan", "2 ann-300 Ann"}));
    EXPECT_EQ(standing(db(), "cat-200")->row.name, "Cat");
}

TEST_P(TablesTest, ADailyTableListsFirstAttemptsOfItsDate) {
    std::int64_t pia = player("Pia"), quin = player("Quin"), ray = player("Ray");
    daily_seed(db(), DailySeed{"2025-06-01", "1", "aa", "c1", 1});
    daily_seed(db(), DailySeed{"2025-06-02", "2", "bb", "c2", 1});
    keep_daily("pia-1", pia, 400, "2025-06-01", true);
    keep_daily("quin-1", quin, 600, "2025-06-01", true);
    keep_daily("quin-2", quin, 900, "2025-06-01", false);  // a later attempt
    keep_daily("ray-1", ray, 700, "2025-06-02", true);
    keep("pia-open", pia, 5000);

    // A dated table lists only ranked first attempts of that date on that board. quin-2's 900 is
    // left out, and Pia's open day of 5000 appears only on the undated table.
    EXPECT_EQ(lines(table(db(), TableKey{"b1", "2025-06-01"}, {})), (Lines{"1 quin-1 Quin", "2 pia-1 Pia"}));
    EXPECT_EQ(lines(table(db(), TableKey{"b1", "2025-06-02"}, {})), (Lines{"1 ray-1 Ray"}));
    EXPECT_EQ(lines(table(db(), TableKey{"b1", std::nullopt}, {})), (Lines{"1 pia-open Pia"}));
    EXPECT_TRUE(table(db(), TableKey{"b2", "2025-06-01"}, {}).empty());

    std::optional<Standing> s = standing(db(), "pia-1");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->row.rank, 2);
    EXPECT_EQ(s->entries, 2);
    // entries counts the day's own table, so pia-open's open table has one.
    EXPECT_EQ(standing(db(), "pia-open")->entries, 1);
    EXPECT_FALSE(standing(db(), "quin-2")) << "a later attempt is on no table";
}

}  // namespace
}  // namespace mg::store::test
