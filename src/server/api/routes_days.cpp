// Days: sent, replayed and kept; read back with their file; withdrawn by their players.
#include <map>

#include "days/fresh.h"
#include "days/replay.h"
#include "days/verify.h"
#include "server/api/context.h"
#include "server/api/crypto.h"
#include "server/api/daily.h"
#include "server/api/request_parts.h"

namespace mg::api {

namespace {

using nlohmann::json;

json outcome_json(const DayOutcome& o) {
    return {{"ending", o.abandoned ? "abandoned" : "closed"},
            {"ticks", o.ticks},
            {"takings", o.takings},
            {"waste", o.waste},
            {"net", o.net}};
}

// Where a day kept stands: the answer to the day just accepted, and to the same day sent
// again. "rank" is its player's place on the day's table (by their best day there, which
// "best" says whether this one is), null when the day is on no table.
json standing_json(store::Db& db, const store::DayInfo& d) {
    json j = {{"id", d.id},           {"board", d.board}, {"rank", nullptr},     {"best", false},
              {"entries", nullptr},   {"net", d.net},     {"takings", d.takings}, {"waste", d.waste},
              {"daily", nullptr},     {"ranked", d.ranked_daily}, {"url", "/api/days/" + d.id}};
    if (d.daily_date) j["daily"] = *d.daily_date;
    if (std::optional<store::Standing> s = store::standing(db, d.id)) {
        j["rank"] = s->row.rank;
        j["best"] = s->row.day == d.id;
        j["entries"] = s->entries;
    }
    return j;
}

// The refusal of a day, counted by its reason for the metrics.
http::Response refuse(Context& c, const char* reason, int status, std::string_view message, json more = json::object()) {
    c.days_refused.with({reason}).inc();
    return json_refusal(status, message, std::move(more));
}

// Another player owns a day with this content: whoever sent it first.
http::Response owned_by_another(Context& c, const std::optional<std::string>& owner) {
    const std::string who = owner ? *owner : "another player";
    return refuse(c, "owned", 409, "This day was sent first by " + who + ": a day belongs to whoever sent it first.",
                  {{"owner", owner ? json(*owner) : json(nullptr)}});
}

// The daily this day was played for: the date whose seed it opens with, of today or
// yesterday (a day begun before midnight ends after it), when the player opened an attempt
// at it. None for an open day.
struct DailyPlay {
    store::DailySeed seed;
    store::Attempt attempt;
};
std::optional<DailyPlay> daily_of(Context& c, store::Db& db, const Day& day, int64_t player) {
    const std::string today = c.today();
    for (const std::string& date : {today, add_days(today, -1)}) {
        std::optional<store::DailySeed> seed = store::find_daily(db, date);
        if (!seed || seed_value(*seed) != day.opening.random.seed) continue;
        if (std::optional<store::Attempt> a = store::last_attempt(db, player, date)) return DailyPlay{*seed, *a};
    }
    return std::nullopt;
}

}  // namespace

bool valid_day_id(std::string_view id) { return id.size() == 12 && valid_secret_chars(id); }

std::string content_hash(const Day& day) {
    // What the day is, apart from when it was played, by which build and how it ended: the
    // files, the opening and the keys, from the file written anew by the one writer (so a
    // copy with other line endings or a byte-order mark is the same day).
    static constexpr std::string_view kContent[] = {"data ", "sheet ", "random ", "panels ",
                                                   "walk ", "kept ",  "keys ",   "at "};
    const std::string text = write_day(day);
    std::string content;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + at, end - at);
        for (std::string_view k : kContent)
            if (line.starts_with(k)) {
                content.append(line);
                content.push_back('\n');
                break;
            }
        at = end + 1;
    }
    return sha256_hex(content);
}

