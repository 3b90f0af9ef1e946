/*
 * Helpers behind the StoreTest fixtures. The PrintTo overloads make GoogleTest failure messages
 * show blobs by size and first 16 bytes, and error kinds and back-ends by name. TempDir and
 * empty_database give each case a fresh database: a new SQLite file, or the shared cluster's
 * "postgres" database with its public schema dropped and made again. SetUp then opens that
 * database and prepares the schema. a_board, a_player and a_day build fixed rows, and at_once runs
 * a function on n threads released together.
 */
#include "server/store/backends.h"

#include <cstdlib>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "server/store/cluster.h"

namespace mg::store {

void PrintTo(const Blob& b, std::ostream* os) {
    *os << b.bytes.size() << " bytes";
    if (!b.bytes.empty()) *os << ", starting " << testing::PrintToString(b.bytes.substr(0, 16));
}

void PrintTo(StoreError::Kind k, std::ostream* os) {
    // The array is indexed by the kind's value, so its order must match the declared order of
    // StoreError::Kind.
    constexpr const char* kNames[] = {"Unavailable", "Conflict", "Full", "Other"};
    *os << kNames[int(k)];
}

void PrintTo(Backend b, std::ostream* os) { *os << (b == Backend::Sqlite ? "SQLite" : "PostgreSQL"); }

}  // namespace mg::store

namespace mg::store::test {

void PrintTo(const Thrown& t, std::ostream* os) {
    if (!t.kind) {
        *os << "nothing thrown";
        return;
    }
    PrintTo(*t.kind, os);
    *os << " (" << t.what << ")";
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mg-store-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, which is why `pattern` is read back as the
    // path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    path = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string empty_database(Backend backend, const TempDir& dir) {
    if (backend == Backend::Sqlite) return "sqlite:" + (dir.path / "store.sqlite").string();
    // Emptying one database is quicker than making one for every case.
    std::string uri = shared_cluster().uri("postgres");
    Db db = Db::open(uri);
    // CASCADE also drops everything the previous case made in the schema; other schemas are left
    // as they are.
    db.exec("DROP SCHEMA public CASCADE");
    db.exec("CREATE SCHEMA public");
    return uri;
}

void StoreTest::SetUp() {
    // The database must be emptied before it is opened here, and the schema is prepared only on
    // that fresh connection.
    uri_ = empty_database(GetParam(), dir_);
    db_.emplace(Db::open(uri_));
    prepare_schema(*db_);
}

std::string backend_name(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "sqlite" : "postgres";
}

Board a_board(Db& db, const std::string& id) {
    return keep_board(db, Board{id, "1", "d-" + id, "p-" + id, "i-" + id, 1000});
}

std::int64_t a_player(Db& db, const std::string& secret, const std::optional<std::string>& name) {
    std::int64_t id = player_for_secret(db, "secret-" + secret, 1000).id;
    // The same text is passed for both name arguments; any result but Named throws, so a case
    // never runs on with an unnamed player.
    if (name && set_name(db, id, *name, *name, 1000) != Naming::Named)
        throw std::runtime_error("cannot name a player " + *name);
    return id;
}

NewDay a_day(const std::string& id, const std::string& board, std::int64_t player, std::int64_t net) {
    NewDay d;
    d.id = id;
    d.board = board;
    d.player = player;
    d.content_hash = "hash-" + id;
    d.file = Blob{"moguriko day, format 1\nday " + id + "\nend\n"};
    d.net = net;
    d.takings = net + 100;
    d.waste = 2;
    d.ticks = 1801;
    d.verdict = "閉店時間です。";
    d.played = "2025-06-01 14:03:27 +09:00";
    d.accepted_at = 5000;
    return d;
}

void at_once(int n, const std::function<void(int)>& f) {
    // Each thread waits at the latch until all n have arrived, so the calls start as close
    // together as the scheduler allows.
    std::latch start(n);
    std::mutex guard;
    std::exception_ptr first;
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            try {
                f(i);
            } catch (...) {
                std::lock_guard lock(guard);
                // Only the first exception is kept, under the mutex; later ones are dropped.
                if (!first) first = std::current_exception();
            }
        });
    // Every thread is joined before rethrowing, so none outlives the locals it captured by
    // reference.
    for (std::thread& t : threads) t.join();
    if (first) std::rethrow_exception(first);
}

}  // namespace mg::store::test
