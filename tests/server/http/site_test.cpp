// The static site over a folder made for each test: what it serves and with which type,
// what it refuses (every way out of the folder), the precompressed forms, revalidation.
#include "server/http/site.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/http/client.h"
#include "server/http/content_type.h"
#include "server/http/test_server.h"

namespace mg::test {
namespace {

namespace fs = std::filesystem;

// Writes `text` byte for byte, first making any missing parent folders; an existing file is
// truncated, which is how RevalidatesByETag changes a served file.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Sets a file's modification time `seconds` before now.
void age(const fs::path& p, int seconds) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

// Returns what the response carries: the in-memory body, or, when the site answered with an open
// file, the whole file read from offset 0 with pread, which leaves the descriptor's own position
// unmoved; a short read fails the current test but still returns the buffer.
std::string contents(const http::Response& r) {
    if (!r.file) return r.body;
    std::string out(r.file->size(), '\0');
    EXPECT_EQ(::pread(r.file->fd(), out.data(), out.size(), 0), ssize_t(out.size()));
    return out;
}

// An empty `accept` adds no accept-encoding header at all, so the cases can tell "no header" apart
// from an explicit value such as "*;q=0".
http::Request request(const std::string& target, const std::string& accept = "", const std::string& method = "GET") {
    http::Request r;
    r.method = method;
    r.target = target;
    if (!accept.empty()) r.headers.emplace_back("accept-encoding", accept);
    return r;
}

// A site and, beside it, what must never be reached from it.
class SiteTest : public ::testing::TestWithParam<http::Resolve> {
protected:
    void SetUp() override {
        // A parameterized test's name has a "/index" suffix, such as
        // "ServesTheFilesWithTheirTypes/0"; the '/' would make nested folders, so it becomes '-'.
        // The process id and name give each run and parameter its own folder, and remove_all
        // clears whatever an earlier killed run left there.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '-';
        base = fs::temp_directory_path() / ("mg-site-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(base);
        root = base / "site";
        // The secrets sit in `base`, outside `root`, so any target that escapes the folder would
        // put "SECRET" in a body.
        write(base / "secret.txt", "SECRET");
        write(base / "outside" / "secret.txt", "SECRET");
        write(root / "index.html", "<!doctype html>");
        write(root / "sub" / "index.html", "sub page");
        write(root / "moguriko.js", "plain js");
        write(root / "moguriko.js.br", "br js");
        write(root / "moguriko.js.gz", "gz js");
        write(root / "page.css", "plain css");
        write(root / "page.css.gz", "gz css");
        write(root / "stale.js", "new js");
        write(root / "stale.js.gz", "old gz");
        // Made an hour older than stale.js, which was written just before, so the site must treat
        // this gzip form as out of date.
        age(root / "stale.js.gz", 3600);
        // The length argument keeps the leading NUL byte, at which a plain C string would end.
        write(root / "moguriko.wasm", std::string("\0asm", 4));
        write(root / "manifest.webmanifest", "{}");
        write(root / "fonts" / "gothic.ttf", "ttf");
        write(root / "licenses" / "FTL.TXT", "licence");
        write(root / "mg-im.dat", "data");
        write(root / "mg-human.bmp", "BM");
        write(root / "a day.mgday", "day");
        write(root / ".hidden", "hidden");
        fs::create_directories(root / "empty");
        // Four links: an absolute one, one climbing out with "..", one to a folder outside, and
        // the last, staying inside, which must be served.
        fs::create_symlink("/etc/passwd", root / "passwd");
        fs::create_symlink("../secret.txt", root / "up");
        fs::create_symlink(base / "outside", root / "outdir");
        fs::create_symlink("index.html", root / "inside");
        // Opening a FIFO for reading blocks until a writer appears, so the site must answer 404
        // here without hanging the test.
        ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    }
    // remove_all deletes the links themselves, not what they point to, so /etc/passwd is
    // untouched.
    void TearDown() override { fs::remove_all(base); }

    fs::path base, root;
};

// "/inside" is typed application/octet-stream although it links to index.html, so the type follows
// the requested name. "?v=2" shows the query is ignored, and "%20" that the path is
// percent-decoded. Every answer carries Cache-Control: no-cache, so clients revalidate each time.
TEST_P(SiteTest, ServesTheFilesWithTheirTypes) {
    const http::Site site(root.string(), GetParam());
    const struct {
        const char* target;
        std::string body;
        const char* type;
    } cases[] = {
        {"/", "<!doctype html>", "text/html; charset=utf-8"},
        {"/index.html?v=2", "<!doctype html>", "text/html; charset=utf-8"},
        {"/sub/", "sub page", "text/html; charset=utf-8"},
        {"/inside", "<!doctype html>", "application/octet-stream"},  // a link within the folder
        {"/moguriko.js", "plain js", "text/javascript; charset=utf-8"},
        {"/page.css", "plain css", "text/css; charset=utf-8"},
        {"/moguriko.wasm", std::string("\0asm", 4), "application/wasm"},
        {"/manifest.webmanifest", "{}", "application/manifest+json"},
        {"/fonts/gothic.ttf", "ttf", "font/ttf"},
        {"/licenses/FTL.TXT", "licence", "text/plain; charset=utf-8"},
        {"/mg-im.dat", "data", "application/octet-stream"},
        {"/mg-human.bmp", "BM", "image/bmp"},
        {"/a%20day.mgday", "day", "application/octet-stream"},
    };
    for (const auto& k : cases) {
        const http::Response r = site.serve(request(k.target));
        EXPECT_EQ(r.status, 200) << k.target;
        EXPECT_EQ(r.header("Content-Type"), k.type) << k.target;
        EXPECT_EQ(r.header("Cache-Control"), "no-cache") << k.target;
        EXPECT_EQ(r.route, "site");
        EXPECT_EQ(contents(r), k.body) << k.target;
    }
}

// Each refusal has no file, a JSON body and no "SECRET". The cases cover dots percent-encoded in
// either case, encoded slashes and backslashes, a NUL, a "." segment, a doubled slash, links
// leading out, folders without an index, a dot file and the FIFO. Only broken escapes ("%zz", a
// truncated "%2") give 400. "/sub" is 404 even though "/sub/" serves its index: there is no
// redirect.
TEST_P(SiteTest, NeverServesAnythingOutsideTheFolderNorAFolder) {
    const http::Site site(root.string(), GetParam());
    const struct {
        const char* target;
        int status;
    } cases[] = {
        {"/../secret.txt", 404},        {"/%2e%2e/secret.txt", 404},     {"/%2E%2e/secret.txt", 404},
        {"/sub/../../secret.txt", 404}, {"/sub/%2e%2e/index.html", 404}, {"/..%2fsecret.txt", 404},
        {"/sub%2f..%2f..%2fsecret.txt", 404}, {"/index.html%00.png", 404}, {"/./index.html", 404},
        {"//etc/passwd", 404},          {"/passwd", 404},                {"/up", 404},
        {"/outdir/secret.txt", 404},    {"/empty/", 404},                {"/empty", 404},
        {"/sub", 404},                  {"/.hidden", 404},               {"/fifo", 404},
        {"/missing.js", 404},           {"/%zz", 400},                   {"/index.html%2", 400},
        {"relative", 404},              {"/%5c..%5csecret.txt", 404},
    };
    for (const auto& k : cases) {
        const http::Response r = site.serve(request(k.target));
        EXPECT_EQ(r.status, k.status) << k.target;
        EXPECT_FALSE(r.file) << k.target;
        EXPECT_EQ(r.header("Content-Type"), "application/json") << k.target;
        EXPECT_EQ(r.body.find("SECRET"), std::string::npos);
    }
    // Only GET and HEAD are allowed; a POST gets 405 with both named in Allow.
    const http::Response post = site.serve(request("/", "", "POST"));
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(post.header("Allow"), "GET, HEAD");
}

TEST_P(SiteTest, SendsAPrecompressedFormTheClientTakes) {
    const http::Site site(root.string(), GetParam());
    const struct {
        const char* target;
        const char* accept;
        const char* encoding;  // "" for the file as it is
        const char* body;
    } cases[] = {
        {"/moguriko.js", "", "", "plain js"},
        {"/moguriko.js", "gzip", "gzip", "gz js"},
        {"/moguriko.js", "br", "br", "br js"},
        {"/moguriko.js", "gzip, deflate, br", "br", "br js"},
        {"/moguriko.js", "br;q=0, gzip", "gzip", "gz js"},
        {"/moguriko.js", "br;q=0.5, gzip;q=0.8", "gzip", "gz js"},
        {"/moguriko.js", "*", "br", "br js"},
        {"/moguriko.js", "*;q=0", "", "plain js"},
        {"/moguriko.js", "gzip;q=0, br;q=0", "", "plain js"},
        {"/moguriko.js", "br;q=2, gzip", "gzip", "gz js"},  // not a weight: as if not listed
        {"/page.css", "br, gzip", "gzip", "gz css"},         // only the gzip form exists
        {"/stale.js", "gzip", "", "new js"},                // older than its file
    };
    for (const auto& k : cases) {
        const http::Response r = site.serve(request(k.target, k.accept));
        EXPECT_EQ(r.status, 200) << k.target << " " << k.accept;
        EXPECT_EQ(r.header("Content-Encoding"), k.encoding) << k.target << " " << k.accept;
        EXPECT_EQ(contents(r), k.body) << k.target << " " << k.accept;
        // The type comes from the requested name without the suffix, so a .gz form is still typed
        // as JavaScript or CSS; Vary is set even on plain answers.
        EXPECT_EQ(r.header("Content-Type"), std::string(http::content_type(k.target))) << k.target;
        EXPECT_EQ(r.header("Vary"), "Accept-Encoding");
    }
}

TEST_P(SiteTest, RevalidatesByETag) {
    const http::Site site(root.string(), GetParam());
    const http::Response first = site.serve(request("/moguriko.js"));
    const std::string tag(first.header("ETag"));
    // The tag must be a quoted entity tag, and the gzip form of the same file must have a tag of
    // its own.
    ASSERT_EQ(tag.front(), '"');
    EXPECT_FALSE(first.header("Last-Modified").empty());
    const std::string gz_tag(site.serve(request("/moguriko.js", "gzip")).header("ETag"));
    EXPECT_NE(gz_tag, tag);  // another form, another tag

    const struct {
        std::string if_none_match;
        int status;
    } cases[] = {
        {tag, 304}, {"W/" + tag, 304}, {"\"other\", " + tag, 304}, {"*", 304}, {"\"other\"", 200}, {gz_tag, 200},
    };
    for (const auto& k : cases) {
        http::Request r = request("/moguriko.js");
        r.headers.emplace_back("if-none-match", k.if_none_match);
        const http::Response answer = site.serve(r);
        EXPECT_EQ(answer.status, k.status) << k.if_none_match;
        if (k.status == 304) {
            EXPECT_FALSE(answer.file);
            EXPECT_EQ(answer.header("ETag"), tag);
            EXPECT_EQ(answer.header("Cache-Control"), "no-cache");
        }
    }
    // Changed: the old tag no longer matches.
    write(root / "moguriko.js", "plain js, changed");
    http::Request again = request("/moguriko.js");
    again.headers.emplace_back("if-none-match", tag);
    const http::Response changed = site.serve(again);
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(contents(changed), "plain js, changed");
}

// Through the server: HEAD says the length GET sends, and sends no body.
TEST_P(SiteTest, AnswersHeadAndGetAlikeOverTheServer) {
    const http::Site site(root.string(), GetParam());
    // Every request of this test reaches the site through the real server, so framing, HEAD and
    // 304 handling are the server's.
    TestServer s(test_options(), [&](const http::Request& r) { return site.serve(r); });
    Client c(s.port());
    // HEAD and GET are sent together in one write; head=true tells the client the first answer
    // carries no body.
    ASSERT_TRUE(c.send("HEAD /moguriko.js HTTP/1.1\r\nHost: a\r\nAccept-Encoding: gzip\r\n\r\n" +
                       get("/moguriko.js", "Accept-Encoding: gzip\r\n")));
    const auto head = c.read(/*head=*/true);
    const auto body = c.read();
    ASSERT_TRUE(head && body);
    // 5 is the length of "gz js", the gzip form that GET then sends.
    EXPECT_EQ(head->header("content-length"), "5");
    EXPECT_EQ(body->body, "gz js");
    for (const auto* r : {&*head, &*body}) {
        EXPECT_EQ(r->header("content-encoding"), "gzip");
        EXPECT_EQ(r->header("content-type"), "text/javascript; charset=utf-8");
        EXPECT_EQ(r->header("etag"), body->header("etag"));
    }
    // The conditional GET and the 404 are sent together. Had the 304 carried a body, the second
    // read would start inside it and would not see the 404.
    ASSERT_TRUE(c.send(get("/moguriko.js", "Accept-Encoding: gzip\r\nIf-None-Match: " + body->header("etag") + "\r\n") +
                       get("/missing")));
    const auto not_modified = c.read();
    ASSERT_TRUE(not_modified);
    EXPECT_EQ(not_modified->status, 304);
    const auto missing = c.read();
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, "{\"error\":\"not found\"}");
}

// Every TEST_P runs twice, once for each http::Resolve value given to Site, with the same cases
// and expectations.
INSTANTIATE_TEST_SUITE_P(BothWays, SiteTest, ::testing::Values(http::Resolve::kKernel, http::Resolve::kRealPath));

}  // namespace
}  // namespace mg::test
