// PostgreSQL stopped and started again under a live Db: Unavailable while it is down, the
// open transaction lost whole, what was committed kept, and the same Db working again.
#include <gtest/gtest.h>

#include "server/store/backends.h"
#include "server/store/cluster.h"

namespace mg::store::test {
namespace {

using Kind = StoreError::Kind;

// pg_ctl's stop modes: "fast" tells the clients and closes; "immediate" is as a crash.
class PostgresRestartTest : public testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(Stops, PostgresRestartTest, testing::Values("fast", "immediate"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_P(PostgresRestartTest, TheSameDbWorksAgainOnceTheServerIsBack) {
    TempDir dir;
    std::string uri = empty_database(Backend::Postgres, dir);
    Cluster& cluster = shared_cluster();
    Db db = Db::open(uri);
    Db idle = Db::open(uri);  // a handler thread with nothing to do while the server is away
    prepare_schema(db);
    a_board(db, "b1");
    std::int64_t ann = a_player(db, "ann", "Ann");
    ASSERT_EQ(keep_day(db, a_day("kept", "b1", ann, 100)).outcome, KeptDay::Outcome::Kept);
    // The server set to acknowledge commits before they are on disk, from its restart below.
    db.exec("ALTER SYSTEM SET synchronous_commit = off");

    // Whatever happens below, the cluster runs again for the cases after this one.
    struct Restart {
        Cluster& cluster;
        bool down = false;
        ~Restart() {
            if (down) cluster.start();
        }
    } restart{cluster};
    {
        Transaction t(db);
        db.exec("UPDATE player SET name_hidden = 'lost' WHERE id = $1", {ann});
        cluster.stop(GetParam());
        restart.down = true;
        EXPECT_EQ(kind_thrown([&] { db.exec("SELECT 1"); }), Kind::Unavailable);
        EXPECT_EQ(kind_thrown([&] { t.commit(); }), Kind::Unavailable);
    }
    EXPECT_EQ(kind_thrown([&] { ping(db); }), Kind::Unavailable);
    EXPECT_EQ(kind_thrown([&] { ping(db); }), Kind::Unavailable) << "trying again while it is down";
    EXPECT_EQ(kind_thrown([&] { Db::open(uri); }), Kind::Unavailable);

    cluster.start();
    restart.down = false;
    EXPECT_EQ(kind_thrown([&] { ping(db); }), std::nullopt);
    EXPECT_EQ(kind_thrown([&] { ping(idle); }), std::nullopt) << "an idle connection's first call after the restart";
    EXPECT_EQ(day_file(db, "kept"), a_day("kept", "b1", ann, 100).file);
    EXPECT_EQ(player_by_id(db, ann)->name_hidden, std::nullopt) << "the lost transaction was kept";
    EXPECT_EQ(keep_day(idle, a_day("after", "b1", ann, 200)).outcome, KeptDay::Outcome::Kept);
    EXPECT_EQ(db.exec("SHOW synchronous_commit"), (Rows{{std::string("on")}})) << "the store's connections wait";
    db.exec("ALTER SYSTEM RESET synchronous_commit");
}

}  // namespace
}  // namespace mg::store::test
