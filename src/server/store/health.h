// Cheap looks at the store for the health check and the metrics.
#pragma once

#include <cstdint>

#include "server/store/db.h"

namespace mg::store {

// Returns when the database answers; throws StoreError (Unavailable) when it cannot be
// reached, after trying to connect again.
void ping(Db& db);

struct Counts {
    std::int64_t players = 0, boards = 0, days = 0, dailies = 0;
};
Counts counts(Db& db);

}  // namespace mg::store
