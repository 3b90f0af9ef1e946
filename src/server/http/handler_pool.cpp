#include "server/http/handler_pool.h"

#include <stdexcept>

namespace mg::http {

HandlerPool::HandlerPool(size_t threads, size_t queue_length) : capacity_(queue_length) {
    if (threads == 0) throw std::invalid_argument("the handler pool needs at least one thread");
    threads_.reserve(threads);
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

HandlerPool::~HandlerPool() { stop(); }

bool HandlerPool::try_post(std::function<void()> job) {
    {
        std::lock_guard lock(m_);
        if (stopping_ || jobs_.size() >= capacity_) return false;
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
    return true;
}

size_t HandlerPool::queued() const {
    std::lock_guard lock(m_);
    return jobs_.size();
}

void HandlerPool::stop() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    ready_.notify_all();
    // The dropped jobs are destroyed here, outside the lock: what they hold (a connection)
    // may take locks of its own when it goes.
    dropped.clear();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

void HandlerPool::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_);
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing left that was taken
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace mg::http
