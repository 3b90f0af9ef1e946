// A plain TCP client for the HTTP server's tests: it sends bytes exactly as given (malformed,
// dripped, pipelined) and reads the answers back, every wait bounded.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace mg::test {

using namespace std::chrono_literals;

struct Reply {
    int status = 0;
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string body;
    std::string header(const std::string& name) const;
};

class Client {
public:
    // Connects to `host` (an IPv4 or IPv6 literal) at `port`, from the address `from` when
    // one is given (any of 127.0.0.0/8 is this machine's); throws std::runtime_error when
    // it cannot.
    explicit Client(uint16_t port, const std::string& host = "127.0.0.1", const std::string& from = "");
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // False when the server has closed or reset the connection.
    bool send(std::string_view bytes);
    // Says that nothing more will be sent (a half close).
    void stop_sending();
    // The next answer (of a HEAD request: without a body), or nothing when the connection
    // ends or `timeout` passes first.
    std::optional<Reply> read(bool head = false, std::chrono::milliseconds timeout = 10s);
    // Whether the server closes the connection (an end or a reset) within `timeout`, reading
    // and dropping what comes before.
    bool closed(std::chrono::milliseconds timeout = 10s);

private:
    // Reads more into buffer_ until `deadline`; false at the connection's end or the deadline.
    bool fill(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    std::string buffer_;
};

// One request on a new connection, and its answer.
std::optional<Reply> fetch(uint16_t port, const std::string& request, bool head = false);
// "GET target HTTP/1.1" with a Host and the extra header lines given ("Name: value\r\n"...).
std::string get(const std::string& target, const std::string& headers = "");

// Polls `condition` until it holds or `timeout` passes; whether it held.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);

}  // namespace mg::test
