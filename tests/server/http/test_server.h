// A server under test on the loopback interface, with what the tests look at: its log lines,
// its metrics, a handler that echoes the request, and a gate that holds handlers back.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/http/server.h"

namespace mg::test {

// Holds every handler that passes through it until opened; counts those that came.
class Gate {
public:
    void pass();
    void open();
    int entered() const { return entered_; }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
    std::atomic<int> entered_{0};
};

// Options for a test: no rate limit, short deadlines where a test does not set its own.
http::ServerOptions test_options();

// "METHOD TARGET\n" then a "name: value\n" line per header, a blank line and the body; route
// "echo".
http::Response echo(const http::Request& r);

// The echo, held at `gate` until it opens.
http::Handler held_at(Gate& gate);

class Client;
struct TestServer;
// Sends on `running` a request that the handler holds at the gate, then on `waiting` one
// that waits in the queue behind it (a server with one handler thread); returns once both
// are where they should be.
void hold_one_and_queue_one(const TestServer& s, const Gate& gate, Client& running, Client& waiting);

struct TestServer {
    explicit TestServer(http::ServerOptions options = test_options(), http::Handler handler = echo);
    uint16_t port() const { return server->port(); }
    std::vector<std::string> lines() const;
    // The value of one sample line of the metrics ("name{labels}"), or -1 when absent.
    double sample(const std::string& series) const;

    http::Metrics metrics;
    mutable std::mutex m;
    std::vector<std::string> log;
    std::unique_ptr<http::Server> server;
};

}  // namespace mg::test
