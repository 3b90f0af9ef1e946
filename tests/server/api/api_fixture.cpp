/*
 * Builds the API test fixture on top of the store tests' fixture. SetUp prepares the database
 * through StoreTest, then make_api builds a Verifier over the shipped data set and an Api that
 * reads the fixture's clock and copies each logged error line into errors_. Tests send requests
 * through call, which fills an http::Request and hands it straight to the handler, and they read
 * replies with body. TearDown drops the Api before the verifier it was handed by reference, then
 * fails the test if anything was logged.
 */
#include "server/api/api_fixture.h"

#include "support/days.h"
#include "support/support.h"

namespace mg::api::test {

const DataSets& shipped_sets() {
    // A function-local static: the data set is loaded on the first call only, and the language
    // guarantees this initialisation runs once even if several threads call at the same moment.
    static const DataSets sets = [] {
        std::vector<DataSet> v;
        v.push_back(load_data_set(mg::test::data_dir(), mg::test::platform(), true));
        return DataSets(std::move(v));
    }();
    return sets;
}

std::string secret_of(const std::string& who) {
    std::string s = "secret-of-" + who + "-0123456789abcdef";
    // The cast to unsigned char keeps the bytes of a UTF-8 name from reaching isalnum as negative
    // values. Each such byte, and any other character that is not alphanumeric or '-', becomes
    // '_', so "ann b" gives "secret-of-ann_b-…".
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    return s;
}

void ApiTest::SetUp() {
    StoreTest::SetUp();
    make_api(options());
}

void ApiTest::TearDown() {
    // The Api is reset before the verifier it was given by reference, which reverses the order in
    // which make_api built them.
    api_.reset();
    verifier_.reset();
    // Any line the API logged during the test counts as a failure here. A test that provokes
    // server-side errors on purpose must clear errors_ itself.
    EXPECT_TRUE(errors_.empty()) << "the server logged errors: " << testing::PrintToString(errors_);
}

ApiOptions ApiTest::options() const {
    ApiOptions o;
    o.db_uri = uri_;
    // The clock reads now_ through this on each call, so a test moves the server's time just by
    // changing now_.
    o.clock = [this] { return now_; };
    // per_player is cleared here. AreRateLimitedPerPlayer sets it on a copy of these options and
    // rebuilds the API with make_api.
    o.per_player.reset();
    return o;
}

void ApiTest::make_api(ApiOptions options, VerifierOptions replay) {
    // The old Api goes before the verifier it refers to is replaced by the assignment below.
    api_.reset();
    verifier_ = std::make_unique<Verifier>(shipped_sets(), mg::test::platform(), replay, metrics_);
    // Each logged line is copied into errors_ as it arrives, so the string_view is never kept.
    api_ = std::make_unique<Api>(std::move(options), shipped_sets(), *verifier_, metrics_, nullptr,
                                 [this](std::string_view line) { errors_.emplace_back(line); });
}

http::Response ApiTest::call(const std::string& method, const std::string& target, const std::string& body,
                             const std::optional<std::string>& who) {
    http::Request r;
    r.method = method;
    r.target = target;
    r.body = body;
    r.peer = "127.0.0.1";
    // Without who the request carries no authorization header at all; the routes that need a
    // player answer that with 401.
    if (who) r.headers.emplace_back("authorization", "Bearer " + secret_of(*who));
    return api_->handle(r);
}

json ApiTest::body(const http::Response& r) {
    // With exceptions off, nlohmann::json returns a discarded value on bad input instead of
    // throwing. A non-JSON reply therefore fails the expectation and yields null rather than
    // aborting the test.
    json j = json::parse(r.body, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "not JSON: " << r.body;
    return j.is_discarded() ? json() : j;
}

void ApiTest::named(const std::string& who) {
    const http::Response r = call("PUT", "/api/me", json{{"name", who}}.dump(), who);
    // An ASSERT in a void helper returns only from the helper; the calling test carries on after
    // the failure is recorded.
    ASSERT_EQ(r.status, 200) << r.body;
}

}  // namespace mg::api::test
