// Days: kept whole with their file, owned by whoever sent their content first, withdrawn and
// hidden without losing their details, listed in pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <set>

#include "server/store/backends.h"

namespace mg::store::test {
namespace {

using Outcome = KeptDay::Outcome;

// Each case starts with boards b1 and b2 and two named players, Ann in a_ and Ben in b_.
class DaysTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        a_board(db(), "b1");
        a_board(db(), "b2");
        a_ = a_player(db(), "a", "Ann");
        b_ = a_player(db(), "b", "Ben");
    }
    std::int64_t a_ = 0, b_ = 0;
};
MG_STORE_BACKENDS(DaysTest);

TEST_P(DaysTest, FilesComeBackByteForByte) {
    // A fixed seed of 7 makes the noise the same on every run.
    std::mt19937 random(7);
    std::string noise(1 << 20, '\0');  // as large as a day file may be
    for (char& c : noise) c = char(random());
    std::string every;
    for (int b = 0; b < 256; ++b) every.push_back(char(b));
    // The files are empty, all 256 byte values, a long run of zero bytes, line-end and
    // byte-order-mark bytes, and 1 MiB of random bytes.
    const std::string files[] = {"", every, std::string(5000, '\0') + "end", "\r\n\x1a\xef\xbb\xbf", noise};
    int n = 0;
    for (const std::string& bytes : files) {
        ++n;
        // Ids f1..f5 follow the files' order; n is also passed as each day's net.
        NewDay d = a_day("f" + std::to_string(n), "b1", a_, n);
        d.file = Blob{bytes};
        ASSERT_EQ(keep_day(db(), d).outcome, Outcome::Kept);
    }
    // Reading back through a second connection checks the bytes as stored, not through the
    // connection that wrote them.
    Db other = connect();
    n = 0;
    for (const std::string& bytes : files) {
        std::optional<Blob> kept = day_file(other, "f" + std::to_string(++n));
        ASSERT_TRUE(kept);
        EXPECT_EQ(*kept, Blob{bytes}) << "file " << n;
    }
    // One page from seq 0 holds all five days in the order kept, so the last one carries the
    // noise.
    std::vector<StoredDay> all = stored_days(other, 0, 10);
    ASSERT_EQ(all.size(), std::size(files));
    EXPECT_EQ(all.back().file, Blob{noise});
    EXPECT_FALSE(day_file(other, "none"));
}

TEST_P(DaysTest, TheSameContentBelongsToItsFirstPlayer) {
    KeptDay first = keep_day(db(), a_day("d1", "b1", a_, 100));
    ASSERT_EQ(first.outcome, Outcome::Kept);
    // A new id with d1's content; this relies on a_day giving d1 the hash "hash-d1", which the
    // later lookup by content also uses.
    NewDay again = a_day("d2", "b1", a_, 100);
    again.content_hash = "hash-d1";
    KeptDay same = keep_day(db(), again);
    // The duplicate is refused, and the answer names the existing day, its seq and its owner, not
    // d2.
    EXPECT_EQ(same.outcome, Outcome::SameDay);
    EXPECT_EQ(same.id, "d1");
    EXPECT_EQ(same.seq, first.seq);
    EXPECT_EQ(same.player, a_);

    // Players sending one content at once: one keeps it, every other hears whose it is.
    std::mutex guard;
    std::vector<KeptDay> answers;
    // Six new players each send a different day id on b2 with one shared content hash.
    at_once(6, [&](int i) {
        Db db = connect();
        std::int64_t player = a_player(db, "racer" + std::to_string(i));
        NewDay d = a_day("r" + std::to_string(i), "b2", player, 50);
        d.content_hash = "hash-race";
        KeptDay k = keep_day(db, d);
        std::lock_guard lock(guard);
        answers.push_back(k);
    });
    // At least one answer must be Kept; the loop then requires all six to name that day and its
    // player, and every other answer to be SameDay.
    auto kept =
        std::find_if(answers.begin(), answers.end(), [](const KeptDay& k) { return k.outcome == Outcome::Kept; });
    ASSERT_NE(kept, answers.end());
    for (const KeptDay& k : answers) {
        EXPECT_EQ(k.id, kept->id);
        EXPECT_EQ(k.player, kept->player);
        if (&k != &*kept) {
            EXPECT_EQ(k.outcome, Outcome::SameDay);
        }
    }
    // Neither d2 nor the five losing racers were stored.
    EXPECT_EQ(counts(db()).days, 2) << "stored: d1 and one of the race";

    // Found by its content, withdrawn or not, with its owner.
    withdraw_day(db(), "d1", a_, 7000);
    // Withdrawal at 7000 does not stop the lookup by content, which returns the owner's id, name
    // and the withdrawal time.
    std::optional<DayInfo> owner = day_by_content(db(), "hash-d1");
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->id, "d1");
    EXPECT_EQ(owner->player, a_);
    EXPECT_EQ(owner->player_name, "Ann");
    EXPECT_EQ(owner->withdrawn_at, 7000);
    EXPECT_FALSE(day_by_content(db(), "hash-none"));
}

// A different day under an id already kept throws Conflict, and the first owner keeps it.
TEST_P(DaysTest, ADayIdTakenIsAConflict) {
    keep_day(db(), a_day("d1", "b1", a_, 100));
    NewDay other = a_day("d1", "b1", b_, 200);
    other.content_hash = "hash-other";
    try {
        keep_day(db(), other);
        FAIL() << "a day id was kept twice";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind, StoreError::Kind::Conflict);
    }
    EXPECT_EQ(day_info(db(), "d1")->player, a_);
}

