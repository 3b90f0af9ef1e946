// The API as a handler, without sockets, on an empty database of each back-end (the store
// tests' table of back-ends): the shipped data set as its own, replay workers of its own, a
// clock the test moves, and requests made in one line.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/api/api.h"
#include "server/store/backends.h"

namespace mg::api::test {

using nlohmann::json;
// For MG_STORE_BACKENDS.
using store::Backend;
using store::test::backend_name;

// The shipped data set, read once for the program.
const DataSets& shipped_sets();

// 2026-12-13 12:00:00 UTC, in milliseconds.
constexpr int64_t kNoon = 1'797'163'200'000;
constexpr int64_t kDayMs = 24 * 60 * 60 * 1000;

// A secret of the right form for a player called `who`.
std::string secret_of(const std::string& who);

class ApiTest : public store::test::StoreTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes the API (again) with these options; SetUp makes it with the defaults below.
    void make_api(ApiOptions options, VerifierOptions replay = {2, 64});
    ApiOptions options() const;

    // A request through the handler; `who` names the player whose secret it carries.
    http::Response call(const std::string& method, const std::string& target, const std::string& body = "",
                        const std::optional<std::string>& who = std::nullopt);
    // The body as JSON (a failure, and null, when it is not).
    static json body(const http::Response& r);
    // Names the player `who` as `who` itself.
    void named(const std::string& who);
    // Sends a day's file as `who`.
    http::Response send(const std::string& who, const std::string& file) { return call("POST", "/api/days", file, who); }

    int64_t now_ = kNoon;
    http::Metrics metrics_;
    std::vector<std::string> errors_;
    std::unique_ptr<Verifier> verifier_;
    std::unique_ptr<Api> api_;
};

}  // namespace mg::api::test
