// SQLite's own: the connection set up to make commits durable, and a full disk that refuses
// a day as Full while everything committed before stays whole.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include "server/store/backends.h"

namespace mg::store::test {
namespace {

TEST(SqliteTest, CommitsAreSyncedToAWriteAheadLog) {
    TempDir dir;
    Db db = Db::open("sqlite:" + (dir.path / "store.sqlite").string());
    EXPECT_EQ(db.exec("PRAGMA journal_mode"), (Rows{{std::string("wal")}}));
    EXPECT_EQ(db.exec("PRAGMA synchronous"), (Rows{{std::int64_t(2)}})) << "not FULL";
    EXPECT_EQ(db.exec("PRAGMA foreign_keys"), (Rows{{std::int64_t(1)}}));
}

// Two ways to fill the disk: a small tmpfs mounted for the case (as root), and the
// process's file size limit (RLIMIT_FSIZE), which refuses writes as a full disk does.
class SqliteFullTest : public testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(Ways, SqliteFullTest, testing::Values("tmpfs", "file_size_limit"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Undoes what a case did to the system when it ends, however it ends.
struct Undo {
    std::function<void()> undo;
    ~Undo() {
        if (undo) undo();
    }
};

Blob file_of(int n) { return Blob{std::string(16 * 1024, char('a' + n % 26)) + std::to_string(n)}; }

TEST_P(SqliteFullTest, AFullDiskKeepsWhatWasCommitted) {
    TempDir dir;
    const bool tmpfs = std::string(GetParam()) == "tmpfs";
    std::filesystem::path where = dir.path / "disk";
    std::filesystem::create_directory(where);
    Undo unmount, unlimit;
    std::function<void()> make_room;
    if (tmpfs) {
        if (mount("tmpfs", where.c_str(), "tmpfs", 0, "size=1m") != 0) {
            if (errno == EPERM) GTEST_SKIP() << "mounting needs root; the case file_size_limit fills the disk too";
            FAIL() << "cannot mount a tmpfs: " << std::strerror(errno);
        }
        unmount.undo = [where] { umount2(where.c_str(), MNT_DETACH); };
        make_room = [where] { ASSERT_EQ(mount("tmpfs", where.c_str(), "tmpfs", MS_REMOUNT, "size=4m"), 0); };
    }
    std::string uri = "sqlite:" + (where / "store.sqlite").string();
    std::vector<int> kept;
    {
        Db db = Db::open(uri);
        prepare_schema(db);
        a_board(db, "b1");
        std::int64_t ann = a_player(db, "ann", "Ann");
        if (!tmpfs) {
            // Room for a few days beyond the files' sizes now; SIGXFSZ would end the program.
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            std::uintmax_t largest = 0;
            for (const auto& f : std::filesystem::directory_iterator(where))
                largest = std::max(largest, std::filesystem::file_size(f.path()));
            rlimit small = old;
            small.rlim_cur = largest + 512 * 1024;
            std::signal(SIGXFSZ, SIG_IGN);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            unlimit.undo = [old] {
                setrlimit(RLIMIT_FSIZE, &old);
                std::signal(SIGXFSZ, SIG_DFL);
            };
            make_room = [old] { ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0); };
        }
        std::optional<StoreError> full;
        for (int n = 0; n < 1000 && !full; ++n) {
            NewDay d = a_day("d" + std::to_string(n), "b1", ann, n);
            d.file = file_of(n);
            try {
                ASSERT_EQ(keep_day(db, d).outcome, KeptDay::Outcome::Kept);
                kept.push_back(n);
            } catch (const StoreError& e) {
                full = e;
            }
        }
        ASSERT_TRUE(full) << "the disk never filled";
        EXPECT_EQ(full->kind, StoreError::Kind::Full) << full->what();
        ASSERT_GE(kept.size(), 3u) << "the disk was full too soon to show anything";
        // The same connection still reads all that was committed, and nothing of the refused day.
        for (int n : kept) EXPECT_EQ(day_file(db, "d" + std::to_string(n)), file_of(n)) << "day " << n;
        EXPECT_FALSE(day_info(db, "d" + std::to_string(kept.size())));
    }
    // Opened again on the full disk: whole, and every day there byte for byte.
    Db again = Db::open(uri);
    EXPECT_EQ(again.exec("PRAGMA integrity_check"), (Rows{{std::string("ok")}}));
    std::vector<StoredDay> stored = stored_days(again, 0, kMaxPage);
    ASSERT_EQ(stored.size(), kept.size());
    for (size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i].file, file_of(kept[i]));
    // With room again, days are kept again.
    make_room();
    NewDay next = a_day("next", "b1", 1, 1);
    EXPECT_EQ(keep_day(again, next).outcome, KeptDay::Outcome::Kept);
}

}  // namespace
}  // namespace mg::store::test
