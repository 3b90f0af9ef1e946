// The days folder, against real folders: days written whole under names of their own even
// when two writers keep days of the same second at once, a folder that cannot be made told
// in one line, and a listing that reads every day, lists a spoiled or foreign file as such
// without touching it, and marks the best.
#include "platform/native/days_store.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <thread>

#include "days/replay.h"
#include "support/support.h"

namespace mg::test {
namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) { return test::scratch("days_store", name); }

void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

Day a_day(int32_t net, Stamp when = {2026, 3, 4, 19, 7, 55, 60}) {
    Day d;
    d.game = "1.0.0";
    d.played = when;
    for (size_t i = 0; i < 16; ++i) d.opening.panel_slot[i] = uint8_t(15 - i);
    d.keys = {{3, kVkUp}, {9, kVkSpace}};
    d.outcome = {kDayTicks, false, net, 0, net};
    return d;
}

// Keeps the day's file in `folder`, as the day keeper does.
Kept keep(const std::string& folder, const Day& day) { return keep_text(folder, day.played, write_day(day)); }

// The files of a folder but the temporary ones.
std::vector<std::string> files_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Each keep below goes through keep_text with the day's own stamp, so the file name comes from the
// stamp alone and the same second can be kept twice.
TEST(DaysStore, KeepsADayWholeInAFolderItMakes) {
    const fs::path root = scratch("keep");
    // None of share/moguriko/days exists under the scratch root, so keep has to make every level
    // of the path before it writes.
    const std::string folder = (root / "share" / "moguriko" / "days").string();
    const Kept k = keep(folder, a_day(1230));
    ASSERT_TRUE(k.ok()) << k.problem;
    EXPECT_EQ(fs::path(k.path).filename(), "2026-03-04_19-07-55.mgday");
    // Reading the file back must give a day equal to the one written, so write_day and read_day
    // lose nothing between them.
    EXPECT_EQ(read_day(slurp(k.path)), a_day(1230));
    // files_in lists every entry, temporary ones included, so a single name here means the file
    // used while writing was not left behind.
    EXPECT_EQ(files_in(folder), std::vector<std::string>{"2026-03-04_19-07-55.mgday"}) << "no temporary file left";

    // The same second again: a name of its own, the first file untouched.
    const Kept again = keep(folder, a_day(40));
    ASSERT_TRUE(again.ok()) << again.problem;
    // A second file for the same second takes "_2" before the extension rather than overwriting
    // the first.
    EXPECT_EQ(fs::path(again.path).filename(), "2026-03-04_19-07-55_2.mgday");
    // The first file still holds the day with net 1230, not the later one with 40.
    EXPECT_EQ(read_day(slurp(k.path)), a_day(1230));
}

TEST(DaysStore, TwoWritersOfOneSecondLoseNothing) {
    const fs::path dir = scratch("two_writers");
    constexpr int kEach = 25;
    std::vector<Kept> kept[2];
    auto writer = [&](int w) {
        // Each writer pushes only into its own vector, so no lock is needed; net 1000*w+i tells
        // every day apart, e.g. writer 1's fourth day has net 1003.
        for (int i = 0; i < kEach; ++i) kept[w].push_back(keep(dir.string(), a_day(1000 * w + i)));
    };
    std::thread a(writer, 0), b(writer, 1);
    a.join();
    b.join();
    std::set<std::string> paths;
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kEach; ++i) {
            const Kept& k = kept[w][size_t(i)];
            ASSERT_TRUE(k.ok()) << k.problem;
            paths.insert(k.path);
            EXPECT_EQ(read_day(slurp(k.path)), a_day(1000 * w + i)) << k.path;
        }
    // Fifty distinct paths means no two keeps, from either thread, were given the same name.
    EXPECT_EQ(paths.size(), size_t(2 * kEach));
    // The folder holds exactly the fifty days, with no temporary file left over and none lost.
    EXPECT_EQ(files_in(dir).size(), size_t(2 * kEach));
}

