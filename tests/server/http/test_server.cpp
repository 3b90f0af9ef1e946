/*
 * Test support for the HTTP server. TestServer builds an http::Server with the given options and
 * handler, hands it its own Metrics, and gathers each log line under a mutex so a test thread can
 * read them while server threads write. sample reads one series back out of the rendered metrics
 * text. Gate and held_at keep handler threads waiting until the test opens the gate, and
 * hold_one_and_queue_one uses them to put one request in the handler and a second in the queue.
 */
#include "server/http/test_server.h"

#include <gtest/gtest.h>

#include <sstream>

#include "server/http/client.h"

namespace mg::test {

void Gate::pass() {
    // The count goes up before the wait, so a test polling entered() sees a thread that is already
    // blocked; the predicate wait also covers spurious wakeups and an open() that came first.
    ++entered_;
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return open_; });
}

void Gate::open() {
    {
        // open_ is set under the lock, so a passing thread cannot check it and then miss the
        // notify.
        std::lock_guard lock(m_);
        open_ = true;
    }
    cv_.notify_all();
}

http::ServerOptions test_options() {
    http::ServerOptions o;
    // per_address is emptied, which lifts the per-address limit.
    o.per_address.reset();
    o.drain = std::chrono::seconds(5);
    return o;
}

http::Response echo(const http::Request& r) {
    http::Response out;
    out.route = "echo";
    out.set("Content-Type", "text/plain");
    out.body = r.method + " " + r.target + "\n";
    for (const auto& [n, v] : r.headers) out.body += n + ": " + v + "\n";
    out.body += "\n" + r.body;
    return out;
}

http::Handler held_at(Gate& gate) {
    return [&gate](const http::Request& r) {
        gate.pass();
        return echo(r);
    };
}

void hold_one_and_queue_one(const TestServer& s, const Gate& gate, Client& running, Client& waiting) {
    ASSERT_TRUE(running.send(get("/running")));
    ASSERT_TRUE(eventually([&] { return gate.entered() == 1; }));
    ASSERT_TRUE(waiting.send(get("/waiting")));
    // Waits until the metrics show exactly one queued request, so the second request is known to
    // be queued, not merely sent.
    ASSERT_TRUE(eventually([&] { return s.sample("mg_http_handler_queue_depth") == 1; }));
}

TestServer::TestServer(http::ServerOptions options, http::Handler handler) {
    server = std::make_unique<http::Server>(std::move(options), std::move(handler), metrics,
                                            [this](std::string_view line) {
                                                std::lock_guard lock(m);
                                                log.emplace_back(line);
                                            });
}

std::vector<std::string> TestServer::lines() const {
    std::lock_guard lock(m);
    return log;
}

// Only a line that starts with the exact series followed by a space matches, so "name" never
// matches "name_total"; for example "mg_http_handler_queue_depth 1" gives 1. std::stod throws if
// the value is not a number.
double TestServer::sample(const std::string& series) const {
    std::istringstream text(metrics.render());
    for (std::string line; std::getline(text, line);)
        if (line.compare(0, series.size() + 1, series + " ") == 0) return std::stod(line.substr(series.size() + 1));
    return -1;
}

}  // namespace mg::test
