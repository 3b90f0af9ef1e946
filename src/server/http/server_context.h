// What the server's connections share (the server's own parts, not for handlers).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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

    // Takes a new connection in from the client whose address key is `key` (address_key),
    // unless the server has as many open as it takes, or that client has.
    bool admit(const std::string& key);
    // Lists an admitted connection, so that stop() can reach it.
    void add(const std::shared_ptr<Connection>& c);
    // An admitted connection has gone (`c` null when it failed to be made).
    void release(const Connection* c, const std::string& key);
    std::vector<std::shared_ptr<Connection>> connections() const;
    // Waits until no connection is open or `deadline` passes; whether none is.
    bool wait_for_none(std::chrono::steady_clock::time_point deadline);

private:
    mutable std::mutex m_;
    std::condition_variable none_;
    size_t open_ = 0;
    std::unordered_map<std::string, size_t> open_by_key_;
    std::unordered_map<const Connection*, std::weak_ptr<Connection>> listed_;
};

}  // namespace mg::http
