// A family as the registry keeps it (shared by metrics.cpp and metrics_text.cpp only).
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "server/http/metrics.h"

namespace mg::http {

struct Metrics::Entry {
    enum Kind { kCounter, kGauge, kHistogram };
    std::string name;
    std::string help;
    // Kept as an int that holds a Kind value; render uses it as an index into its type names, and
    // the variant always holds the matching family.
    int kind = kCounter;
    std::variant<std::unique_ptr<Family<Counter>>, std::unique_ptr<Family<Gauge>>,
                 std::unique_ptr<Family<Histogram>>>
        family;

    const std::vector<std::string>& labels() const {
        // Each of the three families has the same `labels()` and `bounds()` accessors, so one
        // generic lambda serves them all. Counter and gauge bounds are empty.
        return std::visit([](const auto& f) -> const std::vector<std::string>& { return f->labels(); }, family);
    }
    const std::vector<double>& bounds() const {
        return std::visit([](const auto& f) -> const std::vector<double>& { return f->bounds(); }, family);
    }
};

}  // namespace mg::http
