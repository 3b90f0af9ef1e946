// Which precompressed form of a file a client takes, from its Accept-Encoding.
#pragma once

#include <string_view>
#include <vector>

namespace mg::http {

// The weight (0 to 1) the header gives `coding` ("br", "gzip"): its own entry's q, else
// that of "*", else 0. A coding listed twice takes its first entry; an entry whose q is not
// a valid weight counts as not listed. "x-gzip" stands for "gzip".
double accept_weight(std::string_view accept_encoding, std::string_view coding);

// The precompressed codings the client takes (q > 0) among "br" and "gzip", the one to try
// first first: the higher weight, and br on a tie. Empty: only the file as it is.
std::vector<std::string_view> preferred_codings(std::string_view accept_encoding);

}  // namespace mg::http
