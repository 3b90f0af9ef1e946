// The tables: each player's best listed day of a board's open table, or of a date's daily
// table, ranked when read (never stored): net profit first, then the day accepted first.
// A day is listed while neither withdrawn nor hidden; of a daily, only a first attempt is.
// A player whose name is hidden keeps their rows, shown without the name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/days.h"

namespace mg::store {

// Which table: a board's open table, or the daily table of a date on that board.
struct TableKey {
    std::string board;
    std::optional<std::string> daily_date;
};

struct TableRow {
    std::int64_t rank = 0;  // 1 for the best; days of equal net share a rank (1, 1, 3 ...)
    std::string day;
    std::int64_t seq = 0;
    std::int64_t player = 0;
    std::optional<std::string> name;  // none when unnamed or hidden
    std::int64_t net = 0, takings = 0, waste = 0, ticks = 0;
    std::string played;
    std::int64_t accepted_at = 0;
    std::string verdict;  // the results screen's words
};

// A page of a table, best first; of equal net, the day accepted first comes first.
std::vector<TableRow> table(Db& db, const TableKey& key, Page page);

struct Standing {
    TableRow row;          // the player's row: their best listed day, maybe not the one asked about
    std::int64_t entries;  // the rows of the whole table
};

// Where the player of a day stands in that day's table (for the answer to a day just
// accepted). None when there is no such day, when it is on no table (a daily's later
// attempt), or when its player has no listed day there (this one withdrawn or hidden).
std::optional<Standing> standing(Db& db, std::string_view day);

}  // namespace mg::store
