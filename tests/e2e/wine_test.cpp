// moguriko.exe as a Windows player gets it: the distribution's zip unpacked into a folder
// with a Japanese name, the game started under Wine (in a Japanese locale, as its players'
// Windows is) on a virtual X server, driven with real key presses and checked on
// screenshots. Wine's windows are X windows, so the harness of the Linux end-to-end tests
// serves here too. A program for the Windows GUI writes nothing to the terminal under
// Wine: what its message boxes say is read from Wine's own log of them
// (WINEDEBUG=+msgbox).
//
// The Windows build's CTest runs it (tests/windows/CMakeLists.txt) and names the zip
// (MG_WINE_ZIP) and the Wine prefix (WINEPREFIX), which is made here when it is new.
#include <gtest/gtest.h>
// After GoogleTest: Xlib defines macros (None, Bool, Status) that its headers also use.
#include <X11/keysym.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "screen/sheet.h"
#include "screen_check.h"
#include "shell/datafile.h"
#include "shell/form1.h"
#include "xharness.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::Rgb;
using e2e::Shot;

namespace {

const std::string kWindowName = "モグリコ";

std::string env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

const std::string kZip = env_or_empty("MG_WINE_ZIP");
const std::string kPrefix = env_or_empty("WINEPREFIX");

// The title screen's menu and best net profit, from (248, 150) to (391, 200): white
// lines on black, the figure in light red before the first day and white after one.
auto title_menu(const char32_t* best_sales, mg::Color colour) {
    return [best_sales, colour](mg::Screen& e) {
        e.ForeColor = mg::kWhite;
        for (const auto& [y, text] : {std::pair{150, U"開店・・・[スペース]キー"}, std::pair{163, U"休暇・・・     [Esc]キー"},
                                      std::pair{189, U"最高売上額・・・"}}) {
            e.CurrentX = 248;
            e.CurrentY = int16_t(y);
            e.Print(text);
        }
        e.ForeColor = colour;
        e.CurrentX = 344;
        e.CurrentY = 189;
        e.Print(best_sales);
    };
}

// The results screen's heading on the face of its panel.
void results_heading(mg::Screen& e) {
    e.Box(271, 129, 378, 140, mg::kLightGrey);
    e.CurrentX = 271;
    e.CurrentY = 129;
    e.Print(U"=== 本日の結果 ===");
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

class WineGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tmp = std::make_unique<e2e::TempDir>();
        x = std::make_unique<e2e::XServer>("1600x1000x24");
        if (!x->ok() || !x->error().empty()) return;
        // The distribution, unpacked where a player might: in a folder with a Japanese name.
        const fs::path dir = fs::path(tmp->path) / "ゲーム フォルダ";
        fs::create_directories(dir);
        if (tool({"sh", "-c", "cd \"$1\" && \"$2\" -E tar xf \"$3\"", "sh", dir.string(), MG_CMAKE_COMMAND, kZip}, 60s) != 0)
            return;
        game_dir = (dir / fs::path(kZip).stem()).string();
        // A new prefix is made once (Wine would make it at the first start, too slowly for
        // a window to be awaited); the server keeps running between the tests, so that
        // each start finds Wine's own processes up.
        if (!fs::exists(fs::path(kPrefix) / "system.reg") &&
            (tool({"wineboot", "-u"}, 180s) != 0 || tool({"wineserver", "-w"}, 60s) != 0))
            return;
        prefix_ready = tool({"wineserver", "-p"}, 30s) == 0;
    }

    static void TearDownTestSuite() {
        if (x && x->ok()) tool({"wineserver", "-k"}, 30s);
        x.reset();
        tmp.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(x->ok() && x->error().empty()) << x->error();
        ASSERT_TRUE(fs::is_regular_file(fs::path(game_dir) / "moguriko.exe"))
            << "no moguriko.exe unpacked from " << kZip << " (scripts/windows.sh --build makes the zip)";
        ASSERT_TRUE(prefix_ready) << "the Wine prefix " << kPrefix << " could not be made or its server started";
    }

