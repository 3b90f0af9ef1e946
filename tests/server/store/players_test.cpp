// Players: found again by their secret, names unique by their key, renamed at most once a
// day, hidden and shown by moderators.
#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "server/store/backends.h"

namespace mg::store::test {
namespace {

using Kind = StoreError::Kind;

class PlayersTest : public StoreTest {};
MG_STORE_BACKENDS(PlayersTest);

// Four first sights of secret "s1" at once, all at time 7000, must all get one id.
TEST_P(PlayersTest, ASecretIsOnePlayer) {
    // First sights of one secret at once make one player.
    std::mutex guard;
    std::set<std::int64_t> ids;
    at_once(4, [&](int) {
        Db db = connect();
        std::int64_t id = player_for_secret(db, "s1", 7000).id;
        std::lock_guard lock(guard);
        ids.insert(id);
    });
    ASSERT_EQ(ids.size(), 1u);
    // A later sight at 9000 returns the same player, with its creation time still 7000 and no name
    // yet.
    Player p = player_for_secret(db(), "s1", 9000);
    EXPECT_EQ(p.id, *ids.begin());
    EXPECT_EQ(p.created_at, 7000);
    EXPECT_EQ(p.name, std::nullopt);
    EXPECT_NE(player_for_secret(db(), "s2", 9000).id, p.id);
    EXPECT_EQ(counts(db()).players, 2);
}

TEST_P(PlayersTest, NamesAreUniqueByTheirKey) {
    std::int64_t a = a_player(db(), "a"), b = a_player(db(), "b");
    // set_name takes a display name and a key; uniqueness is on the key, so "KUMIKO" with key
    // "kumiko" conflicts.
    EXPECT_EQ(set_name(db(), a, "Kumiko", "kumiko", 1000), Naming::Named);
    try {
        set_name(db(), b, "KUMIKO", "kumiko", 1000);
        FAIL() << "two players hold one name key";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind, Kind::Conflict);
    }
    EXPECT_EQ(player_by_id(db(), b)->name, std::nullopt) << "the refused name was kept";
    EXPECT_EQ(set_name(db(), b, "Kumiko 2", "kumiko 2", 1000), Naming::Named);

    // Lookup goes by key only, so the display name finds nothing.
    std::optional<Player> found = player_by_name(db(), "kumiko");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, a);
    EXPECT_EQ(found->name, "Kumiko");
    EXPECT_EQ(found->named_at, 1000);
    EXPECT_FALSE(player_by_name(db(), "Kumiko")) << "names are found by their key";
}

TEST_P(PlayersTest, RenamedAtMostOnceADay) {
    // The TooSoon boundary relies on a_player naming "first" at time 1000.
    std::int64_t a = a_player(db(), "a", "first"), b = a_player(db(), "b");
    // One tick short of kRenameInterval after 1000 is too soon, and exactly the interval is
    // allowed. The wait then counts from that rename, so 5 ticks later is too soon again.
    EXPECT_EQ(set_name(db(), a, "second", "second", 1000 + kRenameInterval - 1), Naming::TooSoon);
    EXPECT_EQ(player_by_id(db(), a)->name, "first");
    EXPECT_EQ(set_name(db(), a, "second", "second", 1000 + kRenameInterval), Naming::Named);
    EXPECT_EQ(set_name(db(), a, "third", "third", 1000 + kRenameInterval + 5), Naming::TooSoon);
    // The old name is free again.
    EXPECT_EQ(set_name(db(), b, "first", "first", 2000), Naming::Named);
    EXPECT_EQ(player_by_name(db(), "first")->id, b);
    // Only two players exist, so b + 100 is an id nobody holds.
    EXPECT_EQ(set_name(db(), b + 100, "nobody", "nobody", 2000), Naming::NoSuchPlayer);
}

TEST_P(PlayersTest, AHiddenNameKeepsItsKey) {
    std::int64_t a = a_player(db(), "a", "rude"), b = a_player(db(), "b");
    // A hidden name still holds its key, so Ben cannot take "rude". The hidden mark stays through
    // a rename and is cleared only by show_name.
    EXPECT_TRUE(hide_name(db(), a, "reported twice"));
    EXPECT_EQ(player_by_name(db(), "rude")->name_hidden, "reported twice");
    EXPECT_THROW(set_name(db(), b, "rude", "rude", 2000), StoreError);
    EXPECT_EQ(set_name(db(), a, "polite", "polite", 1000 + kRenameInterval), Naming::Named);
    EXPECT_EQ(player_by_id(db(), a)->name_hidden, "reported twice") << "a rename unhid the player";
    EXPECT_TRUE(show_name(db(), a));
    EXPECT_EQ(player_by_id(db(), a)->name_hidden, std::nullopt);
    // Both calls return false for an id no player holds.
    EXPECT_FALSE(hide_name(db(), b + 100, "no one"));
    EXPECT_FALSE(show_name(db(), b + 100));
}

}  // namespace
}  // namespace mg::store::test
