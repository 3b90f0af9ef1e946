// The SQLite back-end: one file, a write-ahead log synced at every commit (synchronous=FULL),
// so that a committed transaction survives a crash of the machine, not only of the server.
#include <sqlite3.h>

#include <cerrno>
#include <string>
#include <unordered_map>

#include "server/store/connection.h"

namespace mg::store::detail {
namespace {

using Kind = StoreError::Kind;

Kind kind_of(int code, int system_errno) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
        return Kind::Unavailable;
    case SQLITE_FULL:
        return Kind::Full;
    case SQLITE_CONSTRAINT:
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) return Kind::Conflict;
        return Kind::Other;
    case SQLITE_IOERR:
        // SQLite says SQLITE_FULL only for ENOSPC; a write refused by a disk quota or by the
        // file size limit comes back as an I/O error, with the system's reason.
        if (code == SQLITE_IOERR_WRITE && (system_errno == ENOSPC || system_errno == EDQUOT || system_errno == EFBIG))
            return Kind::Full;
        return Kind::Other;
    default:
        return Kind::Other;
    }
}

struct Binder {
    sqlite3_stmt* st;
    int at;
    // The values outlive the statement's run (the bindings are cleared before exec returns),
    // so SQLite need not copy them.
    int operator()(std::monostate) const { return sqlite3_bind_null(st, at); }
    int operator()(std::int64_t v) const { return sqlite3_bind_int64(st, at, v); }
    int operator()(const std::string& s) const {
        return sqlite3_bind_text64(st, at, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    int operator()(const Blob& b) const {
        // A null pointer would bind NULL, and an empty string's bytes may be one.
        if (b.bytes.empty()) return sqlite3_bind_zeroblob(st, at, 0);
        return sqlite3_bind_blob64(st, at, b.bytes.data(), b.bytes.size(), SQLITE_STATIC);
    }
};

Value column(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL:
        return std::monostate{};
    case SQLITE_INTEGER:
        return std::int64_t(sqlite3_column_int64(st, c));
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        if (p == nullptr) throw StoreError(Kind::Other, "SQLite ran out of memory reading a column");
        return std::string(p, size_t(sqlite3_column_bytes(st, c)));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
        int n = sqlite3_column_bytes(st, c);
        return Blob{n > 0 ? std::string(p, size_t(n)) : std::string()};
    }
    default:
        throw StoreError(Kind::Other, "a column holds a floating-point number, which the store does not read");
    }
}

class Sqlite final : public Connection {
public:
    Sqlite(const std::string& path, std::chrono::milliseconds lock_wait) {
        int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        try {
            if (db_ == nullptr) throw StoreError(Kind::Other, "SQLite ran out of memory opening a database");
            if (rc != SQLITE_OK) fail(rc, "cannot open the SQLite database");
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, int(lock_wait.count()));
            Rows mode = exec("PRAGMA journal_mode=WAL", {});
            if (mode.size() != 1 || mode[0].size() != 1 || mode[0][0] != Value(std::string("wal")))
                throw StoreError(Kind::Other, "the SQLite database cannot keep a write-ahead log");
            exec("PRAGMA synchronous=FULL", {});
            exec("PRAGMA foreign_keys=ON", {});
        } catch (...) {
            close();
            throw;
        }
    }

    ~Sqlite() override { close(); }

    Backend backend() const override { return Backend::Sqlite; }

    Rows exec(std::string_view sql, const std::vector<Value>& params) override {
        sqlite3_stmt* st = prepared(sql);
        // Whatever happens, the statement is left ready for its next use and holds no pointer
        // into params.
        struct Reset {
            sqlite3_stmt* st;
            ~Reset() {
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
            }
        } reset{st};
        if (sqlite3_bind_parameter_count(st) != int(params.size()))
            throw StoreError(Kind::Other, "a statement takes " + std::to_string(sqlite3_bind_parameter_count(st)) +
                                              " parameters and was given " + std::to_string(params.size()));
        for (size_t i = 0; i < params.size(); ++i) {
            // SQLite reads $1, $2 ... as named parameters; each is found by its name.
            std::string name = "$" + std::to_string(i + 1);
            int at = sqlite3_bind_parameter_index(st, name.c_str());
            if (at == 0) throw StoreError(Kind::Other, "a statement has no parameter " + name);
            if (int rc = std::visit(Binder{st, at}, params[i]); rc != SQLITE_OK) fail(rc, "cannot bind " + name);
        }
        Rows rows;
        for (;;) {
            int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) return rows;
            if (rc != SQLITE_ROW) fail(rc, "SQLite statement failed");
            Row row;
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) row.push_back(column(st, c));
            rows.push_back(std::move(row));
        }
    }

    // IMMEDIATE takes the write lock at once, waiting for it up to the busy timeout. A
    // deferred transaction that read first would instead be refused on its first write,
    // without waiting, whenever another connection had committed in between.
    void begin() override { exec("BEGIN IMMEDIATE", {}); }
    void commit() override { exec("COMMIT", {}); }

    void rollback() noexcept override {
        // Some errors (a full disk, an I/O error) end the transaction by themselves.
        if (db_ != nullptr && sqlite3_get_autocommit(db_) == 0)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    // The system's reason for the last failed write, as the file that failed keeps it (the
    // write-ahead log's, else the database's): sqlite3_system_errno reads errno only later,
    // when other calls may have changed it.
    int last_write_errno() {
        int reason = 0;
        sqlite3_file* log = nullptr;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log != nullptr &&
            log->pMethods != nullptr)
            log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &reason);
        if (reason == 0) sqlite3_file_control(db_, "main", SQLITE_FCNTL_LAST_ERRNO, &reason);
        return reason;
    }

    [[noreturn]] void fail(int code, const std::string& doing) {
        int system_errno = code == SQLITE_IOERR_WRITE ? last_write_errno() : sqlite3_system_errno(db_);
        throw StoreError(kind_of(code, system_errno), doing + ": " + sqlite3_errmsg(db_) + " (SQLite's code " +
                                                          std::to_string(code) + ", the system's " +
                                                          std::to_string(system_errno) + ")");
    }

    sqlite3_stmt* prepared(std::string_view sql) {
        std::string key(sql);
        if (auto it = statements_.find(key); it != statements_.end()) return it->second;
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v3(db_, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail);
        if (rc != SQLITE_OK) fail(rc, "cannot prepare a statement");
        // One statement a call, as PostgreSQL's extended protocol allows.
        std::string_view rest(tail, size_t(sql.data() + sql.size() - tail));
        if (st == nullptr || rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
            sqlite3_finalize(st);
            throw StoreError(Kind::Other, "a call must hold exactly one statement");
        }
        statements_.emplace(std::move(key), st);
        return st;
    }

    void close() noexcept {
        for (auto& [sql, st] : statements_) sqlite3_finalize(st);
        statements_.clear();
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    sqlite3* db_ = nullptr;
    // Each statement is prepared once per connection: the store runs the same few dozen.
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<Connection> open_sqlite(const std::string& path, std::chrono::milliseconds lock_wait) {
    return std::make_unique<Sqlite>(path, lock_wait);
}

}  // namespace mg::store::detail