    void TearDown() override {
        game.stop();
        const char* dir = std::getenv("MG_E2E_SHOTS");
        if (!HasFailure() && dir == nullptr) return;
        const fs::path out = dir ? fs::path(dir) : fs::path(MG_E2E_FAILURE_DIR);
        std::error_code ec;
        fs::create_directories(out, ec);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        for (size_t i = 0; i < shots.size(); ++i)
            shots[i].second.save_png((out / (std::string("Wine.") + info->name() + "-" + std::to_string(i) + "-" +
                                              shots[i].first + ".png"))
                                         .string());
        if (HasFailure()) std::fprintf(stderr, "screenshots in %s; Wine's log:\n%s\n", out.c_str(), game.log().c_str());
    }

    // What Wine runs with: the test's display and prefix, a Japanese locale, and a log
    // that holds only what the message boxes show.
    static std::map<std::string, std::optional<std::string>> wine_env() {
        return {
            {"DISPLAY", x->display_name()},
            {"WINEPREFIX", kPrefix},
            {"WINEDEBUG", std::string("-all,+msgbox")},
            // No offer to install Wine's .NET and HTML engines into a new prefix.
            {"WINEDLLOVERRIDES", std::string("mscoree,mshtml=")},
            {"LANG", std::string("ja_JP.UTF-8")},
            {"LC_ALL", std::string("ja_JP.UTF-8")},
            {"WAYLAND_DISPLAY", std::nullopt},
        };
    }

    // Runs one of Wine's tools (or any command) to its end; its status, or -1 when it did
    // not end in time.
    static int tool(std::vector<std::string> argv, std::chrono::milliseconds timeout) {
        argv.insert(argv.begin(), "/usr/bin/env");
        e2e::Process p = e2e::spawn(argv, wine_env(), tmp->path + "/tool.log");
        if (!p.wait(timeout)) {
            p.stop();
            std::fprintf(stderr, "%s did not end in time\n", argv[1].c_str());
            return -1;
        }
        if (*p.status != 0) std::fprintf(stderr, "%s failed (%d):\n%s\n", argv[1].c_str(), *p.status, p.log().c_str());
        return *p.status;
    }

    void start(const std::string& dir) {
        game = e2e::spawn({"/usr/bin/env", "wine", dir + "/moguriko.exe"}, wine_env(), tmp->path + "/game.log");
        ASSERT_GT(game.pid, 0);
    }

    // Starts the game from the unpacked distribution and waits for its window.
    Window start_and_find() {
        start(game_dir);
        const Window w = x->wait_window(kWindowName, 30s);
        EXPECT_NE(w, 0u) << "no window \"" << kWindowName << "\"; Wine's log:\n" << game.log();
        return w;
    }

    // Polls screenshots until `pred` holds; the last one is kept in `last`.
    bool until(Window w, std::chrono::milliseconds timeout, const std::function<bool(const Shot&)>& pred, Shot& last,
               const std::string& label, std::chrono::milliseconds every = 50ms) {
        const bool ok = e2e::eventually(timeout, [&] {
            last = x->shot(w);
            return !last.empty() && pred(last);
        }, every);
        snap(label, last);
        return ok;
    }

    void snap(const std::string& label, const Shot& s) {
        shots.emplace_back(label, s);
        if (shots.size() > 12) shots.erase(shots.begin());
    }

    // The title screen once the logo has grown, with the menu and the best net profit.
    ::testing::AssertionResult title_shown(Window w, Shot& s, const char32_t* best_sales, mg::Color colour) {
        const auto shown = [&](const Shot& shot) {
            return shot.count(e2e::kArea + 120, e2e::kArea + 8, e2e::kArea + 520, e2e::kArea + 140, e2e::kLightRed) > 2000 &&
                   e2e::area_matches(shot, 248, 150, 391, 200, title_menu(best_sales, colour));
        };
        if (until(w, 15s, shown, s, "title")) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the title screen is not shown: "
                                             << e2e::area_matches(s, 248, 150, 391, 200, title_menu(best_sales, colour))
                                                    .message();
    }