http::Response submit_day(Context& c, const http::Request& r) {
    const std::optional<std::string> secret = bearer_secret(r);
    if (!secret) return unauthorized();
    if (r.body.size() > c.options.max_body)
        return refuse(c, "too-large", 413, "A day's file is at most " + std::to_string(c.options.max_body / 1024) + " KB.");
    const std::string secret_hash = sha256_hex(*secret);
    if (c.per_player) {
        const http::RateDecision d = c.per_player->take(secret_hash);
        if (!d.allowed) {
            http::Response a = refuse(c, "rate", 429, "Too many days sent at once; the rest are taken shortly.");
            a.set("Retry-After", std::to_string(d.retry_after));
            return a;
        }
    }

    // The file: a day of files the server holds.
    Day day;
    try {
        day = read_day(r.body);
    } catch (const ReplayError& e) {
        const ReplayVerdict v = malformed(e);
        return refuse(c, "malformed", 422, v.message(), {{"line", v.line}});
    }
    const DataSet* set = c.sets.find(day.files);
    if (!set) {
        const std::string file = c.sets.missing_file(day.files);
        return refuse(c, "file", 422,
                      "The day was played with a " + std::string(file == kDataFileName ? "data file" : "sprite sheet") +
                          " " + file + " that this server does not hold.",
                      {{"file", file}});
    }

    DbPool::Lease db = c.pool.take();
    const store::Player player = store::player_for_secret(*db, secret_hash, c.now());
    if (!player.name) return refuse(c, "unnamed", 403, "Choose a name first (PUT /api/me) before sending days.");

    // The same day sent before: the same answer to its player, and to anyone else the name of
    // whoever sent it first. A copy that differs only where the day is not (its stamp, the
    // figures it claims) is still the same day: its owner's copy is replayed below.
    const std::string hash = content_hash(day);
    if (std::optional<store::DayInfo> known = store::day_by_content(*db, hash)) {
        if (known->player != player.id) return owned_by_another(c, known->player_name);
        std::optional<store::Blob> file = store::day_file(*db, known->id);
        if (file && file->bytes == r.body) return json_answer(200, standing_json(*db, *known));
    }

    if (day.outcome.abandoned) return refuse(c, "abandoned", 422, "An abandoned day is not ranked.");

    // A daily: opened as a new game's first day with the date's seed, and sent no sooner than
    // the day takes to play at its real pace after its attempt opened.
    std::optional<DailyPlay> daily = daily_of(c, *db, day, player.id);
    if (daily) {
        const DayOpening first = first_day_opening(set->files, c.verifier.platform(), seed_value(daily->seed));
        if (!opens_as_first_day(day, first))
            return refuse(c, "daily-opening", 422,
                          "A daily day opens as a new game's first day with the date's seed; this one does not.",
                          {{"daily", daily->seed.date}});
        const int64_t floor = int64_t(day.outcome.ticks) * kTickMs;
        if (c.now() - daily->attempt.opened_at < floor)
            return refuse(c, "too-soon", 422,
                          "The day came back sooner after its attempt opened than it takes to play.",
                          {{"daily", daily->seed.date}, {"seconds", (floor + 999) / 1000}});
    }

    const std::optional<ReplayVerdict> v = c.verifier.verify(*set, day);
    if (!v) return busy(c, "Too many days are being checked; send this one again shortly.");
    switch (v->kind) {
        case ReplayVerdict::Same: break;
        case ReplayVerdict::Differs:
            return refuse(c, "differs", 422, v->message(),
                          {{"field", v->field},
                           {"recorded", outcome_json(v->recorded)},
                           {"replayed", v->still_open ? json(nullptr) : outcome_json(v->replayed)}});
        case ReplayVerdict::Refused: return refuse(c, "refused", 422, v->message());
        case ReplayVerdict::Unreadable:
        case ReplayVerdict::NoGame: return internal_error(c, "replay: " + v->message());
    }

    store::NewDay nd;
    nd.board = set->board.id;
    nd.player = player.id;
    nd.content_hash = hash;
    nd.file = store::Blob{r.body};
    nd.net = day.outcome.net;
    nd.takings = day.outcome.takings;
    nd.waste = day.outcome.waste;
    nd.ticks = day.outcome.ticks;
    nd.verdict = verdict_text(day.outcome);
    nd.played = stamp_text(day.played);
    // A player's first attempt at a daily is ranked on the date's table; a later one is
    // practice and goes to the open table like any other day.
    if (daily && daily->attempt.n == 1) {
        nd.daily_date = daily->seed.date;
        nd.ranked_daily = true;
    }
    for (int tries = 0;; ++tries) {
        nd.id = base64url(random_bytes(9));
        nd.accepted_at = c.now();
        store::KeptDay kept;
        try {
            kept = store::keep_day(*db, nd);
        } catch (const store::StoreError& e) {
            // Twelve random characters collide about never; drawn again all the same.
            if (e.kind == store::StoreError::Kind::Conflict && tries < 3) continue;
            throw;
        }
        switch (kept.outcome) {
            case store::KeptDay::Outcome::Kept: {
                std::optional<store::DayInfo> info = store::day_info(*db, nd.id);
                if (!info) return internal_error(c, "a day kept was not found again: " + nd.id);
                return json_answer(201, standing_json(*db, *info));
            }
            case store::KeptDay::Outcome::SameDay: {
                // Sent at once by two requests: the first kept it.
                std::optional<store::DayInfo> info = store::day_info(*db, kept.id);
                if (!info) return internal_error(c, "a day kept was not found again: " + kept.id);
                if (info->player != player.id) return owned_by_another(c, info->player_name);
                return json_answer(200, standing_json(*db, *info));
            }
            case store::KeptDay::Outcome::DailyTaken:
                nd.daily_date.reset();
                nd.ranked_daily = false;
                --tries;
                continue;
        }
    }
}

