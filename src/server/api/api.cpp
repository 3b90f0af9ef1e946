/*
 * Api::handle is the entry point. It sends a request under /healthz, /metrics or /api to route,
 * serves other paths from the static site when there is one, and turns any exception into a 503 or
 * a 500. route splits the path into segments, matches them, and writes the route's name through an
 * out-parameter; handle puts that name on the answer unless the answer already names its route.
 * The shared helpers below build JSON answers and refusals, read paging queries and render a day.
 * The constructor builds the Context every route gets, prepares the schema and keeps each data
 * set's board.
 */
#include "server/api/api.h"

#include <chrono>
#include <exception>

#include "server/api/context.h"
#include "server/api/crypto.h"
#include "server/api/daily.h"
#include "server/api/request_parts.h"
#include "server/http/access_log.h"

namespace mg::api {

namespace {

using nlohmann::json;

// The dispatcher's answer for a path of the API with no such route, or a method it does
// not take there.
http::Response no_route() { return json_refusal(404, "There is no such address in the API."); }
http::Response wrong_method(std::string allowed) {
    http::Response r = json_refusal(405, "This address does not take that method.");
    r.set("Allow", std::move(allowed));
    return r;
}

// Takes a pooled connection and pings it. A StoreError is logged and answered 503 with
// Retry-After; otherwise the answer also reports how deep the verifier's replay queue is.
http::Response health(Context& c) {
    try {
        DbPool::Lease db = c.pool.take();
        store::ping(*db);
    } catch (const store::StoreError& e) {
        c.errors(std::string("health check: ") + e.what());
        return busy(c, "The database cannot be reached.");
    }
    return json_answer(200, {{"status", "ok"}, {"replay_queue", c.verifier.depth()}});
}

http::Response metrics(Context& c) {
    http::Response r;
    r.set("Content-Type", std::string(http::kMetricsContentType));
    r.body = c.metrics.render();
    return r;
}

// The route and its answer, for a request within the API.
http::Response route(Context& c, const http::Request& r, std::string& name) {
    // `name` is set before each method check, so a 405 is still counted under the route it missed,
    // not under api_none.
    const std::string_view m = r.method;
    const std::vector<std::string_view> s = path_segments(r.path());
    const size_t n = s.size();
    // HEAD is answered wherever GET is, as GET would be but without the body (the HTTP layer
    // drops it).
    const bool get = m == "GET" || m == "HEAD";
    // Names the route first, then checks the method. For "GET" it also takes HEAD and offers "GET,
    // HEAD" in Allow; for example, DELETE /healthz gives 405 under "health".
    auto only = [&](std::string_view method, std::string_view route_name, auto&& answer) -> http::Response {
        name = route_name;
        if (method == "GET" ? !get : m != method) return wrong_method(method == "GET" ? "GET, HEAD" : std::string(method));
        return answer();
    };

    // These two sit outside /api and are matched before `name` falls back to api_none.
    if (n == 1 && s[0] == "healthz") return only("GET", "health", [&] { return health(c); });
    if (n == 1 && s[0] == "metrics") return only("GET", "metrics", [&] { return metrics(c); });
    name = "api_none";
    if (n < 2 || s[0] != "api") return no_route();
    const std::string_view what = s[1];

    if (what == "boards" && n == 2) return only("GET", "boards", [&] { return get_boards(c); });
    if (what == "boards" && n == 4 && s[3] == "table")
        return only("GET", "table", [&] { return get_table(c, r, s[2]); });
    if (what == "boards" && n == 4 && s[3] == "days.tar")
        return only("GET", "dump", [&] { return get_dump(c, r, s[2]); });

    if (what == "days" && n == 2) return only("POST", "submit_day", [&] { return submit_day(c, r); });
    if (what == "days" && n == 3) {
        std::string_view id = s[2];
        constexpr std::string_view kFile = ".mgday";
        // The id must be longer than the suffix, so a bare ".mgday" does not reach the file route
        // with an empty id; it is taken as a plain day id instead.
        if (id.size() > kFile.size() && id.ends_with(kFile)) {
            id.remove_suffix(kFile.size());
            return only("GET", "day_file", [&] { return get_day_file(c, id); });
        }
        // Each method of this path sets its own name before the check, and the last assignment
        // puts a refused method back under "day".
        name = "day";
        if (get) return get_day(c, id);
        name = "withdraw_day";
        if (m == "DELETE") return withdraw(c, r, id);
        name = "day";
        return wrong_method("GET, HEAD, DELETE");
    }

    if (what == "daily" && n == 2) {
        name = "daily";
        if (get) return get_daily(c);
        name = "open_daily";
        if (m == "POST") return open_daily(c, r);
        name = "daily";
        return wrong_method("GET, HEAD, POST");
    }
    if (what == "me" && n == 2) {
        name = "me";
        if (get) return get_me(c, r);
        name = "rename";
        if (m == "PUT") return put_me(c, r);
        name = "me";
        return wrong_method("GET, HEAD, PUT");
    }
    if (what == "players" && n == 3) return only("GET", "player", [&] { return get_player(c, r, s[2]); });
    return no_route();
}

// "/api" alone counts as within the API but has one segment, so route answers it 404; "/apix" does
// not match and goes to the site.
bool within_api(std::string_view path) {
    return path == "/healthz" || path == "/metrics" || path == "/api" || path.starts_with("/api/");
}

}  // namespace

// ---- what the routes share -------------------------------------------------------------------

int64_t Context::now() const { return options.clock(); }

// A fixed options.today overrides the clock's UTC date.
std::string Context::today() const { return options.today ? *options.today : utc_date(now()); }

http::Response json_answer(int status, const json& body) {
    http::Response r;
    r.status = status;
    r.set("Content-Type", "application/json");
    // Compact output with non-ASCII kept as UTF-8; the replace handler turns invalid bytes into
    // U+FFFD instead of throwing.
    r.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    return r;
}

http::Response json_refusal(int status, std::string_view message, json more) {
    // Any "error" key already in `more` is overwritten by the message.
    more["error"] = message;
    return json_answer(status, more);
}

http::Response unauthorized() {
    http::Response r = json_refusal(401, "Send your secret as \"Authorization: Bearer SECRET\" (22 to 128 characters "
                                         "of A-Z, a-z, 0-9, _ and -).");
    r.set("WWW-Authenticate", "Bearer");
    return r;
}

http::Response busy(const Context& c, std::string_view message) {
    http::Response r = json_refusal(503, message);
    r.set("Retry-After", std::to_string(c.options.retry_after));
    return r;
}

http::Response internal_error(const Context& c, std::string_view what) {
    // Four random bytes give an eight-character hex id. The log gets the id and the detail; the
    // client gets only the id.
    const std::string id = hex(random_bytes(4));
    c.errors("error " + id + ": " + std::string(what));
    return json_refusal(500, "The server failed to answer. Quote this id to its operator: " + id + ".", {{"id", id}});
}

http::Response store_failure(const Context& c, const store::StoreError& e) {
    using Kind = store::StoreError::Kind;
    // An unreachable or full store is logged under its own id and answered 503 with Retry-After,
    // without the id. Every other kind becomes a 500.
    if (e.kind == Kind::Unavailable || e.kind == Kind::Full) {
        const std::string id = hex(random_bytes(4));
        c.errors("store " + id + ": " + e.what());
        http::Response r = busy(c, "The tables cannot be reached now; try again shortly.");
        return r;
    }
    return internal_error(c, e.what());
}

store::Player player_of(const Context& c, store::Db& db, std::string_view secret) {
    return store::player_for_secret(db, sha256_hex(secret), c.now());
}

std::optional<store::Page> page_in(const std::map<std::string, std::string>& query, int64_t default_limit,
                                   int64_t max_limit) {
    // Far past any table's length, and small enough that no database takes it amiss.
    constexpr int64_t kMaxOffset = 10'000'000;
    // The defaults stay when the query omits a key. Keys other than limit and offset are ignored,
    // and one bad value refuses the whole page.
    store::Page p{default_limit, 0};
    for (const auto& [name, value] : query) {
        if (name == "limit") {
            const std::optional<int64_t> l = number(value, max_limit);
            if (!l) return std::nullopt;
            p.limit = *l;
        } else if (name == "offset") {
            const std::optional<int64_t> o = number(value, kMaxOffset);
            if (!o) return std::nullopt;
            p.offset = *o;
        }
    }
    return p;
}

std::string iso_time(int64_t ms) {
    return http::iso8601_utc(std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)));
}

