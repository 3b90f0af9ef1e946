/*
 * Reads and writes player rows. Every lookup selects the same column list, which player_of maps to
 * a Player by position, so kColumns and player_of must change together. The first sight of a
 * secret inserts a player under a counter-issued id and then reads it back. Naming checks the
 * rename interval inside the UPDATE itself, and hiding sets or clears a moderator's reason.
 */
#include "server/store/players.h"

#include "server/store/schema.h"

namespace mg::store {
namespace {

constexpr const char* kColumns = "id, name, name_key, named_at, name_hidden, created_at";

// Indices follow kColumns: 0 id, 1 name, 2 name_key, 3 named_at, 4 name_hidden, 5 created_at.
Player player_of(const Row& r) {
    return Player{as_int(r[0]), as_maybe_text(r[1]), as_maybe_text(r[2]),
                  as_maybe_int(r[3]), as_maybe_text(r[4]), as_int(r[5])};
}

// Ids, secret hashes and name keys are unique, so at most one row comes back; none gives nullopt.
std::optional<Player> one_player(const Rows& rows) {
    if (rows.empty()) return std::nullopt;
    return player_of(rows[0]);
}

std::optional<Player> by_secret(Db& db, std::string_view secret_hash) {
    return one_player(db.exec(std::string("SELECT ") + kColumns + " FROM player WHERE secret_hash = $1",
                              {std::string(secret_hash)}));
}

}  // namespace

Player player_for_secret(Db& db, std::string_view secret_hash, std::int64_t now) {
    if (auto found = by_secret(db, secret_hash)) return *found;
    {
        // Two first sights of one secret at once: the counter puts them one after the other,
        // and the second finds the first's player and inserts nothing.
        Transaction t(db);
        // The number is taken even when the insert then does nothing, so ids can skip values.
        std::int64_t id = next_number(db, "player");
        db.exec("INSERT INTO player (id, secret_hash, created_at) VALUES ($1, $2, $3) "
                "ON CONFLICT (secret_hash) DO NOTHING",
                {id, std::string(secret_hash), now});
        t.commit();
    }
    // Read back rather than trusting the insert: after a conflict, the row found is the other
    // caller's player.
    if (auto made = by_secret(db, secret_hash)) return *made;
    throw StoreError(StoreError::Kind::Other, "a player made was not found again");
}

std::optional<Player> player_by_id(Db& db, std::int64_t id) {
    return one_player(db.exec(std::string("SELECT ") + kColumns + " FROM player WHERE id = $1", {id}));
}

std::optional<Player> player_by_name(Db& db, std::string_view name_key) {
    return one_player(
        db.exec(std::string("SELECT ") + kColumns + " FROM player WHERE name_key = $1", {std::string(name_key)}));
}

Naming set_name(Db& db, std::int64_t player, std::string_view name, std::string_view name_key, std::int64_t now) {
    // One statement both checks the interval and renames, so two renames at once cannot
    // both pass the check.
    Rows named = db.exec("UPDATE player SET name = $2, name_key = $3, named_at = $4 "
                         "WHERE id = $1 AND (named_at IS NULL OR named_at <= $4 - $5) RETURNING id",
                         {player, std::string(name), std::string(name_key), now, kRenameInterval});
    if (!named.empty()) return Naming::Named;
    // No updated row means either the interval check failed or the id is unknown; a second read
    // tells these apart. A player named at 1,000 may rename from now = 86,401,000.
    return player_by_id(db, player) ? Naming::TooSoon : Naming::NoSuchPlayer;
}

bool hide_name(Db& db, std::int64_t player, std::string_view reason) {
    // RETURNING id yields a row only when some player matched, so an empty result means no such
    // player.
    return !db.exec("UPDATE player SET name_hidden = $2 WHERE id = $1 RETURNING id", {player, std::string(reason)})
                .empty();
}

bool show_name(Db& db, std::int64_t player) {
    return !db.exec("UPDATE player SET name_hidden = NULL WHERE id = $1 RETURNING id", {player}).empty();
}

}  // namespace mg::store
