// The Content-Type of a site's file, by its name's extension.
#pragma once

#include <string_view>

namespace mg::http {

// The type for `name`'s extension, in any case ("FTL.TXT" is text); application/octet-stream
// for an extension not known and for a name without one.
std::string_view content_type(std::string_view name);

}  // namespace mg::http
