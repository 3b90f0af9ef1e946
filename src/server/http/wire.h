// Between Beast's messages and the plain Request and Response (the server's own parts).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include <boost/beast/http.hpp>

#include "server/http/message.h"

namespace mg::http {

namespace bhttp = boost::beast::http;

using BeastRequest = bhttp::request<bhttp::string_body>;

// An answer as it is written: a body in memory, none (HEAD, 304), or a file.
using Outgoing = std::variant<std::monostate, bhttp::response<bhttp::string_body>,
                              bhttp::response<bhttp::empty_body>, bhttp::response<bhttp::file_body>>;

// The request as handlers see it: header names lower-cased.
Request to_request(BeastRequest&& in, std::string peer);

// The answer to a request of HTTP version `version` (10, 11); to a HEAD request without its
// body but with the length it would have. A response with a header field that cannot be
// written as it is (a name that is not a token, a value with a line break or a control
// character), a status outside 200-599, or a file that cannot be read becomes a 500 that
// says nothing of it. `body_bytes` receives the body's length.
Outgoing to_outgoing(Response&& r, unsigned version, bool head, bool keep_alive, uint64_t& body_bytes,
                     int& status);

}  // namespace mg::http
