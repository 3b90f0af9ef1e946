// moguriko.exe as a Windows player gets it: the distribution's zip unpacked into a folder
// with a Japanese name, the game started under Wine (in a Japanese locale, as its players'
// Windows is) on a virtual X server, driven with real key presses and checked on
// screenshots. Wine's windows are X windows, so the fixture of the Linux end-to-end tests
// serves here too. What Windows' own message boxes say is read from Wine's log of them
// (WINEDEBUG=+msgbox): they are drawn with Wine's fonts, not the X core fonts.
//
// The Windows build's CTest runs it (tests/windows/CMakeLists.txt) and names the zip
// (MG_WINE_ZIP) and the Wine prefix (WINEPREFIX), which is made here when it is new.
#include <gtest/gtest.h>
// After GoogleTest and the game's headers: Xlib defines macros (None, Bool, Status) that
// they also use as names.
#include "base/files.h"
#include "days/replay.h"
#include "fixture.h"
#include "platform/native/days_store.h"
#include "shell/datafile.h"
#include "shell/form1.h"

#include <X11/keysym.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace e2e {
namespace {


std::string env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

const std::string kZip = env_or_empty("MG_WINE_ZIP");
const std::string kPrefix = env_or_empty("WINEPREFIX");

const std::string kReplayName = "モグリコ（再生中）";
// A day the Linux build recorded, kept in the repository.
const fs::path kLinuxDay = fs::path(MG_SOURCE_DIR) / "tests" / "data" / "days" / "first_day.mgday";

// A Linux path as a program under Wine names it: on its drive Z:, which maps to /.
std::string wine_path(const fs::path& p) {
    std::string w = "Z:" + p.string();
    for (char& c : w)
        if (c == '/') c = '\\';
    return w;
}

// The days folder of the prefix's user, %APPDATA%\moguriko\days.
fs::path wine_days_folder() {
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(kPrefix) / "drive_c" / "users", ec), end; !ec && it != end; it.increment(ec))
        if (fs::is_directory(it->path() / "AppData" / "Roaming"))
            return it->path() / "AppData" / "Roaming" / "moguriko" / "days";
    return {};
}

// The kept days of a folder (none when it is not there).
std::vector<fs::path> days_in(const fs::path& dir) {
    std::vector<fs::path> days;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".mgday") days.push_back(it->path());
    return days;
}

// Whether a picture of a message box shows the box: its face, light grey or white, covers
// at least half of it (until Wine paints it the window shows what lay behind).
bool painted(const Shot& s) {
    std::map<Rgb, int> count;
    for (Rgb c : s.px) ++count[c];
    for (const auto& [c, n] : count)
        if (((c >> 16) & 255u) >= 200 && ((c >> 8) & 255u) >= 200 && (c & 255u) >= 200 && 2 * n >= int(s.px.size()))
            return true;
    return false;
}

// Pixels of the red of Wine's error icon in a picture of a message box: the box has no
// other red.
int icon_red(const Shot& s) {
    int n = 0;
    for (Rgb c : s.px) n += ((c >> 16) & 255u) > 180 && ((c >> 8) & 255u) < 90 && (c & 255u) < 90;
    return n;
}

// The texts of the message boxes a run showed, in order, from Wine's log: each box logs
// "trace:msgbox:MSGBOX_OnInit L"..."" with its text, characters outside ASCII written as
// \ and four hexadecimal digits.
std::vector<std::string> box_texts(const std::string& log) {
    std::vector<std::string> texts;
    const std::string mark = "trace:msgbox:MSGBOX_OnInit L\"";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at)) {
        at += mark.size();
        std::u32string text;
        while (at < log.size() && log[at] != '"') {
            if (log[at] != '\\') {
                text += char32_t(log[at++]);
                continue;
            }
            const char c = at + 1 < log.size() ? log[at + 1] : '\0';
            if (c == 'n' || c == 'r' || c == 't' || c == '\\' || c == '"') {
                text += c == 'n' ? U'\n' : c == 'r' ? U'\r' : c == 't' ? U'\t' : char32_t(c);
                at += 2;
            } else {
                text += char32_t(std::stoul(log.substr(at + 1, 4), nullptr, 16));
                at += 5;
            }
        }
        texts.push_back(mg::utf8(text));
    }
    return texts;
}

