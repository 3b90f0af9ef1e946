/*
 * Registers the server's metrics in the caller's registry once, at construction, and keeps
 * references to what the registry returns. answered() then records each answered request twice:
 * once in the counter labelled by route and status, and once in the histogram labelled by route.
 */
#include "server/http/server_metrics.h"

namespace mg::http {

ServerMetrics::ServerMetrics(Metrics& m)
    : requests(m.counters("mg_http_requests_total", "HTTP requests answered, by route and status.",
                          {"route", "status"})),
      duration(m.histograms("mg_http_request_duration_seconds",
                            "Time from a request's first byte to its answer's last, in seconds.", {"route"},
                            kSecondsBuckets)),
      connections(m.gauge("mg_http_open_connections", "HTTP connections open.")),
      queued(m.gauge("mg_http_handler_queue_depth", "Requests waiting for a handler thread.")),
      refused(m.counter("mg_http_connections_refused_total",
                        "Connections closed at once because the server, or that client, had as many open as it takes.")),
      timeouts(m.counters("mg_http_timeouts_total",
                          "Connections cut off at a deadline, by phase: reading a request, writing an answer.",
                          {"phase"})) {}

void ServerMetrics::answered(const std::string& route, int status, double seconds) {
    // The status becomes its decimal text, so a 404 on route "site" counts in the series {"site",
    // "404"}. Each distinct route and status pair is a series of its own.
    requests.with({route, std::to_string(status)}).inc();
    duration.with({route}).observe(seconds);
}

}  // namespace mg::http
