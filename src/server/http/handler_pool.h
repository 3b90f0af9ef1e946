// The threads that run the handlers, behind a queue of bounded length. The network threads
// only ever offer a job: when the queue is full the offer is refused at once (the server
// answers 503), so a slow handler never holds up reading, writing or the other clients.
//
// Asio's own thread_pool queues without a bound, and a full queue must be seen at the moment
// of offering; a deque and two condition variables do exactly that.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mg::http {

class HandlerPool {
public:
    HandlerPool(size_t threads, size_t queue_length);
    ~HandlerPool();
    HandlerPool(const HandlerPool&) = delete;
    HandlerPool& operator=(const HandlerPool&) = delete;

    // Queues `job` unless the queue holds `queue_length` jobs already or the pool has
    // stopped; never waits.
    bool try_post(std::function<void()> job);
    // Jobs waiting for a thread.
    size_t queued() const;
    // Takes no more jobs, drops those not started, waits for the running ones to return
    // and joins the threads. A running handler is never abandoned: it may hold references
    // into its caller's state.
    void stop();

private:
    void run();

    const size_t capacity_;
    mutable std::mutex m_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace mg::http
