// What a handler's response becomes on the wire: a handler's failure or an unwritable
// header turns into a plain 500, the framing stays the server's, HEAD is answered without
// its body.
#include "server/http/wire.h"

#include <gtest/gtest.h>

#include "server/http/client.h"
#include "server/http/test_server.h"

namespace mg::test {
namespace {

TEST(Wire, TurnsAFailingHandlerOrAnUnwritableHeaderIntoAPlain500) {
    const struct {
        const char* name;
        http::Handler handler;
    } cases[] = {
        {"throws", [](const http::Request&) -> http::Response { throw std::runtime_error("db at /var/secret failed"); }},
        {"header injection",
         [](const http::Request&) {
             http::Response r;
             r.set("X-Name", "a\r\nSet-Cookie: stolen=1");
             return r;
         }},
        {"bad header name",
         [](const http::Request&) {
             http::Response r;
             r.set("Bad Name", "x");
             return r;
         }},
        {"status out of range",
         [](const http::Request&) {
             http::Response r;
             r.status = 1000;
             return r;
         }},
    };
    for (const auto& k : cases) {
        TestServer s(test_options(), k.handler);
        const auto r = fetch(s.port(), get("/"));
        ASSERT_TRUE(r) << k.name;
        EXPECT_EQ(r->status, 500) << k.name;
        EXPECT_EQ(r->body, "{\"error\":\"internal error\"}") << k.name;
        EXPECT_EQ(r->header("set-cookie"), "") << k.name;
    }
}

TEST(Wire, KeepsTheFramingAndAnswersHeadWithoutTheBody) {
    TestServer s(test_options(), [](const http::Request&) {
        http::Response r;
        r.set("Content-Length", "999");
        r.set("Connection", "close");
        r.set("X-Kept", "yes");
        r.body = "twelve bytes";  // the handler answers HEAD as it does GET
        return r;
    });
    Client c(s.port());
    ASSERT_TRUE(c.send("HEAD / HTTP/1.1\r\nHost: a\r\n\r\n"));
    auto r = c.read(/*head=*/true);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header("content-length"), "12");
    EXPECT_EQ(r->header("x-kept"), "yes");
    EXPECT_EQ(r->header("connection"), "");
    // Had the HEAD answer carried a body, it would be read here as the next answer's start.
    ASSERT_TRUE(c.send(get("/")));
    r = c.read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "twelve bytes");
}

TEST(Wire, SendsNoBodyWith304) {
    TestServer s(test_options(), [](const http::Request&) {
        http::Response r;
        r.status = 304;
        r.body = "must not be sent";
        return r;
    });
    Client c(s.port());
    ASSERT_TRUE(c.send(get("/") + get("/")));
    for (int i = 0; i < 2; ++i) {
        const auto r = c.read();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 304);
        EXPECT_EQ(r->header("content-length"), "");
    }
}

}  // namespace
}  // namespace mg::test