class WineGame : public GameTest {
protected:
    static void SetUpTestSuite() {
        unpacked = std::make_unique<TempDir>();
        // The distribution, unpacked where a player might: in a folder with a Japanese name.
        const fs::path dir = fs::path(unpacked->path) / "ゲーム フォルダ";
        fs::create_directories(dir);
        if (tool({"sh", "-c", "cd \"$1\" && \"$2\" -E tar xf \"$3\"", "sh", dir.string(), MG_CMAKE_COMMAND, kZip}, {},
                 60s) != 0)
            return;
        game_dir = (dir / fs::path(kZip).stem()).string();
        // A new prefix is made once: Wine would make it at the first start, too slowly for
        // a window to be awaited.
        prefix_ready = fs::exists(fs::path(kPrefix) / "system.reg") ||
                       (tool({"wineboot", "-u"}, {}, 300s) == 0 && tool({"wineserver", "-w"}, {}, 60s) == 0);
    }

    static void TearDownTestSuite() { unpacked.reset(); }

    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(fs::is_regular_file(fs::path(game_dir) / "moguriko.exe"))
            << "no moguriko.exe unpacked from " << kZip << " (scripts/windows.sh --build makes the zip)";
        ASSERT_TRUE(prefix_ready) << "the Wine prefix " << kPrefix << " could not be made";
    }

    // Wine's server and its desktop belong to this test's X server: they end with the test.
    void TearDown() override {
        GameTest::TearDown();
        tool({"wineserver", "-k"}, wine_env(), 30s);
    }

    // What Wine runs with: the test's display and the prefix, a Japanese locale, and a log
    // that holds only what the message boxes show.
    Env wine_env() const {
        return {
            {"DISPLAY", x->display_name()},
            {"WINEDEBUG", std::string("-all,+msgbox")},
            {"LANG", std::string("ja_JP.UTF-8")},
            {"LC_ALL", std::string("ja_JP.UTF-8")},
            {"WAYLAND_DISPLAY", std::nullopt},
        };
    }

    // Runs a command (one of Wine's tools) in the prefix to its end; its status, or -1
    // when it did not end in time.
    static int tool(std::vector<std::string> argv, Env env, std::chrono::milliseconds timeout) {
        argv.insert(argv.begin(), "/usr/bin/env");
        env["WINEPREFIX"] = kPrefix;
        // No offer to install Wine's .NET and HTML engines into a new prefix.
        env["WINEDLLOVERRIDES"] = "mscoree,mshtml=";
        const std::string log = unpacked->path + "/tool.log";
        Process p = spawn(argv, env, log);
        if (!p.wait(timeout)) {
            p.stop();
            std::fprintf(stderr, "%s did not end in time\n", argv[1].c_str());
            return -1;
        }
        if (*p.status != 0) std::fprintf(stderr, "%s failed (%d):\n%s\n", argv[1].c_str(), *p.status, p.log().c_str());
        return *p.status;
    }

    void start_wine(const std::string& dir, const std::vector<std::string>& args = {}, const Env& extra = {}) {
        Env env = wine_env();
        for (const auto& [k, v] : extra) env[k] = v;
        env["WINEPREFIX"] = kPrefix;
        env["WINEDLLOVERRIDES"] = "mscoree,mshtml=";
        std::vector<std::string> argv{"/usr/bin/env", "wine", dir + "/moguriko.exe"};
        argv.insert(argv.end(), args.begin(), args.end());
        game = spawn(argv, env, tmp.path + "/game.log");
        ASSERT_GT(game.pid, 0);
    }

    // The program of the distribution run to its end without a window, its output sent to
    // a file as from a script: its status, with what it printed in `out`.
    int wine_command(const std::vector<std::string>& args, std::string& out) {
        start_wine(game_dir, args);
        if (!game.wait(60s)) {
            game.stop();
            return -1;
        }
        out = game.log();
        return *game.status;
    }

    // A kept day watched sixteen times as fast: its window says it is a replay, the keys
    // pressed meanwhile go nowhere, and its results stay until Esc, which ends it with
    // status 0. Returns the results screen. `start` starts the program.
    Shot watch(const std::function<void()>& start, const std::string& what) {
        start();
        const Window w = x->wait_window(kReplayName, 30s);
        if (w == 0) {
            const bool ended = game.ended();
            game.stop();
            std::string names;
            for (const auto& [id, name] : x->named_windows()) names += " \"" + name + "\"";
            ADD_FAILURE() << what << ": no window \"" << kReplayName << "\"" << (ended ? " (the program ended)" : "")
                          << " among" << names << ": " << game.log();
            return {};
        }
        for (const KeySym k : {XK_space, XK_Down, XK_Left}) x->key(w, k);
        Shot results;
        EXPECT_TRUE(until(w, 60s, [](const Shot& s) { return bool(shows_results(s)); }, results, what))
            << what << ": the watched day did not reach its results";
        x->key(w, XK_Escape);
        EXPECT_TRUE(game.wait(20s)) << what << ": Esc did not end the watching";
        EXPECT_EQ(game.status.value_or(-1), 0) << what;
        return results;
    }

    // Starts the game from the unpacked distribution and waits for its window.
    Window start_and_find_wine() {
        start_wine(game_dir);
        const Window w = x->wait_window(kWindowName, 30s);
        EXPECT_NE(w, 0u) << "no window \"" << kWindowName << "\"; Wine's log:\n" << game.log();
        return w;
    }

    // The window closed as a window manager closes it, and the game ended with status 0.
    // Without a window manager Wine waits 2 s for each window it hides to be withdrawn.
    void expect_ends_when_closed(Window w) {
        x->close_window(w);
        ASSERT_TRUE(game.wait(20s)) << "the game is still running after its window was closed";
        EXPECT_EQ(*game.status, 0);
    }

    void expect_error_box_closes(Window box, bool& window_seen);

    static inline std::unique_ptr<TempDir> unpacked;
    static inline std::string game_dir;  // the unpacked distribution
    static inline bool prefix_ready = false;
};