// A player gets one ranked day per daily date: a second ranked one gets DailyTaken naming d1. The
// same day sent unranked is kept, and so is another player's ranked day.
TEST_P(DaysTest, OneRankedDayADaily) {
    daily_seed(db(), DailySeed{"2025-06-01", "1", "aa", "cc", 1});
    NewDay first = a_day("d1", "b1", a_, 100);
    first.daily_date = "2025-06-01";
    first.ranked_daily = true;
    ASSERT_EQ(keep_day(db(), first).outcome, Outcome::Kept);
    NewDay second = a_day("d2", "b1", a_, 900);
    second.daily_date = "2025-06-01";
    second.ranked_daily = true;
    KeptDay taken = keep_day(db(), second);
    EXPECT_EQ(taken.outcome, Outcome::DailyTaken);
    EXPECT_EQ(taken.id, "d1");
    second.ranked_daily = false;  // a later attempt is kept, unranked
    EXPECT_EQ(keep_day(db(), second).outcome, Outcome::Kept);
    NewDay theirs = a_day("d3", "b1", b_, 100);
    theirs.daily_date = "2025-06-01";
    theirs.ranked_daily = true;
    EXPECT_EQ(keep_day(db(), theirs).outcome, Outcome::Kept);
}

TEST_P(DaysTest, WithdrawnAndHiddenDaysKeepTheirDetails) {
    keep_day(db(), a_day("d1", "b1", a_, 100));
    keep_day(db(), a_day("d2", "b1", a_, 200));
    // Only the owner may withdraw; Ben's call returns false and leaves withdrawn_at unset.
    EXPECT_FALSE(withdraw_day(db(), "d1", b_, 3000)) << "withdrawn by another player";
    EXPECT_EQ(day_info(db(), "d1")->withdrawn_at, std::nullopt);
    EXPECT_TRUE(withdraw_day(db(), "d1", a_, 3000));
    // A repeated withdrawal still returns true, but the time stays at the first one, 3000.
    EXPECT_TRUE(withdraw_day(db(), "d1", a_, 4000));
    EXPECT_FALSE(withdraw_day(db(), "none", a_, 4000));
    // Hiding stores a reason; for an unknown id it returns false.
    EXPECT_TRUE(hide_day(db(), "d2", "a tool played it"));
    EXPECT_FALSE(hide_day(db(), "none", "no day"));

    std::optional<DayInfo> d1 = day_info(db(), "d1");
    ASSERT_TRUE(d1);
    EXPECT_EQ(d1->withdrawn_at, 3000) << "withdrawn since the first time";
    EXPECT_EQ(d1->player_name, "Ann");
    // These are the values a_day filled in for d1, still read back after withdrawal.
    EXPECT_EQ(d1->net, 100);
    EXPECT_EQ(d1->takings, 200);
    EXPECT_EQ(d1->verdict, "閉店時間です。");
    EXPECT_EQ(d1->played, "2025-06-01 14:03:27 +09:00");
    EXPECT_EQ(d1->daily_date, std::nullopt);
    EXPECT_EQ(day_file(db(), "d1"), a_day("d1", "b1", a_, 100).file);
    EXPECT_EQ(day_info(db(), "d2")->hidden_reason, "a tool played it");

    // Empty page options list all of the player's days, the withdrawn and hidden ones too, latest
    // first; {1, 1} takes one day after skipping one.
    std::vector<DayInfo> mine = player_days(db(), a_, {});
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].id, "d2") << "the latest first";
    EXPECT_EQ(mine[1].id, "d1");
    EXPECT_EQ(player_days(db(), a_, {1, 1}).at(0).id, "d1");

    // Showing the day clears its hidden reason.
    EXPECT_TRUE(show_day(db(), "d2"));
    EXPECT_EQ(day_info(db(), "d2")->hidden_reason, std::nullopt);
}

TEST_P(DaysTest, StoredDaysInPagesInTheOrderAccepted) {
    // Four connections keep three days each, t0..t11; each n == 2 goes to b2, so b1 gets eight.
    at_once(4, [&](int i) {
        Db db = connect();
        for (int n = 0; n < 3; ++n) keep_day(db, a_day("t" + std::to_string(i * 3 + n), n == 2 ? "b2" : "b1", a_, n));
    });
    withdraw_day(db(), "t0", a_, 1);
    hide_day(db(), "t3", "hidden");
    std::set<std::string> all;
    std::vector<std::string> board;
    // Each page starts after the last seq seen, and seqs must rise; an empty page ends the walk.
    // Twelve days give pages of 5, 5 and 2, then an empty one.
    for (std::int64_t after = 0;;) {
        std::vector<StoredDay> page = stored_days(db(), after, 5);
        if (page.empty()) break;
        EXPECT_LE(page.size(), 5u);
        for (const StoredDay& d : page) {
            EXPECT_GT(d.seq, after);
            after = d.seq;
            all.insert(d.id);
        }
    }
    EXPECT_EQ(all.size(), 12u) << "every day once, withdrawn and hidden ones too";
    // Unlike stored_days, board_days leaves out withdrawn and hidden days; t0 and t3 both have n =
    // 0 and so are on b1.
    for (const StoredDay& d : board_days(db(), "b1", 0, 100)) {
        EXPECT_EQ(d.board, "b1");
        board.push_back(d.id);
    }
    EXPECT_EQ(board.size(), 6u) << "eight days of b1, less the withdrawn and the hidden";
    EXPECT_EQ(std::count(board.begin(), board.end(), "t0") + std::count(board.begin(), board.end(), "t3"), 0);
}

}  // namespace
}  // namespace mg::store::test
