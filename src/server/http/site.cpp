/*
 * Answers GET and HEAD for the static site. site_path() turns the target into a relative path,
 * which is opened below the folder as a regular file. When the client takes a coding, a fresh .br
 * or .gz form is swapped in for it. The result is a Response holding the open file, with its
 * validators set. If-None-Match is checked against the ETag of what would be sent, turning a match
 * into a 304 without a body. http_date and etag_matches build and read those header values.
 */
#include "server/http/site.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "server/http/accept_encoding.h"
#include "server/http/content_type.h"
#include "server/http/field_list.h"
#include "server/http/site_path.h"

namespace mg::http {

namespace {

constexpr const char* kRoute = "site";

Response error(int status, std::string_view message) {
    Response r = json_error(status, message);
    r.route = kRoute;
    return r;
}

struct Opened {
    int fd = -1;
    struct stat st {};
};

// The regular file at `path` below the folder; fd -1 for anything else (missing, outside,
// a folder, a FIFO, a device).
Opened open_file(const SiteFolder& folder, const std::string& path) {
    Opened o;
    o.fd = folder.open(path);
    if (o.fd < 0) return o;
    // Only regular files pass. A descriptor to anything else is closed here, and -1 is the one
    // signal callers check.
    if (::fstat(o.fd, &o.st) != 0 || !S_ISREG(o.st.st_mode)) {
        ::close(o.fd);
        o.fd = -1;
    }
    return o;
}

// Compares modification times to the nanosecond. Equal times count as not older, so a compressed
// form written in the same instant as its file is still used.
bool not_older(const struct stat& a, const struct stat& b) {
    return a.st_mtim.tv_sec > b.st_mtim.tv_sec ||
           (a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec >= b.st_mtim.tv_nsec);
}

std::string etag(const struct stat& st, std::string_view coding) {
    char buf[80];
    // Size, then mtime in nanoseconds, both in hex, then the coding. A 1234-byte file changed at 1
    // s plus 5 ns, sent as "br", gives "4d2-3b9aca05-br" in quotes. Each coding of one file thus
    // has its own tag.
    std::snprintf(buf, sizeof buf, "\"%llx-%llx%s%.*s\"", static_cast<unsigned long long>(st.st_size),
                  static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ULL +
                      static_cast<unsigned long long>(st.st_mtim.tv_nsec),
                  coding.empty() ? "" : "-", int(coding.size()), coding.data());
    return buf;
}

// Strips a weak prefix, so W/"x" and "x" compare equal. That is the weak comparison If-None-Match
// uses.
std::string_view opaque(std::string_view tag) { return tag.substr(0, 2) == "W/" ? tag.substr(2) : tag; }

}  // namespace

std::string http_date(long long seconds) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t t = time_t(seconds);
    struct tm u {};
    ::gmtime_r(&t, &u);
    char buf[40];
    // gmtime_r gives UTC fields. tm_wday and tm_mon count from 0 and index the name tables
    // directly, and tm_year counts from 1900.
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[u.tm_wday], u.tm_mday,
                  kMonths[u.tm_mon], u.tm_year + 1900, u.tm_hour, u.tm_min, u.tm_sec);
    return buf;
}

bool etag_matches(std::string_view header, std::string_view tag) {
    for (const std::string_view item : list_elements(header))
        if (item == "*" || opaque(item) == opaque(tag)) return true;
    return false;
}

Site::Site(const std::string& folder, Resolve resolve) : folder_(folder, resolve) {}

Response Site::serve(const Request& request) const {
    if (request.method != "GET" && request.method != "HEAD") {
        Response r = error(405, "method not allowed");
        r.set("Allow", "GET, HEAD");
        return r;
    }
    const SitePath p = site_path(request.target);
    if (p.status == 400) return error(400, "malformed path");
    if (p.status != 200) return error(404, "not found");

    const Opened original = open_file(folder_, p.path);
    if (original.fd < 0) return error(404, "not found");
    // Starts as the original, so when no fresh compressed form is found the original is what goes
    // out.
    Opened sent = original;
    std::string_view coding;
    // Codings are tried in the order preferred_codings gives. The first whose file exists, is
    // regular and is not older than the original wins. "br" maps to .br, and any other coding maps
    // to .gz.
    for (std::string_view c : preferred_codings(request.header("accept-encoding"))) {
        const Opened v = open_file(folder_, p.path + (c == "br" ? ".br" : ".gz"));
        if (v.fd < 0) continue;
        if (!not_older(v.st, original.st)) {  // stale: made before the file last changed
            ::close(v.fd);
            continue;
        }
        sent = v;
        coding = c;
        break;
    }
    // When a compressed form replaced the original, the original's descriptor is closed, leaving
    // only the one that is sent.
    if (sent.fd != original.fd) ::close(original.fd);
    auto file = std::make_shared<OpenFile>(sent.fd, uint64_t(sent.st.st_size));

    Response r;
    r.route = kRoute;
    const std::string tag = etag(sent.st, coding);
    r.set("ETag", tag);
    // Taken from the original rather than the sent form, so every coding of one file shares it. It
    // is in whole seconds only.
    r.set("Last-Modified", http_date(original.st.st_mtim.tv_sec));
    r.set("Cache-Control", "no-cache");
    // Whether or not this file has compressed forms: a cache must not hand one client's
    // answer to another that takes other codings.
    r.set("Vary", "Accept-Encoding");
    const std::string_view inm = request.header("if-none-match");
    // An empty If-None-Match is skipped. A match returns 304 with ETag, Last-Modified,
    // Cache-Control and Vary set, but with no type or file.
    if (!inm.empty() && etag_matches(inm, tag)) {
        r.status = 304;
        return r;
    }
    r.set("Content-Type", std::string(content_type(p.path)));
    r.set("X-Content-Type-Options", "nosniff");
    if (!coding.empty()) r.set("Content-Encoding", std::string(coding));
    r.file = std::move(file);
    return r;
}

}  // namespace mg::http
