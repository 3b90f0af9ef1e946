// The store's one connection to its database, of one of two back-ends chosen by a URI:
// SQLite (a file) for a server on its own, PostgreSQL (libpq) for one that shares a database.
// Every statement is written once with $1, $2 ... placeholders and runs unchanged on both;
// values are always bound, never written into the SQL.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mg::store {

// What went wrong, sorted by what the caller does about it. The message is for the server's
// log only: it may carry the database's own words (tables, keys, values, paths), so the API
// never shows it to a client and answers by the kind alone.
struct StoreError : std::runtime_error {
    enum class Kind {
        // The database cannot be reached, the connection was lost, the server is shutting
        // down, or another connection held a lock past the wait: answer 503. The next call on
        // the same Db connects again by itself.
        Unavailable,
        Conflict,  // a unique key is taken already
        Full,      // the disk (or the quota, or the file size limit) is full
        Other,     // anything else: a fault of ours or of the database
    };
    Kind kind;
    StoreError(Kind k, const std::string& what);
};

// Bytes, kept apart from text: a BLOB in SQLite, a bytea in PostgreSQL, returned byte for byte.
struct Blob {
    std::string bytes;
    friend bool operator==(const Blob&, const Blob&) = default;
};

// A bound parameter or a column's value: NULL, a 64-bit integer, UTF-8 text, or bytes.
using Value = std::variant<std::monostate, std::int64_t, std::string, Blob>;
using Row = std::vector<Value>;
using Rows = std::vector<Row>;

// A column read as the schema says it is. A value of another type throws StoreError (Other):
// the query and the schema disagree.
std::int64_t as_int(const Value& v);
std::string as_text(const Value& v);
Blob as_blob(const Value& v);
std::optional<std::int64_t> as_maybe_int(const Value& v);
std::optional<std::string> as_maybe_text(const Value& v);
// An optional value as a parameter: NULL when empty.
Value maybe(const std::optional<std::string>& v);
Value maybe(const std::optional<std::int64_t>& v);

enum class Backend { Sqlite, Postgres };

// How long a statement waits for a lock another connection holds before it gives up as
// Unavailable: SQLite's busy timeout, PostgreSQL's lock_timeout.
constexpr std::chrono::milliseconds kLockWait{5000};

namespace detail {
class Connection;
}

// One connection; not shared between threads (the server keeps one per handler thread).
class Db {
public:
    // "sqlite:PATH" opens (or makes) the file PATH. "postgresql://..." or "postgres://..."
    // (a libpq URI) or libpq's "key=value ..." form connects to PostgreSQL; a URI that sets
    // connect_timeout or options (lock_timeout, synchronous_commit) overrides the store's
    // own. Throws StoreError:
    // Unavailable when the database cannot be reached, Other for a URI of neither kind.
    static Db open(std::string_view uri, std::chrono::milliseconds lock_wait = kLockWait);

    Db(Db&&) noexcept;
    Db& operator=(Db&&) noexcept;
    ~Db();

    Backend backend() const;

    // Runs one statement with params bound to $1, $2 ... in order, and returns its rows.
    // Outside a transaction the statement commits by itself, durably, before this returns.
    Rows exec(std::string_view sql, const std::vector<Value>& params = {});

    // A transaction. A statement that fails inside it dooms it: later statements throw the
    // same kind of error and commit rolls back and throws, on both back-ends alike (SQLite
    // would otherwise commit the statements around the failed one). commit returns once the
    // transaction is durable; rollback never fails and does nothing outside a transaction.
    void begin();
    void commit();
    void rollback() noexcept;
    bool in_transaction() const { return in_transaction_; }

private:
    explicit Db(std::unique_ptr<detail::Connection> c);
    std::unique_ptr<detail::Connection> connection_;
    bool in_transaction_ = false;
    // The error of the statement that doomed the open transaction.
    std::optional<StoreError> failure_;
};

// A transaction for one scope: begun when made, rolled back when the scope ends without
// commit (an exception on its way out included).
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Db& db_;
    bool done_ = false;
};

}  // namespace mg::store
