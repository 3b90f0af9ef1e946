// What one client may take of the server: every figure of a request's size and time, and of
// the connections, with the defaults the server runs with.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace mg::http {

struct Limits {
    // The request line and the header fields together. Beyond: 431, and the connection
    // is closed.
    size_t header_bytes = 8 * 1024;
    // The body. A larger Content-Length is answered 413 as soon as the header is read,
    // before any of the body (a chunked body is cut off when it grows past the limit).
    size_t body_bytes = 64 * 1024;
    // One deadline for a whole request, from its first byte to its last: a client that
    // drips a byte a second is cut off when it passes, however steadily it sends.
    std::chrono::milliseconds request{10'000};
    // How long a connection may wait for the first byte of a request (the first one, and
    // the next one on a kept-alive connection) before it is closed.
    std::chrono::milliseconds idle{30'000};
    // The deadline for writing a response: this, plus one second for each
    // `write_bytes_per_second` of it, so a slow reader of a large file gets through and one
    // that reads nothing is cut off.
    std::chrono::milliseconds write{10'000};
    size_t write_bytes_per_second = 16 * 1024;
    // Connections open at once. One past it (or past the next limit) is answered 503 and
    // closed at once, and nothing is kept of it. Each
    // costs a descriptor: keep this well below the process's descriptor limit.
    size_t connections = 512;
    // Connections open at once from one client (by rate_limiter.h's address_key: an IPv6
    // client by its /64), so that one client cannot take them all; 0: no such limit. A
    // browser opens at most six to a site; this leaves room for a household or a school
    // behind one address.
    size_t connections_per_address = 64;
    // Requests on one connection; the answer to the last says Connection: close.
    size_t requests_per_connection = 1000;
};

}  // namespace mg::http
