/*
 * Buffers log lines in memory and writes them from a thread of the writer's own. line appends
 * under the mutex and counts each added line; run swaps the buffer out, writes it with the lock
 * released, and then records how many lines are done. flush waits on written_ until the done count
 * reaches the added count it saw. The destructor sets stopping_ and joins; run returns only when
 * nothing is left, so buffered lines are written first.
 */
#include "server/api/log_writer.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace mg::api {

// thread_ is declared last, so run starts only after every other field is set.
LogWriter::LogWriter(int fd, size_t max_buffered) : fd_(fd), max_(max_buffered), thread_([this] { run(); }) {}

LogWriter::~LogWriter() {
    {
        std::lock_guard lock(m_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void LogWriter::line(std::string_view text) {
    std::lock_guard lock(m_);
    // The extra 1 is the line feed; a line that would pass the bound is dropped whole, never cut.
    if (buffer_.size() + text.size() + 1 > max_) {
        ++dropped_;
        return;
    }
    buffer_.append(text);
    buffer_.push_back('\n');
    ++added_;
}

void LogWriter::flush() {
    std::unique_lock lock(m_);
    const uint64_t target = added_;
    wake_.notify_all();
    // stopping_ lets a waiting flush return once the writer is shutting down.
    written_.wait(lock, [&] { return done_ >= target || stopping_; });
}

void LogWriter::write_all(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        // A result of zero, or an error other than EINTR, drops the rest of this batch.
        if (n <= 0) return;  // nowhere to write: the lines are lost, the server goes on
        at += size_t(n);
    }
}

void LogWriter::run() {
    std::unique_lock lock(m_);
    for (;;) {
        // A few writes a second at most under load; at once when flushed or stopping.
        wake_.wait_for(lock, std::chrono::milliseconds(200), [&] { return stopping_ || done_ < added_; });
        // Nothing pending: the thread exits only now, when stopping and with nothing left to
        // write.
        if (done_ == added_ && buffer_.empty() && dropped_ == 0) {
            if (stopping_) return;
            continue;
        }
        std::string out;
        // Swapping leaves buffer_ empty, so line() can keep adding while the write runs unlocked.
        out.swap(buffer_);
        // Lines added during the write are past upto, so a flush waiting for them waits for the
        // next round.
        const uint64_t upto = added_;
        if (dropped_ > 0) {
            out += "log: " + std::to_string(dropped_) + " lines dropped while the output was not read\n";
            dropped_ = 0;
        }
        lock.unlock();
        write_all(out);
        lock.lock();
        done_ = upto;
        written_.notify_all();
    }
}

}  // namespace mg::api
