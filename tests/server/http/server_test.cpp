// The server over real loopback connections: the connection limit, the limit per address,
// where it listens, its log and its metrics.
#include "server/http/server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include "server/http/client.h"
#include "server/http/test_server.h"

namespace mg::test {
namespace {

// This runs twice with the same steps: once with the server's limit at 2, once with the
// per-address limit at 2 and the other set to 64.
TEST(Server, AnswersConnectionsPastTheLimits503AndServesAgainOnceOneCloses) {
    const struct {
        size_t total, per_address;
    } limits[] = {{2, 64}, {64, 2}};
    for (const auto& l : limits) {
        const bool the_servers = l.total == 2;
        SCOPED_TRACE(the_servers ? "the server's limit" : "the limit per address");
        http::ServerOptions o = test_options();
        o.limits.connections = l.total;
        o.limits.connections_per_address = l.per_address;
        TestServer s(o);
        auto a = std::make_unique<Client>(s.port());
        Client b(s.port());
        // Both are served, so both have been taken in.
        for (Client* c : {a.get(), &b}) {
            ASSERT_TRUE(c->send(get("/")));
            ASSERT_TRUE(c->read());
        }
        Client third(s.port());
        // The third client sends nothing; its 503 has to come without any request.
        const auto r = third.read();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 503);
        EXPECT_EQ(r->header("retry-after"), "2");
        EXPECT_EQ(r->body, "{\"error\":\"too many connections; try again later\"}");
        EXPECT_TRUE(third.closed());

        // Another client: refused only by the server's own limit.
        Client other(s.port(), "127.0.0.1", "127.0.0.2");
        // Under the server's own limit it is answered 503 without sending, so it sends only in the
        // per-address case.
        if (!the_servers) {
            ASSERT_TRUE(other.send(get("/")));
        }
        const auto r2 = other.read();
        ASSERT_TRUE(r2);
        EXPECT_EQ(r2->status, the_servers ? 503 : 200);
        // Under the server's limit both third and other are refused, giving 2; per address only
        // third is refused, giving 1.
        EXPECT_EQ(s.sample("mg_http_connections_refused_total"), the_servers ? 2 : 1);

        // Closing a frees a slot; the retry loop covers the moment the server takes to see the
        // close.
        a.reset();
        EXPECT_TRUE(eventually([&] {
            Client again(s.port());
            const auto ok = again.send(get("/")) ? again.read() : std::nullopt;
            return ok && ok->status == 200;
        }));
    }
}

TEST(Server, LimitsRequestsPerAddress) {
    http::ServerOptions o = test_options();
    // A burst of 3 refills at 0.01 tokens a second, so the fourth request is refused with a wait
    // of 1 / 0.01 = 100 seconds.
    o.per_address = http::RateLimit{0.01, 3};
    TestServer s(o);
    Client c(s.port());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(c.send(get("/")));
        const auto r = c.read();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
    }
    ASSERT_TRUE(c.send(get("/")));
    const auto r = c.read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 429);
    EXPECT_EQ(r->header("retry-after"), "100");
}

TEST(Server, ListensOnIPv6AndOnASocketHandedOver) {
    http::ServerOptions v6 = test_options();
    v6.address = "::1";
    std::unique_ptr<TestServer> s;
    // Without an IPv6 loopback the server throws system_error and the test is skipped.
    try {
        s = std::make_unique<TestServer>(v6);
    } catch (const std::system_error&) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    ASSERT_NE(s->port(), 0);
    Client c(s->port(), "::1");
    ASSERT_TRUE(c.send(get("/")));
    const auto r = c.read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);

    // A listening socket made elsewhere, as a service manager hands one over.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zero-initialising leaves sin_port at 0, so bind picks a free port.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::listen(fd, 16), 0);
    http::ServerOptions handed = test_options();
    handed.listen_fd = fd;
    TestServer t(handed);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    // getsockname reads back the port bound above, and the server must report that same port.
    EXPECT_EQ(t.port(), ntohs(sa.sin_port));
    const auto r2 = fetch(t.port(), get("/"));
    ASSERT_TRUE(r2);
    EXPECT_EQ(r2->status, 200);

    // Not a listening socket: refused.
    http::ServerOptions wrong = test_options();
    // This socket is never bound or listened on, so the server must refuse it with system_error.
    wrong.listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_THROW(TestServer{wrong}, std::system_error);
    ::close(wrong.listen_fd);
}

TEST(Server, LogsEachRequestWithoutQueryOrHeadersAndCountsIt) {
    TestServer s;
    // Neither the query's value nor the Authorization value may reach a log line.
    ASSERT_TRUE(fetch(s.port(), get("/days/abc?token=hunter2", "Authorization: Bearer sekrit\r\n")));
    // A line is written once the answer is, which the client may have read a moment before.
    ASSERT_TRUE(eventually([&] { return s.lines().size() == 1; }));
    // A malformed request is logged too, as the second line.
    ASSERT_TRUE(fetch(s.port(), "BROKEN\r\n\r\n"));
    ASSERT_TRUE(eventually([&] { return s.lines().size() == 2; }));
    const auto lines = s.lines();
    // "TIME PEER METHOD PATH STATUS BYTES MS ROUTE"
    std::istringstream first(lines[0]);
    std::string time, peer, method, path, route;
    int status = 0;
    long bytes = 0;
    double ms = -1;
    // The fields are read apart on whitespace, in the order the line is written.
    first >> time >> peer >> method >> path >> status >> bytes >> ms >> route;
    EXPECT_EQ(time.size(), 24u) << time;  // 2025-01-02T03:04:05.678Z
    EXPECT_EQ(time.back(), 'Z');
    EXPECT_EQ(peer, "127.0.0.1");
    EXPECT_EQ(method, "GET");
    EXPECT_EQ(path, "/days/abc");
    EXPECT_EQ(status, 200);
    EXPECT_GT(bytes, 0);
    EXPECT_GE(ms, 0);
    EXPECT_EQ(route, "echo");
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("hunter2"), std::string::npos) << l;
        EXPECT_EQ(l.find("sekrit"), std::string::npos) << l;
    }
    // The malformed request is logged with status 400 and the route "none".
    EXPECT_NE(lines[1].find(" 400 "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(" none"), std::string::npos) << lines[1];

    // Requests are counted by route and status, and durations by route.
    EXPECT_EQ(s.sample("mg_http_requests_total{route=\"echo\",status=\"200\"}"), 1);
    EXPECT_EQ(s.sample("mg_http_requests_total{route=\"none\",status=\"400\"}"), 1);
    EXPECT_EQ(s.sample("mg_http_request_duration_seconds_count{route=\"echo\"}"), 1);
}

}  // namespace
}  // namespace mg::test
