// The table server's API: every route, as one handler over the plain request and response
// of the HTTP layer (so it is called and fuzzed without a socket). docs/server.md lists the
// routes with their answers and errors.
//
//   GET    /healthz                      200 when the database answers, else 503
//   GET    /metrics                      Prometheus' text
//   GET    /api/boards                   the boards and which is the server's own
//   GET    /api/boards/ID/table          a page of a board's open table, or a date's daily table
//   GET    /api/boards/ID/days.tar       a piece of the board's archive (its days' files)
//   POST   /api/days                     a day's file: replayed, then kept (201) or refused
//   GET    /api/days/ID                  a day's details;  GET /api/days/ID.mgday  its file
//   DELETE /api/days/ID                  its player withdraws it
//   GET    /api/daily                    today's date and commitment, tomorrow's, yesterday's seed
//   POST   /api/daily                    opens the player's attempt at today's daily: its seed
//   GET    /api/me, PUT /api/me          the player's own name and days; naming
//   GET    /api/players/NAME             a player's days
// Anything else goes to the static site (GET and HEAD), when the server has one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/api/data_sets.h"
#include "server/api/verifier.h"
#include "server/http/message.h"
#include "server/http/metrics.h"
#include "server/http/rate_limiter.h"
#include "server/http/site.h"

namespace mg::api {

// The server's errors for its operator (a failed statement, a game that cannot start), each
// with the short id the client was answered with; never shown to a client.
using ErrorLog = std::function<void(std::string_view line)>;

struct ApiOptions {
    std::string db_uri;  // "sqlite:PATH" or a libpq URI (store/db.h)
    // The date of the daily challenge, fixed (for tests); else the clock's UTC date.
    std::optional<std::string> today;
    // Milliseconds since 1970; the system's clock unless set (tests move it).
    std::function<int64_t()> clock;
    // Days sent by one player (http/rate_limiter.h); none: no limit.
    std::optional<http::RateLimit> per_player = http::kPerPlayer;
    // The body of a day sent, at most (the HTTP layer refuses larger ones before this sees
    // them; the API checks again for callers without it).
    size_t max_body = 64 * 1024;
    // Days in one piece of a board's archive, at most, and its bytes (past them the piece
    // ends after the day that crossed them).
    int64_t dump_days = 500;
    size_t dump_bytes = 4 << 20;
    // The Retry-After of a 503, in seconds.
    int retry_after = 2;
};

class Api {
public:
    // Makes the schema where it is missing and keeps each data set's board. `site` may be
    // null. Throws StoreError when the database cannot be prepared.
    Api(ApiOptions options, const DataSets& sets, Verifier& verifier, http::Metrics& metrics,
        const http::Site* site, ErrorLog errors);
    ~Api();
    Api(const Api&) = delete;
    Api& operator=(const Api&) = delete;

    // Any request; never throws.
    http::Response handle(const http::Request& request);
    http::Handler handler() {
        return [this](const http::Request& r) { return handle(r); };
    }

    struct Context;

private:
    std::unique_ptr<Context> c_;
};

}  // namespace mg::api
