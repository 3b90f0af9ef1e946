// The static site: the game's page, its program and files, served from one folder for GET
// and HEAD. Nothing outside the folder is ever sent (site_path.h, site_folder.h), no folder
// is listed, and every refusal is a JSON error like the API's.
//
// Beside a file, FILE.br and FILE.gz (made when the site is built) are sent in its place to
// a client that takes that coding, with the original's type; one older than its file is
// taken as stale and left alone. Every file is answered with an ETag and revalidated at each
// use (Cache-Control: no-cache): no file name carries a version, the page's worker.js must
// be seen anew for an update to reach a player, and the worker and page/files.js ask with
// cache: 'no-cache' and check what they get; a 304 keeps that cheap.
#pragma once

#include <string>

#include "server/http/message.h"
#include "server/http/site_folder.h"

namespace mg::http {

class Site {
public:
    // Throws std::system_error when `folder` cannot be opened.
    explicit Site(const std::string& folder, Resolve resolve = Resolve::kKernel);

    // The answer to a request for a file of the site; its route is "site".
    Response serve(const Request& request) const;

    bool beneath_by_kernel() const { return folder_.beneath_by_kernel(); }

private:
    SiteFolder folder_;
};

// A time as an HTTP date: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string http_date(long long seconds_since_epoch);

// Whether an If-None-Match value names `etag` (weak comparison, "*" names any).
bool etag_matches(std::string_view if_none_match, std::string_view etag);

}  // namespace mg::http
