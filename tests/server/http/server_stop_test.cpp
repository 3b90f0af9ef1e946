// Stopping: what is under way finishes, what waits for a request is closed, nothing new is
// taken, and past the drain deadline what is left is cut off.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "server/http/client.h"
#include "server/http/test_server.h"

namespace mg::test {
namespace {

bool refuses_connections(uint16_t port) {
    try {
        Client c(port);
        return c.closed(std::chrono::milliseconds(500));
    } catch (const std::runtime_error&) {
        return true;
    }
}

TEST(ServerStop, LetsTheRequestInFlightFinishAndClosesIdleConnections) {
    Gate gate;
    const std::string big(300 * 1024, 'z');  // more than the socket buffers take at once
    TestServer s(test_options(), [&](const http::Request&) {
        gate.pass();
        http::Response r;
        r.body = big;
        return r;
    });
    const uint16_t port = s.port();
    Client idle(port);
    auto busy = std::make_unique<Client>(port);
    ASSERT_TRUE(busy->send(get("/slow")));
    ASSERT_TRUE(eventually([&] { return gate.entered() == 1; }));

    auto stopped = std::async(std::launch::async, [&] { s.server->stop(); });
    EXPECT_TRUE(idle.closed());
    EXPECT_TRUE(eventually([&] { return refuses_connections(port); }));
    EXPECT_EQ(stopped.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

    gate.open();
    const auto r = busy->read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, big);
    EXPECT_EQ(r->header("connection"), "close");
    EXPECT_TRUE(busy->closed());
    busy.reset();  // as a client does once it has its answer; stop() then returns
    stopped.get();
    EXPECT_EQ(s.sample("mg_http_open_connections"), 0);
}

TEST(ServerStop, CutsOffWhatIsLeftAtTheDrainDeadlineAndDropsWhatWaits) {
    http::ServerOptions o = test_options();
    o.handler_threads = 1;
    o.drain = std::chrono::milliseconds(100);
    Gate gate;
    TestServer s(o, held_at(gate));
    Client running(s.port()), waiting(s.port());
    hold_one_and_queue_one(s, gate, running, waiting);
    if (HasFatalFailure()) return;

    auto stopped = std::async(std::launch::async, [&] { s.server->stop(); });
    // Past the deadline both connections are closed without an answer; the running
    // handler is still waited for.
    EXPECT_FALSE(running.read());
    EXPECT_FALSE(waiting.read());
    EXPECT_EQ(stopped.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    gate.open();
    stopped.get();
    EXPECT_EQ(gate.entered(), 1);  // the waiting request was dropped, never handled
}

}  // namespace
}  // namespace mg::test
