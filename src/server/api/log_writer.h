// The access log on a file descriptor (standard output), buffered: the HTTP layer hands each
// line from its network threads, which must never wait on a slow pipe or terminal. Lines are
// gathered in memory and written by a thread of the writer's own a few times a second; past
// a bound (a reader that has stopped reading) lines are dropped and counted, and the count is
// written once the output moves again.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace mg::api {

class LogWriter {
public:
    explicit LogWriter(int fd, size_t max_buffered = 1 << 20);
    // Writes what is buffered, then ends the thread.
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Adds a line (a line feed is added); from any thread.
    void line(std::string_view text);
    // Returns once everything added so far is written.
    void flush();

private:
    void run();
    void write_all(const std::string& bytes);

    const int fd_;
    const size_t max_;
    std::mutex m_;
    std::condition_variable wake_, written_;
    std::string buffer_;
    uint64_t dropped_ = 0;
    uint64_t added_ = 0, done_ = 0;  // lines (and drop notes) added, and written
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace mg::api
