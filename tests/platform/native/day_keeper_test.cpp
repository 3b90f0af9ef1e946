// The keeper of days: every day a run plays is written whole into the days folder by a
// thread of its own, so that a disk that is slow or hangs never holds the game; each problem
// that keeps a day from being kept (or stamped with the local time) is said once a run while
// play goes on; and the program's end waits for a day being written, but not forever.
#include "platform/native/day_keeper.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "days/replay.h"
#include "driver/autoplay.h"
#include "support/support.h"

namespace mg::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const FileDigests kFiles{{1, 2}, {3, 4}, {5, 6}};

fs::path scratch(const std::string& name) { return test::scratch("day_keeper", name); }

// A day from the title screen to its results, the autoplaying cook at work, and back to
// the title. Returns its outcome as the results screen showed it.
DayOutcome play_day(Game& g) {
    EXPECT_EQ(g.f->st.phase, kPhaseTitle);
    g.key(kVkSpace);
    Autoplay cook;
    uint16_t ticks = 0;
    while (g.f->st.phase == kPhaseOpen) {
        if (const auto k = cook.next_key(*g.f)) g.key(*k);
        g.ticks(1);
        ++ticks;
    }
    const DayOutcome o = outcome_of(*g.f, ticks);
    g.key(kVkSpace);
    return o;
}

// The days kept in a folder, in the order of their names.
std::vector<Day> kept_in(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<Day> days;
    for (const fs::path& p : files) {
        std::ifstream in(p, std::ios::binary);
        days.push_back(read_day(std::string(std::istreambuf_iterator<char>(in), {})));
    }
    return days;
}

// A gate a writer waits at until the test opens it.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void wait() {
        std::unique_lock lock(m);
        cv.wait(lock, [this] { return open; });
    }
    void let_through() {
        {
            std::lock_guard lock(m);
            open = true;
        }
        cv.notify_all();
    }
};

// What the keeper said, from either thread.
struct Said {
    std::mutex m;
    std::vector<std::string> lines;
    DayKeeper::Say to() {
        return [this](const std::string& line) {
            std::lock_guard lock(m);
            lines.push_back(line);
        };
    }
    std::vector<std::string> all() {
        std::lock_guard lock(m);
        return lines;
    }
};

TEST(DayKeeper, KeepsEveryDayOfARunWholeWhileTheGamePlaysOn) {
    const fs::path dir = scratch("run");
    Gate gate;
    std::mutex m;
    std::vector<std::thread::id> writers;
    // The disk is held until three days have been played: the game never waits for it.
    const DayKeeper::Write held = [&](const std::string& folder, const Stamp& played, const std::string& text) {
        gate.wait();
        {
            std::lock_guard lock(m);
            writers.push_back(std::this_thread::get_id());
        }
        return keep_text(folder, played, text);
    };
    Said said;
    Game g(Game::Shipped);
    std::vector<DayOutcome> played;
    {
        DayKeeper keeper(g.driver, kFiles, {dir.string(), ""}, said.to(), held);
        for (int i = 0; i < 3; ++i) played.push_back(play_day(g));
        EXPECT_TRUE(fs::is_empty(dir)) << "a day was written while the disk was held";
        gate.let_through();
        EXPECT_TRUE(keeper.finish(60s));
    }
    const std::vector<Day> kept = kept_in(dir);
    ASSERT_EQ(kept.size(), 3u) << "every day of the run, under names of their own";
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].outcome, played[i]) << "day " << i;
        EXPECT_EQ(kept[i].files, kFiles);
    }
    EXPECT_EQ(writers.size(), 3u);
    for (const std::thread::id& id : writers) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_TRUE(said.all().empty());
}

