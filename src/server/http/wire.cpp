/*
 * Converts between Beast's messages and the server's own Request and Response. to_request copies
 * the method, the target, header names in lower case, the body and the peer. to_outgoing checks a
 * handler's Response and replaces an invalid one, or one whose file cannot be read, with a JSON
 * 500 that keeps the route. It then builds one of three Beast responses (empty, file or string)
 * with the server's framing. The status and the body bytes to be written come back through its out
 * parameters.
 */
#include "server/http/wire.h"

#include <unistd.h>

#include <algorithm>

namespace mg::http {

namespace {

bool token_char(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // Besides letters and digits, these are the other bytes an HTTP token may hold.
    return std::string_view("!#$%&'*+-.^_`|~").find(char(c)) != std::string_view::npos;
}

bool valid_field(const std::string& name, const std::string& value) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return token_char(c); }))
        return false;
    // Field content: visible bytes, spaces and tabs (and obs-text); never CR, LF or NUL.
    return std::all_of(value.begin(), value.end(), [](char ch) {
        const unsigned char c = static_cast<unsigned char>(ch);
        return c == '\t' || (c >= 0x20 && c != 0x7f);
    });
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The message's framing is the server's: these are never taken from a handler.
bool framing(const std::string& name) {
    for (const char* f : {"content-length", "transfer-encoding", "connection", "keep-alive", "upgrade", "trailer"})
        if (boost::beast::iequals(name, f)) return true;
    return false;
}

bool valid(const Response& r) {
    // A status outside 200 to 599, such as a 1xx, makes to_outgoing answer 500 instead.
    if (r.status < 200 || r.status > 599) return false;
    for (const auto& [n, v] : r.headers)
        if (!valid_field(n, v)) return false;
    return true;
}

bool bodiless(int status) { return status == 204 || status == 304; }

template <class Body>
void head_fields(bhttp::response<Body>& m, const Response& r, unsigned version, bool keep_alive) {
    m.version(version);
    m.result(static_cast<unsigned>(r.status));
    for (const auto& [n, v] : r.headers)
        if (!framing(n)) m.insert(n, v);
    // The handler's own Connection field was dropped by framing(), so this alone decides
    // keep-alive.
    m.keep_alive(keep_alive);
}

}  // namespace

Request to_request(BeastRequest&& in, std::string peer) {
    Request r;
    r.method = std::string(in.method_string());
    r.target = std::string(in.target());
    // Names are lowered once here so handlers can look them up in one case. Values are kept as
    // sent.
    for (const auto& f : in) r.headers.emplace_back(lower(std::string(f.name_string())), std::string(f.value()));
    r.body = std::move(in.body());
    r.peer = std::move(peer);
    return r;
}

Outgoing to_outgoing(Response&& r, unsigned version, bool head, bool keep_alive, uint64_t& body_bytes, int& status) {
    if (!valid(r)) {
        std::string route = std::move(r.route);
        r = json_error(500, "internal error");
        r.route = std::move(route);
    }
    boost::beast::error_code ec;
    bhttp::file_body::value_type file;
    if (r.file && !bodiless(r.status)) {
        // Beast's file closes what it holds; the response keeps its own descriptor.
        boost::beast::file f;
        // A duplicate is handed to Beast, whose file closes it, so the response's own descriptor
        // stays open. The duplicate shares the file offset, so it is rewound to the start before
        // Beast reads.
        const int fd = ::dup(r.file->fd());
        if (fd >= 0 && ::lseek(fd, 0, SEEK_SET) == 0) {
            f.native_handle(fd);
            file.reset(std::move(f), ec);
        } else {
            if (fd >= 0) ::close(fd);
            ec = boost::beast::error_code(errno, boost::system::generic_category());
        }
        if (ec) {
            std::string route = std::move(r.route);
            r = json_error(500, "internal error");
            r.route = std::move(route);
        }
    }
    status = r.status;
    // A 204 or 304 counts 0. A readable 1234-byte file counts 1234. A file that failed fell back
    // to the JSON error, so that string's length counts.
    body_bytes = bodiless(r.status) ? 0 : r.file && !ec ? file.size() : r.body.size();

    if (head || bodiless(r.status)) {
        bhttp::response<bhttp::empty_body> m;
        head_fields(m, r, version, keep_alive);
        // A HEAD answer says how long the GET's would be; a 204 or 304 has no length.
        if (!bodiless(r.status)) m.content_length(body_bytes);
        // Only the head is written, so no body bytes are reported.
        body_bytes = 0;
        return m;
    }
    if (r.file && !ec) {
        bhttp::response<bhttp::file_body> m;
        head_fields(m, r, version, keep_alive);
        m.body() = std::move(file);
        // Sets Content-Length from the body. The handler's own length fields never reach the
        // message, since framing() dropped them.
        m.prepare_payload();
        return m;
    }
    bhttp::response<bhttp::string_body> m;
    head_fields(m, r, version, keep_alive);
    m.body() = std::move(r.body);
    m.prepare_payload();
    return m;
}

}  // namespace mg::http
