// Dailies: one seed a date, drawn by the first to ask and the same for every process, and
// the attempts players open at it (the first is the ranked one).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/db.h"

namespace mg::store {

struct DailySeed {
    std::string date;        // YYYY-MM-DD
    std::string seed;        // an unsigned 64-bit number in decimal
    std::string nonce;       // hex
    std::string commitment;  // hex SHA-256 over the date, the seed and the nonce
    std::int64_t created_at = 0;
    friend bool operator==(const DailySeed&, const DailySeed&) = default;
};

// The seed of drawn.date: the one kept, or `drawn` (made by the caller) kept now when there
// is none yet. Callers asking at once all get the one kept.
DailySeed daily_seed(Db& db, const DailySeed& drawn);
// The seed of a date, if one was drawn.
std::optional<DailySeed> find_daily(Db& db, std::string_view date);

struct Attempt {
    std::int64_t n = 0;  // 1, 2 ... for the player and the date
    std::int64_t opened_at = 0;
    friend bool operator==(const Attempt&, const Attempt&) = default;
};

// Opens the player's next attempt at a date whose seed was drawn, at `now`: numbered one
// after the other even when opened at once.
Attempt open_attempt(Db& db, std::int64_t player, std::string_view date, std::int64_t now);
// The player's first attempt at a date, if any.
std::optional<Attempt> first_attempt(Db& db, std::int64_t player, std::string_view date);
// The player's latest attempt at a date, if any: a day sent with the date's seed belongs to it.
std::optional<Attempt> last_attempt(Db& db, std::int64_t player, std::string_view date);

}  // namespace mg::store
