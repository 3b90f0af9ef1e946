// The elements of a header field that holds a comma-separated list (RFC 9110's #rule).
#pragma once

#include <string_view>
#include <vector>

namespace mg::http {

// The list's elements with the white space around each taken off, the empty ones left out:
// " gzip ;q=0.5 ,, br" gives "gzip ;q=0.5" and "br".
std::vector<std::string_view> list_elements(std::string_view field);

// `s` without the spaces and tabs at its ends.
std::string_view trim_ows(std::string_view s);

}  // namespace mg::http