http::Response get_day(Context& c, std::string_view id) {
    if (!valid_day_id(id)) return json_refusal(404, "There is no such day.");
    DbPool::Lease db = c.pool.take();
    std::optional<store::DayInfo> d = store::day_info(*db, id);
    if (!d) return json_refusal(404, "There is no such day.");
    json j = day_json(*d);
    j["rank"] = nullptr;
    if (std::optional<store::Standing> s = store::standing(*db, d->id); s && s->row.day == d->id)
        j["rank"] = s->row.rank;
    return json_answer(200, j);
}

http::Response get_day_file(Context& c, std::string_view id) {
    if (!valid_day_id(id)) return json_refusal(404, "There is no such day.");
    DbPool::Lease db = c.pool.take();
    std::optional<store::DayInfo> d = store::day_info(*db, id);
    if (!d) return json_refusal(404, "There is no such day.");
    if (d->hidden_reason) return json_refusal(410, "This day was hidden by the server's operator.", {{"reason", *d->hidden_reason}});
    if (d->withdrawn_at) return json_refusal(410, "This day was withdrawn by its player.");
    std::optional<store::Blob> file = store::day_file(*db, id);
    if (!file) return json_refusal(404, "There is no such day.");
    http::Response r;
    r.set("Content-Type", "application/octet-stream");
    r.set("Content-Disposition", "attachment; filename=\"" + d->id + kReplayExtension + "\"");
    r.body = std::move(file->bytes);
    return r;
}

http::Response withdraw(Context& c, const http::Request& r, std::string_view id) {
    const std::optional<std::string> secret = bearer_secret(r);
    if (!secret) return unauthorized();
    if (!valid_day_id(id)) return json_refusal(404, "There is no such day.");
    DbPool::Lease db = c.pool.take();
    const store::Player player = player_of(c, *db, *secret);
    if (store::withdraw_day(*db, id, player.id, c.now())) {
        std::optional<store::DayInfo> d = store::day_info(*db, id);
        if (!d) return internal_error(c, "a day withdrawn was not found again");
        return json_answer(200, day_json(*d));
    }
    if (!store::day_info(*db, id)) return json_refusal(404, "There is no such day.");
    return json_refusal(403, "Only the player who sent a day can withdraw it.");
}

}  // namespace mg::api