TEST_F(WineGame, TheTitleScreenAtTheDesktopsPixels) {
    const Window w = start_and_find_wine();
    ASSERT_NE(w, 0u);
    int cw = 0, ch = 0;
    ASSERT_TRUE(x->size(w, cw, ch));
    EXPECT_EQ(cw, kClientW);
    EXPECT_EQ(ch, kClientH);
    ASSERT_TRUE(title_shown(w));
    // The logo grown, the menu and the best net profit, with the fonts shipped in the zip.
    Shot s;
    EXPECT_TRUE(title_grown(w, s));
    // The window face and PicScreen's sunken border around the drawing area.
    EXPECT_EQ(s.at(2, 2), rgb(192, 192, 192));
    EXPECT_EQ(s.at(8, 8), rgb(128, 128, 128));
    expect_ends_when_closed(w);
}

TEST_F(WineGame, EscShowsTheFarewellBoxAndReturnEndsTheGame) {
    const Window w = start_and_find_wine();
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(title_shown(w));
    x->key(w, XK_Escape);
    const Window box = x->wait_window("休暇", 10s);
    ASSERT_NE(box, 0u) << "no box \"休暇\"; Wine's log:\n" << game.log();
    EXPECT_TRUE(eventually(5s, [&] { return box_texts(game.log()) == std::vector<std::string>{"またね。"}; }))
        << "Wine's log:\n" << game.log();
    Shot shown;
    EXPECT_TRUE(until(box, 5s, painted, shown, "box")) << "the box is not painted";
    EXPECT_EQ(icon_red(shown), 0) << "the farewell box has an icon";
    EXPECT_FALSE(game.ended()) << "the game did not wait for the box";

    x->key(box, XK_Return);
    ASSERT_TRUE(game.wait(20s)) << "the game did not end when the box was closed";
    EXPECT_EQ(*game.status, 0);
    EXPECT_TRUE(x->find_all(kWindowName).empty());
    EXPECT_TRUE(x->find_all("休暇").empty());
}

