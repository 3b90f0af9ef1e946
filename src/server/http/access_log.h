// One line for each request answered, for the operator: when, who, what was asked, how it
// was answered and how long it took. No header and no query string is ever written: the
// player's secret travels in a header, and a query may carry what is not for a log.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mg::http {

// Receives each line, without its line feed, from any of the server's network threads at
// once: a sink that writes somewhere shared takes its own lock.
using LogSink = std::function<void(std::string_view line)>;

struct LogEntry {
    std::chrono::system_clock::time_point time;  // when the request's first byte came
    std::string_view peer;
    std::string_view method;  // "-" for a request too malformed to have one
    std::string_view target;  // as sent; only its path is written
    int status = 0;
    uint64_t bytes = 0;       // bytes written to the client, the header included
    double milliseconds = 0;  // from the first byte of the request to the last of the answer
    std::string_view route;
};

// "2025-01-02T03:04:05.678Z 192.0.2.1 GET /index.html 200 5120 1.234 site": the time in
// UTC (ISO 8601, milliseconds). The path is cut at 200 bytes and any byte of it outside
// printable ASCII, a backslash or a double quote is written as \xHH, so a client cannot
// forge lines or fields.
std::string format_log_line(const LogEntry& e);

// A time as ISO 8601 in UTC with milliseconds: "2025-01-02T03:04:05.678Z".
std::string iso8601_utc(std::chrono::system_clock::time_point t);

}  // namespace mg::http
