// The access log's line: its fields, and what a client cannot smuggle into it.
#include "server/http/access_log.h"

#include <gtest/gtest.h>

namespace mg::test {
namespace {

// Each log line is built from a record of time, address, method, target, status, byte count,
// duration and route.
TEST(AccessLog, WritesOneLineOfFixedFieldsThatAClientCannotForge) {
    // 2025-01-02T03:04:05.678Z
    const auto t = std::chrono::system_clock::time_point(std::chrono::milliseconds(1735787045678));
    // `path` is the target as the line shows it. The query is dropped, and spaces, control bytes,
    // quotes, backslashes and non-ASCII bytes become \xHH. A 301-character target keeps its first
    // 200 characters and gets "..." added.
    const struct {
        std::string target;
        std::string method;
        std::string path;  // as the line has it
        std::string route;
    } cases[] = {
        {"/days/abc?secret=1", "GET", "/days/abc", "days"},
        {"/a b\r\nFORGED 1", "POST", "/a\\x20b\\x0D\\x0AFORGED\\x201", "days"},
        {"/q\"uote\\", "GET", "/q\\x22uote\\x5C", "days"},
        {"/\xE3\x81\x82", "GET", "/\\xE3\\x81\\x82", "days"},
        {"-", "-", "-", ""},
        {"/" + std::string(300, 'a'), "GET", "/" + std::string(199, 'a') + "...", "days"},
    };
    for (const auto& k : cases) {
        const std::string line =
            http::format_log_line({t, "2001:db8::1", k.method, k.target, 404, 1234, 12.3456, k.route});
        // The duration 12.3456 is written with three decimals, rounded to 12.346, and an empty
        // route is written as "-".
        EXPECT_EQ(line, "2025-01-02T03:04:05.678Z 2001:db8::1 " + k.method + " " + k.path + " 404 1234 12.346 " +
                            (k.route.empty() ? "-" : k.route));
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.find('\r'), std::string::npos);
    }
    // The epoch formats with zero milliseconds and a trailing Z.
    EXPECT_EQ(http::iso8601_utc(std::chrono::system_clock::time_point{}), "1970-01-01T00:00:00.000Z");
}

}  // namespace
}  // namespace mg::test
