// What every route of the API works with, and the answers they share. Inside the API only.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "server/api/api.h"
#include "days/day.h"
#include "server/api/db_pool.h"
#include "server/store/store.h"

namespace mg::api {

struct Api::Context {
    ApiOptions options;
    const DataSets& sets;
    Verifier& verifier;
    http::Metrics& metrics;
    const http::Site* site;
    ErrorLog errors;
    DbPool pool;
    std::optional<http::RateLimiter> per_player;
    http::Family<http::Counter>& days_refused;

    int64_t now() const;
    std::string today() const;
};
using Context = Api::Context;

// A JSON answer (UTF-8 made safe: any invalid byte becomes U+FFFD).
http::Response json_answer(int status, const nlohmann::json& body);
// {"error": message, ...more}.
http::Response json_refusal(int status, std::string_view message, nlohmann::json more = nlohmann::json::object());
// 401, asking for the bearer secret.
http::Response unauthorized();
// 503 with Retry-After.
http::Response busy(const Context& c, std::string_view message);
// A fault of the server's: logged with a short id, answered 500 with the id alone.
http::Response internal_error(const Context& c, std::string_view what);
// The answer to a StoreError: 503 while the database is away or full, else a fault.
http::Response store_failure(const Context& c, const store::StoreError& e);

// The player holding the bearer secret, made on first sight.
store::Player player_of(const Context& c, store::Db& db, std::string_view secret);

// The page a query's "limit" (0 to max_limit) and "offset" ask for, or none when either is not
// a plain number in range.
std::optional<store::Page> page_in(const std::map<std::string, std::string>& query, int64_t default_limit,
                                   int64_t max_limit);

// A time in milliseconds since 1970 as ISO 8601 in UTC.
std::string iso_time(int64_t ms);

// A day as the API lists it: its figures and where it stands (withdrawn, hidden, listed).
nlohmann::json day_json(const store::DayInfo& d);

// What a day is, apart from when it was played, by which build and how it ended: the hex
// SHA-256 of its files' digests, its opening and its keys. One content belongs to one player.
std::string content_hash(const Day& day);
// Whether `id` can name a day: twelve characters of base64url, as submit_day draws them.
bool valid_day_id(std::string_view id);

// The routes, by group (routes_*.cpp).
http::Response submit_day(Context& c, const http::Request& r);
http::Response get_day(Context& c, std::string_view id);
http::Response get_day_file(Context& c, std::string_view id);
http::Response withdraw(Context& c, const http::Request& r, std::string_view id);
http::Response get_boards(Context& c);
http::Response get_table(Context& c, const http::Request& r, std::string_view board);
http::Response get_dump(Context& c, const http::Request& r, std::string_view board);
http::Response get_daily(Context& c);
http::Response open_daily(Context& c, const http::Request& r);
http::Response get_me(Context& c, const http::Request& r);
http::Response put_me(Context& c, const http::Request& r);
http::Response get_player(Context& c, const http::Request& r, std::string_view name);

}  // namespace mg::api
