// Days that last, as a player meets them: every day played with real keys is kept in a
// days folder of the test's own, whole, even when two games finish days together; the kept
// day, watched again sixteen times as fast, ends on the very results screen the live day
// showed; --verify and --days agree; a storage that fails (a read-only folder, a full file
// system, a home that cannot be made) never stops the game and is said in one line; and a
// replay that cannot be played is refused in a box. The whole days take three minutes of
// real time each test.
#include <gtest/gtest.h>
// After GoogleTest and the game's headers: Xlib defines macros (None, Bool, Status) that
// they also use as names.
#include "days/replay.h"
#include "fixture.h"
#include "platform/native/days_store.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;
using mg::test::slurp;

namespace e2e {
namespace {

const std::string kReplayName = "モグリコ（再生中）";

void put(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// The names of the files in a folder (none when it is not there).
std::set<std::string> files_in(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

// The lines of a log that say a day was not kept.
int not_kept_lines(const std::string& log) {
    int n = 0;
    for (size_t at = log.find("moguriko: The day was not kept"); at != std::string::npos;
         at = log.find("moguriko: The day was not kept", at + 1))
        ++n;
    return n;
}

class Days : public GameTest {
protected:
    // Room for three windows side by side: a window another one covers shows nothing to a
    // screenshot.
    void SetUp() override { start_server("2048x768x24"); }

    // A game of the test's own beside the fixture's, with the environment given.
    struct Game {
        Process p;
        Window w = 0;
        Shot results;
    };

    // Starts a game (perhaps through a wrapper such as unshare) and waits for its window:
    // the one named like the game that was not there before.
    void start(Game& g, const std::vector<std::string>& argv, const Env& extra, const std::string& log) {
        const std::vector<Window> before = x->find_all(kWindowName);
        Env env = x->game_env(tmp.path);
        for (const auto& [k, v] : extra) env[k] = v;
        g.p = spawn(argv, env, tmp.path + "/" + log + ".log");
        ASSERT_GT(g.p.pid, 0);
        ASSERT_TRUE(eventually(10s, [&] {
            for (Window w : x->find_all(kWindowName))
                if (std::find(before.begin(), before.end(), w) == before.end()) g.w = w;
            return g.w != 0 || g.p.ended();
        })) << "no window for " << log;
        ASSERT_NE(g.w, 0u) << log << " ended: " << g.p.log();
        x->move(g.w, 680 * placed_++, 0);
    }

    // The shops of all the games opened together, early in one second of the clock, so that
    // days of two games that finish together also share the second their files are named by.
    void open_together(std::vector<Game*> games) {
        for (Game* g : games) ASSERT_TRUE(title_shown(g->w));
        ASSERT_TRUE(eventually(3s, [] {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            return ms.count() % 1000 < 150;
        }, 5ms));
        for (Game* g : games) x->key(g->w, XK_space);
        for (Game* g : games) {
            Shot s;
            ASSERT_TRUE(until(g->w, 3s, [](const Shot& shot) {
                return bool(mg::test::shows_text(area(shot), mg::kLightGrey, 4, 16, 35, 47, U"09", mg::kBlack, 24));
            }, s, "opened")) << "a shop did not open";
        }
    }

    // Waits out the day of every game (three minutes; a look a second is enough) and keeps
    // each one's results screen.
    void until_results(std::vector<Game*> games) {
        ASSERT_TRUE(eventually(200s, [&] {
            bool all = true;
            for (Game* g : games) {
                if (!g->results.empty()) continue;
                const Shot s = x->shot(g->w);
                if (!s.empty() && shows_results(s)) g->results = s;
                all = all && !g->results.empty();
            }
            return all;
        }, 1s)) << "a day did not reach its results";
        for (Game* g : games) shots.emplace_back("results", g->results);
    }

    // Runs the game without a window to its end: its status, with its output in `out`.
    int command(const std::vector<std::string>& args, const Env& extra, std::string& out) {
        std::vector<std::string> argv{game_exe()};
        argv.insert(argv.end(), args.begin(), args.end());
        Env env = x->game_env(tmp.path);
        for (const auto& [k, v] : extra) env[k] = v;
        Process p = spawn(argv, env, tmp.path + "/command.log");
        if (!p.wait(60s)) {
            p.stop();
            return -1;
        }
        out = p.log();
        return *p.status;
    }

    int placed_ = 0;  // the games started by start(), each placed right of the last
};

// The tests that play whole days, three minutes of real time each: the sanitized run leaves
// them out (scripts/sanitize.sh), as what they run of the game is sanitized in the unit tests.
using WholeDays = Days;

// A day played with real keys beside another game's day, in the same days folder, both
// shops opened in the same second: each day is kept whole under a name of its own, the
// spoiled and foreign files of the folder are listed as unreadable and left alone, the kept
// day verifies, and watched at speed 16 (the player's keys going nowhere) it ends on the
// live day's results screen, pixel for pixel, where Space ends it, and is not kept again.
TEST_F(WholeDays, ADayIsKeptWholeAndWatchedAgainToTheSameResults) {
    const fs::path data = fs::path(tmp.path) / "shared-data";
    const fs::path folder = data / "moguriko" / "days";
    const std::string day_text = slurp(fs::path(MG_SOURCE_DIR) / "tests" / "data" / "days" / "first_day.mgday");
    const std::map<std::string, std::string> spoiled = {
        {"2020-01-01_00-00-00.mgday", day_text.substr(0, day_text.size() / 2)},
        {"holiday.mgday", "\x89PNG\r\n\x1a\n not a day"},
    };
    for (const auto& [name, bytes] : spoiled) put(folder / name, bytes);

    Game live, other;
    ASSERT_NO_FATAL_FAILURE(start(live, {game_exe()}, {{"XDG_DATA_HOME", data.string()}}, "live"));
    ASSERT_NO_FATAL_FAILURE(start(other, {game_exe()}, {{"XDG_DATA_HOME", data.string()}}, "other"));
    ASSERT_NO_FATAL_FAILURE(open_together({&live, &other}));
    // The live day: a walk to the panel of row 1, an ingredient picked, and back into the
    // aisle; the rest of the day passes without a key.
    ASSERT_NO_FATAL_FAILURE(to_panel(live.w));
    x->key(live.w, XK_Up);
    ASSERT_NO_FATAL_FAILURE(back_to_aisle(live.w));
    ASSERT_NO_FATAL_FAILURE(until_results({&live, &other}));
    // The window closed the moment the results showed: the day is kept all the same.
    x->close_window(live.w);
    ASSERT_TRUE(live.p.wait(15s)) << "the game did not end when its window was closed";
    EXPECT_EQ(*live.p.status, 0);
    x->close_window(other.w);
    ASSERT_TRUE(other.p.wait(15s));
    for (const Game* g : {&live, &other}) {
        EXPECT_EQ(not_kept_lines(g->p.log()), 0) << g->p.log();
        EXPECT_EQ(g->p.log().find("may not have been kept"), std::string::npos) << g->p.log();
    }

    // Two whole days more in the folder, each named by the second its shop opened, and the
    // spoiled files as they were.
    std::set<std::string> kept = files_in(folder);
    for (const auto& [name, bytes] : spoiled) {
        EXPECT_EQ(slurp(folder / name), bytes) << name << " was touched";
        kept.erase(name);
    }
    ASSERT_EQ(kept.size(), 2u) << "the folder holds: " << testing::PrintToString(files_in(folder));
    std::string live_file;
    std::set<int> seconds;
    for (const std::string& name : kept) {
        const mg::Day day = mg::read_day(slurp(folder / name));
        EXPECT_TRUE(name == mg::day_file_name(day.played) || name == mg::day_file_name(day.played, 2)) << name;
        EXPECT_FALSE(day.outcome.abandoned) << name << ": the day did not close at 21:00";
        EXPECT_EQ(day.outcome.ticks, mg::kDayTicks) << name;
        seconds.insert(day.played.hour * 3600 + day.played.minute * 60 + day.played.second);
        if (!day.keys.empty()) live_file = (folder / name).string();
    }
    std::printf("the two days were opened in %s\n", seconds.size() == 1 ? "the same second" : "two seconds");
    ASSERT_NE(live_file, "") << "no kept day holds the live day's keys";

    std::string out;
    EXPECT_EQ(command({"--verify", live_file}, {}, out), 0) << out;
    EXPECT_NE(out.find("The day plays as recorded: closed at 21:00 after 1801 ticks"), std::string::npos) << out;
    EXPECT_EQ(command({"--days"}, {{"XDG_DATA_HOME", data.string()}}, out), 0) << out;
    EXPECT_NE(out.find("Days kept in " + folder.string() + ":\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  " + fs::path(live_file).filename().string() + "\n"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '*'), 1) << out;
    EXPECT_NE(out.find("(cannot be read: line 1: "), std::string::npos) << "the foreign file: " << out;
    size_t unreadable = 0;
    for (size_t at = out.find("(cannot be read: "); at != std::string::npos; at = out.find("(cannot be read: ", at + 1))
        ++unreadable;
    EXPECT_EQ(unreadable, spoiled.size()) << out;
    std::printf("%s", out.c_str());

    // Watched again sixteen times as fast, in a window that says so; the keys pressed meanwhile
    // go nowhere, and the results stay until Esc.
    const fs::path elsewhere = fs::path(tmp.path) / "watching-data";
    start_game(game_exe(), {{"XDG_DATA_HOME", elsewhere.string()}}, {"--replay", live_file, "--speed", "16"});
    const Window w = x->wait_window(kReplayName, 5s);
    ASSERT_NE(w, 0u) << "no window \"" << kReplayName << "\": " << game.log();
    for (const KeySym k : {XK_space, XK_Down, XK_Right, XK_Left, XK_Up, XK_space}) x->key(w, k);
    Shot watched;
    ASSERT_TRUE(until(w, 30s, [](const Shot& s) { return bool(shows_results(s)); }, watched, "watched"))
        << "the watched day did not reach its results";
    EXPECT_EQ(difference(live.results, watched), "") << "the watched day's results are not the live day's";
    // The results screen asks for Space, which ends the watching as Esc does, at once, without
    // the farewell box of the title that a played day's Space leads back to.
    x->key(w, XK_space);
    ASSERT_TRUE(game.wait(5s)) << "Space did not end the watching at its results";
    EXPECT_EQ(*game.status, 0);
    EXPECT_TRUE(x->find_all("休暇").empty());
    EXPECT_EQ(files_in(elsewhere / "moguriko" / "days").size(), 0u) << "a watched day was kept again";
}

// A storage that fails never stops the game: a days folder that is read-only, a file system
// that is full and a home that cannot be made. Each game plays its day to its results, says
// in one line why the day was not kept, goes back to its title, and leaves the folder as it
// was. The read-only folder and the full file system are made real in a user namespace of
// the game's own (unshare -rm), where the read-only mount holds even for root.
TEST_F(WholeDays, AStorageThatFailsNeverStopsTheGame) {
    if (run({"/usr/bin/unshare", "-rm", "/bin/true"}, tmp.path + "/unshare.log") != 0)
        GTEST_SKIP() << "no user namespaces here (unshare -rm): " << slurp(tmp.path + "/unshare.log");
    const fs::path ro = fs::path(tmp.path) / "ro";
    const fs::path ro_folder = ro / "moguriko" / "days";
    const std::string day_text = slurp(fs::path(MG_SOURCE_DIR) / "tests" / "data" / "days" / "first_day.mgday");
    put(ro_folder / "2026-12-13_21-17-23.mgday", day_text);
    const fs::path full = fs::path(tmp.path) / "full";
    fs::create_directories(full);
    put(fs::path(tmp.path) / "home", "a file where the home should be\n");

    // Each wrapper lists the days folder once the game has ended, as the test cannot see
    // into the namespace.
    const std::string listing = "s=$?; echo \"days folder: $(ls -A \"$1/moguriko/days\" | tr '\\n' ' ')\"; exit $s";
    struct Case {
        const char* what;
        std::vector<std::string> argv;
        Env env;
        const char* says;
        const char* left;  // what the days folder holds at the end
    } cases[] = {
        {"a read-only folder",
         {"/usr/bin/unshare", "-rm", "/bin/sh", "-c",
          "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && \"$2\"; " + listing, "sh", ro.string(),
          game_exe()},
         {{"XDG_DATA_HOME", ro.string()}},
         "no file can be made in the folder (Read-only file system)",
         "days folder: 2026-12-13_21-17-23.mgday "},
        {"a full file system",
         {"/usr/bin/unshare", "-rm", "/bin/sh", "-c",
          "mount -t tmpfs -o size=32k tmpfs \"$1\" && mkdir -p \"$1/moguriko/days\" && "
          "{ cat /dev/zero > \"$1/filler\" 2>/dev/null; \"$2\"; }; " + listing,
          "sh", full.string(), game_exe()},
         {{"XDG_DATA_HOME", full.string()}},
         "the file cannot be written (No space left on device)",
         "days folder: "},
        {"a home that cannot be made",
         {game_exe()},
         {{"XDG_DATA_HOME", std::nullopt}, {"HOME", (fs::path(tmp.path) / "home" / "player").string()}},
         "the folder cannot be made (Not a directory)",
         nullptr},
    };
    std::vector<Game> games(std::size(cases));
    std::vector<Game*> all;
    for (size_t i = 0; i < games.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(start(games[i], cases[i].argv, cases[i].env, "game" + std::to_string(i)));
        all.push_back(&games[i]);
    }
    ASSERT_NO_FATAL_FAILURE(open_together(all));
    ASSERT_NO_FATAL_FAILURE(until_results(all));
    for (size_t i = 0; i < games.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        Game& g = games[i];
        EXPECT_TRUE(eventually(5s, [&] { return not_kept_lines(g.p.log()) > 0; })) << g.p.log();
        const std::string log = g.p.log();
        EXPECT_EQ(not_kept_lines(log), 1) << log;
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        // The game plays on: Space leads back to its title, the day's net profit the best.
        x->key(g.w, XK_space);
        Shot s;
        EXPECT_TRUE(until(g.w, 3s, [](const Shot& shot) {
            return bool(mg::test::Expected().text(248, 189, U"最高売上額・・・", mg::kWhite).shown_by(area(shot)));
        }, s, "title")) << "no title after the results";
        x->close_window(g.w);
        ASSERT_TRUE(g.p.wait(15s)) << "the game did not end when its window was closed";
        EXPECT_EQ(*g.p.status, 0) << g.p.log();
        if (c.left) {
            EXPECT_NE(g.p.log().find(c.left), std::string::npos) << g.p.log();
        }
    }
    EXPECT_EQ(slurp(ro_folder / "2026-12-13_21-17-23.mgday"), day_text);
    EXPECT_TRUE(fs::is_regular_file(fs::path(tmp.path) / "home"));
}

// What the command line says and how it ends, without a window.
TEST_F(Days, TheCommandLineSaysWhatItDoes) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"--help"}, 0, "--replay FILE"},
        {{"--days"}, 0, "none yet"},
        {{"--fullscreen"}, 2, "moguriko: unknown option --fullscreen (moguriko --help lists the options)"},
        {{"--replay", "a.mgday", "--speed", "17"}, 2, "--speed takes a whole number from 1 to 16"},
        {{"--verify", "/nowhere/a.mgday"}, 3, "/nowhere/a.mgday: The file cannot be read: there is no such file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::string out;
        EXPECT_EQ(command(c.args, {}, out), c.status) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

struct Refused {
    const char* name;
    const char* edit_from;  // the shipped day with this text ...
    const char* edit_to;    // ... replaced by this; nullptr from: no file at all
    const char* caption;
    const char* first;      // the box's first line
    const char* detail;     // part of the account on the standard error
};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

class ReplayRefused : public Days, public ::testing::WithParamInterface<Refused> {};

// A replay that cannot be played shows why in the box of a failed start, and the window
// never shows.
TEST_P(ReplayRefused, InTheBoxOfAFailedStart) {
    const Refused& r = GetParam();
    const fs::path file = fs::path(tmp.path) / "日々" / "a day.mgday";
    std::vector<std::string> args = {"--replay", file.string()};
    if (r.edit_from != nullptr) {
        std::string text = slurp(fs::path(MG_SOURCE_DIR) / "tests" / "data" / "days" / "first_day.mgday");
        text.replace(text.find(r.edit_from), std::strlen(r.edit_from), r.edit_to);
        put(file, text);
    } else if (r.edit_to == nullptr) {
        args = {"--replay-best"};
    }
    start_game(game_exe(), {}, args);
    bool window_seen = false;
    std::vector<std::string> lines = {r.first};
    if (r.edit_from != nullptr || r.edit_to != nullptr) lines.push_back(file.string());
    ASSERT_NE(answer_failure_box(r.caption, lines, window_seen), 0u);
    EXPECT_FALSE(window_seen) << "the game window was shown";
    EXPECT_EQ(game.status.value_or(0), 1);
    EXPECT_NE(game.log().find(r.detail), std::string::npos) << game.log();
}

INSTANTIATE_TEST_SUITE_P(
    Days, ReplayRefused,
    ::testing::Values(
        Refused{"NoSuchFile", nullptr, "", "エラー / Error", "リプレイを再生できません。ファイルを読めません。",
                "a day.mgday: there is no such file"},
        Refused{"CutShort", "ticks 1801 closed", "ticks 18", "エラー / Error",
                "リプレイを再生できません。このゲームの一日の記録ではないか、ファイルが壊れています。", ".mgday: line "},
        Refused{"AnotherSheet", "mg-syokuzai.bmp xxh3-128 0", "mg-syokuzai.bmp xxh3-128 f", "エラー / Error",
                "リプレイを再生できません。この日は、別のデータファイルか絵のファイルで遊ばれました。",
                "another sprite sheet mg-syokuzai.bmp"},
        Refused{"NoDayKept", nullptr, nullptr, "いちばん良かった日 / The Best Day", "まだ記録された日がありません。", "no day has been kept in "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
