/*
 * Probes the store: a trivial query shows the database answers, and one row of four subqueries
 * counts the main tables.
 */
#include "server/store/health.h"

namespace mg::store {

void ping(Db& db) { db.exec("SELECT 1"); }

Counts counts(Db& db) {
    Rows r = db.exec("SELECT (SELECT COUNT(*) FROM player), (SELECT COUNT(*) FROM board), "
                     "(SELECT COUNT(*) FROM day), (SELECT COUNT(*) FROM daily)");
    return Counts{as_int(r.at(0)[0]), as_int(r.at(0)[1]), as_int(r.at(0)[2]), as_int(r.at(0)[3])};
}

}  // namespace mg::store