    static inline std::unique_ptr<e2e::TempDir> tmp;
    static inline std::unique_ptr<e2e::XServer> x;
    static inline std::string game_dir;  // the unpacked distribution
    static inline bool prefix_ready = false;
    e2e::Process game;
    std::vector<std::pair<std::string, Shot>> shots;
};

TEST_F(WineGame, TheTitleScreenAtTheDesktopsPixels) {
    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    int cw = 0, ch = 0;
    ASSERT_TRUE(x->size(w, cw, ch));
    EXPECT_EQ(cw, e2e::kClientW);
    EXPECT_EQ(ch, e2e::kClientH);
    Shot s;
    EXPECT_TRUE(title_shown(w, s, U"   -99円", mg::kLightRed));
    // The window face and PicScreen's sunken border around the drawing area.
    EXPECT_EQ(s.at(2, 2), e2e::kLightGrey);
    EXPECT_EQ(s.at(8, 8), e2e::kDarkGrey);

    // Closed as the window manager's close box closes it: at once, with status 0.
    x->close_window(w);
    ASSERT_TRUE(game.wait(20s)) << "the game is still running after its window was closed";
    EXPECT_EQ(*game.status, 0);
}

TEST_F(WineGame, EscShowsTheFarewellBoxAndReturnEndsTheGame) {
    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    Shot s;
    ASSERT_TRUE(title_shown(w, s, U"   -99円", mg::kLightRed));
    x->key(w, XK_Escape);
    const Window box = x->wait_window("休暇", 10s);
    ASSERT_NE(box, 0u) << "no box \"休暇\"; Wine's log:\n" << game.log();
    EXPECT_TRUE(e2e::eventually(5s, [&] { return box_texts(game.log()) == std::vector<std::string>{"またね。"}; }))
        << "Wine's log:\n" << game.log();
    Shot shown;
    EXPECT_TRUE(e2e::eventually(5s, [&] {
        shown = x->shot(box);
        return painted(shown);
    })) << "the box is not painted";
    snap("box", shown);
    EXPECT_EQ(icon_red(shown), 0) << "the farewell box has an icon";
    EXPECT_FALSE(game.ended()) << "the game did not wait for the box";

    x->key(box, XK_Return);
    ASSERT_TRUE(game.wait(20s)) << "the game did not end when the box was closed";
    EXPECT_EQ(*game.status, 0);
    EXPECT_TRUE(x->find_all(kWindowName).empty());
    EXPECT_TRUE(x->find_all("休暇").empty());
}

