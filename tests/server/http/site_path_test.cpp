// From a target to a path below the site's folder: strict decoding, and every refusal.
#include "server/http/site_path.h"

#include <gtest/gtest.h>

namespace mg::test {
namespace {

TEST(SitePath, DecodesStrictlyAndRefusesEveryWayOut) {
    const struct {
        std::string target;
        std::string path;  // "" when refused
        int status;
    } cases[] = {
        {"/", "index.html", 200},
        {"/?x=1", "index.html", 200},
        {"/fonts/", "fonts/index.html", 200},
        {"/fonts/gothic.ttf", "fonts/gothic.ttf", 200},
        {"/a%20day.mgday?x=%zz", "a day.mgday", 200},      // the query is not the path's
        {"/%E3%81%82.txt", "\xE3\x81\x82.txt", 200},       // UTF-8 names
        {"/a..b/c.d..", "a..b/c.d..", 200},               // dots inside names are names
        {"/%41%62", "Ab", 200},
        {"", "", 404},
        {"index.html", "", 404},
        {"*", "", 404},
        {"//x", "", 404},
        {"/a//b", "", 404},
        {"/..", "", 404},
        {"/../x", "", 404},
        {"/a/../b", "", 404},
        {"/./a", "", 404},
        {"/a/.", "", 404},
        {"/%2e%2e/x", "", 404},
        {"/%2E%2E/x", "", 404},
        {"/.%2e/x", "", 404},
        {"/%2e/x", "", 404},
        {"/a%2f..%2f..%2fx", "", 404},                    // an encoded '/'
        {"/a%2Fb", "", 404},
        {"/a%00b", "", 404},                              // NUL
        {"/a%0ab", "", 404},                              // control bytes
        {std::string("/a\x01", 3), "", 404},
        {"/.git/config", "", 404},                        // hidden
        {"/%2egit/config", "", 404},
        {"/%", "", 400},
        {"/%4", "", 400},
        {"/%zz", "", 400},
        {"/%g0", "", 400},
        {"/a/" + std::string(256, 'n'), "", 404},          // a name longer than Linux takes
        {"/" + std::string(600, 'a') + "/" + std::string(600, 'b'), "", 404},
    };
    for (const auto& k : cases) {
        const http::SitePath p = http::site_path(k.target);
        EXPECT_EQ(p.status, k.status) << k.target;
        EXPECT_EQ(p.path, k.path) << k.target;
    }
}

}  // namespace
}  // namespace mg::test
