/*
 * Reads column values by type and wraps a back-end Connection in Db, which tracks the open
 * transaction itself. Inside a transaction, exec records the first failure, so every later
 * statement and the commit fail the same way. rollback clears that state before asking the
 * connection. Transaction pairs begin with a rollback when its scope ends.
 */
#include "server/store/db.h"

#include <utility>

#include "server/store/connection.h"

namespace mg::store {

StoreError::StoreError(Kind k, const std::string& what) : std::runtime_error(what), kind(k) {}

namespace {

const char* type_name(const Value& v) {
    // The names are ordered like Value's alternatives: index 0 is NULL and index 3 is Blob.
    constexpr const char* kNames[] = {"NULL", "an integer", "text", "bytes"};
    return kNames[v.index()];
}

template <class T>
const T& expect(const Value& v, const char* wanted) {
    // For example, NULL read through as_int throws "a column holds NULL where the store reads an
    // integer".
    if (const T* p = std::get_if<T>(&v)) return *p;
    throw StoreError(StoreError::Kind::Other, std::string("a column holds ") + type_name(v) +
                                                  " where the store reads " + wanted);
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::int64_t as_int(const Value& v) { return expect<std::int64_t>(v, "an integer"); }
std::string as_text(const Value& v) { return expect<std::string>(v, "text"); }
Blob as_blob(const Value& v) { return expect<Blob>(v, "bytes"); }

std::optional<std::int64_t> as_maybe_int(const Value& v) {
    // Only NULL becomes nullopt; any other mismatched type still throws through as_int.
    if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
    return as_int(v);
}

std::optional<std::string> as_maybe_text(const Value& v) {
    if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
    return as_text(v);
}

Value maybe(const std::optional<std::string>& v) { return v ? Value(*v) : Value(); }
Value maybe(const std::optional<std::int64_t>& v) { return v ? Value(*v) : Value(); }

Db Db::open(std::string_view uri, std::chrono::milliseconds lock_wait) {
    if (starts_with(uri, "sqlite:")) {
        // Drops the seven-character prefix, so "sqlite:" alone leaves an empty path and throws.
        std::string path(uri.substr(7));
        if (path.empty()) throw StoreError(StoreError::Kind::Other, "sqlite: names no file");
        return Db(detail::open_sqlite(path, lock_wait));
    }
    // libpq tells its own two forms apart; the URI itself is not repeated in errors, since it
    // may hold a password.
    if (starts_with(uri, "postgresql://") || starts_with(uri, "postgres://") ||
        uri.find('=') != std::string_view::npos)
        return Db(detail::open_postgres(std::string(uri), lock_wait));
    // A URI with neither prefix and no '=' (a bare file path, say) ends here.
    throw StoreError(StoreError::Kind::Other,
                     "the database URI is neither sqlite:PATH nor a PostgreSQL connection string");
}

Db::Db(std::unique_ptr<detail::Connection> c) : connection_(std::move(c)) {}
Db::Db(Db&&) noexcept = default;
Db& Db::operator=(Db&&) noexcept = default;
// A moved-from Db has no connection, so rollback's null check turns its destructor into a no-op. A
// live Db left inside a transaction rolls back here.
Db::~Db() { rollback(); }

Backend Db::backend() const { return connection_->backend(); }

Rows Db::exec(std::string_view sql, const std::vector<Value>& params) {
    // Once the transaction is doomed, no statement is sent. failure_ therefore keeps the first
    // error.
    if (in_transaction_ && failure_)
        throw StoreError(failure_->kind,
                         std::string("an earlier statement of this transaction failed: ") + failure_->what());
    try {
        return connection_->exec(sql, params);
    } catch (const StoreError& e) {
        if (in_transaction_) failure_ = e;
        throw;
    }
}

void Db::begin() {
    if (in_transaction_) throw StoreError(StoreError::Kind::Other, "a transaction is open already");
    connection_->begin();
    // This flag is set only after the connection's begin succeeds, so a failed begin leaves
    // nothing for rollback to end.
    in_transaction_ = true;
    failure_.reset();
}

void Db::commit() {
    if (!in_transaction_) throw StoreError(StoreError::Kind::Other, "commit without a transaction");
    if (failure_) {
        // The error is built before rollback() runs, because rollback() clears failure_.
        StoreError e(failure_->kind, std::string("the transaction was rolled back: ") + failure_->what());
        rollback();
        throw e;
    }
    try {
        connection_->commit();
    } catch (const StoreError&) {
        rollback();
        throw;
    }
    in_transaction_ = false;
}

void Db::rollback() noexcept {
    if (!in_transaction_ || !connection_) return;
    // The state is cleared before the connection's rollback, so the Db counts as outside the
    // transaction whatever the database does.
    in_transaction_ = false;
    failure_.reset();
    connection_->rollback();
}

// If begin throws, no Transaction is constructed and its destructor never runs.
Transaction::Transaction(Db& db) : db_(db) { db_.begin(); }

Transaction::~Transaction() {
    if (!done_) db_.rollback();
}

void Transaction::commit() {
    done_ = true;  // a failed commit has rolled back already
    db_.commit();
}

}  // namespace mg::store