// A copy of the unpacked game, in a folder with a Japanese name, to spoil.
fs::path spoiled_copy(const std::string& tmp, const std::string& game_dir) {
    const fs::path dir = fs::path(tmp) / "壊れた データ";
    fs::copy(game_dir, dir, fs::copy_options::recursive);
    return dir;
}

TEST_F(WineGame, ADataFileOfTheWrongKindBringsTheErrorBoxAndNoWindow) {
    // A copy of the game whose data file has the right magic text in UTF-8.
    const fs::path dir = spoiled_copy(tmp.path, game_dir);
    {
        std::ifstream in(dir / mg::kDataFileName, std::ios::binary);
        std::string body((std::istreambuf_iterator<char>(in)), {});
        body = "-モグリコ-" + body.substr(body.find('\n'));
        in.close();
        std::ofstream(dir / mg::kDataFileName, std::ios::binary | std::ios::trunc) << body;
    }
    start_wine(dir.string());
    bool window_seen = false;
    const Window box = failure_box("エラー", window_seen, 30s);
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(eventually(5s, [&] {
        return box_texts(game.log()) == std::vector<std::string>{mg::utf8(mg::kWrongDataText)};
    })) << "Wine's log:\n" << game.log();
    expect_error_box_closes(box, window_seen);
}

