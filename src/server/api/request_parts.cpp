/*
 * Parses the parts of an HTTP request strictly, giving an empty optional or false on any malformed
 * input instead of a partial result. Handlers read the player's secret with bearer_secret, split
 * the route with path_segments and then decode_segment, read queries with parse_query and then
 * number, and read bodies with json_object. No call keeps state between calls. valid_secret builds
 * on valid_secret_chars, which routes also use to check board ids.
 */
#include "server/api/request_parts.h"

#include <boost/beast/core/string.hpp>

namespace mg::api {

namespace {

// Gives the value of one hex digit in either case, or -1 so that decode_segment can refuse the
// escape.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Thrown by the JSON parser's callback to stop at a depth past the limit.
struct TooDeep {};

}  // namespace

bool valid_secret(std::string_view s) {
    return s.size() >= kMinSecret && s.size() <= kMaxSecret && valid_secret_chars(s);
}

bool valid_secret_chars(std::string_view s) {
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

std::optional<std::string> bearer_secret(const http::Request& r) {
    const std::string_view v = r.header("authorization");
    constexpr std::string_view kScheme = "bearer ";
    // The header must be longer than "bearer " itself, so "Bearer " with nothing after it gives
    // none. The scheme is compared without regard to case, but a second space becomes part of the
    // secret and then fails the character check.
    if (v.size() <= kScheme.size() || !boost::beast::iequals(v.substr(0, kScheme.size()), kScheme)) return std::nullopt;
    const std::string_view secret = v.substr(kScheme.size());
    if (!valid_secret(secret)) return std::nullopt;
    return std::string(secret);
}

std::vector<std::string_view> path_segments(std::string_view path) {
    std::vector<std::string_view> out;
    // A path that does not start with '/' gives no segments, while "/" alone gives one empty
    // segment.
    if (path.empty() || path[0] != '/') return out;
    path.remove_prefix(1);
    for (;;) {
        const size_t slash = path.find('/');
        // A substr up to npos takes the rest of the path, so the last segment is pushed before the
        // loop breaks; "/a//b" gives "a", "", "b".
        out.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return out;
}

std::optional<std::string> decode_segment(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '%') {
            // Two characters must follow the '%'. In "%41" i is 0 and the size is 3, so the check
            // passes; a trailing "%4" refuses because 2 >= 2.
            if (i + 2 >= s.size()) return std::nullopt;
            const int hi = hex_digit(s[i + 1]), lo = hex_digit(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c = char(hi * 16 + lo);
            i += 2;
        }
        // A NUL is refused both when sent as is and when decoded from "%00".
        if (c == '\0') return std::nullopt;
        out.push_back(c);
    }
    return out;
}

std::optional<std::map<std::string, std::string>> parse_query(std::string_view target,
                                                              std::initializer_list<std::string_view> known) {
    std::map<std::string, std::string> out;
    const size_t q = target.find('?');
    if (q == std::string_view::npos) return out;
    std::string_view query = target.substr(q + 1);
    if (query.empty()) return out;
    for (;;) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const size_t eq = pair.find('=');
        // A pair without '=' refuses the whole query. So does an empty pair, as in "a=1&&b=2" or a
        // trailing '&'.
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string_view name = pair.substr(0, eq), value = pair.substr(eq + 1);
        bool is_known = false;
        for (std::string_view k : known) is_known = is_known || k == name;
        // An unknown name, a value over 64 bytes or a repeated name each refuses the query;
        // "limit=5&limit=6" fails on its second pair.
        if (!is_known || value.size() > 64 || out.count(std::string(name))) return std::nullopt;
        out.emplace(name, value);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return out;
}

std::optional<int64_t> number(std::string_view text, int64_t max) {
    // At most 18 digits keeps v below 10^18, under INT64_MAX, so the sum cannot overflow before it
    // is checked against max. Signs and spaces are refused, while leading zeros pass: "007" gives
    // 7.
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > max) return std::nullopt;
    return v;
}

std::optional<nlohmann::json> json_object(std::string_view body) {
    // The parser reports each value's depth to this callback as it starts an object or an
    // array; throwing stops it before anything deeper is built (nlohmann's own copy and dump
    // recurse without a bound, so no deep value may exist at all).
    const nlohmann::json::parser_callback_t depth_limit = [](int depth, nlohmann::json::parse_event_t event,
                                                             nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            throw TooDeep{};
        return true;
    };
    try {
        // The fourth argument lets parse errors throw json::exception, which is caught below, and
        // false for the fifth refuses comments in the body.
        nlohmann::json j = nlohmann::json::parse(body.begin(), body.end(), depth_limit, true, false);
        // Arrays, strings and numbers parse but are refused here.
        if (!j.is_object()) return std::nullopt;
        return j;
    } catch (const TooDeep&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace mg::api
