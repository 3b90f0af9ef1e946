// The schema made by servers starting at once, made again without harm, and refused when a
// newer server made it.
#include <gtest/gtest.h>

#include "server/store/backends.h"

namespace mg::store::test {
namespace {

// Each case starts from a database without tables.
class SchemaTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override { uri_ = empty_database(GetParam(), dir_); }
    TempDir dir_;
    std::string uri_;
};
MG_STORE_BACKENDS(SchemaTest);

TEST_P(SchemaTest, MadeByServersStartingAtOnce) {
    at_once(4, [&](int) {
        Db db = Db::open(uri_);
        prepare_schema(db);
    });
    Db db = Db::open(uri_);
    EXPECT_EQ(db.exec("SELECT one, version FROM schema_version"), (Rows{{std::int64_t(1), kSchemaVersion}}));
    std::int64_t player = a_player(db, "kept", "Kept");

    // A restart finds it made, and what it holds kept.
    prepare_schema(db);
    EXPECT_EQ(player_by_id(db, player)->name, "Kept");
    EXPECT_EQ(a_player(db, "next"), player + 1) << "the counters were made again";
}

TEST_P(SchemaTest, RefusedWhenANewerServerMadeIt) {
    Db db = Db::open(uri_);
    prepare_schema(db);
    db.exec("UPDATE schema_version SET version = $1", {kSchemaVersion + 1});
    try {
        prepare_schema(db);
        FAIL() << "a database of a newer schema was taken";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind, StoreError::Kind::Other);
        EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace mg::store::test