TEST(DayKeeper, WhatKeepsDaysFromBeingKeptIsSaidOnceAndPlayGoesOn) {
    const fs::path root = scratch("faults");
    std::ofstream(root / "home") << "a file where the home should be\n";
    const std::string good = (root / "days").string();
    const struct {
        const char* what;
        DaysFolder folder;
        int keys_first_day;        // Left pressed at the opening of the first day
        DayKeeper::Write write;    // nullptr: keep_text
        const char* says;
        size_t kept;               // days in `good` at the end
    } cases[] = {
        {"a folder that cannot be made", {(root / "home" / "days").string(), ""}, 0, nullptr,
         "the folder cannot be made", 0},
        {"no days folder", {"", "There is no days folder: neither XDG_DATA_HOME nor HOME names a folder."}, 0,
         nullptr, "The day was not kept. There is no days folder", 0},
        {"a day larger than a replay may hold", {good, ""}, int(kMaxKeys) + 1, nullptr,
         "The day was not kept: the day had more than 20000 keys.", 2},
        {"a disk that fails every write", {good, ""}, 0,
         [](const std::string& folder, const Stamp&, const std::string&) {
             return Kept{"", "The day was not kept in " + folder + ": the file cannot be written (No space left on device)."};
         },
         "(No space left on device)", 0},
        {"a writer that throws", {good, ""}, 0,
         [](const std::string&, const Stamp&, const std::string&) -> Kept { throw std::runtime_error("out of memory"); },
         "The day was not kept: out of memory.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(good);
        Said said;
        Game g(Game::Shipped);
        int days = 0;
        {
            DayKeeper keeper(g.driver, kFiles, c.folder, said.to(), c.write ? c.write : DayKeeper::Write(keep_text));
            for (; days < 3; ++days) {
                g.key(kVkSpace);
                // The first walks the cook; the rest wait behind it and change nothing.
                if (days == 0)
                    for (int k = 0; k < c.keys_first_day; ++k) g.key(kVkLeft);
                Autoplay cook;
                while (g.f->st.phase == kPhaseOpen) {
                    if (const auto k = cook.next_key(*g.f)) g.key(*k);
                    g.ticks(1);
                }
                ASSERT_GE(g.f->st.phase, kPhaseClosing) << "day " << days << " did not reach its results";
                g.key(kVkSpace);
            }
            EXPECT_TRUE(keeper.finish(60s));
        }
        EXPECT_EQ(days, 3);
        const std::vector<std::string> lines = said.all();
        ASSERT_EQ(lines.size(), 1u) << "told once a run";
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
        EXPECT_EQ(fs::exists(good) ? kept_in(good).size() : 0u, c.kept);
    }
}

// Each distinct problem is said once a run, whenever it first comes: a disk that is full,
// then refuses a file, then is full again says two lines; a system that cannot tell the local
// time says so once, and its days are stamped with the time in UTC.
TEST(DayKeeper, EachDistinctProblemIsSaidOnceARun) {
    const std::string full = "The day was not kept in /days: the file cannot be written (No space left on device).";
    const std::string denied = "The day was not kept in /days: no file can be made in the folder (Permission denied).";
    std::mutex m;
    std::vector<Stamp> stamps;
    int writes = 0;
    const DayKeeper::Write failing = [&](const std::string&, const Stamp& played, const std::string&) {
        std::lock_guard lock(m);
        stamps.push_back(played);
        return Kept{"", ++writes == 2 ? denied : full};
    };
    const LocalClock no_zone = []() -> Stamp { throw std::runtime_error("no time zone"); };
    Said said;
    Game g(Game::Shipped);
    {
        DayKeeper keeper(g.driver, kFiles, {"/days", ""}, said.to(), failing, no_zone);
        for (int i = 0; i < 3; ++i) play_day(g);
        EXPECT_TRUE(keeper.finish(60s));
    }
    EXPECT_EQ(said.all(), (std::vector<std::string>{
                              "The local time is not known (no time zone): days are stamped with the time in UTC.", full,
                              denied}));
    ASSERT_EQ(stamps.size(), 3u);
    for (const Stamp& s : stamps) EXPECT_EQ(s.utc_offset, 0);
}

TEST(DayKeeper, TheEndWaitsForADayBeingWrittenButNotForAHungDisk) {
    const fs::path dir = scratch("end");
    // A write that takes a while: the end waits for it, and the day is there after.
    {
        Game g(Game::Shipped);
        DayKeeper keeper(g.driver, kFiles, {dir.string(), ""}, nullptr,
                         [](const std::string& folder, const Stamp& played, const std::string& text) {
                             std::this_thread::sleep_for(300ms);
                             return keep_text(folder, played, text);
                         });
        const DayOutcome o = play_day(g);
        EXPECT_TRUE(keeper.finish(60s));
        const std::vector<Day> kept = kept_in(dir);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].outcome, o);
    }
    // A disk that hangs: the end gives up after its limit, and says the day may be lost.
    // The gate is the writer's too, which outlives the keeper.
    const auto gate = std::make_shared<Gate>();
    Said said;
    {
        Game g(Game::Shipped);
        DayKeeper keeper(g.driver, kFiles, {dir.string(), ""}, said.to(),
                         [gate](const std::string&, const Stamp&, const std::string&) {
                             gate->wait();
                             return Kept{};
                         });
        play_day(g);
        EXPECT_FALSE(keeper.finish(50ms));
    }
    const std::vector<std::string> lines = said.all();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "A day was still being written to " + dir.string() +
                            " when the game ended: it may not have been kept.");
    gate->let_through();  // the writer ends now
}

}  // namespace
}  // namespace mg::test
