#include "server/http/access_log.h"

#include <time.h>

#include <cstdio>

namespace mg::http {

namespace {

constexpr size_t kPathBytes = 200;

// A field as it goes in the line: printable ASCII but for the escaping characters; never
// empty, so the fields stay where they are.
std::string field(std::string_view s, size_t limit) {
    std::string out;
    for (size_t i = 0; i < s.size() && i < limit; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c > 0x20 && c < 0x7f && c != '\\' && c != '"') {
            out += char(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (s.size() > limit) out += "...";
    return out.empty() ? "-" : out;
}

}  // namespace

std::string iso8601_utc(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
    time_t secs = time_t(ms / 1000);
    long milli = long(ms % 1000);
    if (milli < 0) {  // before 1970: the milliseconds count back from the next second
        milli += 1000;
        --secs;
    }
    struct tm u {};
    ::gmtime_r(&secs, &u);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", u.tm_year + 1900, u.tm_mon + 1,
                  u.tm_mday, u.tm_hour, u.tm_min, u.tm_sec, milli);
    return buf;
}

std::string format_log_line(const LogEntry& e) {
    const std::string_view path = e.target.substr(0, e.target.find('?'));
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%d %llu %.3f", e.status, static_cast<unsigned long long>(e.bytes),
                  e.milliseconds);
    return iso8601_utc(e.time) + ' ' + field(e.peer, 64) + ' ' + field(e.method, 32) + ' ' +
           field(path, kPathBytes) + ' ' + numbers + ' ' + field(e.route, 64);
}

}  // namespace mg::http
