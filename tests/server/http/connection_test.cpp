// One connection's requests over real loopback sockets: keep-alive and pipelining, what is
// refused and how, the size limits and the deadlines, the full queue.
#include "server/http/connection.h"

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

// Three POSTs go over one Client, each read before the next send, so a connection that is not kept
// alive shows up as a failed send or an empty read at request i.
TEST(Connection, KeepsTheConnectionAliveAndHandsTheRequestOverWhole) {
    TestServer s;
    Client c(s.port());
    for (int i = 0; i < 3; ++i) {
        const std::string body = "day " + std::to_string(i);
        // Content-Length comes from the body itself ("day 0" gives 5), so the server reads exactly
        // that many bytes and the next request starts right after them.
        ASSERT_TRUE(c.send("POST /days?n=" + std::to_string(i) + " HTTP/1.1\r\nHost: test\r\nX-Player: Ab\r\n"
                           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
        const auto r = c.read();
        ASSERT_TRUE(r) << "request " << i;
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->header("connection"), "");  // HTTP/1.1 stays open unless told otherwise
        // The expected echo is the target with its query, each header in the order sent with its
        // name lower-cased and its value untouched ("Ab"), an empty line, then the body.
        EXPECT_EQ(r->body, "POST /days?n=" + std::to_string(i) + "\nhost: test\nx-player: Ab\ncontent-length: " +
                               std::to_string(body.size()) + "\n\n" + body);
    }
    // The peer is the client's address; HTTP/1.0 without keep-alive is closed after its answer.
    http::Request seen;
    // This handler copies the request out, so its peer can be checked after the answer has come
    // back.
    TestServer p(test_options(), [&](const http::Request& r) { seen = r; return http::Response{}; });
    Client old(p.port());
    ASSERT_TRUE(old.send("GET / HTTP/1.0\r\n\r\n"));
    const auto r = old.read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // An HTTP/1.0 request that carries no keep-alive header must be followed by the server closing
    // the connection.
    EXPECT_TRUE(old.closed());
    EXPECT_EQ(seen.peer, "127.0.0.1");
}

TEST(Connection, AnswersPipelinedRequestsInOrder) {
    TestServer s;
    Client c(s.port());
    // All three requests go out in one send, so the server finds them back to back and must answer
    // in the order received.
    ASSERT_TRUE(c.send(get("/a") + get("/b") + get("/c")));
    for (const char* t : {"/a", "/b", "/c"}) {
        const auto r = c.read();
        ASSERT_TRUE(r);
        // Only the echo's first line is compared, for example "GET /a".
        EXPECT_EQ(r->body.substr(0, r->body.find('\n')), std::string("GET ") + t);
    }
}

TEST(Connection, RefusesMalformedRequestsWithAJsonErrorAndCloses) {
    // The handler counts its calls; every case must be refused before reaching it, which the check
    // of calls == 0 at the end proves.
    std::atomic<int> calls{0};
    TestServer s(test_options(), [&](const http::Request& r) { ++calls; return echo(r); });
    const struct {
        std::string request;
        int status;
    } cases[] = {
        {"GARBAGE\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\n\r\n", 400},                                    // no Host
        {"GET http://elsewhere/ HTTP/1.1\r\nHost: a\r\n\r\n", 400},         // not a path
        {"GET / HTTP/1.1\r\nHost: a\r\nBad Field: x\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef", 400},
        {"POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"GET / HTTP/9.9\r\nHost: a\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: a\r\nContent-Length: -1\r\n\r\n", 400},
        // A chunk's header that never ends: refused once the buffer is full, not kept growing.
        {"POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n1;x=" + std::string(200000, 'x'), 400},
    };
    // Each case gets its own connection, since each is expected to be closed after its error.
    for (const auto& k : cases) {
        Client c(s.port());
        ASSERT_TRUE(c.send(k.request));
        // The half close lets a server that is waiting for more bytes see the end of input rather
        // than wait out the read's timeout.
        c.stop_sending();
        const auto r = c.read();
        // The first 80 bytes name the case in failure messages, so the 200000-byte case does not
        // flood the output.
        const std::string name = k.request.substr(0, 80);
        ASSERT_TRUE(r) << name;
        EXPECT_EQ(r->status, k.status) << name;
        EXPECT_EQ(r->header("content-type"), "application/json");
        // rfind from position 0 only checks that the body starts with {"error":".
        EXPECT_EQ(r->body.rfind("{\"error\":\"", 0), 0u) << r->body;
        // The error text must name no library, parser or C++ scope.
        for (const char* internal : {"beast", "boost", "asio", "parser", "::"})
            EXPECT_EQ(r->body.find(internal), std::string::npos) << r->body;
        EXPECT_TRUE(c.closed()) << name;
    }
    EXPECT_EQ(calls, 0);
}

TEST(Connection, EnforcesTheSizeLimitsBeforeReadingOn) {
    http::ServerOptions o = test_options();
    // The cases below go just past these limits (1024 header bytes, 1000 body bytes) or land
    // exactly on them.
    o.limits.header_bytes = 1024;
    o.limits.body_bytes = 1000;
    std::atomic<int> calls{0};
    TestServer s(o, [&](const http::Request& r) { ++calls; return echo(r); });

    // A header past its limit: 431.
    Client big(s.port());
    // One header value of 2000 bytes is well past the 1024-byte header limit.
    ASSERT_TRUE(big.send("GET / HTTP/1.1\r\nHost: a\r\nX-Long: " + std::string(2000, 'x') + "\r\n\r\n"));
    auto r = big.read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 431);
    EXPECT_TRUE(big.closed());

    // A Content-Length past the body's limit: 413 at once, with no byte of the body sent.
    Client huge(s.port());
    // The server must refuse on the header alone: the read gets its 413 although no byte of the
    // body was sent.
    ASSERT_TRUE(huge.send("POST /days HTTP/1.1\r\nHost: a\r\nContent-Length: 10000000\r\n\r\n"));
    r = huge.read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 413);
    EXPECT_EQ(r->header("content-type"), "application/json");
    EXPECT_TRUE(huge.closed());

    // A chunked body that grows past it.
    Client chunked(s.port());
    // Chunk sizes are hex: 3e8 is 1000 bytes, which fits on its own; then 10 adds 16 more, 1016 in
    // all, past the 1000 limit.
    ASSERT_TRUE(chunked.send("POST /days HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n"
                             "3e8\r\n" + std::string(1000, 'a') + "\r\n10\r\n" + std::string(16, 'b') + "\r\n0\r\n\r\n"));
    r = chunked.read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 413);
    // None of the three oversized requests reached the handler.
    EXPECT_EQ(calls, 0);

    // A body of exactly the limit passes whole.
    Client full(s.port());
    // 1000 bytes equals the limit, so the limit is inclusive.
    ASSERT_TRUE(full.send("POST /days HTTP/1.1\r\nHost: a\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'd')));
    r = full.read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // The echo ends with the request's body, so its last 1000 bytes must be the body unchanged.
    EXPECT_EQ(r->body.substr(r->body.size() - 1000), std::string(1000, 'd'));
}

TEST(Connection, AsksForTheBodyOfAClientThatExpectsToContinue) {
    TestServer s;
    Client c(s.port());
    // Only the headers go out; with Expect: 100-continue the server must answer 100 before the
    // four body bytes are sent.
    ASSERT_TRUE(c.send("POST / HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n"));
    const auto interim = c.read();
    ASSERT_TRUE(interim);
    EXPECT_EQ(interim->status, 100);
    ASSERT_TRUE(c.send("abcd"));
    const auto r = c.read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // The last 5 bytes are the newline of the echo's empty line followed by the four body bytes.
    EXPECT_EQ(r->body.substr(r->body.size() - 5), "\nabcd");
}

TEST(Connection, ClosesAConnectionAfterItsLastRequest) {
    http::ServerOptions o = test_options();
    // With two requests allowed per connection, the second answer carries Connection: close and
    // the socket is closed after it.
    o.limits.requests_per_connection = 2;
    TestServer s(o);
    Client c(s.port());
    ASSERT_TRUE(c.send(get("/1")));
    auto r = c.read();
    ASSERT_TRUE(r);
    // The first answer has no connection header, so the connection stays open for the second.
    EXPECT_EQ(r->header("connection"), "");
    ASSERT_TRUE(c.send(get("/2")));
    r = c.read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header("connection"), "close");
    EXPECT_TRUE(c.closed());
}

