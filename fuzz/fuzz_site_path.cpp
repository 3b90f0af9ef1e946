// Feeds arbitrary targets to the static site's path resolution. Whatever comes in, the answer
// is a refusal (400 or 404) with no path, or a path that stays below the site's folder: no
// leading, doubled or trailing '/', no segment that is empty or begins with '.', no NUL or
// control byte, within the length limits; and a path the server takes, sent again encoded,
// comes back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/http/site_path.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::string encoded(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "/";
    for (unsigned char c : path) {
        if (c == '/' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view target(reinterpret_cast<const char*>(data), size);
    const mg::http::SitePath p = mg::http::site_path(target);
    if (p.status != 200) {
        check((p.status == 400 || p.status == 404) && p.path.empty());
        return 0;
    }
    const std::string_view path = p.path;
    check(!path.empty() && path.size() <= mg::http::kSitePathBytes);
    check(path.front() != '/' && path.back() != '/');
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        const std::string_view segment = path.substr(start, slash == path.npos ? path.npos : slash - start);
        check(!segment.empty() && segment.front() != '.' && segment.size() <= mg::http::kSiteSegmentBytes);
        if (slash == path.npos) break;
        start = slash + 1;
    }
    for (unsigned char c : path) check(c >= 0x20 && c != 0x7f);
    const std::string again = encoded(path);
    const mg::http::SitePath round = mg::http::site_path(again);
    // "index.html" may have come from a folder's address; encoded, it names itself.
    check(round.status == 200 && round.path == p.path);
    return 0;
}
