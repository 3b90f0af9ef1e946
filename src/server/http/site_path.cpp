#include "server/http/site_path.h"

namespace mg::http {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool dot_segment(std::string_view s) { return s == "." || s == ".."; }

// Decodes one segment into `out`; false when it is refused, with `malformed` set when that
// is for an invalid escape (400) rather than for what it decodes to (404).
bool decode(std::string_view raw, std::string& out, bool& malformed) {
    for (size_t i = 0; i < raw.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(raw[i]);
        if (c == '%') {
            if (i + 2 >= raw.size()) {
                malformed = true;
                return false;
            }
            const int h = hex_value(raw[i + 1]);
            const int l = hex_value(raw[i + 2]);
            if (h < 0 || l < 0) {
                malformed = true;
                return false;
            }
            c = static_cast<unsigned char>(h * 16 + l);
            i += 2;
            // An encoded '/' would join two segments after they were checked apart.
            if (c == '/') return false;
        }
        // No NUL (it would cut the name short) and no control byte, raw or decoded.
        if (c < 0x20 || c == 0x7f) return false;
        out += char(c);
    }
    return true;
}

}  // namespace

SitePath site_path(std::string_view target) {
    const SitePath refused{"", 404};
    std::string_view path = target.substr(0, target.find_first_of("?#"));
    if (path.empty() || path[0] != '/' || path.size() > kSitePathBytes * 3) return refused;
    path.remove_prefix(1);

    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        const std::string_view raw = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        const bool last = slash == std::string_view::npos;
        if (raw.empty()) {
            // Only the last segment may be empty: a folder's own address ("/", "/fonts/").
            if (!last) return refused;
            out += "index.html";
            break;
        }
        if (dot_segment(raw)) return refused;
        std::string segment;
        bool malformed = false;
        if (!decode(raw, segment, malformed)) return malformed ? SitePath{"", 400} : refused;
        // Dot segments once decoded, and hidden files (".git", ".htpasswd"), which a site
        // never serves.
        if (segment[0] == '.' || segment.size() > kSiteSegmentBytes) return refused;
        out += segment;
        if (last) break;
        out += '/';
        start = slash + 1;
    }
    if (out.size() > kSitePathBytes) return refused;
    return {out, 200};
}

}  // namespace mg::http
