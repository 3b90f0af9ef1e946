/*
 * Stores and reads accepted days. keep_day numbers a day and inserts it in one transaction, after
 * checking for a stored duplicate and a ranked daily already taken. Readers either join the player
 * through kInfo and decode with info_of, or read id, seq, board and file with stored_of. Lists
 * bound their limit and offset through page_limit and page_offset.
 */
#include "server/store/days.h"

#include <algorithm>

#include "server/store/schema.h"

namespace mg::store {
namespace {

// A day's details, with its player's name unless hidden.
constexpr const char* kInfo =
    "SELECT d.id, d.seq, d.board, d.player, CASE WHEN p.name_hidden IS NULL THEN p.name END, d.content_hash, "
    "d.net, d.takings, d.waste, d.ticks, d.verdict, d.played, d.accepted_at, d.daily_date, d.ranked_daily, "
    "d.withdrawn_at, d.hidden_reason FROM day d JOIN player p ON p.id = d.player ";

// Indexes follow kInfo's column order. r[4] is NULL both for an unnamed player and for a hidden
// name, since the CASE has no ELSE. ranked_daily is stored as 0 or 1.
DayInfo info_of(const Row& r) {
    DayInfo d;
    d.id = as_text(r[0]);
    d.seq = as_int(r[1]);
    d.board = as_text(r[2]);
    d.player = as_int(r[3]);
    d.player_name = as_maybe_text(r[4]);
    d.content_hash = as_text(r[5]);
    d.net = as_int(r[6]);
    d.takings = as_int(r[7]);
    d.waste = as_int(r[8]);
    d.ticks = as_int(r[9]);
    d.verdict = as_text(r[10]);
    d.played = as_text(r[11]);
    d.accepted_at = as_int(r[12]);
    d.daily_date = as_maybe_text(r[13]);
    d.ranked_daily = as_int(r[14]) != 0;
    d.withdrawn_at = as_maybe_int(r[15]);
    d.hidden_reason = as_maybe_text(r[16]);
    return d;
}

// Reads the id, seq and player columns of a row selected in keep_day.
KeptDay found(KeptDay::Outcome outcome, const Row& r) { return {outcome, as_text(r[0]), as_int(r[1]), as_int(r[2])}; }

std::vector<StoredDay> stored_of(const Rows& rows) {
    std::vector<StoredDay> out;
    for (const Row& r : rows) out.push_back({as_text(r[0]), as_int(r[1]), as_text(r[2]), as_blob(r[3])});
    return out;
}

}  // namespace

// Clamps to 0..kMaxPage: a limit of 1000 binds as 500 and one of -3 as 0. An offset of -10 binds
// as 0.
std::int64_t page_limit(std::int64_t limit) { return std::clamp<std::int64_t>(limit, 0, kMaxPage); }
std::int64_t page_offset(std::int64_t offset) { return std::max<std::int64_t>(offset, 0); }

KeptDay keep_day(Db& db, const NewDay& d) {
    Transaction t(db);
    // The counter first: it holds every other keeping of a day until this one ends, so the
    // checks below see every day kept before, on both back-ends. A day not kept rolls the
    // number back.
    std::int64_t seq = next_number(db, "day");
    Rows same = db.exec("SELECT id, seq, player FROM day WHERE content_hash = $1", {d.content_hash});
    // Returning here leaves the transaction uncommitted, so the Transaction's destructor rolls it
    // back.
    if (!same.empty()) return found(KeptDay::Outcome::SameDay, same[0]);
    // Only a ranked day is checked against the date; an unranked day of the same daily is still
    // kept.
    if (d.ranked_daily) {
        Rows taken = db.exec("SELECT id, seq, player FROM day "
                             "WHERE player = $1 AND daily_date = $2 AND ranked_daily = 1",
                             {d.player, maybe(d.daily_date)});
        if (!taken.empty()) return found(KeptDay::Outcome::DailyTaken, taken[0]);
    }
    // An id already taken makes this insert throw out of Db::exec, and the transaction rolls back
    // as the exception leaves the scope.
    db.exec("INSERT INTO day (id, seq, board, player, content_hash, file, net, takings, waste, ticks, verdict, "
            "played, accepted_at, daily_date, ranked_daily) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15)",
            {d.id, seq, d.board, d.player, d.content_hash, d.file, d.net, d.takings, d.waste, d.ticks, d.verdict,
             d.played, d.accepted_at, maybe(d.daily_date), std::int64_t(d.ranked_daily ? 1 : 0)});
    t.commit();
    return {KeptDay::Outcome::Kept, d.id, seq, d.player};
}

std::optional<DayInfo> day_info(Db& db, std::string_view id) {
    // kInfo ends with a space, so the WHERE clause is appended straight after it.
    Rows r = db.exec(std::string(kInfo) + "WHERE d.id = $1", {std::string(id)});
    if (r.empty()) return std::nullopt;
    return info_of(r[0]);
}

std::optional<DayInfo> day_by_content(Db& db, std::string_view content_hash) {
    Rows r = db.exec(std::string(kInfo) + "WHERE d.content_hash = $1", {std::string(content_hash)});
    if (r.empty()) return std::nullopt;
    return info_of(r[0]);
}

std::optional<Blob> day_file(Db& db, std::string_view id) {
    Rows r = db.exec("SELECT file FROM day WHERE id = $1", {std::string(id)});
    if (r.empty()) return std::nullopt;
    return as_blob(r[0][0]);
}

std::vector<DayInfo> player_days(Db& db, std::int64_t player, Page page) {
    std::vector<DayInfo> out;
    // Paging goes by position over seq descending: with limit 50 and offset 50, this returns the
    // player's 51st to 100th latest days.
    for (const Row& r : db.exec(std::string(kInfo) + "WHERE d.player = $1 ORDER BY d.seq DESC LIMIT $2 OFFSET $3",
                                {player, page_limit(page.limit), page_offset(page.offset)}))
        out.push_back(info_of(r));
    return out;
}

bool withdraw_day(Db& db, std::string_view id, std::int64_t player, std::int64_t now) {
    // COALESCE keeps the first withdrawal time. The row still matches, so an owner who withdraws a
    // day twice gets true both times.
    return !db.exec("UPDATE day SET withdrawn_at = COALESCE(withdrawn_at, $3) WHERE id = $1 AND player = $2 "
                    "RETURNING id",
                    {std::string(id), player, now})
                .empty();
}

// A day already hidden gets its reason replaced; returns true whenever the id exists.
bool hide_day(Db& db, std::string_view id, std::string_view reason) {
    return !db.exec("UPDATE day SET hidden_reason = $2 WHERE id = $1 RETURNING id",
                    {std::string(id), std::string(reason)})
                .empty();
}

// Returns true for any existing day, whether it was hidden or not.
bool show_day(Db& db, std::string_view id) {
    return !db.exec("UPDATE day SET hidden_reason = NULL WHERE id = $1 RETURNING id", {std::string(id)}).empty();
}

// Pages continue from the value of seq, not from a position, so rows added before after_seq do not
// shift the next page.
std::vector<StoredDay> stored_days(Db& db, std::int64_t after_seq, std::int64_t limit) {
    return stored_of(db.exec("SELECT id, seq, board, file FROM day WHERE seq > $1 ORDER BY seq LIMIT $2",
                             {after_seq, page_limit(limit)}));
}

// A day withdrawn or hidden between pages drops out of the later pages.
std::vector<StoredDay> board_days(Db& db, std::string_view board, std::int64_t after_seq, std::int64_t limit) {
    return stored_of(db.exec("SELECT id, seq, board, file FROM day WHERE board = $1 AND seq > $2 "
                             "AND withdrawn_at IS NULL AND hidden_reason IS NULL ORDER BY seq LIMIT $3",
                             {std::string(board), after_seq, page_limit(limit)}));
}

}  // namespace mg::store
