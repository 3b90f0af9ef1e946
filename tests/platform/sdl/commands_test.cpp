// What the program does without a window: the kept days listed with the best marked and a
// spoiled file shown as such; a replay verified against the files beside the program, its
// exit status telling a day that plays as recorded, one that plays otherwise and one that
// cannot be played; and the day --replay-best finds.
#include "platform/sdl/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/startup_error.h"
#include "days/digest.h"
#include "days/recorder.h"
#include "days/replay.h"
#include "driver/autoplay.h"
#include "support/support.h"

namespace mg::test {
namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) { return test::scratch("commands", name); }

// What a command wrote to one of its streams.
struct Captured {
    // The commands write to a FILE*, so each stream is an anonymous temporary file that is read
    // back afterwards.
    std::FILE* f = std::tmpfile();
    ~Captured() { std::fclose(f); }
    // The stream is flushed and rewound before reading, so each call returns everything written so
    // far, from the start.
    std::string text() {
        std::fflush(f);
        std::rewind(f);
        std::string s;
        char buf[512];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
        return s;
    }
};

// Two days of the shipped game played by the autoplaying cook, recorded with the digests
// of the files beside the program.
std::vector<Day> two_days() {
    Game g(Game::Shipped);
    // The recorder is given the digests of the files beside the program, which the verify and
    // best-day tests check against later.
    DayRecorder rec(g.driver, digests_in(data_dir()));
    std::vector<Day> days;
    for (int i = 0; i < 2; ++i) {
        // Each day gets its own date, 2026-05-10 and 05-11 at 12:00; the last field, 540, shows as
        // +09:00 in the days table.
        rec.clock = [i] { return Stamp{2026, 5, uint8_t(10 + i), 12, 0, 0, 540}; };
        g.key(kVkSpace);
        Autoplay cook;
        // The cook gives at most one key per tick until the phase leaves kPhaseOpen.
        while (g.f->st.phase == kPhaseOpen) {
            if (const auto k = cook.next_key(*g.f)) g.key(*k);
            g.ticks(1);
        }
        days.push_back(rec.take().value());
        g.key(kVkSpace);
    }
    return days;
}

const std::vector<Day>& days() {
    // The two autoplayed days are built once and shared by every test in this program.
    static const std::vector<Day> d = two_days();
    return d;
}

// Returning the path lets a file be written inline inside the cases table.
std::string put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
}

TEST(Commands, DaysListsTheFolderWithTheBestMarkedAndASpoiledFileAsSuch) {
    const fs::path dir = scratch("days");
    for (const Day& d : days()) ASSERT_TRUE(keep_text(dir.string(), d.played, write_day(d)).ok());
    const std::string text = write_day(days()[0]);
    // Half of a day's text, under an earlier name, gives a spoiled file that the table reports by
    // line.
    put(dir / "2026-05-09_08-00-00.mgday", text.substr(0, text.size() / 2));

    Captured out, err;
    EXPECT_EQ(days_command({dir.string(), ""}, out.f, err.f), 0);
    const std::string table = out.text();
    EXPECT_EQ(table.rfind("Days kept in " + dir.string() + ":\n", 0), 0u) << table;
    EXPECT_NE(table.find("(cannot be read: line "), std::string::npos) << table;
    // Which day is best depends on the autoplay nets, so it is worked out here; with >=, a tie
    // goes to the first day.
    const bool first_best = days()[0].outcome.net >= days()[1].outcome.net;
    EXPECT_NE(table.find(std::string("* ") + (first_best ? "2026-05-10 12:00:00 +09:00" : "2026-05-11 12:00:00 +09:00")),
              std::string::npos)
        << table;
    EXPECT_EQ(err.text(), "");

    Captured none, none_err;
    // A folder that does not exist yet is not an error: the command returns 0 and says none yet.
    EXPECT_EQ(days_command({(dir / "new").string(), ""}, none.f, none_err.f), 0);
    EXPECT_NE(none.text().find("none yet"), std::string::npos) << none.text();
    Captured homeless, homeless_err;
    // With no folder, the command returns 1 and writes the given problem to the standard error.
    EXPECT_EQ(days_command({"", "There is no days folder: neither XDG_DATA_HOME nor HOME names a folder."},
                           homeless.f, homeless_err.f),
              1);
    EXPECT_NE(homeless_err.text().find("There is no days folder"), std::string::npos);
}

TEST(Commands, VerifyTellsByItsStatusHowTheDayPlays) {
    const fs::path dir = scratch("verify");
    const Day& day = days()[1];
    const std::string text = write_day(day);
    Day richer = day;
    // Raising both takings and net by 10 makes the replay differ, and the message names takings.
    richer.outcome.takings += 10;
    richer.outcome.net += 10;
    Day other = day;
    // Flipping the lowest bit of the people sheet's digest makes the day belong to another sheet,
    // which gives status 2.
    other.files.people.low ^= 1;
    const struct {
        const char* what;
        std::string file;
        int status;
        const char* says;  // on the standard output for 0 and 1, on the standard error for the rest
    } cases[] = {
        {"as recorded", put(dir / "a.mgday", text), 0, "The day plays as recorded: "},
        {"otherwise", put(dir / "b.mgday", write_day(richer)), 1, "The day plays otherwise than recorded (takings): "},
        {"cut short", put(dir / "c.mgday", text.substr(0, 300)), 2,
         "c.mgday: The file is not a day the game can read: line "},
        {"not a day", put(dir / "d.mgday", "\x89PNG\r\n"), 2, "d.mgday: The file is not a day the game can read: line 1: "},
        {"played with another sheet", put(dir / "e.mgday", write_day(other)), 2,
         "e.mgday: The day was played with another sprite sheet mg-human.bmp than the one beside the game."},
        {"not there", (dir / "f.mgday").string(), 3, "f.mgday: The file cannot be read: there is no such file."},
        {"a folder", dir.string(), 3, "verify: The file cannot be read: not a file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Captured out, err;
        EXPECT_EQ(verify_command(c.file, out.f, err.f), c.status);
        // Statuses 0 and 1 are told on the standard output; 2 (not a day the game can use) and 3
        // (no readable file) on the standard error.
        const bool told = c.status <= 1;
        const std::string said = told ? out.text() : err.text();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // Exactly one line is written, and the other stream stays empty.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ((told ? err : out).text(), "");
    }
}

TEST(Commands, TheBestDayIsFoundOrItsAbsenceTold) {
    const fs::path dir = scratch("best");
    const FileDigests files = digests_in(data_dir());
    Options best;
    best.mode = Options::ReplayBest;
    try {
        // In an empty folder no day is found: NoKeptDay is thrown, naming the folder.
        day_to_watch(best, {dir.string(), ""}, files);
        ADD_FAILURE() << "a day was found in an empty folder";
    } catch (const StartupError& e) {
        EXPECT_EQ(e.kind, StartupError::NoKeptDay);
        EXPECT_EQ(e.file, dir.string());
    }
    for (const Day& d : days()) ASSERT_TRUE(keep_text(dir.string(), d.played, write_day(d)).ok());
    // The expected day is chosen by the same rule, with a tie going to the first day.
    const Day& want = days()[0].outcome.net >= days()[1].outcome.net ? days()[0] : days()[1];
    EXPECT_EQ(day_to_watch(best, {dir.string(), ""}, files), want);
}

}  // namespace
}  // namespace mg::test
