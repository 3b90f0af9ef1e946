// The registry's metrics in Prometheus' text exposition format, version 0.0.4.
#include <charconv>
#include <cmath>
#include <type_traits>

#include "server/http/metrics.h"
#include "server/http/metrics_entry.h"

namespace mg::http {

namespace {

// HELP text: backslash and line feed escaped (double quotes stay as they are there).
std::string escape_help(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// {a="x",b="y"}, with `extra` (a histogram's le) last; nothing when there are no labels.
std::string label_set(const std::vector<std::string>& names, const std::vector<std::string>& values,
                      std::string_view extra_name = {}, std::string_view extra_value = {}) {
    // With no labels this returns an empty string, so the sample line reads just "name value".
    if (names.empty() && extra_name.empty()) return {};
    std::string out = "{";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += ',';
        // Names and values are paired by index; `with` ensured that each series has one value per
        // label.
        out += names[i] + "=\"" + escape_label_value(values[i]) + '"';
    }
    if (!extra_name.empty()) {
        if (!names.empty()) out += ',';
        // The extra value is written without escaping: here it is always a number from
        // format_metric_value or "+Inf".
        out += std::string(extra_name) + "=\"" + std::string(extra_value) + '"';
    }
    return out + "}";
}

void sample(std::string& out, std::string_view name, const std::string& labels, std::string_view value) {
    // One sample line, for example `requests_total{route="site"} 3`.
    out.append(name).append(labels).append(" ").append(value).append("\n");
}

}  // namespace

std::string format_metric_value(double v) {
    // NaN and infinities are handled before `to_chars`, which would spell them "nan" and "inf".
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
    char buf[32];
    // Without a format argument, `to_chars` gives the shortest text that reads back to the same
    // double, which fits easily in 32 characters.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string escape_label_value(std::string_view v) {
    std::string out;
    for (char c : v) {
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::string Metrics::render() const {
    static constexpr const char* kTypes[] = {"counter", "gauge", "histogram"};
    std::string out;
    // The registry lock is held for the whole rendering. Each family then takes its own lock in
    // `each`, and each histogram its own in `snapshot`, always in that order.
    std::lock_guard lock(m_);
    for (const auto& e : entries_) {
        out += "# HELP " + e->name + " " + escape_help(e->help) + "\n";
        // The `kTypes` order matches Entry::Kind.
        out += "# TYPE " + e->name + " " + kTypes[e->kind] + "\n";
        std::visit(
            [&](const auto& family) {
                const auto& names = family->labels();
                family->each([&](const std::vector<std::string>& values, const auto& series) {
                    using Metric = std::decay_t<decltype(series)>;
                    if constexpr (std::is_same_v<Metric, Histogram>) {
                        const Histogram::Snapshot s = series.snapshot();
                        for (size_t i = 0; i < s.buckets.size(); ++i) {
                            // Every bound gets its own `le`, and the last bucket gets "+Inf":
                            // kSecondsBuckets' 13 bounds give 14 bucket lines.
                            const std::string le = i < s.bounds.size() ? format_metric_value(s.bounds[i]) : "+Inf";
                            sample(out, e->name + "_bucket", label_set(names, values, "le", le),
                                   std::to_string(s.buckets[i]));
                        }
                        // The sum and count lines carry the series' labels but no `le`.
                        sample(out, e->name + "_sum", label_set(names, values), format_metric_value(s.sum));
                        sample(out, e->name + "_count", label_set(names, values), std::to_string(s.count));
                    } else {
                        // A counter or gauge is a single line holding its current value.
                        sample(out, e->name, label_set(names, values), format_metric_value(series.value()));
                    }
                });
            },
            e->family);
    }
    return out;
}

}  // namespace mg::http