TEST(DaysStore, AFolderThatCannotBeMadeIsToldInOneLine) {
    const fs::path dir = scratch("cannot");
    // A plain file named "home" sits where a folder is needed, so no folder can be made beneath
    // it.
    put(dir / "home", "a file where the home should be\n");
    const std::string folder = (dir / "home" / "moguriko" / "days").string();
    const Kept k = keep(folder, a_day(10));
    EXPECT_FALSE(k.ok());
    EXPECT_EQ(k.path, "");
    // The system's reason follows in parentheses and differs between systems, so only the fixed
    // opening is checked.
    EXPECT_NE(k.problem.find("The day was not kept in " + folder + ": the folder cannot be made ("),
              std::string::npos)
        << k.problem;
    EXPECT_EQ(k.problem.find('\n'), std::string::npos);
    // An empty folder name has a fixed message of its own, with no system reason in it.
    EXPECT_EQ(keep("", a_day(10)).problem, "The day was not kept: there is no days folder.");
}

TEST(DaysStore, ListsEveryDayTheSpoiledAsSuchAndMarksTheBest) {
    const fs::path dir = scratch("list");
    // The text of a good day, used below to build a torn file and a leftover temporary file.
    const std::string good = write_day(a_day(700));
    ASSERT_TRUE(keep(dir.string(), a_day(700, {2026, 3, 1, 10, 0, 0, 60})).ok());
    ASSERT_TRUE(keep(dir.string(), a_day(2500, {2026, 3, 2, 10, 0, 0, 60})).ok());
    // This day ties the 03-02 day's net; want expects only the earlier of the two to be marked
    // best.
    ASSERT_TRUE(keep(dir.string(), a_day(2500, {2026, 3, 3, 10, 0, 0, 60})).ok());  // equals the best
    const std::map<std::string, std::string> spoiled = {
        {"2026-03-01_11-00-00.mgday", good.substr(0, good.find("keys"))},  // torn
        {"2026-03-01_12-00-00.mgday", "\x89PNG\r\n\x1a\n"},              // foreign
        {"2026-03-01_13-00-00.mgday", ""},
        {"2026-03-01_14-00-00.mgday", std::string(kMaxReplayBytes + 10, 'x')},
        {"notes.txt", "not a day"},
        {".mgday-Ab12Cd", good},  // a temporary file left by a kill
    };
    for (const auto& [name, bytes] : spoiled) put(dir / name, bytes);
    // A folder carrying a day's name must be listed as not a file.
    fs::create_directory(dir / "2026-03-01_15-00-00.mgday");

    const DaysList list = list_days(dir.string());
    EXPECT_EQ(list.problem, "");
    const struct {
        const char* file;
        bool readable;
        bool best;
        const char* problem;
    } want[] = {
        {"2026-03-01_10-00-00.mgday", true, false, ""},
        {"2026-03-01_11-00-00.mgday", false, false, "cut short"},
        {"2026-03-01_12-00-00.mgday", false, false, "line 1: "},
        {"2026-03-01_13-00-00.mgday", false, false, "line 1: the file ends here"},
        {"2026-03-01_14-00-00.mgday", false, false, "larger than"},
        {"2026-03-01_15-00-00.mgday", false, false, "not a file"},
        {"2026-03-02_10-00-00.mgday", true, true, ""},
        {"2026-03-03_10-00-00.mgday", true, false, ""},
    };
    // Eight rows: notes.txt and ".mgday-Ab12Cd" are not among them, and the rows come in file-name
    // order.
    ASSERT_EQ(list.days.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const KeptDay& k = list.days[i];
        EXPECT_EQ(k.file, want[i].file);
        EXPECT_EQ(k.day.has_value(), want[i].readable) << k.file;
        EXPECT_EQ(k.best, want[i].best) << k.file;
        // Finding "" always succeeds, so readable rows pass whatever their problem text is; the
        // other rows must contain the expected piece.
        EXPECT_NE(k.problem.find(want[i].problem), std::string::npos) << k.file << ": " << k.problem;
    }
    // Listing must leave every spoiled, foreign and leftover file byte for byte as it was put.
    for (const auto& [name, bytes] : spoiled) EXPECT_EQ(slurp(dir / name), bytes) << name << " was touched";

    const std::string table = days_table(list);
    // A best row starts with "* "; the stamp's last field, 60, shows as +01:00, and the net
    // appears both before and after the 0.
    EXPECT_NE(table.find("* 2026-03-02 10:00:00 +01:00      2500      0      2500  めでたく、大幅黒字になりました。"),
              std::string::npos)
        << table;
    // An unreadable row gives the reason first and then the file name.
    EXPECT_NE(table.find("(cannot be read: not a file)  2026-03-01_15-00-00.mgday"), std::string::npos) << table;

    // A folder that does not exist gives an empty list of days.
    EXPECT_TRUE(list_days((dir / "none").string()).days.empty());
}

}  // namespace
}  // namespace mg::test
