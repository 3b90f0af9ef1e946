#include "platform/native/day_keeper.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "days/replay.h"

namespace mg {

namespace {

struct Job {
    Stamp played;
    std::string text;
};

}  // namespace

// What the keeper and its writer thread share; the thread holds it too, so that a write
// still under way when the keeper goes finds it there.
struct DayKeeper::Shared {
    DaysFolder folder;
    Say say;
    Write write;
    std::mutex m;
    std::condition_variable wake;  // a job came, or the keeper is gone
    std::condition_variable idle;  // the jobs are done
    std::deque<Job> jobs;
    bool writing = false;
    bool closing = false;
    std::mutex told_m;          // guards `told`, for the game's thread and the writer's
    std::set<std::string> told;

    // One line for each problem, the first time it comes: a disk that is full at every
    // day is said once, and a folder that becomes read-only after it is said too.
    void tell(const std::string& line) {
        {
            std::lock_guard lock(told_m);
            if (!told.insert(line).second) return;
        }
        if (say) say(line);
    }

    void run() {
        std::unique_lock lock(m);
        for (;;) {
            wake.wait(lock, [this] { return closing || !jobs.empty(); });
            if (jobs.empty()) return;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            writing = true;
            lock.unlock();
            Kept kept;
            try {
                kept = write(folder.path, job.played, job.text);
            } catch (const std::exception& e) {
                kept = {"", std::string("The day was not kept: ") + e.what() + "."};
            }
            if (!kept.ok()) tell(kept.problem);
            lock.lock();
            writing = false;
            if (jobs.empty()) idle.notify_all();
        }
    }
};

DayKeeper::DayKeeper(Driver& driver, const FileDigests& files, const DaysFolder& folder, Say say, Write write,
                     LocalClock local)
    : recorder_(driver, files),
      driver_(driver),
      listener_{nullptr, [this](const Delivery&) { day_ended(); }},
      shared_(std::make_shared<Shared>()) {
    shared_->folder = folder;
    shared_->say = std::move(say);
    shared_->write = std::move(write);
    recorder_.clock = [this, local = std::move(local)] {
        std::string problem;
        const Stamp now = local_now(local, problem);
        if (!problem.empty()) tell(problem);
        return now;
    };
    try {
        std::thread([s = shared_] { s->run(); }).detach();
    } catch (const std::exception& e) {
        // No thread, no days kept: said when the first day ends, and the game plays on.
        shared_->closing = true;
        shared_->folder.problem = std::string("There is no thread to write it (") + e.what() + ").";
    }
    // Listening after the recorder, which listens from its construction: once it has seen
    // an event, a day that has just ended is handed over.
    driver_.add_listener(listener_);
}

DayKeeper::~DayKeeper() {
    driver_.remove_listener(listener_);
    {
        std::lock_guard lock(shared_->m);
        shared_->closing = true;
    }
    shared_->wake.notify_all();
}

const std::string& DayKeeper::folder() const { return shared_->folder.path; }

void DayKeeper::tell(const std::string& line) { shared_->tell(line); }

void DayKeeper::day_ended() {
    const bool ended = was_recording_ && !recorder_.recording();
    was_recording_ = recorder_.recording();
    if (!ended) return;
    // Nothing that goes wrong here may reach the game: it is told, and play goes on.
    try {
        std::optional<Day> day = recorder_.take();
        if (!day) {
            if (!recorder_.dropped().empty()) tell("The day was not kept: " + recorder_.dropped() + ".");
            return;
        }
        if (shared_->folder.path.empty() || !shared_->folder.problem.empty()) {
            tell("The day was not kept. " + shared_->folder.problem);
            return;
        }
        Job job{day->played, write_day(*day)};
        {
            std::lock_guard lock(shared_->m);
            shared_->jobs.push_back(std::move(job));
        }
        shared_->wake.notify_one();
    } catch (const std::exception& e) {
        tell(std::string("The day was not kept: ") + e.what() + ".");
    }
}

bool DayKeeper::finish(std::chrono::milliseconds limit) {
    std::unique_lock lock(shared_->m);
    if (shared_->idle.wait_for(lock, limit, [this] { return shared_->jobs.empty() && !shared_->writing; }))
        return true;
    const std::string line = "A day was still being written to " + shared_->folder.path +
                             " when the game ended: it may not have been kept.";
    lock.unlock();
    if (shared_->say) shared_->say(line);
    return false;
}

}  // namespace mg
