// What the server's connections share (the server's own parts, not for handlers).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "server/http/handler_pool.h"
#include "server/http/server.h"
#include "server/http/server_metrics.h"

namespace mg::http {

class Connection;

struct ServerContext {
    ServerContext(ServerOptions o, Handler h, Metrics& m, LogSink l);

    const ServerOptions options;
    const Handler handler;
    const LogSink log;
    ServerMetrics metrics;
    HandlerPool pool;
    std::optional<RateLimiter> per_address;
    std::atomic<bool> stopping{false};

    // The open connections, so that stop() can reach them.
    void add(const std::shared_ptr<Connection>& c);
    void remove(const Connection* c);
    size_t open() const;
    std::vector<std::shared_ptr<Connection>> connections() const;
    // Waits until no connection is open or `deadline` passes; whether none is.
    bool wait_for_none(std::chrono::steady_clock::time_point deadline);

private:
    mutable std::mutex m_;
    std::condition_variable none_;
    std::unordered_map<const Connection*, std::weak_ptr<Connection>> open_;
};

}  // namespace mg::http
