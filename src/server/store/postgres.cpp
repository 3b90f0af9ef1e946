// The PostgreSQL back-end over libpq. Parameters and results travel in binary, so bytes
// (bytea) and integers need no escaping and come back exactly as they went.
#include <libpq-fe.h>
#include <poll.h>

#include <memory>
#include <string>

#include "server/store/connection.h"

namespace mg::store::detail {
namespace {

using Kind = StoreError::Kind;

// The types the store binds and reads, by their OIDs (catalog/pg_type.h is a server header).
constexpr Oid kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25,
              kUnknown = 705, kBpchar = 1042, kVarchar = 1043;

// How long connecting may take, in seconds, unless the URI says otherwise.
constexpr const char* kConnectTimeout = "5";

// The SQLSTATEs of a database away rather than wrong: the connection exceptions (class 08
// but 08P01, a protocol violation, which would be a fault of ours); the server shutting
// down, crashed or starting; too many connections; a lock held past lock_timeout; a
// statement_timeout the operator set.
constexpr std::string_view kAway[] = {"08000", "08001", "08003", "08004", "08006", "08007",
                                      "57P01", "57P02", "57P03", "53300", "55P03", "57014"};

Kind kind_of(const char* sqlstate, bool connection_lost) {
    if (connection_lost || sqlstate == nullptr) return Kind::Unavailable;
    std::string_view s(sqlstate);
    if (s == "23505") return Kind::Conflict;
    if (s == "53100") return Kind::Full;
    for (std::string_view away : kAway)
        if (s == away) return Kind::Unavailable;
    return Kind::Other;
}

std::int64_t big_endian(const char* p, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | std::uint8_t(p[i]);
    // Sign-extend the narrower integers.
    int unused = 64 - 8 * n;
    return unused == 0 ? std::int64_t(v) : std::int64_t(v << unused) >> unused;
}

Value column(const PGresult* r, int row, int c) {
    if (PQgetisnull(r, row, c)) return std::monostate{};
    const char* p = PQgetvalue(r, row, c);
    int n = PQgetlength(r, row, c);
    Oid type = PQftype(r, c);
    int width = type == kInt8 ? 8 : type == kInt4 ? 4 : type == kInt2 ? 2 : type == kBool ? 1 : 0;
    if (width != 0) {
        if (n != width) throw StoreError(Kind::Other, "PostgreSQL sent an integer of an unexpected size");
        return big_endian(p, n);
    }
    if (type == kText || type == kVarchar || type == kBpchar || type == kName || type == kUnknown)
        return std::string(p, size_t(n));
    if (type == kBytea) return Blob{std::string(p, size_t(n))};
    throw StoreError(Kind::Other, "column " + std::to_string(c + 1) + " is of a type (OID " + std::to_string(type) +
                                      ") the store does not read: cast it to bigint or text");
}

void ignore_notice(void*, const char*) {
    // Notices ("relation already exists, skipping" ...) would go to the standard error.
}

class Postgres final : public Connection {
public:
    Postgres(const std::string& conninfo, std::chrono::milliseconds lock_wait) {
        char* error = nullptr;
        PQconninfoOption* parsed = PQconninfoParse(conninfo.c_str(), &error);
        if (parsed == nullptr) {
            std::string why = error != nullptr ? error : "out of memory";
            PQfreemem(error);
            throw StoreError(Kind::Other, "not a PostgreSQL connection string: " + why);
        }
        PQconninfoFree(parsed);
        // Later keywords override earlier ones, and the URI (expanded from dbname) comes last:
        // what it says wins over these defaults. A commit is acknowledged once it is on disk
        // whatever the server's own setting.
        std::string options = "-c lock_timeout=" + std::to_string(lock_wait.count()) + " -c synchronous_commit=on";
        const char* keys[] = {"connect_timeout", "options", "fallback_application_name", "dbname", nullptr};
        const char* values[] = {kConnectTimeout, options.c_str(), "moguriko-server", conninfo.c_str(), nullptr};
        conn_ = PQconnectdbParams(keys, values, 1);
        if (conn_ == nullptr) throw StoreError(Kind::Other, "libpq ran out of memory connecting");
        PQsetNoticeProcessor(conn_, ignore_notice, nullptr);
        if (PQstatus(conn_) != CONNECTION_OK) {
            StoreError e(Kind::Unavailable, std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(conn_));
            PQfinish(conn_);
            throw e;
        }
    }

    ~Postgres() override { PQfinish(conn_); }

    Backend backend() const override { return Backend::Postgres; }

    Rows exec(std::string_view sql, const std::vector<Value>& params) override {
        std::unique_ptr<PGresult, void (*)(PGresult*)> r(run(sql, params), PQclear);
        Rows rows;
        for (int row = 0, n = PQntuples(r.get()); row < n; ++row) {
            Row values;
            for (int c = 0, m = PQnfields(r.get()); c < m; ++c) values.push_back(column(r.get(), row, c));
            rows.push_back(std::move(values));
        }
        return rows;
    }

