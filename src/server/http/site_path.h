// From a request's target to the path of a file below the site's folder, or a refusal. Pure
// and without the file system, so that a fuzzer can feed it anything.
#pragma once

#include <string>
#include <string_view>

namespace mg::http {

struct SitePath {
    // The file's path below the folder ("index.html", "fonts/gothic.ttf"): no leading or
    // doubled '/', no segment that is empty or begins with '.', no NUL or control byte.
    std::string path;
    // 200 when `path` holds one; 400 for a malformed target (an invalid percent escape);
    // 404 for one that is refused (a dot segment, an encoded '/' or NUL, a hidden file ...).
    int status = 200;
};

// The longest path taken, and the longest segment (a file name, as Linux allows).
inline constexpr size_t kSitePathBytes = 1024;
inline constexpr size_t kSiteSegmentBytes = 255;

// The target's path (the query is dropped) decoded strictly: every '%' must be followed by
// two hex digits. The dot segments "." and ".." are refused as sent and again once decoded
// ("%2e%2e"), as are encoded '/' and NUL. A path ending in '/' (the site's own address "/"
// too) names that folder's index.html.
SitePath site_path(std::string_view target);

}  // namespace mg::http
