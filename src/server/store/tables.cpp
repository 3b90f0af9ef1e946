/*
 * Reads the ranked tables through one shared query, kRanked. In that query, `listed` keeps each
 * player's best day: the highest net, with the lower seq breaking ties. `ranked` then gives those
 * days a RANK over net and counts them as `entries`. `table` adds ordering and paging to the
 * query, while `standing` first looks up a day's board, date and player, then filters the ranked
 * rows to that player.
 */
#include "server/store/tables.h"

namespace mg::store {
namespace {

// The ranked rows of one table: $1 the board, $2 the daily date ('' for the open table).
// The listed days' WHERE repeats the index day_listed's, so that both planners use it.
constexpr const char* kRanked =
    "WITH listed AS ("
     " SELECT d.id, d.seq, d.player, d.net, d.takings, d.waste, d.ticks, d.played, d.accepted_at, d.verdict,"
    "  ROW_NUMBER() OVER (PARTITION BY d.player ORDER BY d.net DESC, d.seq) AS nth"
    " FROM day d"
    " WHERE d.board = $1 AND COALESCE(d.daily_date, '') = $2"
    "  AND d.withdrawn_at IS NULL AND d.hidden_reason IS NULL AND (d.daily_date IS NULL OR d.ranked_daily = 1)"
    "), ranked AS ("
    " SELECT l.*, RANK() OVER (ORDER BY l.net DESC) AS place, COUNT(*) OVER () AS entries"
    " FROM listed l WHERE l.nth = 1"
    ") SELECT r.place, r.id, r.seq, r.player, CASE WHEN p.name_hidden IS NULL THEN p.name END,"
     " r.net, r.takings, r.waste, r.ticks, r.played, r.accepted_at, r.entries, r.verdict"
    " FROM ranked r JOIN player p ON p.id = r.player ";

// Maps the columns by position; column 11 (entries) is left out here, and only standing reads it.
TableRow row_of(const Row& r) {
    return TableRow{as_int(r[0]), as_text(r[1]), as_int(r[2]), as_int(r[3]), as_maybe_text(r[4]),
                    as_int(r[5]), as_int(r[6]), as_int(r[7]), as_int(r[8]), as_text(r[9]), as_int(r[10]),
                    as_text(r[12])};
}

}  // namespace

std::vector<TableRow> table(Db& db, const TableKey& key, Page page) {
    std::vector<TableRow> rows;
    // Equal nets share a place but are listed by seq, so nets 50, 50, 40 come out as places 1, 1,
    // 3.
    for (const Row& r : db.exec(std::string(kRanked) + "ORDER BY r.net DESC, r.seq LIMIT $3 OFFSET $4",
                                {key.board, key.daily_date.value_or(""), page_limit(page.limit),
                                 page_offset(page.offset)}))
        rows.push_back(row_of(r));
    return rows;
}

std::optional<Standing> standing(Db& db, std::string_view day) {
    Rows found = db.exec("SELECT board, daily_date, ranked_daily, player FROM day WHERE id = $1", {std::string(day)});
    if (found.empty()) return std::nullopt;
    const Row& d = found[0];
    std::optional<std::string> date = as_maybe_text(d[1]);
    // A daily attempt with ranked_daily 0 is on no table.
    if (date && as_int(d[2]) == 0) return std::nullopt;
    // The player filter applies after ranking, so place and entries still count the whole table.
    Rows r = db.exec(std::string(kRanked) + "WHERE r.player = $3", {d[0], date.value_or(""), d[3]});
    if (r.empty()) return std::nullopt;
    return Standing{row_of(r[0]), as_int(r[0][11])};
}

}  // namespace mg::store
