// Days: the accepted replays, kept whole with their file, withdrawn by their players and
// hidden by operators without being deleted (links to them keep working).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/db.h"

namespace mg::store {

// A page of a list. The store caps the limit at kMaxPage rows and reads a negative limit or
// offset as 0.
struct Page {
    std::int64_t limit = 50;
    std::int64_t offset = 0;
};
constexpr std::int64_t kMaxPage = 500;

// A day the API has replayed and accepted, to keep.
struct NewDay {
    std::string id;  // short, random, URL-safe: drawn by the API
    std::string board;
    std::int64_t player = 0;
    std::string content_hash;  // of the opening and the keys
    Blob file;                 // as sent
    std::int64_t net = 0, takings = 0, waste = 0, ticks = 0;
    std::string verdict;
    std::string played;  // the file's stamp
    std::int64_t accepted_at = 0;
    std::optional<std::string> daily_date;  // none for an open day
    bool ranked_daily = false;              // the player's first attempt of that daily
};

struct KeptDay {
    enum class Outcome {
        Kept,        // stored now
        SameDay,     // a day with this content hash is stored already (its owner below)
        DailyTaken,  // the player has a ranked day of that daily already (below)
    } outcome;
    // The day stored now, or the one found.
    std::string id;
    std::int64_t seq = 0;
    std::int64_t player = 0;
};

// Keeps a day in one transaction: numbered (seq) and stored with its file, durable when this
// returns Kept. Throws StoreError (Conflict) when the id is taken: the API draws another.
KeptDay keep_day(Db& db, const NewDay& day);

struct DayInfo {
    std::string id;
    std::int64_t seq = 0;
    std::string board;
    std::int64_t player = 0;
    std::optional<std::string> player_name;  // none when unnamed or hidden
    std::string content_hash;
    std::int64_t net = 0, takings = 0, waste = 0, ticks = 0;
    std::string verdict, played;
    std::int64_t accepted_at = 0;
    std::optional<std::string> daily_date;
    bool ranked_daily = false;
    std::optional<std::int64_t> withdrawn_at;
    std::optional<std::string> hidden_reason;
};

// A day's details and its file, withdrawn and hidden days included.
std::optional<DayInfo> day_info(Db& db, std::string_view id);
std::optional<Blob> day_file(Db& db, std::string_view id);
// The day that holds this content (its opening and keys), withdrawn and hidden days included:
// whoever sent it first owns it.
std::optional<DayInfo> day_by_content(Db& db, std::string_view content_hash);
// A player's days, the latest first, withdrawn and hidden ones included.
std::vector<DayInfo> player_days(Db& db, std::int64_t player, Page page);

// Withdraws a day at `now` for its player; false when it is not theirs (or not there). A day
// withdrawn already stays withdrawn since the first time.
bool withdraw_day(Db& db, std::string_view id, std::int64_t player, std::int64_t now);
// Hides a day from the tables with an operator's reason, or shows it again; false when
// there is no such day.
bool hide_day(Db& db, std::string_view id, std::string_view reason);
bool show_day(Db& db, std::string_view id);

struct StoredDay {
    std::string id;
    std::int64_t seq = 0;
    std::string board;
    Blob file;
};
// Pages of days in the order they were accepted, from the one after `after_seq` (0 for the
// first page; the last seq of a page for the next): every stored day, for replaying them all
// again; or a board's days that are neither withdrawn nor hidden, for its public dump.
std::vector<StoredDay> stored_days(Db& db, std::int64_t after_seq, std::int64_t limit);
std::vector<StoredDay> board_days(Db& db, std::string_view board, std::int64_t after_seq, std::int64_t limit);

// Inside the store: a page's limit and offset as bound.
std::int64_t page_limit(std::int64_t limit);
std::int64_t page_offset(std::int64_t offset);

}  // namespace mg::store
