/*
 * A small blocking HTTP/1.1 client for tests. Client opens one TCP connection, send() writes every
 * byte, and read() parses one reply out of buffer_, which fill() tops up with poll and recv
 * against a deadline. Bytes past one reply stay in buffer_, so repeated read() calls on one
 * connection return successive replies. fetch() sends one request on a new connection and reads
 * one reply. eventually() polls a condition every 10 ms until a deadline.
 */
#include "server/http/client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

namespace mg::test {

namespace {

// Lowercases ASCII letters only. Header names are stored lowercased, so header() lookups ignore
// case.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

std::string Reply::header(const std::string& name) const {
    const auto it = headers.find(lower(name));
    return it == headers.end() ? std::string() : it->second;
}

Client::Client(uint16_t port, const std::string& host, const std::string& from) {
    sockaddr_storage sa{};
    socklen_t len = 0;
    // Both views alias the same storage, and whichever address parse succeeds sets the family and
    // length.
    auto* v4 = reinterpret_cast<sockaddr_in*>(&sa);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&sa);
    if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        len = sizeof *v4;
    } else if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        len = sizeof *v6;
    } else {
        throw std::runtime_error("not an address: " + host);
    }
    fd_ = ::socket(sa.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Only an IPv4 source can be bound, and an empty `from` skips binding altogether.
    sockaddr_in source{};
    source.sin_family = AF_INET;
    const bool bound = from.empty() || (::inet_pton(AF_INET, from.c_str(), &source.sin_addr) == 1 &&
                                        ::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0);
    if (fd_ < 0 || !bound || ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), len) != 0) {
        // errno is saved before close() can overwrite it.
        const int err = errno;
        if (fd_ >= 0) ::close(fd_);
        throw std::runtime_error("cannot connect: " + std::to_string(err));
    }
}

Client::~Client() { ::close(fd_); }

bool Client::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a peer that has closed yield an error instead of a SIGPIPE that would
        // end the test process.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

void Client::stop_sending() { ::shutdown(fd_, SHUT_WR); }

bool Client::fill(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left is recomputed on each pass, so retries after EINTR cannot run past the
        // deadline.
        if (left.count() <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        const int r = ::poll(&p, 1, int(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        char chunk[16384];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer_.append(chunk, size_t(n));
        // Returns after one chunk, and callers loop until enough bytes are buffered. It returns
        // false on timeout, a closed peer or an error.
        return true;
    }
}

std::optional<Reply> Client::read(bool head, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
        if (!fill(deadline)) return std::nullopt;
    Reply r;
    const std::string head_text = buffer_.substr(0, end);
    buffer_.erase(0, end + 4);
    size_t line_end = head_text.find("\r\n");
    const std::string status_line = head_text.substr(0, line_end);
    // "HTTP/1.1 200" is 12 characters, the shortest accepted, and the status is the three
    // characters from offset 9.
    if (status_line.size() < 12 || status_line.compare(0, 5, "HTTP/") != 0) return std::nullopt;
    r.status = std::stoi(status_line.substr(9, 3));
    while (line_end != std::string::npos) {
        const size_t start = line_end + 2;
        line_end = head_text.find("\r\n", start);
        const std::string line = head_text.substr(start, line_end == std::string::npos ? std::string::npos : line_end - start);
        const size_t colon = line.find(':');
        // Lines without a colon are skipped, and a repeated header keeps its last value.
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        r.headers[lower(line.substr(0, colon))] = value;
    }
    // An interim answer (100 Continue) has no body; the caller reads the final one next.
    if (head || r.status < 200 || r.status == 204 || r.status == 304) return r;
    const std::string length = r.header("content-length");
    if (length.empty()) return std::nullopt;  // the server always says how long
    // std::stoul throws on a value that is not a number.
    const size_t n = std::stoul(length);
    while (buffer_.size() < n)
        if (!fill(deadline)) return std::nullopt;
    r.body = buffer_.substr(0, n);
    buffer_.erase(0, n);
    return r;
}

bool Client::closed(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        // Timeouts and interrupted polls loop back to the deadline check.
        if (::poll(&p, 1, int(left.count())) <= 0) continue;
        char chunk[4096];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        // True on end of file or a hard error such as a reset. Data that arrives meanwhile is read
        // and thrown away.
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return true;
    }
}

std::optional<Reply> fetch(uint16_t port, const std::string& request, bool head) {
    Client c(port);
    if (!c.send(request)) return std::nullopt;
    return c.read(head);
}

std::string get(const std::string& target, const std::string& headers) {
    // Each entry in `headers` must end in \r\n, and the final \r\n closes the head with no body.
    return "GET " + target + " HTTP/1.1\r\nHost: test\r\n" + headers + "\r\n";
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The condition is checked before the deadline, so it runs at least once even with a zero
        // timeout.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
}

}  // namespace mg::test
