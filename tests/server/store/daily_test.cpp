// Dailies: one seed a date whoever asks first, and attempts numbered 1, 2 ... even when
// opened at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <numeric>

#include "server/store/backends.h"

namespace mg::store::test {
namespace {

class DailyTest : public StoreTest {};
MG_STORE_BACKENDS(DailyTest);

DailySeed drawn(const std::string& date, int n) {
    return DailySeed{date, std::to_string(1000 + n), "nonce" + std::to_string(n), "commit" + std::to_string(n), n};
}

TEST_P(DailyTest, TheFirstDrawIsEveryonesSeed) {
    std::mutex guard;
    std::vector<DailySeed> answers;
    // Six calls race to set the seed for one date, each offering a different draw on its own
    // connection from connect().
    at_once(6, [&](int i) {
        Db db = connect();
        DailySeed seed = daily_seed(db, drawn("2025-06-01", i));
        // answers is shared by all six callers, so every push happens under guard.
        std::lock_guard lock(guard);
        answers.push_back(seed);
    });
    ASSERT_EQ(answers.size(), 6u);
    const DailySeed& kept = answers[0];
    for (const DailySeed& a : answers) EXPECT_EQ(a, kept);
    // Recovers n from the kept seed ("1003" less 1000 gives 3) and checks the whole seed equals
    // drawn(date, 3), so the kept seed is exactly one of the offered draws.
    EXPECT_EQ(kept, drawn("2025-06-01", std::stoi(kept.seed) - 1000)) << "not one of the draws";
    EXPECT_EQ(find_daily(db(), "2025-06-01"), kept);
    // Once a date has a seed, later draws for it get the stored seed back, not draw 99.
    EXPECT_EQ(daily_seed(db(), drawn("2025-06-01", 99)), kept);

    // A fresh date keeps the first draw it is offered.
    EXPECT_EQ(daily_seed(db(), drawn("2025-06-02", 7)), drawn("2025-06-02", 7));
    EXPECT_FALSE(find_daily(db(), "2025-06-03"));
    // Only 06-01 and 06-02 got seeds; looking up 06-03 stored nothing.
    EXPECT_EQ(counts(db()).dailies, 2);
}

TEST_P(DailyTest, AttemptsAreNumberedInTurn) {
    std::int64_t pia = a_player(db(), "pia"), quin = a_player(db(), "quin");
    daily_seed(db(), drawn("2025-06-01", 1));
    daily_seed(db(), drawn("2025-06-02", 2));
    EXPECT_FALSE(first_attempt(db(), pia, "2025-06-01"));

    // Each opening at its own time, to tell which was numbered first.
    std::mutex guard;
    // Keyed by attempt number, so a repeated number fails emplace, and iteration yields the
    // numbers in order.
    std::map<std::int64_t, std::int64_t> opened;  // n -> opened_at
    at_once(4, [&](int i) {
        Db db = connect();
        for (int k = 0; k < 5; ++k) {
            // Each call passes a distinct time, so opened_at shows which call got which number:
            // thread 2's fourth call (k = 3) passes 10023.
            Attempt a = open_attempt(db, pia, "2025-06-01", 10000 + i * 10 + k);
            std::lock_guard lock(guard);
            EXPECT_TRUE(opened.emplace(a.n, a.opened_at).second) << "attempt " << a.n << " twice";
        }
    });
    std::vector<std::int64_t> numbers, expected(20);
    for (const auto& [n, at] : opened) numbers.push_back(n);
    // Four threads times five openings make 20; iota fills 1..20, so the numbers must have no gap
    // and no repeat.
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(first_attempt(db(), pia, "2025-06-01"), (Attempt{1, opened[1]}));
    EXPECT_EQ(last_attempt(db(), pia, "2025-06-01"), (Attempt{20, opened[20]}));
    EXPECT_FALSE(last_attempt(db(), quin, "2025-06-01"));

    // Numbers count per player and per date: quin on 06-01 and pia on 06-02 each start at 1, while
    // pia's next on 06-01 continues at 21.
    EXPECT_EQ(open_attempt(db(), quin, "2025-06-01", 500), (Attempt{1, 500}));
    EXPECT_EQ(open_attempt(db(), pia, "2025-06-02", 600), (Attempt{1, 600}));
    EXPECT_EQ(open_attempt(db(), pia, "2025-06-01", 700).n, 21);
    // Opening an attempt needs the date's seed, so 06-09 throws.
    EXPECT_THROW(open_attempt(db(), pia, "2025-06-09", 800), StoreError) << "a date without a seed";
}

}  // namespace
}  // namespace mg::store::test
