/*
 * Reads and writes the board table; keep_board inserts a board, then reads the stored row back
 * through board_by_id. Every query lists the same six columns in the order board_of reads them.
 */
#include "server/store/boards.h"

namespace mg::store {
namespace {

Board board_of(const Row& r) {
    return Board{as_text(r[0]), as_text(r[1]), as_text(r[2]), as_text(r[3]), as_text(r[4]), as_int(r[5])};
}

}  // namespace

// When the id is stored already, DO NOTHING keeps the old row, so the Board returned carries the
// stored first_seen, not b's.
Board keep_board(Db& db, const Board& b) {
    db.exec("INSERT INTO board (id, rules_version, data_digest, people_digest, ingredients_digest, first_seen) "
            "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (id) DO NOTHING",
            {b.id, b.rules_version, b.data_digest, b.people_digest, b.ingredients_digest, b.first_seen});
    if (auto kept = board_by_id(db, b.id)) return *kept;
    throw StoreError(StoreError::Kind::Other, "a board kept was not found again");
}

std::optional<Board> board_by_id(Db& db, std::string_view id) {
    Rows r = db.exec("SELECT id, rules_version, data_digest, people_digest, ingredients_digest, first_seen "
                     "FROM board WHERE id = $1",
                     {std::string(id)});
    if (r.empty()) return std::nullopt;
    return board_of(r[0]);
}

// Boards with the same first_seen are ordered by id, so the list comes back in the same order each
// time.
std::vector<Board> boards(Db& db) {
    std::vector<Board> out;
    for (const Row& r : db.exec("SELECT id, rules_version, data_digest, people_digest, ingredients_digest, "
                                "first_seen FROM board ORDER BY first_seen, id"))
        out.push_back(board_of(r));
    return out;
}

}  // namespace mg::store
