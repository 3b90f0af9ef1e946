// Every day a game plays, kept in the days folder without ever stopping or slowing the game.
// A recorder watches the game's driver; the moment a day ends, its file's text is handed to
// a writer thread of the keeper's own, which writes it whole or not at all (keep_text) while
// the game goes on. What goes wrong (no days folder, a folder that cannot be made, a
// read-only folder, a full disk, a day larger than a replay may hold, a local time that
// cannot be told) is said in one line, each problem once a run, and the game plays on. A
// day watched as a replay is not kept again.
//
//   DayKeeper keeper(driver, digests, days_folder(), say);
//   ... the game runs; at its end:  keeper.finish(limit);
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "days/day.h"
#include "days/recorder.h"
#include "driver/driver.h"
#include "platform/native/days_store.h"

namespace mg {

class DayKeeper {
public:
    // Where a line for the player goes (the standard error): called on either thread.
    using Say = std::function<void(const std::string& line)>;
    // What writes a day's text into the folder: keep_text, or a test's own.
    using Write = std::function<Kept(const std::string& folder, const Stamp& played, const std::string& text)>;

    // Watches `driver` until destroyed; `files` are the digests of the files the game
    // started from. Days are stamped with the local time as `local` tells it.
    DayKeeper(Driver& driver, const FileDigests& files, const DaysFolder& folder, Say say, Write write = keep_text,
              LocalClock local = store_system::local_time);
    // Leaves a write under way to finish on its own: the thread outlives the keeper.
    ~DayKeeper();
    DayKeeper(const DayKeeper&) = delete;
    DayKeeper& operator=(const DayKeeper&) = delete;

    // Waits up to `limit` for every day handed over to be written. When one is still
    // being written then (a disk that hangs), says that it may not have been kept and
    // returns false.
    bool finish(std::chrono::milliseconds limit);

    const std::string& folder() const;

private:
    struct Shared;
    void day_ended();
    void tell(const std::string& line);

    DayRecorder recorder_;
    Driver& driver_;
    Listener listener_;  // after the recorder: a day that has just ended is handed over
    std::shared_ptr<Shared> shared_;
    bool was_recording_ = false;
};

}  // namespace mg
