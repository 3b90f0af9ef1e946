// Boards, their tables, and the daily challenge's seeds.
#include "server/api/context.h"
#include "server/api/daily.h"
#include "server/api/dump.h"
#include "server/api/request_parts.h"

namespace mg::api {

namespace {

using nlohmann::json;

// This is the table's page size when none is asked for, and its cap; get_table's refusal quotes
// the same 0 to 100.
constexpr int64_t kDefaultRows = 20;
constexpr int64_t kMaxRows = 100;

// The seed of `date`: the one kept, else one drawn now and kept unless another process kept
// its own first (then that one). Read first: the page asks on every start, and a read costs
// no commit.
store::DailySeed seed_of(store::Db& db, const std::string& date, int64_t now) {
    if (std::optional<store::DailySeed> kept = store::find_daily(db, date)) return *kept;
    return store::daily_seed(db, draw_daily(date, now));
}

}  // namespace

// Lists every stored board. "held" says whether this server has a data set for the board, and
// "default" is true only when that set is the default one; a board with no set shows both false.
http::Response get_boards(Context& c) {
    DbPool::Lease db = c.pool.take();
    json boards = json::array();
    for (const store::Board& b : store::boards(*db)) {
        const DataSet* held = c.sets.by_board(b.id);
        boards.push_back({{"id", b.id},
                          {"default", held && held->is_default},
                          {"held", held != nullptr},
                          {"rules", b.rules_version},
                          {"files", {{"data", b.data_digest}, {"people", b.people_digest}, {"ingredients", b.ingredients_digest}}},
                          {"first_seen", iso_time(b.first_seen)}});
    }
    return json_answer(200, {{"boards", boards}});
}

http::Response get_table(Context& c, const http::Request& r, std::string_view board) {
    auto q = parse_query(r.target, {"limit", "offset", "date"});
    // A query that does not parse leaves page empty, so ok is false. One 400 then covers bad
    // syntax, unknown names and limits that page_in refuses.
    std::optional<store::Page> page = q ? page_in(*q, kDefaultRows, kMaxRows) : std::nullopt;
    std::optional<std::string> date;
    bool ok = page.has_value();
    if (ok && q->count("date")) {
        date = parse_date(q->at("date"));
        ok = date.has_value();
    }
    if (!ok)
        return json_refusal(400, "The query takes limit (0 to 100), offset and date (YYYY-MM-DD), and nothing else.");
    // A board id longer than 64 characters or outside A-Za-z0-9_- gets a 404 before any database
    // lease is taken.
    if (board.size() > 64 || !valid_secret_chars(board)) return json_refusal(404, "There is no such board.");
    DbPool::Lease db = c.pool.take();
    if (!store::board_by_id(*db, board)) return json_refusal(404, "There is no such board.");
    json rows = json::array();
    for (const store::TableRow& t : store::table(*db, store::TableKey{std::string(board), date}, *page))
        rows.push_back({{"rank", t.rank},
                        {"name", t.name ? json(*t.name) : json(nullptr)},
                        {"net", t.net},
                        {"takings", t.takings},
                        {"waste", t.waste},
                        {"verdict", t.verdict},
                        {"played", t.played},
                        {"id", t.day}});
    return json_answer(200, {{"board", board},
                             {"date", date ? json(*date) : json(nullptr)},
                             {"limit", page->limit},
                             {"offset", page->offset},
                             {"rows", rows}});
}

http::Response get_dump(Context& c, const http::Request& r, std::string_view board) {
    auto q = parse_query(r.target, {"after"});
    std::optional<int64_t> after = 0;
    // When "after" is absent the dump starts from 0. When present it must be plain decimal up to
    // INT64_MAX / 2, otherwise after is emptied and the query refused.
    if (q && q->count("after")) after = number(q->at("after"), INT64_MAX / 2);
    if (!q || !after) return json_refusal(400, "The query takes after (the number the last piece named), and nothing else.");
    if (board.size() > 64 || !valid_secret_chars(board)) return json_refusal(404, "There is no such board.");
    DbPool::Lease db = c.pool.take();
    if (!store::board_by_id(*db, board)) return json_refusal(404, "There is no such board.");
    std::vector<store::StoredDay> days = store::board_days(*db, board, *after, c.options.dump_days);
    // Past the byte bound the piece ends after the day that crossed it.
    size_t bytes = 0, n = 0;
    while (n < days.size() && bytes < c.options.dump_bytes) bytes += days[n++].file.bytes.size();
    // There may be more when days were cut for size, or when the store returned a full batch of
    // dump_days. If that full batch was in fact the last, the next piece comes back empty and more
    // is false.
    const bool more = n < days.size() || int64_t(days.size()) == c.options.dump_days;
    days.resize(n);
    http::Response a;
    a.set("Content-Type", "application/x-tar");
    a.set("Content-Disposition", "attachment; filename=\"" + std::string(board) + "-" + std::to_string(*after) + ".tar\"");
    a.set("X-Days", std::to_string(days.size()));
    // The next "after" is the seq of the last day included. It is only named when there is more
    // and this piece is not empty.
    if (more && !days.empty()) {
        const std::string next = std::to_string(days.back().seq);
        a.set("X-Next-After", next);
        a.set("Link", "</api/boards/" + std::string(board) + "/days.tar?after=" + next + ">; rel=\"next\"");
    }
    // now() is in milliseconds, as its comparison with tick times in submit_day shows, so dividing
    // by 1000 gives the archive's time in seconds.
    a.body = tar_of(days, c.now() / 1000);
    return a;
}

http::Response get_daily(Context& c) {
    const std::string today = c.today(), tomorrow = add_days(today, 1), yesterday = add_days(today, -1);
    DbPool::Lease db = c.pool.take();
    const int64_t now = c.now();
    // Tomorrow's seed is drawn today, so that its commitment is public before it is played.
    const store::DailySeed t = seed_of(*db, today, now);
    const store::DailySeed next = seed_of(*db, tomorrow, now);
    json j = {{"date", t.date},
              {"commitment", t.commitment},
              {"board", c.sets.own().board.id},
              {"tomorrow", {{"date", next.date}, {"commitment", next.commitment}}},
              {"yesterday", nullptr}};
    // Only yesterday's entry carries the seed and nonce alongside its commitment; today's and
    // tomorrow's give only commitments. Yesterday stays null when no seed was kept for it.
    if (std::optional<store::DailySeed> y = store::find_daily(*db, yesterday))
        j["yesterday"] = {{"date", y->date}, {"seed", y->seed}, {"nonce", y->nonce}, {"commitment", y->commitment}};
    return json_answer(200, j);
}

http::Response open_daily(Context& c, const http::Request& r) {
    const std::optional<std::string> secret = bearer_secret(r);
    // A missing or malformed bearer secret is answered before a database lease is taken.
    if (!secret) return unauthorized();
    DbPool::Lease db = c.pool.take();
    const store::Player p = player_of(c, *db, *secret);
    const int64_t now = c.now();
    const store::DailySeed t = seed_of(*db, c.today(), now);
    // Attempts are numbered per player and date, and only attempt 1 is reported as ranked.
    const store::Attempt a = store::open_attempt(*db, p.id, t.date, now);
    return json_answer(200, {{"date", t.date},
                             {"seed", t.seed},
                             {"nonce", t.nonce},
                             {"commitment", t.commitment},
                             {"board", c.sets.own().board.id},
                             {"attempt", a.n},
                             {"ranked", a.n == 1},
                             {"opened", iso_time(a.opened_at)}});
}

}  // namespace mg::api
