#include "server/http/content_type.h"

#include <string>

namespace mg::http {

namespace {

struct Type {
    std::string_view extension;
    std::string_view type;
};

// The site's own files, and the few others a site of this kind may hold. Scripts are
// text/javascript, which a browser requires of a module and of a service worker.
constexpr Type kTypes[] = {
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"wasm", "application/wasm"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"bmp", "image/bmp"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"txt", "text/plain; charset=utf-8"},
    // The game's data file and kept days: bytes for the game to read, not for the browser
    // to show or guess at.
    {"dat", "application/octet-stream"},
    {"mgday", "application/octet-stream"},
};

}  // namespace

std::string_view content_type(std::string_view name) {
    const size_t slash = name.rfind('/');
    const std::string_view base = slash == name.npos ? name : name.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != base.npos && dot + 1 < base.size() && base.size() - dot - 1 <= 16) {
        std::string ext(base.substr(dot + 1));
        for (char& c : ext)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        for (const Type& t : kTypes)
            if (t.extension == ext) return t.type;
    }
    return "application/octet-stream";
}

}  // namespace mg::http