// Clients that drip their requests a byte at a time hold nobody up, and each is cut off at
// the request's deadline however steadily it keeps sending.
TEST(Connection, CutsOffDrippingClientsWhileServingOthers) {
    http::ServerOptions o = test_options();
    // A single I/O thread serves every connection here, so a dripping connection that blocked it
    // would stall the quick fetches below.
    o.io_threads = 1;
    // The deadline is 600 ms while the drip sends a byte per client every 50 ms, so each keeps
    // sending yet never ends its headers in time.
    o.limits.request = std::chrono::milliseconds(600);
    TestServer s(o);
    constexpr int kSlow = 16;
    std::vector<std::unique_ptr<Client>> slow;
    for (int i = 0; i < kSlow; ++i) {
        slow.push_back(std::make_unique<Client>(s.port()));
        // Only the request line is sent; the header section is never ended.
        ASSERT_TRUE(slow.back()->send("GET / HTTP/1.1\r\n"));
    }
    std::atomic<bool> done{false};
    std::atomic<int> cut{0};
    std::thread drip([&] {
        std::vector<bool> gone(kSlow, false);
        // The loop ends once every slow client has seen a failed send, or when the test sets done.
        while (!done && cut < kSlow) {
            for (int i = 0; i < kSlow; ++i)
                if (!gone[i] && !slow[i]->send("X")) {
                    gone[i] = true;
                    ++cut;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    // Served meanwhile, many times over.
    for (int i = 0; i < 5; ++i) {
        // Each fetch opens a new connection while the slow ones still hold theirs.
        const auto r = fetch(s.port(), get("/quick"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
    }
    // The request-phase timeout counter must reach 16, one for each dripping client.
    EXPECT_TRUE(eventually([&] { return s.sample("mg_http_timeouts_total{phase=\"request\"}") == kSlow; }));
    for (auto& c : slow) EXPECT_TRUE(c->closed());
    // done is set before the join so the thread stops even if some sends never failed.
    done = true;
    drip.join();
}

TEST(Connection, ClosesIdleConnections) {
    http::ServerOptions o = test_options();
    // The idle deadline is 200 ms.
    o.limits.idle = std::chrono::milliseconds(200);
    TestServer s(o);
    // silent never sends; kept sends one request and then goes quiet.
    Client silent(s.port());
    Client kept(s.port());
    ASSERT_TRUE(kept.send(get("/")));
    ASSERT_TRUE(kept.read());
    // Both are closed on idleness: one that never sent a request, and one after its answer.
    EXPECT_TRUE(silent.closed());
    EXPECT_TRUE(kept.closed());
    // The gauge may lag the close, so it is polled.
    EXPECT_TRUE(eventually([&] { return s.sample("mg_http_open_connections") == 0; }));
}

TEST(Connection, Answers503AtOnceWhenTheQueueIsFull) {
    http::ServerOptions o = test_options();
    // With one handler thread and room for one in the queue, one request runs, a second fills the
    // queue, and a third is refused.
    o.handler_threads = 1;
    o.queue_length = 1;
    o.retry_after = 7;
    Gate gate;
    TestServer s(o, held_at(gate));
    Client running(s.port()), waiting(s.port()), refused(s.port());
    hold_one_and_queue_one(s, gate, running, waiting);
    // A fatal assertion inside the helper only returns from the helper, so the test has to check
    // for it and stop here.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(refused.send(get("/refused")));
    const auto busy = refused.read();
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->status, 503);
    // The retry_after of 7 set above comes back as the Retry-After header.
    EXPECT_EQ(busy->header("retry-after"), "7");
    EXPECT_EQ(gate.entered(), 1);

    // After the gate opens, both held requests are answered, and the queued one enters the
    // handler, which brings entered() to 2.
    gate.open();
    for (Client* c : {&running, &waiting}) {
        const auto r = c->read();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
    }
    EXPECT_EQ(gate.entered(), 2);
    // The refused client's connection stays usable.
    ASSERT_TRUE(refused.send(get("/again")));
    // A 503 for a full queue does not close the connection, so this request on it is served.
    const auto again = refused.read();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
}

}  // namespace
}  // namespace mg::test