json day_json(const store::DayInfo& d) {
    // "name" and "daily" start as null and are filled only when present, so the keys always exist.
    json j = {{"id", d.id},           {"board", d.board},
              {"name", nullptr},      {"net", d.net},
              {"takings", d.takings}, {"waste", d.waste},
              {"ticks", d.ticks},     {"verdict", d.verdict},
              {"played", d.played},   {"accepted", iso_time(d.accepted_at)},
              {"daily", nullptr},     {"ranked", d.ranked_daily},
              {"state", "listed"},    {"file", "/api/days/" + d.id + ".mgday"}};
    if (d.player_name) j["name"] = *d.player_name;
    if (d.daily_date) j["daily"] = *d.daily_date;
    // hidden takes precedence: a day both hidden and withdrawn shows as hidden, with no withdrawn
    // time.
    if (d.hidden_reason) {
        j["state"] = "hidden";
        j["reason"] = *d.hidden_reason;
    } else if (d.withdrawn_at) {
        j["state"] = "withdrawn";
        j["withdrawn"] = iso_time(*d.withdrawn_at);
    }
    return j;
}

// ---- the API ---------------------------------------------------------------------------------

Api::Api(ApiOptions options, const DataSets& sets, Verifier& verifier, http::Metrics& metrics,
         const http::Site* site, ErrorLog errors) {
    // db_uri is copied first because `options` is moved into the Context in the same expression
    // that builds the pool.
    const std::string uri = options.db_uri;
    c_.reset(new Context{std::move(options), sets, verifier, metrics, site, std::move(errors), DbPool(uri),
                         std::nullopt,
                         metrics.counters("mg_days_refused_total", "Days refused, by reason", {"reason"})});
    Context& c = *c_;
    // Without an injected clock, the system clock's milliseconds since 1970 are used.
    if (!c.options.clock)
        c.options.clock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    // The limiter exists only when a per-player limit is configured; otherwise per_player stays
    // empty.
    if (c.options.per_player) c.per_player.emplace(*c.options.per_player);
    DbPool::Lease db = c.pool.take();
    store::prepare_schema(*db);
    for (const DataSet& s : sets.all()) {
        store::Board b = s.board;
        // Each board is passed with first_seen set to the current clock.
        b.first_seen = c.now();
        store::keep_board(*db, b);
    }
}

Api::~Api() = default;

http::Response Api::handle(const http::Request& request) {
    Context& c = *c_;
    std::string name = "api_none";
    http::Response answer;
    try {
        // Outside the API, only GET and HEAD reach the site; other methods get 405 under "site".
        // Without a site, the answer is 404 under api_none.
        if (within_api(request.path())) {
            answer = route(c, request, name);
        } else if (c.site && (request.method == "GET" || request.method == "HEAD")) {
            answer = c.site->serve(request);
            name = "site";
        } else if (c.site) {
            answer = wrong_method("GET, HEAD");
            name = "site";
        } else {
            answer = no_route();
        }
    } catch (const store::StoreError& e) {
        answer = store_failure(c, e);
    } catch (const std::exception& e) {
        answer = internal_error(c, e.what());
    } catch (...) {
        answer = internal_error(c, "an exception of no known type");
    }
    // A route that set its own name on the answer keeps it.
    if (answer.route.empty()) answer.route = name;
    return answer;
}

}  // namespace mg::api
