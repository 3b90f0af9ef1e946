// The parts of a request the API reads, each parsed strictly: the bearer secret, the path's
// segments, the query's few numbers and dates, and a JSON body. What does not parse is
// refused whole; nothing is guessed.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/http/message.h"

namespace mg::api {

// A player's secret: 22 to 128 characters of A-Za-z0-9_- (at least 128 random bits in
// base64url).
constexpr size_t kMinSecret = 22;
constexpr size_t kMaxSecret = 128;
bool valid_secret(std::string_view secret);
// Whether every character is one of A-Za-z0-9_- (base64url's alphabet).
bool valid_secret_chars(std::string_view text);

// The secret of "Authorization: Bearer SECRET" (the scheme in any case, one space), or none
// when the header is absent or not of that form.
std::optional<std::string> bearer_secret(const http::Request& r);

// The path's segments between '/', as sent ("/api/days/x" gives "api", "days", "x"); a path
// ending in '/' has an empty last segment.
std::vector<std::string_view> path_segments(std::string_view path);
// A segment percent-decoded: every '%' followed by two hex digits; none for anything else
// and for a NUL.
std::optional<std::string> decode_segment(std::string_view segment);

// The query's parameters: name=value pairs between '&', each name one of `known` and given
// once, values of at most 64 bytes taken as they are (the API's values are numbers and dates,
// which need no escapes). None for anything else.
std::optional<std::map<std::string, std::string>> parse_query(std::string_view target,
                                                              std::initializer_list<std::string_view> known);
// A number in plain decimal from 0 to `max`.
std::optional<int64_t> number(std::string_view text, int64_t max);

// The body as one JSON object, nested at most kMaxJsonDepth deep; none for anything else
// (invalid JSON or UTF-8, another kind of value, deeper nesting).
constexpr int kMaxJsonDepth = 8;
std::optional<nlohmann::json> json_object(std::string_view body);

}  // namespace mg::api