TEST_F(WineGame, ADataFileOfTheWrongKindBringsTheErrorBoxAndNoWindow) {
    // A copy of the game whose data file has the right magic text in UTF-8.
    const fs::path dir = fs::path(tmp->path) / "壊れた データ";
    fs::remove_all(dir);
    fs::copy(game_dir, dir, fs::copy_options::recursive);
    {
        std::ifstream in(dir / mg::kDataFileName, std::ios::binary);
        std::string body((std::istreambuf_iterator<char>(in)), {});
        body = "-モグリコ-" + body.substr(body.find('\n'));
        in.close();
        std::ofstream(dir / mg::kDataFileName, std::ios::binary | std::ios::trunc) << body;
    }
    start(dir.string());
    bool window_seen = false;
    Window box = 0;
    e2e::eventually(30s, [&] {
        window_seen = window_seen || !x->find_all(kWindowName).empty();
        const auto boxes = x->find_all("エラー");
        if (!boxes.empty()) box = boxes.front();
        return box != 0 || game.ended();
    });
    ASSERT_NE(box, 0u) << "no box \"エラー\"; Wine's log:\n" << game.log();
    EXPECT_TRUE(e2e::eventually(5s, [&] {
        return box_texts(game.log()) == std::vector<std::string>{mg::utf8(mg::kWrongDataText)};
    })) << "Wine's log:\n" << game.log();
    Shot shown;
    EXPECT_TRUE(e2e::eventually(5s, [&] {
        shown = x->shot(box);
        window_seen = window_seen || !x->find_all(kWindowName).empty();
        return painted(shown) && icon_red(shown) > 200;
    })) << "the box is not painted or has no error icon";
    snap("box", shown);

    x->key(box, XK_Return);
    EXPECT_TRUE(e2e::eventually(20s, [&] {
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
    const auto set_dpi = [](int dpi) {
        return tool({"wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                     std::to_string(dpi), "/f"},
                    60s);
    };
    ASSERT_EQ(set_dpi(192), 0);
    struct Restore {
        std::function<int(int)> set;
        ~Restore() { set(96); }
    } restore{set_dpi};

    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    int cw = 0, ch = 0;
    ASSERT_TRUE(x->size(w, cw, ch));
    ASSERT_EQ(cw, 2 * e2e::kClientW);
    ASSERT_EQ(ch, 2 * e2e::kClientH);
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
        return halved(s, one) &&
               e2e::area_matches(one, 248, 150, 391, 200, title_menu(U"   -99円", mg::kLightRed));
    }, two, "scale2")) << (halved(two, one) ? e2e::area_matches(one, 248, 150, 391, 200, title_menu(U"   -99円", mg::kLightRed)).message()
                                             : std::string("a 2 x 2 block is not of one colour"));
    x->close_window(w);
    EXPECT_TRUE(game.wait(20s));
}

// A whole day, three minutes: the shop opens with Space, an arrow walks the cook, and at
// 21:00 the results come; Space leads back to the title with the day's net profit as the
// best. The Windows build's CTest runs it apart (windows_day), beside the others.
TEST_F(WineGame, ADayFromTheTitleToTheResults) {
    const mg::Sheet people = mg::load_sheet(game_dir + "/" + mg::kPeopleSheetName);
    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    Shot s;
    ASSERT_TRUE(title_shown(w, s, U"   -99円", mg::kLightRed));
    x->key(w, XK_space);
    ASSERT_TRUE(until(w, 5s, [](const Shot& s) { return e2e::area_matches(s, 4, 16, 35, 47, e2e::hour_figure(U"09", mg::kBlack)); },
                      s, "opened"))
        << "the shop did not open: " << e2e::area_matches(s, 4, 16, 35, 47, e2e::hour_figure(U"09", mg::kBlack)).message();
    ASSERT_TRUE(e2e::shows_cell(s, 167, 165, people, 32, 32)) << "the cook does not stand in the aisle, row 1";

    // Left: the cook walks to the panel of row 1 and its lamp lights; Space takes him back.
    x->key(w, XK_Left);
    ASSERT_TRUE(until(w, 5s, [&](const Shot& s) { return e2e::shows_cell(s, 135, 165, people, 96, 0); }, s, "at panel"))
        << "the cook did not arrive at the panel";
    EXPECT_EQ(e2e::at(s, 6, 152), e2e::kLightRed) << "the lamp of panel 1 is not lit";
    x->key(w, XK_space);
    ASSERT_TRUE(until(w, 5s, [&](const Shot& s) { return e2e::shows_cell(s, 167, 165, people, 0, 0); }, s, "aisle"));

    // The rest of the day passes without a key; the results come at 21:00.
    ASSERT_TRUE(until(w, 200s, [](const Shot& s) { return e2e::area_matches(s, 271, 129, 378, 140, results_heading); }, s,
                      "results", 500ms))
        << "no results: " << e2e::area_matches(s, 271, 129, 378, 140, results_heading).message();
    x->key(w, XK_space);
    EXPECT_TRUE(title_shown(w, s, U"     0円", mg::kWhite));
    x->close_window(w);
    EXPECT_TRUE(game.wait(20s));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (kZip.empty() || kPrefix.empty()) {
        std::fprintf(stderr, "usage: MG_WINE_ZIP=<the distribution's zip> WINEPREFIX=<a Wine prefix> %s\n", argv[0]);
        return 2;
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    return RUN_ALL_TESTS();
}
