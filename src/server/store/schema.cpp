// The schema, version 1: the same text for SQLite and PostgreSQL. Times are milliseconds
// since 1970 (UTC) from the server's clock; dates are "YYYY-MM-DD"; digests and hashes are
// lower-case hex. BYTEA is PostgreSQL's type for bytes; SQLite keeps a blob under any type
// name. Integers are BIGINT (flags too, 0 or 1: PostgreSQL casts no bigint to boolean).
#include "server/store/schema.h"

namespace mg::store {
namespace {

constexpr const char* kSchema[] = {
    R"(CREATE TABLE IF NOT EXISTS schema_version (
        one BIGINT PRIMARY KEY CHECK (one = 1),  -- a single row
        version BIGINT NOT NULL))",

    // Numbers handed out in order: player ids, days' seq, attempts' ids. Taking one locks
    // the counter's row to the end of the transaction.
    R"(CREATE TABLE IF NOT EXISTS counter (
        name TEXT PRIMARY KEY,
        value BIGINT NOT NULL))",
    R"(INSERT INTO counter (name, value) VALUES ('player', 0), ('day', 0), ('attempt', 0)
        ON CONFLICT (name) DO NOTHING)",

    R"(CREATE TABLE IF NOT EXISTS player (
        id BIGINT PRIMARY KEY,
        -- Unique: a bearer secret stands for one player, who is found again by its hash.
        secret_hash TEXT NOT NULL UNIQUE,
        name TEXT,  -- as chosen (NFC)
        -- Unique: names a reader could not tell apart (one NFKC_Casefold key) are one name,
        -- and a hidden name keeps its key so that nobody else takes it.
        name_key TEXT UNIQUE,
        named_at BIGINT,
        name_hidden TEXT,  -- a moderator's reason; the name is not shown while it is set
        created_at BIGINT NOT NULL,
        CHECK ((name IS NULL AND name_key IS NULL AND named_at IS NULL) OR
               (name IS NOT NULL AND name_key IS NOT NULL AND named_at IS NOT NULL))))",

    // A board: one table of days played with the same rules and files.
    R"(CREATE TABLE IF NOT EXISTS board (
        id TEXT PRIMARY KEY,
        rules_version TEXT NOT NULL,
        data_digest TEXT NOT NULL,
        people_digest TEXT NOT NULL,
        ingredients_digest TEXT NOT NULL,
        first_seen BIGINT NOT NULL,
        -- Unique: one set of rules and files is one board, whatever id it is given.
        UNIQUE (rules_version, data_digest, people_digest, ingredients_digest)))",

    // The date is the key: one seed a date, drawn by whoever asks first.
    R"(CREATE TABLE IF NOT EXISTS daily (
        date TEXT PRIMARY KEY,
        seed TEXT NOT NULL,
        nonce TEXT NOT NULL,
        commitment TEXT NOT NULL,
        created_at BIGINT NOT NULL))",

    R"(CREATE TABLE IF NOT EXISTS attempt (
        id BIGINT PRIMARY KEY,
        player BIGINT NOT NULL REFERENCES player (id),
        date TEXT NOT NULL REFERENCES daily (date),
        n BIGINT NOT NULL,  -- 1, 2 ... for the player and the date; the first is ranked
        opened_at BIGINT NOT NULL,
        -- Unique: each attempt of a player at a date has a number of its own.
        UNIQUE (player, date, n)))",

    R"(CREATE TABLE IF NOT EXISTS day (
        id TEXT PRIMARY KEY,  -- short and random, for links
        -- Unique: the order of acceptance, which puts the earlier of two equal days first.
        seq BIGINT NOT NULL UNIQUE,
        board TEXT NOT NULL REFERENCES board (id),
        player BIGINT NOT NULL REFERENCES player (id),
        -- Unique: one day (its opening and keys) belongs to whoever sent it first.
        content_hash TEXT NOT NULL UNIQUE,
        file BYTEA NOT NULL,  -- as sent, byte for byte
        net BIGINT NOT NULL,
        takings BIGINT NOT NULL,
        waste BIGINT NOT NULL,
        ticks BIGINT NOT NULL,
        verdict TEXT NOT NULL,
        played TEXT NOT NULL,  -- the file's stamp: local time and offset
        accepted_at BIGINT NOT NULL,
        daily_date TEXT REFERENCES daily (date),  -- NULL for an open day
        ranked_daily BIGINT NOT NULL CHECK (ranked_daily IN (0, 1)),  -- a daily's first attempt
        withdrawn_at BIGINT,  -- by its player
        hidden_reason TEXT,  -- by an operator
        CHECK (ranked_daily = 0 OR daily_date IS NOT NULL)))",
    // Unique: a player has one ranked day a daily.
    R"(CREATE UNIQUE INDEX IF NOT EXISTS day_ranked_once ON day (player, daily_date) WHERE ranked_daily = 1)",
    // The tables (tables.cpp): the listed days of a board's open table ('') or of a date's
    // daily table, best first. The query repeats this WHERE for the planners to use it.
    R"(CREATE INDEX IF NOT EXISTS day_listed ON day (board, (COALESCE(daily_date, '')), net DESC, seq)
        WHERE withdrawn_at IS NULL AND hidden_reason IS NULL AND (daily_date IS NULL OR ranked_daily = 1))",
    R"(CREATE INDEX IF NOT EXISTS day_by_player ON day (player, seq))",
};

void create_or_check(Db& db) {
    Transaction t(db);
    for (const char* statement : kSchema) db.exec(statement);
    Rows version = db.exec("SELECT version FROM schema_version");
    if (version.empty()) {
        db.exec("INSERT INTO schema_version (one, version) VALUES (1, $1)", {kSchemaVersion});
    } else if (std::int64_t v = as_int(version[0][0]); v > kSchemaVersion) {
        throw StoreError(StoreError::Kind::Other, "the database is of schema version " + std::to_string(v) +
                                                      ", made by a newer server; this one knows up to " +
                                                      std::to_string(kSchemaVersion));
    }
    // A later version migrates an older database here, step by step, in this transaction.
    t.commit();
}

}  // namespace

void prepare_schema(Db& db) {
    // Servers starting at once on a new PostgreSQL database race to make the same tables:
    // the one that loses fails on a unique key of PostgreSQL's catalog, and finds the tables
    // made when it tries again.
    try {
        create_or_check(db);
    } catch (const StoreError& e) {
        if (e.kind != StoreError::Kind::Conflict) throw;
        create_or_check(db);
    }
}

std::int64_t next_number(Db& db, std::string_view counter) {
    Rows r = db.exec("UPDATE counter SET value = value + 1 WHERE name = $1 RETURNING value", {std::string(counter)});
    if (r.size() != 1) throw StoreError(StoreError::Kind::Other, "no counter named " + std::string(counter));
    return as_int(r[0][0]);
}

}  // namespace mg::store