    void begin() override {
        PQclear(run("BEGIN", {}));
        in_transaction_ = true;
    }

    void commit() override {
        // The transaction is over whatever COMMIT answers; if the connection is lost on the
        // way, whether it was kept is unknown, and the caller hears Unavailable.
        in_transaction_ = false;
        std::unique_ptr<PGresult, void (*)(PGresult*)> r(run("COMMIT", {}), PQclear);
        // A transaction that had failed ends in a ROLLBACK that COMMIT reports as success.
        if (std::string_view(PQcmdStatus(r.get())) != "COMMIT")
            throw StoreError(Kind::Other, "PostgreSQL rolled the transaction back instead of committing it");
    }

    void rollback() noexcept override {
        in_transaction_ = false;
        // A connection lost has taken its transaction with it.
        if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE)
            PQclear(PQexec(conn_, "ROLLBACK"));
    }

private:
    // Whether the connection is still there as far as can be told without a round trip. A
    // server that stopped since the last call sent a farewell (an error while idle, which
    // libpq hands to the notice processor) and then closed the socket: both are read here,
    // never blocking, until nothing more waits.
    bool alive() {
        for (int i = 0; i < 8 && PQstatus(conn_) == CONNECTION_OK; ++i) {
            pollfd socket{PQsocket(conn_), POLLIN, 0};
            if (poll(&socket, 1, 0) <= 0) return true;
            if (PQconsumeInput(conn_) == 0) return false;
            PQisBusy(conn_);  // parses what was read
        }
        return PQstatus(conn_) == CONNECTION_OK;
    }

    // Connects again when the connection was lost, but never inside a transaction: the
    // transaction died with the old connection, and its later statements must not run on
    // their own in a new one.
    void ensure_connected() {
        if (!lost_ && PQstatus(conn_) == CONNECTION_OK && alive()) return;
        if (in_transaction_)
            throw StoreError(Kind::Unavailable, "the connection to PostgreSQL was lost inside a transaction");
        PQreset(conn_);
        lost_ = false;
        if (PQstatus(conn_) != CONNECTION_OK)
            throw StoreError(Kind::Unavailable, std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(conn_));
    }

    // Runs a statement and returns its result, which the caller frees; throws on failure.
    PGresult* run(std::string_view sql, const std::vector<Value>& params) {
        ensure_connected();
        size_t n = params.size();
        std::vector<std::string> held(n);
        std::vector<const char*> values(n);
        std::vector<Oid> types(n);
        std::vector<int> lengths(n), formats(n, 1);
        for (size_t i = 0; i < n; ++i) {
            const Value& v = params[i];
            if (std::holds_alternative<std::monostate>(v)) continue;  // NULL, its type inferred
            if (auto* x = std::get_if<std::int64_t>(&v)) {
                types[i] = kInt8;
                for (int b = 7; b >= 0; --b) held[i].push_back(char(std::uint64_t(*x) >> (8 * b)));
            } else if (auto* s = std::get_if<std::string>(&v)) {
                types[i] = kText;  // in binary, a NUL in text is refused rather than cut short
                held[i] = *s;
            } else {
                types[i] = kBytea;
                held[i] = std::get<Blob>(v).bytes;
            }
            values[i] = held[i].data();  // never null: that would bind NULL
            lengths[i] = int(held[i].size());
        }
        std::string text(sql);
        PGresult* r = PQexecParams(conn_, text.c_str(), int(n), types.data(), values.data(), lengths.data(),
                                   formats.data(), 1);
        ExecStatusType status = r != nullptr ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return r;
        std::string message = r != nullptr ? PQresultErrorMessage(r) : "";
        if (message.empty()) message = PQerrorMessage(conn_);
        while (!message.empty() && message.back() == '\n') message.pop_back();
        // Every error of the server's has a SQLSTATE; one without came from libpq itself: the
        // connection failed (libpq may not have marked it bad yet when a write failed).
        const char* sqlstate = r != nullptr ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        lost_ = lost_ || sqlstate == nullptr || PQstatus(conn_) != CONNECTION_OK;
        Kind kind = kind_of(sqlstate, lost_);
        PQclear(r);
        throw StoreError(kind, "PostgreSQL statement failed: " + message);
    }

    PGconn* conn_ = nullptr;
    bool in_transaction_ = false;
    bool lost_ = false;  // a statement failed with the connection: connect again first
};

}  // namespace

std::unique_ptr<Connection> open_postgres(const std::string& conninfo, std::chrono::milliseconds lock_wait) {
    return std::make_unique<Postgres>(conninfo, lock_wait);
}

}  // namespace mg::store::detail
