// Feeds arbitrary requests to the table server's API through its handler, without sockets,
// on an SQLite store in a temporary folder with the game's own data set. The input is the
// method on the first line, the target on the second, "name: value" header lines up to an
// empty line, and the body after it. Whatever comes in, the handler returns (it never throws),
// with a status the API gives, a route name from its fixed set, and, for every error, a JSON
// body {"error": ...} that names nothing internal: the server's own errors are logged with an
// id and answered with the id alone, and a fault of the server's (500) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/native/native.h"
#include "server/api/api.h"

namespace {

using namespace mg;

void check(bool ok) {
    if (!ok) std::abort();
}

struct World {
    std::filesystem::path dir;
    Platform sys;
    std::unique_ptr<api::DataSets> sets;
    http::Metrics metrics;
    std::unique_ptr<api::Verifier> verifier;
    std::unique_ptr<api::Api> api;
    int64_t now = 1'797'163'200'000;
    bool failed = false;

    World() {
        // In memory where the system has a place for it: SQLite syncs each commit.
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "mg-fuzz-api-XXXXXX").string();
        check(::mkdtemp(pattern.data()) != nullptr);
        dir = pattern;
        sys = native_platform();
        std::vector<api::DataSet> v;
        v.push_back(api::load_data_set(MG_DATA_DIR, sys, true));
        sets = std::make_unique<api::DataSets>(std::move(v));
        verifier = std::make_unique<api::Verifier>(*sets, sys, api::VerifierOptions{1, 4}, metrics);
        api::ApiOptions o;
        o.db_uri = "sqlite:" + (dir / "tables.sqlite").string();
        o.clock = [this] { return now += 997; };  // time moves: renames, the daily's floor
        o.per_player = http::RateLimit{1000, 1000};
        api = std::make_unique<api::Api>(o, *sets, *verifier, metrics, nullptr,
                                         [this](std::string_view) { failed = true; });
    }
    ~World() {
        api.reset();
        verifier.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

World& world() {
    static World w;
    return w;
}

// The next line of `in` (without its line feed), consumed.
std::string_view line(std::string_view& in) {
    const size_t eol = in.find('\n');
    const std::string_view l = in.substr(0, eol);
    in.remove_prefix(eol == std::string_view::npos ? in.size() : eol + 1);
    return l;
}

}  // namespace

// The world is made before the first input, so that what it keeps for the run is not taken
// for a leak of that input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    world();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    std::string_view in(reinterpret_cast<const char*>(data), size);
    http::Request r;
    r.method = line(in);
    r.target = line(in);
    r.peer = "127.0.0.1";
    for (std::string_view h; !in.empty() && !(h = line(in)).empty();) {
        const size_t colon = h.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name(h.substr(0, colon));
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        std::string_view value = h.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        r.headers.emplace_back(std::move(name), std::string(value));
    }
    r.body = std::string(in);

    w.failed = false;
    const http::Response a = w.api->handle(r);
    check(!a.route.empty());
    static constexpr int kStatuses[] = {200, 201, 400, 401, 403, 404, 405, 409, 410, 413, 422, 429, 503};
    bool known = false;
    for (int s : kStatuses) known = known || a.status == s;
    check(known);
    check(!w.failed);  // nothing logged as the server's own fault
    if (a.status >= 400) {
        const nlohmann::json j = nlohmann::json::parse(a.body, nullptr, false);
        check(j.is_object() && j.contains("error") && j["error"].is_string());
    }
    return 0;
}
