// The access log's writer: lines come out whole and in order, and a reader that stops reading
// never holds up whoever adds lines: past the bound they are dropped, counted, and the count is
// written once the output moves again.
#include "server/api/log_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace mg::api {
namespace {

// Everything the pipe holds now (its writing end is kept open).
std::string drain(int fd) {
    std::string out;
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    return out;
}

TEST(LogWriter, WritesLinesInOrderAndDropsWhatAStalledReaderCannotTake) {
    int p[2];
    ASSERT_EQ(::pipe2(p, O_NONBLOCK), 0);
    // The writer's end blocks, as standard output does; the test reads without waiting.
    ::fcntl(p[1], F_SETFL, 0);
    {
        LogWriter log(p[1], 1024);
        log.line("one");
        log.line("two");
        log.flush();
        EXPECT_EQ(drain(p[0]), "one\ntwo\n");

        // Nobody reads: the pipe fills, the writer's thread waits in write, and adding lines
        // still returns at once.
        const std::string line(200, 'x');
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 2000; ++i) log.line(line);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "adding waited for the reader";
        std::string out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (out.find("lines dropped") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            out += drain(p[0]);
            log.line("after");
        }
        ASSERT_NE(out.find("lines dropped"), std::string::npos) << "no count of the lines dropped";
        for (size_t at = 0, eol; (eol = out.find('\n', at)) != std::string::npos; at = eol + 1) {
            const std::string l = out.substr(at, eol - at);
            EXPECT_TRUE(l == line || l == "after" || l.find(" lines dropped while the output was not read") != std::string::npos)
                << "a torn line: " << l.substr(0, 40);
        }
    }
    ::close(p[0]);
    ::close(p[1]);
}

}  // namespace
}  // namespace mg::api
