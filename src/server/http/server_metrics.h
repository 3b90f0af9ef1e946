// The server's own metrics, registered in the caller's registry:
//   mg_http_requests_total{route,status}         requests answered
//   mg_http_request_duration_seconds{route}      from a request's first byte to its answer's last
//   mg_http_open_connections                     connections open now
//   mg_http_handler_queue_depth                  requests waiting for a handler thread
//   mg_http_connections_refused_total            connections closed at once, past a limit
//   mg_http_timeouts_total{phase}                connections cut off: "request" (read), "write"
#pragma once

#include <string>

#include "server/http/metrics.h"

namespace mg::http {

struct ServerMetrics {
    explicit ServerMetrics(Metrics& m);

    // One request answered.
    void answered(const std::string& route, int status, double seconds);

    Family<Counter>& requests;
    Family<Histogram>& duration;
    Gauge& connections;
    Gauge& queued;
    Counter& refused;
    Family<Counter>& timeouts;
};

}  // namespace mg::http
