// The registry and its metrics; the text they render to is in metrics_text.cpp.
#include "server/http/metrics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "server/http/metrics_entry.h"

namespace mg::http {

namespace {

// Letters and the underscore are allowed anywhere, the colon only when `colon` is set (metric
// names, not label names), and digits anywhere but first: "http_2xx" passes, while "2xx" fails at
// its first character.
bool name_char(char c, bool first, bool colon) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    return letter || (colon && c == ':') || (!first && c >= '0' && c <= '9');
}

bool valid_name(std::string_view name, bool colon) {
    // An empty name and any name beginning "__" are refused before a character is looked at.
    if (name.empty() || name.substr(0, 2) == "__") return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (!name_char(name[i], i == 0, colon)) return false;
    return true;
}

}  // namespace

void Counter::inc(double by) {
    // Written as `!(by >= 0)` and not `by < 0` so that NaN, which fails every comparison, is
    // refused too and can never reach the total.
    if (!(by >= 0)) throw std::invalid_argument("a counter cannot go down");
    // Relaxed order is enough because only this one value is updated; no other memory is published
    // along with it.
    v_.fetch_add(by, std::memory_order_relaxed);
}

// `counts_` gets one slot more than there are bounds, for values above every bound. The `!(a < b)`
// test refuses equal, falling and NaN neighbours, so {1, 1} throws.
Histogram::Histogram(std::vector<double> bounds) : bounds_(std::move(bounds)), counts_(bounds_.size() + 1) {
    for (size_t i = 0; i < bounds_.size(); ++i)
        if (!std::isfinite(bounds_[i]) || (i > 0 && !(bounds_[i - 1] < bounds_[i])))
            throw std::invalid_argument("a histogram's bounds must be finite and increasing");
}

void Histogram::observe(double v) {
    // The first bucket whose upper bound holds v (bounds are inclusive: le).
    const size_t b = size_t(std::lower_bound(bounds_.begin(), bounds_.end(), v) - bounds_.begin());
    std::lock_guard lock(m_);
    // The count and the sum change under one lock, so a snapshot never sees one without the other.
    ++counts_[b];
    sum_ += v;
}

Histogram::Snapshot Histogram::snapshot() const {
    Snapshot s;
    s.bounds = bounds_;
    std::lock_guard lock(m_);
    s.buckets.reserve(counts_.size());
    // Each push stores the running total, so per-bucket counts {2, 0, 3} become buckets {2, 2, 5}
    // and a count of 5.
    for (uint64_t c : counts_) s.buckets.push_back(s.count += c);
    s.sum = sum_;
    return s;
}

template <class Metric>
Metric& Family<Metric>::with(const std::vector<std::string>& values) {
    // The size is checked before the lock is taken, so a wrong call throws without making a
    // series.
    if (values.size() != labels_.size())
        throw std::invalid_argument("a series needs one value for each of its family's labels");
    std::lock_guard lock(m_);
    // `operator[]` inserts an empty pointer on first use. Because this happens under the lock, two
    // threads asking for the same values get the same series. Map nodes never move, so the
    // returned reference stays valid.
    auto& slot = series_[values];
    if (!slot) {
        // Only a histogram takes bounds; `if constexpr` keeps that constructor call out of the
        // Counter and Gauge instantiations.
        if constexpr (std::is_same_v<Metric, Histogram>) slot = std::make_unique<Histogram>(bounds_);
        else slot = std::make_unique<Metric>();
    }
    return *slot;
}

// `with` is defined in this file, so only these three kinds of family can be used elsewhere.
template class Family<Counter>;
template class Family<Gauge>;
template class Family<Histogram>;

// Defaulted here, where Entry is complete, because destroying `unique_ptr<Entry>` needs the full
// type.
Metrics::Metrics() = default;
Metrics::~Metrics() = default;

Metrics::Entry& Metrics::entry(std::string_view name, std::string_view help, int kind,
                               std::vector<std::string>& labels, const std::vector<double>& bounds) {
    if (!valid_name(name, true)) throw std::invalid_argument("invalid metric name: " + std::string(name));
    for (const std::string& l : labels)
        if (!valid_name(l, false) || (kind == Entry::kHistogram && l == "le"))
            throw std::invalid_argument("invalid label name: " + l);
    std::lock_guard lock(m_);
    for (auto& e : entries_) {
        if (e->name != name) continue;
        // Registering a name a second time in the same shape returns the first family, so callers
        // that register alike share series.
        if (e->kind != kind || e->labels() != labels || (kind == Entry::kHistogram && e->bounds() != bounds))
            throw std::invalid_argument("metric registered twice, differently: " + std::string(name));
        return *e;
    }
    auto e = std::make_unique<Entry>();
    e->name = name;
    e->help = help;
    e->kind = kind;
    // A plain `new` is used because Family's constructor is private and only Metrics, as its
    // friend, can reach it; `make_unique` could not.
    if (kind == Entry::kCounter) e->family = std::unique_ptr<Family<Counter>>(new Family<Counter>(labels, {}));
    if (kind == Entry::kGauge) e->family = std::unique_ptr<Family<Gauge>>(new Family<Gauge>(labels, {}));
    if (kind == Entry::kHistogram) {
        // The family stores its bounds unchecked and makes histograms only later, in `with`.
        // Without this check, bad bounds would throw at the first series instead of here.
        Histogram check(bounds);  // refuses bounds that are out of order before anything is kept
        e->family = std::unique_ptr<Family<Histogram>>(new Family<Histogram>(labels, bounds));
    }
    // Entries are held by pointer, so the returned reference survives the vector growing.
    entries_.push_back(std::move(e));
    return *entries_.back();
}

Family<Counter>& Metrics::counters(std::string_view name, std::string_view help, std::vector<std::string> labels) {
    // `std::get` always finds this alternative: `entry` either built the family for this kind or
    // threw when the kinds differed.
    return *std::get<std::unique_ptr<Family<Counter>>>(entry(name, help, Entry::kCounter, labels, {}).family);
}

Family<Gauge>& Metrics::gauges(std::string_view name, std::string_view help, std::vector<std::string> labels) {
    return *std::get<std::unique_ptr<Family<Gauge>>>(entry(name, help, Entry::kGauge, labels, {}).family);
}

Family<Histogram>& Metrics::histograms(std::string_view name, std::string_view help,
                                       std::vector<std::string> labels, std::vector<double> bounds) {
    return *std::get<std::unique_ptr<Family<Histogram>>>(
        entry(name, help, Entry::kHistogram, labels, bounds).family);
}

// A family with no labels has one series, keyed by the empty vector.
Counter& Metrics::counter(std::string_view name, std::string_view help) { return counters(name, help, {}).with({}); }
Gauge& Metrics::gauge(std::string_view name, std::string_view help) { return gauges(name, help, {}).with({}); }
Histogram& Metrics::histogram(std::string_view name, std::string_view help, std::vector<double> bounds) {
    return histograms(name, help, {}, std::move(bounds)).with({});
}

}  // namespace mg::http
