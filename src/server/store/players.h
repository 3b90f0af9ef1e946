// Players: made on the first sight of their secret, named and renamed, hidden by moderators.
// The API checks a name (its length, its characters, its NFC form and NFKC_Casefold key)
// before the store sees it; the store keeps keys unique and renames at most once a day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/db.h"

namespace mg::store {

// A day, in milliseconds: the least time between two namings of a player.
constexpr std::int64_t kRenameInterval = 24 * 60 * 60 * 1000;

struct Player {
    std::int64_t id = 0;
    std::optional<std::string> name;      // as chosen; none until named
    std::optional<std::string> name_key;  // its uniqueness key
    std::optional<std::int64_t> named_at;
    std::optional<std::string> name_hidden;  // a moderator's reason, while hidden
    std::int64_t created_at = 0;
};

// The player holding the secret whose hash this is, made at `now` on its first sight.
Player player_for_secret(Db& db, std::string_view secret_hash, std::int64_t now);

std::optional<Player> player_by_id(Db& db, std::int64_t id);
// The player named with this key; a hidden name is still found, with its reason.
std::optional<Player> player_by_name(Db& db, std::string_view name_key);

enum class Naming { Named, TooSoon, NoSuchPlayer };

// Names or renames a player at `now`, unless it was named less than kRenameInterval ago.
// A hidden name stays hidden through a rename until a moderator shows it again. Throws
// StoreError (Conflict) when another player holds the key.
Naming set_name(Db& db, std::int64_t player, std::string_view name, std::string_view name_key, std::int64_t now);

// Hides a player's name with a reason, or shows it again; false when there is no such player.
bool hide_name(Db& db, std::int64_t player, std::string_view reason);
bool show_name(Db& db, std::int64_t player);

}  // namespace mg::store