// Started from inside the zip, only the exe is there: the box says so in Japanese with the
// English beneath, names the missing file and says to unpack the whole zip.
TEST_F(WineGame, AMissingFileBringsABoxThatNamesItAndNoWindow) {
    const fs::path dir = spoiled_copy(tmp.path, game_dir);
    fs::remove(dir / mg::kDataFileName);
    start_wine(dir.string());
    bool window_seen = false;
    const Window box = failure_box("エラー / Error", window_seen, 30s);
    ASSERT_NE(box, 0u);
    std::string text;
    EXPECT_TRUE(eventually(5s, [&] {
        const auto texts = box_texts(game.log());
        text = texts.empty() ? "" : texts.front();
        return texts.size() == 1;
    })) << "Wine's log:\n" << game.log();
    EXPECT_EQ(text.rfind("ゲームを始められません。ファイルが見つかりません。\nThe game cannot start: a file is missing.\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("\\" + std::string(mg::kDataFileName) + "\n"), std::string::npos) << text;
    // Wine's log cuts a long text short; the advice for Windows begins in it.
    EXPECT_NE(text.find("\n\nzip ファイルをすべて"), std::string::npos) << text;
    expect_error_box_closes(box, window_seen);
}

// Without a display Wine makes no window, neither the game's nor a box: the program ends
// with status 1 and says on its standard error what the box would have said, as the Linux
// game does where no box can be shown.
TEST_F(WineGame, AWindowThatCannotBeMadeIsSaidAsTheBoxWouldSayIt) {
    start_wine(game_dir, {}, {{"DISPLAY", std::nullopt}});
    ASSERT_TRUE(game.wait(60s)) << "the game did not end: " << game.log();
    EXPECT_EQ(*game.status, 1);
    const std::string log = game.log();
    for (const char* said : {"moguriko: cannot create the window: ",
                             "エラー / Error: ゲームを始められません。ウィンドウを開けません。",
                             "The game cannot start: its window cannot be opened.",
                             "Start the game from the desktop.", "moguriko: (the message box could not be shown"})
        EXPECT_NE(log.find(said), std::string::npos) << "no \"" << said << "\" in:\n" << log;
}

// The error box of a failed start comes up, painted with its icon; Return closes it and the
// game ends with status 1, its window never shown.
void WineGame::expect_error_box_closes(Window box, bool& window_seen) {
    Shot shown;
    EXPECT_TRUE(until(box, 5s, [&](const Shot& s) {
        window_seen = window_seen || !x->find_all(kWindowName).empty();
        return painted(s) && icon_red(s) > 200;
    }, shown, "box")) << "the box is not painted or has no error icon";

    x->key(box, XK_Return);
    EXPECT_TRUE(eventually(20s, [&] {
        window_seen = window_seen || !x->find_all(kWindowName).empty();
        return game.ended();
    })) << "the game did not end when the box was closed";
    EXPECT_FALSE(window_seen) << "the game window was shown";
    EXPECT_EQ(game.status.value_or(0), 1);
}


// The DPI the user chose for the monitor gives the scale: at 192, twice 96, every pixel
// of the game is a 2 x 2 block. (Windows tells it only to a program that declares itself
// aware of it, as the game's manifest does; Wine tells every program, so the declaration
// is checked apart, in the program's resources.)
TEST_F(WineGame, TwiceTheDpiDoublesEveryPixel) {
    start_server("1600x1000x24");  // room for the doubled window
    const auto set_dpi = [this](int dpi) {
        return tool({"wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                     std::to_string(dpi), "/f"},
                    wine_env(), 60s);
    };
    ASSERT_EQ(set_dpi(192), 0);
    struct Restore {
        std::function<int(int)> set;
        ~Restore() { set(96); }
    } restore{set_dpi};

    const Window w = start_and_find_wine();
    ASSERT_NE(w, 0u);
    int cw = 0, ch = 0;
    ASSERT_TRUE(x->size(w, cw, ch));
    ASSERT_EQ(cw, 2 * kClientW);
    ASSERT_EQ(ch, 2 * kClientH);
    // Every 2 x 2 block of one colour: the picture at 1x is its top-left pixels.
    const auto halved = [](const Shot& two, Shot& one) {
        one.w = two.w / 2;
        one.h = two.h / 2;
        one.px.assign(size_t(one.w) * size_t(one.h), 0);
        for (int y = 0; y < one.h; ++y)
            for (int xx = 0; xx < one.w; ++xx) {
                const Rgb c = two.at(2 * xx, 2 * y);
                if (two.at(2 * xx + 1, 2 * y) != c || two.at(2 * xx, 2 * y + 1) != c || two.at(2 * xx + 1, 2 * y + 1) != c)
                    return false;
                one.px[size_t(y) * size_t(one.w) + size_t(xx)] = c;
            }
        return true;
    };
    Shot two, one;
    EXPECT_TRUE(until(w, 15s, [&](const Shot& s) {
        return halved(s, one) && shows_title(area(one), U"   -99円", mg::kLightRed);
    }, two, "scale2")) << (halved(two, one) ? shows_title(area(one), U"   -99円", mg::kLightRed).message()
                                             : std::string("a 2 x 2 block is not of one colour"));
    expect_ends_when_closed(w);
}

// A whole day, three minutes: the shop opens with Space, an arrow walks the cook, and at
// 21:00 the results come; Space leads back to the title with the day's net profit as the
// best. The day is kept in %APPDATA%: the native Linux build verifies it, and watched again
// under Wine it ends on the live day's results screen, pixel for pixel. The Windows build's
// CTest runs it apart (windows_day), beside the others.
TEST_F(WineGame, ADayFromTheTitleToTheResults) {
    const fs::path folder = wine_days_folder();
    ASSERT_FALSE(folder.empty()) << "no user's AppData in the prefix " << kPrefix;
    fs::remove_all(folder);
    const Window w = start_and_find_wine();
    ASSERT_NE(w, 0u);
    Shot s;
    ASSERT_TRUE(open_shop(w, s));
    to_panel(w);
    back_to_aisle(w);

    // The rest of the day passes without a key; the results come at 21:00. A look a second
    // is enough for three minutes; the wait allows a minute more than the day, for a machine
    // busy with other tests beside this one.
    ASSERT_TRUE(eventually(240s, [&] {
        s = x->shot(w);
        return !s.empty() && bool(shows_results(s));
    }, 1s)) << "no results: " << shows_results(s).message();
    const Shot live = snap(w, "results");
    x->key(w, XK_space);
    EXPECT_TRUE(until(w, 5s, [](const Shot& s) { return bool(shows_title(area(s), U"     0円", mg::kWhite)); }, s, "title"))
        << shows_title(area(s), U"     0円", mg::kWhite).message();
    ASSERT_NO_FATAL_FAILURE(expect_ends_when_closed(w));
    EXPECT_EQ(game.log().find("not been kept"), std::string::npos) << game.log();
    EXPECT_EQ(game.log().find("The day was not kept"), std::string::npos) << game.log();

    // The day kept whole, named by the moment its shop opened.
    const std::vector<fs::path> kept = days_in(folder);
    ASSERT_EQ(kept.size(), 1u) << "the days folder " << folder;
    const mg::Day day = mg::read_day(mg::read_file(kept[0].string(), "replay"));
    EXPECT_EQ(kept[0].filename().string(), mg::day_file_name(day.played));
    EXPECT_FALSE(day.outcome.abandoned);
    EXPECT_EQ(day.outcome.ticks, mg::kDayTicks);
    EXPECT_FALSE(day.keys.empty());

    // The native Linux build plays it to the same end, and so does the Windows program, whose
    // lines reach a file its output is sent to; its list names the day as the best.
    const std::string log = tmp.path + "/verify.log";
    EXPECT_EQ(run({game_exe(), "--verify", kept[0].string()}, log), 0) << mg::read_file(log, "log");
    std::string out;
    EXPECT_EQ(wine_command({"--verify", wine_path(kept[0])}, out), 0) << out;
    EXPECT_NE(out.find("The day plays as recorded: closed at 21:00 after 1801 ticks"), std::string::npos) << out;
    EXPECT_EQ(wine_command({"--days"}, out), 0) << out;
    EXPECT_NE(out.find("  " + kept[0].filename().string()), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '*'), 1) << out;

    // Watched again, it ends on the live day's results, and is not kept a second time.
    const Shot watched = watch([&] { start_wine(game_dir, {"--replay", wine_path(kept[0]), "--speed", "16"}); }, "wine");
    EXPECT_EQ(difference(live, watched), "") << "the watched day's results are not the live day's";
    EXPECT_EQ(days_in(folder).size(), 1u) << "a watched day was kept again";
}

// A day the Linux build recorded, watched under Wine, ends on the results screen the Linux
// game shows for it, pixel for pixel; the Windows program's --help and a refused option
// reach a file its output is sent to.
TEST_F(WineGame, ALinuxDayWatchedUnderWineEndsOnTheSameResults) {
    const Shot on_linux = watch([&] {
        start_game(game_exe(), {{"XDG_DATA_HOME", tmp.path + "/linux-data"}}, {"--replay", kLinuxDay.string(), "--speed", "16"});
    }, "linux");
    const Shot under_wine =
        watch([&] { start_wine(game_dir, {"--replay", wine_path(kLinuxDay), "--speed", "16"}); }, "wine");
    EXPECT_EQ(difference(on_linux, under_wine), "") << "the day ends otherwise under Wine";

    std::string out;
    EXPECT_EQ(wine_command({"--help"}, out), 0) << out;
    EXPECT_NE(out.find("--replay FILE"), std::string::npos) << out;
    EXPECT_NE(out.find("\\moguriko\\days"), std::string::npos) << "the days folder in %APPDATA%: " << out;
    EXPECT_EQ(wine_command({"--fast"}, out), 2) << out;
    EXPECT_NE(out.find("moguriko: unknown option --fast"), std::string::npos) << out;
}

}  // namespace
}  // namespace e2e

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (e2e::kZip.empty() || e2e::kPrefix.empty()) {
        std::fprintf(stderr, "usage: MG_WINE_ZIP=<the distribution's zip> WINEPREFIX=<a Wine prefix> %s\n", argv[0]);
        return 2;
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    return RUN_ALL_TESTS();
}
