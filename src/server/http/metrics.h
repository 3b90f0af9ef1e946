// The metrics registry: counters, gauges and histograms, each in a family of series told
// apart by their labels' values, rendered in Prometheus' text exposition format 0.0.4. Every
// operation is thread-safe. A series, once made, lives as long as the registry, so the
// label values must come from a small fixed set (route names, statuses), never from what a
// client sends.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace mg::http {

// The Content-Type of what Metrics::render() gives.
inline constexpr std::string_view kMetricsContentType = "text/plain; version=0.0.4; charset=utf-8";
// Upper bounds for durations in seconds, from a millisecond to ten seconds.
inline const std::vector<double> kSecondsBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                    0.1,   0.25,   0.5,   1,    2.5,   5, 10};

class Counter {
public:
    // `by` must not be negative: a counter only goes up.
    void inc(double by = 1);
    double value() const { return v_.load(std::memory_order_relaxed); }

private:
    std::atomic<double> v_{0};
};

class Gauge {
public:
    void set(double v) { v_.store(v, std::memory_order_relaxed); }
    void add(double by) { v_.fetch_add(by, std::memory_order_relaxed); }
    double value() const { return v_.load(std::memory_order_relaxed); }

private:
    std::atomic<double> v_{0};
};

class Histogram {
public:
    explicit Histogram(std::vector<double> bounds);  // sorted, finite, distinct
    void observe(double v);

    struct Snapshot {
        std::vector<double> bounds;      // the buckets' upper bounds, without +Inf
        std::vector<uint64_t> buckets;   // cumulative counts, one more than `bounds` (+Inf)
        double sum = 0;
        uint64_t count = 0;              // equal to the +Inf bucket
    };
    // Taken under the histogram's lock, so its figures agree with each other.
    Snapshot snapshot() const;

private:
    const std::vector<double> bounds_;
    mutable std::mutex m_;
    std::vector<uint64_t> counts_;  // per bucket, not cumulative; the last is past all bounds
    double sum_ = 0;
};

// The series of one metric, one per combination of its labels' values.
template <class Metric>
class Family {
public:
    // The series for these label values (as many as the family has labels), made on first
    // use. The reference stays valid for the registry's lifetime.
    Metric& with(const std::vector<std::string>& values);

    const std::vector<std::string>& labels() const { return labels_; }
    const std::vector<double>& bounds() const { return bounds_; }
    // Calls f(values, series) for each series in the order of its values, under the
    // family's lock.
    template <class F>
    void each(F&& f) const {
        std::lock_guard lock(m_);
        for (const auto& [values, series] : series_) f(values, *series);
    }

private:
    friend class Metrics;
    Family(std::vector<std::string> labels, std::vector<double> bounds)
        : labels_(std::move(labels)), bounds_(std::move(bounds)) {}

    const std::vector<std::string> labels_;
    const std::vector<double> bounds_;  // for histograms
    mutable std::mutex m_;
    // Ordered, so that the rendering is the same from one scrape to the next.
    std::map<std::vector<std::string>, std::unique_ptr<Metric>> series_;
};

class Metrics {
public:
    Metrics();
    ~Metrics();
    Metrics(const Metrics&) = delete;
    Metrics& operator=(const Metrics&) = delete;

    // Registers a family, or gives back the one registered under `name` with the same
    // kind, labels (and bounds); a name taken otherwise, or an invalid name, throws
    // std::invalid_argument. Names follow Prometheus: [a-zA-Z_:][a-zA-Z0-9_:]* for metrics,
    // [a-zA-Z_][a-zA-Z0-9_]* for labels, none starting "__" and no histogram label "le".
    Family<Counter>& counters(std::string_view name, std::string_view help,
                              std::vector<std::string> labels);
    Family<Gauge>& gauges(std::string_view name, std::string_view help,
                          std::vector<std::string> labels);
    Family<Histogram>& histograms(std::string_view name, std::string_view help,
                                  std::vector<std::string> labels, std::vector<double> bounds);
    // A metric without labels.
    Counter& counter(std::string_view name, std::string_view help);
    Gauge& gauge(std::string_view name, std::string_view help);
    Histogram& histogram(std::string_view name, std::string_view help, std::vector<double> bounds);

    // Every family in the order registered: its HELP and TYPE lines, then its series.
    std::string render() const;

private:
    struct Entry;
    Entry& entry(std::string_view name, std::string_view help, int kind,
                 std::vector<std::string>& labels, const std::vector<double>& bounds);

    mutable std::mutex m_;
    std::vector<std::unique_ptr<Entry>> entries_;
};

// A number as the text format writes it: the shortest text that reads back to the same
// double, "+Inf", "-Inf" or "NaN".
std::string format_metric_value(double v);
// A label's value between its quotes: backslash, double quote and line feed escaped.
std::string escape_label_value(std::string_view v);

}  // namespace mg::http
