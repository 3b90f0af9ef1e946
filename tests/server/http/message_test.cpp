// The plain request and response: header lookup, the path, and the JSON error's escaping.
#include "server/http/message.h"

#include <gtest/gtest.h>

namespace mg::test {
namespace {

TEST(Message, FindsHeadersInAnyCaseAndSetsThemOnce) {
    http::Request q;
    q.target = "/days/x?since=1&a=b";
    q.headers = {{"authorization", "Bearer s"}, {"x-two", "first"}, {"x-two", "second"}};
    EXPECT_EQ(q.header("Authorization"), "Bearer s");
    // Lookup ignores case, and with two x-two entries it returns the first.
    EXPECT_EQ(q.header("x-two"), "first");
    EXPECT_EQ(q.header("missing"), "");
    // path() drops the query from the target.
    EXPECT_EQ(q.path(), "/days/x");

    http::Response r;
    r.set("Content-Type", "text/plain");
    // A name that differs only in case replaces the earlier header instead of adding a second.
    r.set("content-type", "application/json");
    ASSERT_EQ(r.headers.size(), 1u);
    EXPECT_EQ(r.header("CONTENT-TYPE"), "application/json");
}

TEST(Message, WritesJsonErrorsThatStayJson) {
    const struct {
        std::string message;
        std::string body;
    } cases[] = {
        {"not found", R"({"error":"not found"})"},
        {"a \"quoted\" \\ name\n", R"({"error":"a \"quoted\" \\ name\n"})"},
        {std::string("nul\0", 4), R"({"error":"nul\u0000"})"},
        {"bad \xff utf-8", "{\"error\":\"bad \xEF\xBF\xBD utf-8\"}"},
    };
    for (const auto& k : cases) {
        const http::Response r = http::json_error(422, k.message);
        EXPECT_EQ(r.status, 422);
        EXPECT_EQ(r.header("Content-Type"), "application/json");
        EXPECT_EQ(r.body, k.body);
    }
}

}  // namespace
}  // namespace mg::test
