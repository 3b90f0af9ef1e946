// The registry and Prometheus' text format 0.0.4, to the byte.
#include "server/http/metrics.h"

#include <gtest/gtest.h>

#include <thread>

namespace mg::test {
namespace {

TEST(Metrics, RendersTheTextFormatExactly) {
    http::Metrics m;
    // The help text holds a newline and a backslash; the HELP line must carry them as \n and \\.
    auto& requests = m.counters("app_requests_total", "Requests, by route.\nSecond line \\ with a backslash.",
                                {"route", "status"});
    requests.with({"site", "200"}).inc();
    // Both calls hit the same label values, so one series gets 1 + 2 = 3.
    requests.with({"site", "200"}).inc(2);
    requests.with({"a\"b\\c\nd", "404"}).inc();
    m.gauge("app_queue", "Waiting.").set(-1.5);
    auto& replay = m.histograms("app_replay_seconds", "Replay time.", {"board"}, {0.1, 1, 2.5});
    replay.with({"b1"}).observe(0.1);  // on a bound: counted in that bucket (le)
    replay.with({"b1"}).observe(0.5);
    // 30 lies past every bound, so it is counted only in the +Inf bucket.
    replay.with({"b1"}).observe(30);
    m.counter("app_empty_total", "Never counted.");
    m.gauge("app_huge", "Big values.").set(1e21);

    // Families render in registration order, while this series starting with "a" comes before
    // "site" even though it was added later. Buckets are cumulative: 1 at 0.1, 2 at 1 and at 2.5,
    // 3 at +Inf. The sum is 0.1 + 0.5 + 30 = 30.6. A counter never increased still renders 0, and
    // 1e21 renders as 1e+21.
    EXPECT_EQ(m.render(),
              "# HELP app_requests_total Requests, by route.\\nSecond line \\\\ with a backslash.\n"
              "# TYPE app_requests_total counter\n"
              "app_requests_total{route=\"a\\\"b\\\\c\\nd\",status=\"404\"} 1\n"
              "app_requests_total{route=\"site\",status=\"200\"} 3\n"
              "# HELP app_queue Waiting.\n"
              "# TYPE app_queue gauge\n"
              "app_queue -1.5\n"
              "# HELP app_replay_seconds Replay time.\n"
              "# TYPE app_replay_seconds histogram\n"
              "app_replay_seconds_bucket{board=\"b1\",le=\"0.1\"} 1\n"
              "app_replay_seconds_bucket{board=\"b1\",le=\"1\"} 2\n"
              "app_replay_seconds_bucket{board=\"b1\",le=\"2.5\"} 2\n"
              "app_replay_seconds_bucket{board=\"b1\",le=\"+Inf\"} 3\n"
              "app_replay_seconds_sum{board=\"b1\"} 30.6\n"
              "app_replay_seconds_count{board=\"b1\"} 3\n"
              "# HELP app_empty_total Never counted.\n"
              "# TYPE app_empty_total counter\n"
              "app_empty_total 0\n"
              "# HELP app_huge Big values.\n"
              "# TYPE app_huge gauge\n"
              "app_huge 1e+21\n");
}

TEST(Metrics, RefusesBadNamesAndTwoMetricsOfOneName) {
    http::Metrics m;
    // The refused names are: empty, a leading digit, a hyphen, a leading double underscore, and a
    // space.
    for (const char* bad : {"", "1abc", "a-b", "__reserved", "a b"})
        EXPECT_THROW(m.counter(bad, "x"), std::invalid_argument) << bad;
    EXPECT_THROW(m.counters("ok_total", "x", {"bad-label"}), std::invalid_argument);
    // A histogram may not take "le" as its own label, since its buckets are rendered with it.
    EXPECT_THROW(m.histograms("h", "x", {"le"}, {1}), std::invalid_argument);
    // Bucket bounds must increase.
    EXPECT_THROW(m.histogram("h2", "x", {2, 1}), std::invalid_argument);
    // A counter may not go down.
    EXPECT_THROW(m.counter("neg_total", "x").inc(-1), std::invalid_argument);

    auto& first = m.counters("same_total", "x", {"a"});
    // The same name, kind and labels return the existing family rather than a second one.
    EXPECT_EQ(&m.counters("same_total", "x", {"a"}), &first);  // the same family back
    EXPECT_THROW(m.counters("same_total", "x", {"b"}), std::invalid_argument);
    EXPECT_THROW(m.gauges("same_total", "x", {"a"}), std::invalid_argument);
    // with() needs one value per label; here there are two values for one label.
    EXPECT_THROW(first.with({"1", "2"}), std::invalid_argument);
    EXPECT_EQ(m.render().find("h2"), std::string::npos);  // nothing kept of a refused one
}

TEST(Metrics, CountsFromManyThreadsWithoutLosingAny) {
    http::Metrics m;
    auto& c = m.counters("hits_total", "x", {"t"});
    auto& h = m.histogram("lat_seconds", "x", http::kSecondsBuckets);
    std::vector<std::thread> threads;
    // Four threads each count 10000, so 40000 in all if no update is lost.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                c.with({"same"}).inc();
                h.observe(0.002);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(c.with({"same"}).value(), 40000);
    const auto s = h.snapshot();
    EXPECT_EQ(s.count, 40000u);
    EXPECT_EQ(s.buckets.back(), 40000u);
    EXPECT_EQ(s.buckets.front(), 0u);  // 0.001 < 0.002
}

TEST(Metrics, FormatsNumbersAsTheFormatReadsThem) {
    EXPECT_EQ(http::format_metric_value(0), "0");
    EXPECT_EQ(http::format_metric_value(0.1), "0.1");
    // 1/3 is written with enough digits to read back as the same double.
    EXPECT_EQ(http::format_metric_value(1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(http::format_metric_value(std::numeric_limits<double>::infinity()), "+Inf");
    EXPECT_EQ(http::format_metric_value(-std::numeric_limits<double>::infinity()), "-Inf");
    EXPECT_EQ(http::format_metric_value(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

}  // namespace
}  // namespace mg::test
