// The HTTP/1.1 server: Boost.Beast on Asio, with threads of its own.
//
// A few network threads (io_threads) run every connection's reading and writing, each
// connection on a strand of its own so that its steps never run at once, and never wait for
// anything: a complete request is offered to the handler pool (handler_pool.h) and the
// answer comes back to the connection's strand. Every read and write has a deadline
// (limits.h), the number of connections is bounded, and what the server refuses it answers
// itself with a JSON error: 400 malformed, 413 too large, 429 too many requests from one
// address, 431 header too large, 503 busy (Retry-After).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/http/access_log.h"
#include "server/http/limits.h"
#include "server/http/message.h"
#include "server/http/metrics.h"
#include "server/http/rate_limiter.h"

namespace mg::http {

struct ServerOptions {
    // Where to listen: an IPv4 or IPv6 literal ("127.0.0.1", "::", "::1"), and a port (0:
    // any free one; Server::port() says which).
    std::string address = "127.0.0.1";
    uint16_t port = 0;
    // A socket already bound and listening (handed over by whoever started the program):
    // taken over in place of address and port when not -1, and closed by stop().
    int listen_fd = -1;

    unsigned io_threads = 2;
    unsigned handler_threads = 4;
    // Requests waiting for a handler thread; one more is answered 503 at once.
    size_t queue_length = 64;
    // The Retry-After of a 503, in seconds.
    int retry_after = 2;
    // Requests from one address (by rate_limiter.h's address_key), checked before a
    // request is queued; over it, 429 with Retry-After. None: no limit.
    std::optional<RateLimit> per_address = kPerAddress;
    // How long stop() lets the requests under way finish.
    std::chrono::milliseconds drain{10'000};
    Limits limits;
};

class Server {
public:
    // Listens and starts serving at once. `handler` is called from the handler threads,
    // several at once. `metrics` receives the server's metrics (mg_http_*) and must outlive
    // the server; `log` is given one line for each request answered. Throws
    // std::system_error when the address cannot be listened on.
    Server(ServerOptions options, Handler handler, Metrics& metrics, LogSink log);
    // Stops, as stop() does.
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The port listened on.
    uint16_t port() const;
    // Stops accepting, closes the connections waiting for a request, lets those under way
    // finish (each answer then says Connection: close) until the drain deadline, closes
    // what is left, and returns once every thread has ended. A handler still running at
    // the deadline is waited for: the handlers must return by themselves. Safe to call more
    // than once, from any thread but a handler's.
    void stop();

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace mg::http
