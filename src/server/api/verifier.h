// The replay queue: days waiting to be played again, and the threads that play them.
//
// A handler thread that has read a day hands it here and waits for its verdict. The queue is
// bounded: when it is full the handler answers 503 at once, rather than piling up work (and
// memory) behind a burst. Each worker keeps one FreshGame (days/fresh.h) per data set, made on
// first use, so a replay costs the day's own playing and not a game's start.
//
// Metrics: mg_replay_duration_seconds (each replay, on its worker), mg_replay_queue_depth
// (days waiting now), mg_replays_total{verdict} (same, differs, no-game).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "days/verify.h"
#include "server/api/data_sets.h"
#include "server/http/metrics.h"

namespace mg::api {

struct VerifierOptions {
    unsigned workers = 0;        // 0: as many as the machine has cores
    size_t queue_length = 256;  // days waiting at once; one more is refused
};

class Verifier {
public:
    Verifier(const DataSets& sets, const Platform& sys, VerifierOptions options, http::Metrics& metrics);
    // Lets the days queued be played, then ends the workers.
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    // Plays `day` on a fresh game of `set` and compares its outcome (days/verify.h's
    // verify_day); waits for a worker. None when the queue is full.
    std::optional<ReplayVerdict> verify(const DataSet& set, const Day& day);

    size_t depth() const;
    const Platform& platform() const { return sys_; }

private:
    struct Job;
    void work();

    const DataSets& sets_;
    const Platform& sys_;
    const size_t queue_length_;
    mutable std::mutex m_;
    std::condition_variable work_;  // a day is queued, or the workers are to end
    std::condition_variable done_;  // a verdict is there
    std::deque<Job*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;

    http::Histogram& duration_;
    http::Gauge& depth_;
    http::Family<http::Counter>& replays_;
};

}  // namespace mg::api
