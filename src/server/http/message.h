// The plain request and response that the server hands to a handler and takes back. A
// handler is an ordinary function over them, so the routes above can be called (and fuzzed)
// without a socket.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mg::http {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;  // "GET", "HEAD", "POST" ... as sent (methods are case-sensitive)
    std::string target;  // as sent: the path and the query, still percent-encoded
    Fields headers;      // names lower-cased, values as sent, in the order sent
    std::string body;    // at most the server's body limit
    std::string peer;    // the client's address: "127.0.0.1", "2001:db8::1"

    // The first value of the header `name` (lower-case), or "" when it is absent.
    std::string_view header(std::string_view name) const;
    // The target's path, without the query.
    std::string_view path() const;
};

// An open file that a response sends as its body (the static site opens it beneath its
// folder). It is a descriptor and not a path, so that what was checked is what is sent:
// nothing can swap the file between the check and the sending. Closed with its last owner.
class OpenFile {
public:
    OpenFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }
    uint64_t size() const { return size_; }

private:
    int fd_;
    uint64_t size_;
};

struct Response {
    int status = 200;
    // Content-Type, Retry-After, ETag ... The server owns the message's framing:
    // Content-Length, Transfer-Encoding and Connection set here are ignored.
    Fields headers;
    std::string body;
    // Sent in place of `body` when set, with its size as the length.
    std::shared_ptr<const OpenFile> file;
    // The route's name for the access log and the metrics' labels: a name from a small,
    // fixed set ("site", "submit_day" ...), never anything the client sent. Empty: "none".
    std::string route;

    // Sets the header `name` (any case), replacing a value set before.
    void set(std::string_view name, std::string value);
    std::string_view header(std::string_view name) const;
};

using Handler = std::function<Response(const Request&)>;

// The error answer of this server and of the API: {"error": MESSAGE} as JSON. The message
// says what is wrong with the request in plain words and never names anything internal.
Response json_error(int status, std::string_view message);

}  // namespace mg::http
