/*
 * Runs day replays on a pool of worker threads fed by a bounded queue. verify puts a Job that
 * lives on the caller's stack into queue_ under m_, wakes one worker through work_, then blocks on
 * done_ until that worker marks the job done. The worker plays the day with the lock released,
 * then writes the verdict back under the lock. Each worker keeps its games in its own local map,
 * so a game is never touched by two threads. The destructor sets stopping_, and workers leave only
 * once the queue is empty.
 */
#include "server/api/verifier.h"

#include <chrono>
#include <exception>
#include <map>
#include <memory>

#include "days/fresh.h"

namespace mg::api {

namespace {

// From half a millisecond (a day refused early) to ten seconds (far past any day's replay).
const std::vector<double> kReplayBuckets = {0.0005, 0.001, 0.002, 0.003, 0.005, 0.0075, 0.01,
                                            0.025,  0.05,  0.1,   0.25,  1,     10};

}  // namespace

// Lives on the stack of verify, which does not return until done is set, so workers may keep a raw
// pointer to it; verdict and done are written only while m_ is held.
struct Verifier::Job {
    const DataSet* set;
    const Day* day;
    std::optional<ReplayVerdict> verdict;
    bool done = false;
};

Verifier::Verifier(const DataSets& sets, const Platform& sys, VerifierOptions options, http::Metrics& metrics)
    : sets_(sets),
      sys_(sys),
      queue_length_(options.queue_length),
      duration_(metrics.histogram("mg_replay_duration_seconds", "Time one day's replay took on its worker",
                                  kReplayBuckets)),
      depth_(metrics.gauge("mg_replay_queue_depth", "Days waiting for a replay worker")),
      replays_(metrics.counters("mg_replays_total", "Days replayed, by verdict", {"verdict"})) {
    // hardware_concurrency may report 0, so the count falls back to 1; on an eight-core machine
    // with workers 0, eight threads start.
    unsigned n = options.workers ? options.workers : std::thread::hardware_concurrency();
    if (n == 0) n = 1;
    // Threads start in the body, after every member (the metric references included) is set, so
    // work() never sees a half-built Verifier.
    for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { work(); });
}

Verifier::~Verifier() {
    {
        std::lock_guard lock(m_);
        // Set while holding m_, so a worker between its predicate check and its wait cannot miss
        // the notify_all below.
        stopping_ = true;
    }
    work_.notify_all();
    // Returns only after the queue has drained, because a worker leaves its loop only on an empty
    // queue.
    for (std::thread& t : workers_) t.join();
}

size_t Verifier::depth() const {
    std::lock_guard lock(m_);
    return queue_.size();
}

// Refuses at once instead of waiting: with queue_length 256 and 256 days queued, the 257th call
// returns nullopt. It also refuses once stopping_ is set.
std::optional<ReplayVerdict> Verifier::verify(const DataSet& set, const Day& day) {
    Job job{&set, &day, std::nullopt, false};
    std::unique_lock lock(m_);
    if (queue_.size() >= queue_length_ || stopping_) return std::nullopt;
    queue_.push_back(&job);
    depth_.set(double(queue_.size()));
    work_.notify_one();
    // done_ is shared by every waiting caller, so each one rechecks its own job's flag and sleeps
    // again on wakes meant for others.
    done_.wait(lock, [&] { return job.done; });
    return std::move(job.verdict);
}

void Verifier::work() {
    // This worker's games, one per data set, each started on first use.
    std::map<const DataSet*, std::unique_ptr<FreshGame>> games;
    std::unique_lock lock(m_);
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // An empty queue here means stopping_ woke the worker. While days remain, it keeps playing
        // them even when stopping.
        if (queue_.empty()) return;  // stopping, and nothing left to play
        Job* job = queue_.front();
        queue_.pop_front();
        depth_.set(double(queue_.size()));
        // Unlocked during the replay so callers can queue days and other workers can take jobs
        // meanwhile.
        lock.unlock();

        const auto start = std::chrono::steady_clock::now();
        ReplayVerdict verdict;
        try {
            // operator[] adds a null entry the first time a set is seen, and the check below fills
            // it.
            std::unique_ptr<FreshGame>& game = games[job->set];
            if (!game) game = std::make_unique<FreshGame>(job->set->files, sys_);
            verdict = verify_day(game->fresh(), *job->day, job->set->digests);
        } catch (const std::exception& e) {
            // A game that cannot start gives no verdict on the day; it is started anew next time.
            games.erase(job->set);
            verdict = no_game(e.what());
        }
        // The time includes building a game on first use and any failed start, not only the replay
        // itself.
        duration_.observe(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        replays_.with({kind_name(verdict.kind)}).inc();

        lock.lock();
        job->verdict = std::move(verdict);
        job->done = true;
        // notify_all, not notify_one: the caller that owns this job may be any of the threads
        // waiting on done_.
        done_.notify_all();
    }
}

}  // namespace mg::api
