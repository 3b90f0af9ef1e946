// Boards: the rules and the files a day was played with. Days of one board make one table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/db.h"

namespace mg::store {

struct Board {
    std::string id;  // made by the API from the rules version and the three digests
    std::string rules_version;
    std::string data_digest, people_digest, ingredients_digest;  // hex, as the day file has them
    std::int64_t first_seen = 0;
    friend bool operator==(const Board&, const Board&) = default;
};

// Keeps a board seen for the first time (its first_seen as given), or finds the one kept
// under its id, and returns what is stored. Throws StoreError (Conflict) when another id
// holds the same rules and files.
Board keep_board(Db& db, const Board& board);

std::optional<Board> board_by_id(Db& db, std::string_view id);
// Every board, the first seen first.
std::vector<Board> boards(Db& db);

}  // namespace mg::store
