// The one table of cases: every test of a StoreTest fixture runs against SQLite (a file in a
// temporary folder) and against PostgreSQL (the program's scratch cluster), each time on an
// empty database with the schema made.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "server/store/store.h"

namespace mg::store {
// In a failure's message: bytes by their size and first few (not a megabyte of them),
// kinds and back-ends by name.
void PrintTo(const Blob& b, std::ostream* os);
void PrintTo(StoreError::Kind k, std::ostream* os);
void PrintTo(Backend b, std::ostream* os);
}  // namespace mg::store

namespace mg::store::test {

// A temporary folder, removed with everything in it.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
};

// The URI of an empty database of the back-end: a new file in `dir`, or the cluster's
// database emptied.
std::string empty_database(Backend backend, const TempDir& dir);

class StoreTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    Db& db() { return *db_; }
    // Another connection to the same database, as another handler thread or process has.
    Db connect() const { return Db::open(uri_); }

    TempDir dir_;
    std::string uri_;
    std::optional<Db> db_;
};

std::string backend_name(const testing::TestParamInfo<Backend>& info);
#define MG_STORE_BACKENDS(Fixture)                                                                        \
    INSTANTIATE_TEST_SUITE_P(Backends, Fixture, testing::Values(Backend::Sqlite, Backend::Postgres), \
                             backend_name)

// What the cases keep: a board, a player (named when a name is given), a day of a player.
Board a_board(Db& db, const std::string& id);
std::int64_t a_player(Db& db, const std::string& secret, const std::optional<std::string>& name = std::nullopt);
NewDay a_day(const std::string& id, const std::string& board, std::int64_t player, std::int64_t net);

// What f threw: the StoreError's kind and message (shown when a case fails), or nothing.
struct Thrown {
    std::optional<StoreError::Kind> kind;
    std::string what;
    friend bool operator==(const Thrown& t, StoreError::Kind k) { return t.kind == k; }
    friend bool operator==(const Thrown& t, std::nullopt_t) { return !t.kind; }
};
void PrintTo(const Thrown& t, std::ostream* os);

template <class F>
Thrown kind_thrown(F f) {
    try {
        f();
    } catch (const StoreError& e) {
        return {e.kind, e.what()};
    }
    return {};
}

// Runs f(0) ... f(n - 1) on n threads released together, and rethrows the first exception
// any of them threw once all have ended.
void at_once(int n, const std::function<void(int)>& f);

}  // namespace mg::store::test
