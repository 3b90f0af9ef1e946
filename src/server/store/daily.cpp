#include "server/store/daily.h"

#include "server/store/schema.h"

namespace mg::store {

DailySeed daily_seed(Db& db, const DailySeed& drawn) {
    // Whoever inserts first keeps theirs; the others insert nothing and read it back (on
    // PostgreSQL the insert waits for a rival's commit before it decides).
    db.exec("INSERT INTO daily (date, seed, nonce, commitment, created_at) VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (date) DO NOTHING",
            {drawn.date, drawn.seed, drawn.nonce, drawn.commitment, drawn.created_at});
    if (auto kept = find_daily(db, drawn.date)) return *kept;
    throw StoreError(StoreError::Kind::Other, "a daily seed kept was not found again");
}

std::optional<DailySeed> find_daily(Db& db, std::string_view date) {
    Rows r = db.exec("SELECT date, seed, nonce, commitment, created_at FROM daily WHERE date = $1",
                     {std::string(date)});
    if (r.empty()) return std::nullopt;
    return DailySeed{as_text(r[0][0]), as_text(r[0][1]), as_text(r[0][2]), as_text(r[0][3]), as_int(r[0][4])};
}

Attempt open_attempt(Db& db, std::int64_t player, std::string_view date, std::int64_t now) {
    Transaction t(db);
    // The counter holds every other opening until this one ends, so the greatest n read
    // next is the latest on both back-ends.
    std::int64_t id = next_number(db, "attempt");
    Rows r = db.exec("INSERT INTO attempt (id, player, date, n, opened_at) "
                     "SELECT $1, $2, $3, COALESCE(MAX(n), 0) + 1, $4 FROM attempt WHERE player = $2 AND date = $3 "
                     "RETURNING n, opened_at",
                     {id, player, std::string(date), now});
    t.commit();
    return Attempt{as_int(r.at(0)[0]), as_int(r.at(0)[1])};
}

std::optional<Attempt> first_attempt(Db& db, std::int64_t player, std::string_view date) {
    Rows r = db.exec("SELECT n, opened_at FROM attempt WHERE player = $1 AND date = $2 AND n = 1",
                     {player, std::string(date)});
    if (r.empty()) return std::nullopt;
    return Attempt{as_int(r[0][0]), as_int(r[0][1])};
}

std::optional<Attempt> last_attempt(Db& db, std::int64_t player, std::string_view date) {
    Rows r = db.exec("SELECT n, opened_at FROM attempt WHERE player = $1 AND date = $2 ORDER BY n DESC LIMIT 1",
                     {player, std::string(date)});
    if (r.empty()) return std::nullopt;
    return Attempt{as_int(r[0][0]), as_int(r[0][1])};
}

}  // namespace mg::store
