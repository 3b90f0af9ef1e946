// The connection itself: values through a table of its own, transactions, and errors
// sorted into their kinds, on both back-ends.
#include <gtest/gtest.h>

#include <climits>

#include "server/store/backends.h"

namespace mg::store::test {
namespace {

using Kind = StoreError::Kind;

class DbTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        db().exec("CREATE TABLE v (k BIGINT PRIMARY KEY, i BIGINT, t TEXT, b BYTEA)");
    }
};
MG_STORE_BACKENDS(DbTest);

std::string every_byte(int times) {
    std::string s;
    for (int t = 0; t < times; ++t)
        for (int b = 0; b < 256; ++b) s.push_back(char(b));
    return s;
}

TEST_P(DbTest, ValuesComeBackAsTheyWent) {
    struct Case {
        Value i, t, b;
    };
    const Case cases[] = {
        {std::monostate{}, std::monostate{}, std::monostate{}},
        {std::int64_t(0), std::string(), Blob{}},
        {std::int64_t(LLONG_MIN), std::string("閉店時間です。 よっ、敏腕店長！！"),
         Blob{every_byte(4)}},
        {std::int64_t(LLONG_MAX), std::string("a'b\"c;--\\"), Blob{std::string(1000, '\0')}},
        {std::int64_t(-1), std::string(70000, 'x'), Blob{"\xff\xfe\x00\x01" + std::string(1 << 20, '\x80')}},
    };
    std::int64_t k = 0;
    for (const Case& c : cases) db().exec("INSERT INTO v (k, i, t, b) VALUES ($1, $2, $3, $4)", {++k, c.i, c.t, c.b});
    Db other = connect();
    Rows rows = other.exec("SELECT i, t, b FROM v ORDER BY k");
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t n = 0; n < rows.size(); ++n) {
        EXPECT_EQ(rows[n], (Row{cases[n].i, cases[n].t, cases[n].b})) << "case " << n;
    }
    // A parameter used twice is one value.
    EXPECT_EQ(db().exec("SELECT k FROM v WHERE i = $1 OR k = $1 ORDER BY k", {std::int64_t(0)}).size(), 1u);
}

TEST_P(DbTest, TransactionsKeepAllOrNothing) {
    Db other = connect();
    {
        Transaction t(db());
        db().exec("INSERT INTO v (k) VALUES (1)");
        EXPECT_TRUE(other.exec("SELECT k FROM v").empty()) << "seen before its commit";
    }
    EXPECT_TRUE(other.exec("SELECT k FROM v").empty()) << "kept without a commit";
    {
        Transaction t(db());
        db().exec("INSERT INTO v (k) VALUES (2)");
        t.commit();
    }
    EXPECT_EQ(other.exec("SELECT k FROM v"), (Rows{{std::int64_t(2)}}));

    // A failed statement dooms its transaction, on SQLite as on PostgreSQL: nothing around
    // it is kept, and its kind is what commit reports.
    db().begin();
    db().exec("INSERT INTO v (k) VALUES (3)");
    EXPECT_EQ(kind_thrown([&] { db().exec("INSERT INTO v (k) VALUES (2)"); }), Kind::Conflict);
    EXPECT_EQ(kind_thrown([&] { db().exec("INSERT INTO v (k) VALUES (4)"); }), Kind::Conflict);
    EXPECT_EQ(kind_thrown([&] { db().commit(); }), Kind::Conflict);
    EXPECT_FALSE(db().in_transaction());
    EXPECT_EQ(other.exec("SELECT k FROM v ORDER BY k"), (Rows{{std::int64_t(2)}}));

    // And the connection goes on.
    Transaction t(db());
    db().exec("INSERT INTO v (k) VALUES (5)");
    t.commit();
    EXPECT_EQ(other.exec("SELECT COUNT(*) FROM v"), (Rows{{std::int64_t(2)}}));
}

TEST_P(DbTest, ErrorsAreSortedByKind) {
    db().exec("INSERT INTO v (k, i) VALUES (1, 1)");
    EXPECT_EQ(kind_thrown([&] { db().exec("INSERT INTO v (k) VALUES (1)"); }), Kind::Conflict);
    EXPECT_EQ(kind_thrown([&] { db().exec("SELEC 1"); }), Kind::Other);
    EXPECT_EQ(kind_thrown([&] { db().exec("SELECT k FROM v WHERE k = $1"); }), Kind::Other) << "a parameter unbound";
    EXPECT_EQ(kind_thrown([&] { db().exec("SELECT 1; SELECT 2"); }), Kind::Other);
    // A key of another table missing (a foreign key) is no conflict of unique keys.
    EXPECT_EQ(kind_thrown([&] { keep_day(db(), a_day("d", "no-board", 1, 0)); }), Kind::Other);

    // A lock held past the wait: the other connection's write gives up as Unavailable, and
    // goes through once the lock is let go.
    Db waiting = Db::open(uri_, std::chrono::milliseconds(200));
    Transaction holding(db());
    db().exec("UPDATE v SET i = 2 WHERE k = 1");
    EXPECT_EQ(kind_thrown([&] { waiting.exec("UPDATE v SET i = 3 WHERE k = 1"); }), Kind::Unavailable);
    holding.commit();
    waiting.exec("UPDATE v SET i = 3 WHERE k = 1");
    EXPECT_EQ(db().exec("SELECT i FROM v WHERE k = 1"), (Rows{{std::int64_t(3)}}));
}

TEST(DbOpenTest, UnreachableOrUnknownDatabases) {
    TempDir dir;
    std::string missing = (dir.path / "missing").string();
    const std::pair<std::string, Kind> cases[] = {
        {"sqlite:" + missing + "/store.sqlite", Kind::Unavailable},
        {"postgresql:///x?host=" + missing + "&port=5432", Kind::Unavailable},
        {"postgres:///x?host=" + missing, Kind::Unavailable},
        {"host=" + missing + " port=5432 dbname=x", Kind::Unavailable},
        {"postgresql://[", Kind::Other},
        {"mysql://localhost/x", Kind::Other},
        {"sqlite:", Kind::Other},
    };
    for (const auto& [uri, kind] : cases) {
        EXPECT_EQ(kind_thrown([&] { Db::open(uri); }), kind) << uri;
    }
}

}  // namespace
}  // namespace mg::store::test
