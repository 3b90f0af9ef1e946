// The shipped game, tried as a player would: started in a virtual X server, driven with
// real key presses and checked on real screenshots of its window. Only pixels that do
// not depend on chance are checked; texts are compared with what the game's own fonts
// (or, for the message boxes, the X core fonts) draw for them.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "screen/fonts.h"
#include "screen/palette.h"
#include "screen/sheet.h"
#include "screen/surface.h"
#include "shell/datafile.h"
#include "xharness.h"
#include "platform/sdl/native.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::Rgb;
using e2e::Shot;

namespace {

// The game under test: the build's, or another copy of it (MG_E2E_GAME, for example an
// installed /usr/bin/moguriko). Spoiled copies are always made from the build's.
const std::string kGameExe = std::getenv("MG_E2E_GAME") ? std::getenv("MG_E2E_GAME") : MG_GAME_EXE;
const std::string kGameDir = MG_GAME_DIR;
const std::string kWindowName = "モグリコ";

constexpr int kClientW = 656, kClientH = 416;
constexpr int kArea = 10;  // the drawing area starts at client (10, 10)

constexpr Rgb kBlack = e2e::rgb(0, 0, 0);
constexpr Rgb kWhite = e2e::rgb(255, 255, 255);
constexpr Rgb kLightGrey = e2e::rgb(192, 192, 192);
constexpr Rgb kDarkGrey = e2e::rgb(128, 128, 128);
constexpr Rgb kDarkRed = e2e::rgb(128, 0, 0);
constexpr Rgb kLightRed = e2e::rgb(255, 0, 0);
constexpr Rgb kYellow = e2e::rgb(255, 255, 0);
constexpr Rgb kLightBlue = e2e::rgb(0, 0, 255);
constexpr Rgb kCounterTop = e2e::rgb(80, 170, 80);
constexpr Rgb kCounterFront = e2e::rgb(128, 170, 128);

// A pixel of the drawing area in a screenshot of the client area.
Rgb at(const Shot& s, int x, int y) { return s.at(kArea + x, kArea + y); }

// The game's fonts, for drawing the texts the screens should show.
const mg::Fonts& fonts() {
    static const std::unique_ptr<mg::Fonts> f = [] {
        auto p = std::make_unique<mg::Fonts>();
        const mg::Platform sys = mg::native_platform();
        p->load(sys.gothic, sys.mincho);
        return p;
    }();
    return *f;
}

// A surface prepared by `draw`, compared with the screenshot over an inclusive box of
// the drawing area. Reports the first difference.
template <class Draw>
::testing::AssertionResult area_matches(const Shot& s, int x0, int y0, int x1, int y1, Draw draw) {
    mg::Screen expected;
    expected.fonts = &fonts();
    draw(expected);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const Rgb want = expected.Point(x, y);
            const Rgb got = at(s, x, y);
            if (want != got)
                return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << "): shows "
                                                     << e2e::rgb_text(got) << ", expected " << e2e::rgb_text(want);
        }
    return ::testing::AssertionSuccess();
}

// Whether the 32 x 32 box at (x, y) of the drawing area shows the sheet's cell exactly.
bool shows_cell(const Shot& s, int x, int y, const mg::Sheet& sheet, int cx, int cy) {
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i)
            if (at(s, x + i, y + j) != sheet.at(cx + i, cy + j)) return false;
    return true;
}

// A raised panel: white top-left corner, dark grey right-hand corners, light grey face.
::testing::AssertionResult is_panel(const Shot& s, int x, int y, int w, int h) {
    const struct {
        int x, y;
        Rgb c;
        const char* what;
    } checks[] = {
        {x, y, kWhite, "top-left corner"},
        {x + w / 2, y, kWhite, "top edge"},
        {x, y + h / 2, kWhite, "left edge"},
        {x + w, y, kDarkGrey, "top-right corner"},
        {x + w, y + h, kDarkGrey, "bottom-right corner"},
        {x + w / 2, y + h, kDarkGrey, "bottom edge"},
        {x + 1, y + 1, kLightGrey, "face"},
        {x + w - 1, y + h - 1, kLightGrey, "face"},
    };
    for (const auto& c : checks)
        if (at(s, c.x, c.y) != c.c)
            return ::testing::AssertionFailure() << "panel at (" << x << ", " << y << "): " << c.what << " ("
                                                 << c.x << ", " << c.y << ") is " << e2e::rgb_text(at(s, c.x, c.y))
                                                 << ", expected " << e2e::rgb_text(c.c);
    return ::testing::AssertionSuccess();
}

// The clock box's hour figure: two 24-point digits on light grey at (4, 16).
auto hour_figure(const char32_t* digits, mg::Color colour) {
    return [digits, colour](mg::Screen& e) {
        e.Box(4, 16, 35, 47, mg::kLightGrey);
        e.ForeColor = colour;
        e.FontSize = 24;
        e.CurrentX = 4;
        e.CurrentY = 16;
        e.Print(digits);
    };
}

// The waste count: four cells right-aligned on light grey at (596, 326).
auto waste_count(const char32_t* text) {
    return [text](mg::Screen& e) {
        e.Box(596, 326, 618, 336, mg::kLightGrey);
        e.CurrentX = 596;
        e.CurrentY = 326;
        e.Print(text);
    };
}

class Game : public ::testing::Test {
protected:
    void SetUp() override { start_server("1024x768x24"); }

    void TearDown() override {
        game.stop();
        // Screenshots for a failed test, or for everyone when asked for.
        const char* dir = std::getenv("MG_E2E_SHOTS");
        if (!HasFailure() && dir == nullptr) return;
        const fs::path out = dir ? fs::path(dir) : fs::path(MG_E2E_FAILURE_DIR);
        std::error_code ec;
        fs::create_directories(out, ec);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        for (size_t i = 0; i < shots.size(); ++i) {
            const fs::path p = out / (std::string(info->test_suite_name()) + "." + info->name() + "-" +
                                      std::to_string(i) + "-" + shots[i].first + ".png");
            shots[i].second.save_png(p.string());
        }
        if (HasFailure()) std::fprintf(stderr, "screenshots in %s; game output:\n%s\n", out.c_str(), game.log().c_str());
    }

    void start_server(const std::string& screen) {
        game.stop();
        x.reset();
        x = std::make_unique<e2e::XServer>(screen);
        ASSERT_TRUE(x->ok() && x->error().empty()) << x->error();
    }

    // Runs a command to its end; its status, or -1 when it did not end within a minute.
    int run(const std::vector<std::string>& argv, const std::string& log) {
        e2e::Process p = e2e::spawn(argv, {}, log);
        if (!p.wait(60s)) {
            p.stop();
            return -1;
        }
        return *p.status;
    }

    // Starts the game from `exe` on the X server.
    void start_game(const std::string& exe = kGameExe) {
        game = e2e::spawn({exe}, x->game_env(tmp.path), tmp.path + "/game.log");
        ASSERT_GT(game.pid, 0);
    }

    // Starts the game and waits for its window.
    Window start_and_find(std::chrono::milliseconds within = 2s, const std::string& exe = kGameExe) {
        start_game(exe);
        const Window w = x->wait_window(kWindowName, within);
        EXPECT_NE(w, 0u) << "no window \"" << kWindowName << "\" within " << within.count() << " ms; game output:\n"
                         << game.log();
        return w;
    }

    // A screenshot, kept for the failure report.
    Shot snap(Window w, const std::string& label) {
        Shot s = x->shot(w);
        shots.emplace_back(label, s);
        if (shots.size() > 12) shots.erase(shots.begin());
        return s;
    }

    // Space on the title, then waits for the first tick to show the hour 09 in black;
    // `s` keeps the screenshot that showed it.
    ::testing::AssertionResult open_shop(Window w, Shot& s) {
        std::this_thread::sleep_for(200ms);
        x->key(w, XK_space);
        const auto opened = [](const Shot& shot) {
            return bool(area_matches(shot, 4, 16, 35, 47, hour_figure(U"09", mg::kBlack)));
        };
        if (until(w, 2s, opened, s, "opened")) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the shop did not open: " << area_matches(s, 4, 16, 35, 47, hour_figure(U"09", mg::kBlack)).message();
    }

    // Polls screenshots until `pred` holds; the last one is kept in `last`.
    bool until(Window w, std::chrono::milliseconds timeout, const std::function<bool(const Shot&)>& pred,
               Shot& last, const std::string& label) {
        const bool ok = e2e::eventually(timeout, [&] {
            last = x->shot(w);
            return !last.empty() && pred(last);
        });
        shots.emplace_back(label, last);
        if (shots.size() > 12) shots.erase(shots.begin());
        return ok;
    }

    // A copy of the game with its data files in a private directory, for spoiling one.
    std::string private_copy() {
        const fs::path dir = fs::path(tmp.path) / "game";
        fs::create_directories(dir);
        fs::copy_file(MG_GAME_EXE, dir / "moguriko", fs::copy_options::overwrite_existing);
        for (const char* f : {mg::kDataFileName, mg::kPeopleSheetName, mg::kIngredientSheetName})
            fs::copy_file(fs::path(kGameDir) / f, dir / f, fs::copy_options::overwrite_existing);
        return dir.string();
    }

    e2e::TempDir tmp;
    std::unique_ptr<e2e::XServer> x;
    e2e::Process game;
    std::vector<std::pair<std::string, Shot>> shots;
};

// ---- start-up and the title screen -------------------------------------------------------------

TEST_F(Game, StartsWithTheTitleScreen) {
    const auto started = e2e::Clock::now();
    const Window w = start_and_find(2s);
    ASSERT_NE(w, 0u);
    const auto shown = e2e::Clock::now();
    EXPECT_LT(shown - started, 2s);
    std::printf("the window showed after %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(shown - started).count()));
    int cw = 0, ch = 0;
    ASSERT_TRUE(x->size(w, cw, ch));
    EXPECT_EQ(cw, kClientW);
    EXPECT_EQ(ch, kClientH);

    // The logo grows from 1 point to its full size in 1.2 s, centred near the top.
    auto logo_red = [](const Shot& s) { return s.count(kArea + 120, kArea + 8, kArea + 520, kArea + 140, kLightRed); };
    const Shot early = snap(w, "early");
    std::this_thread::sleep_until(shown + 1500ms);
    const Shot grown = snap(w, "grown");
    ASSERT_FALSE(grown.empty());
    EXPECT_GT(logo_red(grown), 2000) << "the logo has not grown";
    EXPECT_LT(logo_red(early), logo_red(grown) / 2) << "the logo did not start small";
    // Its centre stays at x = 320.
    int left = 10000, right = -1;
    for (int y = 8; y <= 140; ++y)
        for (int xx = 0; xx < 636; ++xx)
            if (at(grown, xx, y) == kLightRed) left = std::min(left, xx), right = std::max(right, xx);
    EXPECT_NEAR((left + right) / 2.0, 320.0, 8.0);

    // The best net profit of the run: three blanks, -99 and the yen unit, in light red.
    EXPECT_TRUE(area_matches(grown, 344, 189, 391, 200, [](mg::Screen& e) {
        e.ForeColor = mg::kLightRed;
        e.CurrentX = 344;
        e.CurrentY = 189;
        e.Print(U"   -99円");
    }));
    EXPECT_TRUE(game.ended() == false) << "the game ended on its own: " << game.log();
}

TEST_F(Game, EscOnTheTitleSaysGoodbyeAndEnds) {
    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(200ms);
    x->key(w, XK_Escape);
    const Window box = x->wait_window("休暇", 3s);
    ASSERT_NE(box, 0u) << "no box \"休暇\"; game output:\n" << game.log();
    std::string why;
    Shot shown;
    EXPECT_TRUE(e2e::eventually(2s, [&] {
        shown = x->shot(box);
        return x->box_shows(shown, "またね。", why);
    })) << why;
    shots.emplace_back("box", shown);
    EXPECT_FALSE(game.ended()) << "the game did not wait for the box";

    x->key(box, XK_Return);
    ASSERT_TRUE(game.wait(3s)) << "the game did not end when the box was closed";
    EXPECT_EQ(*game.status, 0);
    EXPECT_TRUE(x->find_all(kWindowName).empty());
    EXPECT_TRUE(x->find_all("休暇").empty());
}

// ---- start-up failures -----------------------------------------------------------------------

TEST_F(Game, DataFileOfTheWrongKindIsRefusedWithItsBox) {
    const std::string dir = private_copy();
    {
        // The right magic text, but in UTF-8 rather than Shift-JIS, then the real file.
        std::ifstream in(fs::path(kGameDir) / mg::kDataFileName, std::ios::binary);
        std::string body((std::istreambuf_iterator<char>(in)), {});
        body = "-モグリコ-" + body.substr(body.find('\n'));
        std::ofstream(fs::path(dir) / mg::kDataFileName, std::ios::binary) << body;
    }
    start_game(dir + "/moguriko");
    bool window_seen = false;
    Window box = 0;
    e2e::eventually(4s, [&] {
        window_seen = window_seen || !x->find_all(kWindowName).empty();
        const auto boxes = x->find_all("エラー");
        if (!boxes.empty()) box = boxes.front();
        return box != 0 || game.ended();
    });
    ASSERT_NE(box, 0u) << "no box \"エラー\"; game output:\n" << game.log();
    std::string why;
    Shot shown;
    EXPECT_TRUE(e2e::eventually(2s, [&] {
        shown = x->shot(box);
        window_seen = window_seen || !x->find_all(kWindowName).empty();
        return x->box_shows(shown, "「モグリコ」用のデータファイルでは、ありませでした。", why);
    })) << why;
    shots.emplace_back("box", shown);

    x->key(box, XK_Return);
    EXPECT_TRUE(e2e::eventually(3s, [&] {
        window_seen = window_seen || !x->find_all(kWindowName).empty();
        return game.ended();
    })) << "the game did not end when the box was closed";
    EXPECT_FALSE(window_seen) << "the game window was shown";
    EXPECT_NE(game.status.value_or(0), 0);
}

struct Spoiled {
    const char* name;
    const char* file;
    const char* content;  // nullptr: the file is missing
    int keep_lines;       // > 0: the real file cut to this many lines
};

void PrintTo(const Spoiled& s, std::ostream* os) { *os << s.name; }

class StartupFailure : public Game, public ::testing::WithParamInterface<Spoiled> {};

TEST_P(StartupFailure, NamesTheFileAndEndsWithoutAWindow) {
    const Spoiled& p = GetParam();
    const std::string dir = private_copy();
    const fs::path file = fs::path(dir) / p.file;
    if (p.keep_lines > 0) {
        std::ifstream in(file, std::ios::binary);
        std::string body, line;
        for (int i = 0; i < p.keep_lines && std::getline(in, line); ++i) body += line + "\n";
        in.close();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << body;
    } else if (p.content != nullptr) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << p.content;
    } else {
        fs::remove(file);
    }
    start_game(dir + "/moguriko");

    // Wait for the end, or for a message box to close; the game window never shows.
    bool window_seen = false;
    Window box = 0;
    EXPECT_TRUE(e2e::eventually(5s, [&] {
        window_seen = window_seen || !x->find_all(kWindowName).empty();
        if (box == 0)
            for (const auto& [id, name] : x->named_windows())
                if (name != kWindowName) {
                    box = id;
                    snap(box, "box");
                    x->key(box, XK_Return);
                }
        return game.ended();
    })) << "the game did not end; game output:\n" << game.log();
    EXPECT_FALSE(window_seen) << "the game window was shown";
    EXPECT_EQ(game.status.value_or(-1), 1);
    EXPECT_NE(game.log().find(p.file), std::string::npos) << "the message does not name " << p.file << ":\n"
                                                          << game.log();
}

INSTANTIATE_TEST_SUITE_P(
    Game, StartupFailure,
    ::testing::Values(Spoiled{"DataFileMissing", "mg-im.dat", nullptr, 0},
                      Spoiled{"DataFileOneRecordShort", "mg-im.dat", nullptr, 40},
                      Spoiled{"PeopleSheetMissing", "mg-human.bmp", nullptr, 0},
                      Spoiled{"IngredientSheetMissing", "mg-syokuzai.bmp", nullptr, 0},
                      Spoiled{"IngredientSheetNotABitmap", "mg-syokuzai.bmp", "not a picture\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the shop day ------------------------------------------------------------------------------

// The shop screen right after the first tick: everything here is the same every day.
void expect_opening_screen(const Shot& s) {
    // Panels: clock box and face, sales box, tray slots, ingredient panels, seats,
    // trash can, waiting-line box.
    EXPECT_TRUE(is_panel(s, 0, 0, 85, 50));
    EXPECT_TRUE(is_panel(s, 501, 0, 134, 50));
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(is_panel(s, 200 + 43 * k, 0, 41, 57)) << "tray slot " << k;
        EXPECT_TRUE(s.all(kArea + 204 + 43 * k, kArea + 4, kArea + 237 + 43 * k, kArea + 37, kBlack))
            << "tray well " << k << " is not black";
    }
    for (int p = 0; p < 4; ++p) {
        EXPECT_TRUE(is_panel(s, 0, 66 + 80 * p, 130, 50)) << "ingredient panel " << p;
        EXPECT_EQ(at(s, 6, 72 + 80 * p), kDarkRed) << "the lamp of panel " << p << " is not off";
    }
    for (int seat = 0; seat < 3; ++seat) {
        EXPECT_TRUE(is_panel(s, 369, 80 + 80 * seat, 60, 34)) << "seat " << seat;
        EXPECT_TRUE(is_panel(s, 371, 98 + 80 * seat, 32, 14)) << "price box " << seat;
        EXPECT_TRUE(is_panel(s, 413, 98 + 80 * seat, 14, 14)) << "patience box " << seat;
        // Every seat is taken: the customer box is not empty.
        EXPECT_FALSE(s.all(kArea + 273, kArea + 83 + 80 * seat, kArea + 304, kArea + 114 + 80 * seat, kBlack))
            << "nobody sits at seat " << seat;
        // 500 yen and the patience 長 for every first customer.
        EXPECT_TRUE(area_matches(s, 373, 100 + 80 * seat, 401, 110 + 80 * seat, [seat](mg::Screen& e) {
            e.Box(372, 99 + 80 * seat, 402, 111 + 80 * seat, mg::kLightGrey);
            e.CurrentX = 373;
            e.CurrentY = int16_t(100 + 80 * seat);
            e.Print(U"500円");
        })) << "price of seat " << seat;
        EXPECT_TRUE(area_matches(s, 415, 100 + 80 * seat, 425, 110 + 80 * seat, [seat](mg::Screen& e) {
            e.Box(414, 99 + 80 * seat, 426, 111 + 80 * seat, mg::kLightGrey);
            e.CurrentX = 415;
            e.CurrentY = int16_t(100 + 80 * seat);
            e.Print(U"長");
        })) << "patience of seat " << seat;
    }
    EXPECT_TRUE(is_panel(s, 571, 322, 63, 34));
    EXPECT_TRUE(s.all(kArea + 575, kArea + 326, kArea + 582, kArea + 333, kBlack)) << "trash-can mark";
    EXPECT_TRUE(is_panel(s, 494, 141, 93, 69));

    // The counter: the green L, its lighter front and the light blue base.
    const struct {
        int x0, y0, x1, y1;
        Rgb c;
        const char* what;
    } boxes[] = {
        {235, 66, 268, 299, kCounterTop, "counter top, upright part"},
        {269, 284, 615, 299, kCounterTop, "counter top, lower part"},
        {235, 300, 615, 307, kCounterFront, "counter front"},
        {243, 308, 607, 315, kLightBlue, "counter base"},
        {236, 316, 560, 320, kBlack, "the strip below the counter"},
    };
    for (const auto& b : boxes)
        EXPECT_TRUE(s.all(kArea + b.x0, kArea + b.y0, kArea + b.x1, kArea + b.y1, b.c)) << b.what;
    EXPECT_EQ(at(s, 242, 308), kBlack) << "the base is narrower than the front";
    EXPECT_EQ(at(s, 608, 315), kBlack) << "the base is narrower than the front";

    // The reputation bar at 3: dark red, light red and yellow lit, the last two dark.
    const Rgb rep[5] = {kDarkRed, kLightRed, kYellow, kBlack, kBlack};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(s.all(kArea + 499 + 17 * i, kArea + 198, kArea + 514 + 17 * i, kArea + 205, rep[i]))
            << "reputation cell " << i;
    // Two calm customers in the waiting line, the rest of it black.
    for (int k = 0; k < 10; ++k) {
        const int x0 = 499 + 17 * (k % 5), y0 = 158 + 17 * (k / 5);
        EXPECT_TRUE(s.all(kArea + x0, kArea + y0, kArea + x0 + 15, kArea + y0 + 15, k < 2 ? kLightBlue : kBlack))
            << "waiting-line square " << k;
    }
    // Nothing thrown away yet.
    EXPECT_TRUE(area_matches(s, 596, 326, 631, 337, [](mg::Screen& e) {
        e.Box(595, 325, 631, 337, mg::kLightGrey);
        e.CurrentX = 596;
        e.CurrentY = 326;
        e.Print(U"   0個");
    }));
}

TEST_F(Game, SpaceOpensTheShop) {
    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    Shot s;
    // The first tick, 100 ms after opening, shows the hour 09 in black.
    EXPECT_TRUE(open_shop(w, s));
    expect_opening_screen(s);
    // The title logo is gone: no red near the top centre.
    EXPECT_EQ(s.count(kArea + 120, kArea + 60, kArea + 180, kArea + 120, kLightRed), 0);
}

TEST_F(Game, PlayedWithRealKeys) {
    const mg::Sheet people = mg::load_sheet(kGameDir + "/" + mg::kPeopleSheetName);
    const mg::Sheet food = mg::load_sheet(kGameDir + "/" + mg::kIngredientSheetName);
    const mg::GameData data = mg::read_data_file(kGameDir + "/" + mg::kDataFileName, mg::decode_sjis);
    // Whether tray slot k shows the icon of one of the sixteen ingredients.
    auto slot_icon = [&](const Shot& s, int k) {
        for (const auto& ing : data.ingredient)
            if (shows_cell(s, 205 + 43 * k, 5, food, (ing.icon % 9) * 32, (ing.icon / 9) * 32)) return true;
        return false;
    };

    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    Shot s;
    ASSERT_TRUE(open_shop(w, s));
    ASSERT_TRUE(shows_cell(s, 167, 165, people, 32, 32)) << "the cook does not stand in the aisle, row 1";

    // Left: four 8-pixel steps to the panel of row 1, whose lamp lights.
    x->key(w, XK_Left);
    ASSERT_TRUE(until(w, 3s, [&](const Shot& s) { return shows_cell(s, 135, 165, people, 96, 0); }, s, "at panel"))
        << "the cook did not arrive at the panel";
    EXPECT_EQ(at(s, 6, 152), kLightRed) << "the lamp of panel 1 is not lit";
    EXPECT_EQ(at(s, 6, 72), kDarkRed) << "the lamp of panel 0 is lit";

    // Two ingredients: their icons fill the first two tray slots, in picking order.
    x->key(w, XK_Up);
    EXPECT_TRUE(until(w, 2s, [&](const Shot& s) { return slot_icon(s, 0); }, s, "first pick"));
    EXPECT_TRUE(s.all(kArea + 248, kArea + 5, kArea + 279, kArea + 36, kBlack)) << "the second slot is not empty";
    x->key(w, XK_Right);
    EXPECT_TRUE(until(w, 2s, [&](const Shot& s) { return slot_icon(s, 1); }, s, "second pick"));
    EXPECT_TRUE(slot_icon(s, 0));
    EXPECT_TRUE(s.all(kArea + 291, kArea + 5, kArea + 322, kArea + 36, kBlack)) << "the third slot is not empty";
    // A pick never moves the cook.
    EXPECT_TRUE(shows_cell(s, 135, 165, people, 96, 0));

    // Space: the lamp goes off and the cook walks back into the aisle.
    x->key(w, XK_space);
    ASSERT_TRUE(until(w, 3s, [&](const Shot& s) { return shows_cell(s, 167, 165, people, 0, 0); }, s, "aisle"));
    EXPECT_EQ(at(s, 6, 152), kDarkRed) << "the lamp of panel 1 is still lit";

    // Down twice, ten ticks each, to the bottom row.
    x->key(w, XK_Down);
    ASSERT_TRUE(until(w, 4s, [&](const Shot& s) { return shows_cell(s, 167, 245, people, 32, 32); }, s, "row 2"));
    x->key(w, XK_Down);
    ASSERT_TRUE(until(w, 4s, [&](const Shot& s) { return shows_cell(s, 167, 325, people, 32, 32); }, s, "row 3"));

    // Right: 46 ticks to the trash can, two ticks throwing, one settling the visit, and
    // 46 ticks back, on his own.
    x->key(w, XK_Right);
    ASSERT_TRUE(until(w, 9s, [&](const Shot& s) { return area_matches(s, 596, 326, 618, 336, waste_count(U"   2")); }, s,
                      "thrown away"))
        << area_matches(s, 596, 326, 618, 336, waste_count(U"   2")).message();
    ASSERT_TRUE(until(w, 9s, [&](const Shot& s) { return shows_cell(s, 167, 325, people, 96, 0); }, s, "back"))
        << "the cook did not come back from the trash can";
    EXPECT_TRUE(area_matches(s, 596, 326, 618, 336, waste_count(U"   2")));
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(s.all(kArea + 205 + 43 * k, kArea + 5, kArea + 236 + 43 * k, kArea + 36, kBlack))
            << "tray slot " << k << " still shows an icon";
    // The visit cost a reputation level: cell 2 is dark now.
    EXPECT_TRUE(s.all(kArea + 499, kArea + 198, kArea + 514, kArea + 205, kDarkRed));
    EXPECT_TRUE(s.all(kArea + 516, kArea + 198, kArea + 531, kArea + 205, kLightRed));
    EXPECT_TRUE(s.all(kArea + 533, kArea + 198, kArea + 548, kArea + 205, kBlack)) << "reputation cell 2 is still lit";
    // Nobody at the trash can any more.
    EXPECT_TRUE(s.all(kArea + 535, kArea + 325, kArea + 566, kArea + 356, kBlack));
}

TEST_F(Game, ClosingTheWindowInTheMiddleOfADayEndsAtOnce) {
    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    Shot s;
    ASSERT_TRUE(open_shop(w, s));
    x->key(w, XK_Left);  // a walk under way does not hold the program back
    std::this_thread::sleep_for(150ms);
    x->close_window(w);
    ASSERT_TRUE(game.wait(1s)) << "the game is still running after its window was closed";
    EXPECT_EQ(*game.status, 0);
    EXPECT_TRUE(x->find_all(kWindowName).empty());
}

// ---- installed like a desktop game ------------------------------------------------------------

// Width and height from a PNG file's header; 0 x 0 when it is no PNG.
std::pair<int, int> png_size(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (!in || std::memcmp(h, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return {0, 0};
    auto be32 = [&](int i) { return int(h[i]) << 24 | int(h[i + 1]) << 16 | int(h[i + 2]) << 8 | int(h[i + 3]); };
    return {be32(16), be32(20)};
}

TEST_F(Game, InstalledTreeIsADesktopGame) {
    const fs::path prefix = fs::path(tmp.path) / "usr";
    ASSERT_EQ(run({MG_CMAKE_COMMAND, "--install", MG_BINARY_DIR, "--prefix", prefix.string()}, tmp.path + "/install.log"), 0)
        << e2e::Process{-1, tmp.path + "/install.log", {}}.log();

    // The game and its three data files in a private directory, a launcher on the PATH,
    // a menu entry and the icon in four sizes.
    for (const char* f : {"libexec/moguriko/moguriko", "libexec/moguriko/mg-im.dat", "libexec/moguriko/mg-human.bmp",
                          "libexec/moguriko/mg-syokuzai.bmp", "bin/moguriko", "share/applications/moguriko.desktop"})
        EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f << " is not installed";
    EXPECT_EQ(access((prefix / "bin/moguriko").c_str(), X_OK), 0) << "the launcher cannot be run";
    for (int size : {32, 64, 128, 256}) {
        const fs::path icon = prefix / "share/icons/hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps/moguriko.png";
        EXPECT_EQ(png_size(icon), std::make_pair(size, size)) << icon;
    }
    const std::string desktop = (prefix / "share/applications/moguriko.desktop").string();
    EXPECT_EQ(run({"/usr/bin/desktop-file-validate", desktop}, tmp.path + "/validate.log"), 0)
        << "the menu entry is not valid (desktop-file-validate from desktop-file-utils): "
        << e2e::Process{-1, tmp.path + "/validate.log", {}}.log();
    {
        std::ifstream in(desktop);
        const std::string entry((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(entry.find("\nExec=moguriko\n"), std::string::npos);
        EXPECT_NE(entry.find("\nIcon=moguriko\n"), std::string::npos);
    }

    // The AppStream metainfo, valid, with the screenshot below the home page and the keys;
    // the manual page, section 6, with the keys.
    const fs::path metainfo = prefix / "share/metainfo" / (std::string(MG_APPSTREAM_ID) + ".metainfo.xml");
    EXPECT_EQ(run({"/usr/bin/appstreamcli", "validate", "--no-net", metainfo.string()}, tmp.path + "/appstream.log"), 0)
        << "the metainfo is not valid (appstreamcli from appstream): " << e2e::Process{-1, tmp.path + "/appstream.log", {}}.log();
    {
        std::ifstream in(metainfo);
        const std::string xml((std::istreambuf_iterator<char>(in)), {});
        const std::string shot = std::string("<image>") + MG_HOMEPAGE + "docs/screenshots/shop.png</image>";
        EXPECT_NE(xml.find(shot), std::string::npos) << "no " << shot;
        EXPECT_TRUE(fs::is_regular_file(fs::path(MG_SOURCE_DIR) / "docs/screenshots/shop.png"));
        for (const char* key : {"Space", "Esc", "Arrow keys", "F11 or Alt+Return", "d-pad", "<control>gamepad</control>"})
            EXPECT_NE(xml.find(key), std::string::npos) << "the metainfo does not name " << key;
    }
    const fs::path manual = prefix / "share/man/man6/moguriko.6.gz";
    ASSERT_TRUE(fs::is_regular_file(manual)) << manual;
    e2e::Process man = e2e::spawn({"/usr/bin/man", "--warnings", "-l", manual.string()},
                                  {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}, {"LC_ALL", "C.UTF-8"}}, tmp.path + "/man.log");
    ASSERT_TRUE(man.wait(30s));
    EXPECT_EQ(*man.status, 0) << man.log();
    EXPECT_EQ(man.log().find("warning"), std::string::npos) << man.log();
    for (const char* text : {"MOGURIKO(6)", "KEYS", "F11, Alt+Return", "Esc", "GAME CONTROLLERS", "mg-im.dat"})
        EXPECT_NE(man.log().find(text), std::string::npos) << "the manual page does not show " << text << ":\n" << man.log();

    // The launcher starts the installed game, which finds its data beside itself.
    const Window w = start_and_find(2s, (prefix / "bin/moguriko").string());
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(300ms);
    Shot s;
    EXPECT_TRUE(until(w, 2s, [](const Shot& s) {
        return area_matches(s, 344, 189, 391, 200, [](mg::Screen& e) {
            e.ForeColor = mg::kLightRed;
            e.CurrentX = 344;
            e.CurrentY = 189;
            e.Print(U"   -99円");
        });
    }, s, "installed"));
    x->key(w, XK_Escape);
    const Window box = x->wait_window("休暇", 3s);
    ASSERT_NE(box, 0u);
    x->key(box, XK_Return);
    ASSERT_TRUE(game.wait(3s));
    EXPECT_EQ(*game.status, 0);
}

// The Debian package holds the same tree as the installation above.
TEST(Package, TheDebianPackageHoldsTheGameAndItsDesktopFiles) {
    const e2e::TempDir tmp;
    e2e::Process cpack = e2e::spawn({MG_CPACK_COMMAND, "-G", "DEB", "--config", std::string(MG_BINARY_DIR) + "/CPackConfig.cmake",
                                     "-B", tmp.path},
                                    {}, tmp.path + "/cpack.log");
    ASSERT_TRUE(cpack.wait(120s));
    ASSERT_EQ(*cpack.status, 0) << cpack.log();
    std::string deb;
    for (const auto& entry : fs::directory_iterator(tmp.path))
        if (entry.path().extension() == ".deb") deb = entry.path().string();
    ASSERT_FALSE(deb.empty()) << cpack.log();
    e2e::Process list = e2e::spawn({"/usr/bin/dpkg-deb", "--contents", deb}, {}, tmp.path + "/contents.log");
    ASSERT_TRUE(list.wait(30s));
    ASSERT_EQ(*list.status, 0) << list.log();
    for (const std::string f : {"/usr/libexec/moguriko/moguriko", "/usr/libexec/moguriko/mg-im.dat", "/usr/bin/moguriko",
                                "/usr/share/applications/moguriko.desktop",
                                "/usr/share/metainfo/" MG_APPSTREAM_ID ".metainfo.xml", "/usr/share/man/man6/moguriko.6.gz",
                                "/usr/share/icons/hicolor/256x256/apps/moguriko.png"})
        EXPECT_NE(list.log().find("." + f + "\n"), std::string::npos) << f << " is not in the package:\n" << list.log();
}

// ---- the headless renderer ---------------------------------------------------------------------

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A whole day played by the renderer's autoplaying cook: the pictures depend on the seed
// alone, and the cook serves what the customers ordered.
TEST(Render, ASeedGivesTheSameDayAndTheCookEarnsMoney) {
    const e2e::TempDir tmp;
    const std::string render = std::string(MG_BINARY_DIR) + "/render";
    auto day = [&](const std::string& seed, const std::string& tag) {
        e2e::Process p = e2e::spawn({render, "--seed", seed, "30:space", "31:auto", "500:shot=" + tmp.path + "/shop" + tag + ".png",
                                     "1900:shot=" + tmp.path + "/results" + tag + ".png"},
                                    {}, tmp.path + "/render" + tag + ".log");
        EXPECT_TRUE(p.wait(60s));
        EXPECT_EQ(p.status.value_or(-1), 0) << p.log();
        return p.log();
    };
    const std::string first = day("5", "a");
    day("5", "b");
    day("6", "c");
    const std::string shop = file_bytes(tmp.path + "/shopa.png");
    ASSERT_FALSE(shop.empty());
    EXPECT_EQ(file_bytes(tmp.path + "/shopb.png"), shop);
    EXPECT_EQ(file_bytes(tmp.path + "/resultsb.png"), file_bytes(tmp.path + "/resultsa.png"));
    EXPECT_NE(file_bytes(tmp.path + "/shopc.png"), shop) << "another seed played the same day";
    // The results line: closing time reached, and the day's net profit.
    const size_t at = first.find("phase 2, sales ");
    ASSERT_NE(at, std::string::npos) << first;
    EXPECT_GT(std::atoi(first.c_str() + at + 15), 1000) << first;

    e2e::Process bad = e2e::spawn({render, "30:jump"}, {}, tmp.path + "/bad.log");
    ASSERT_TRUE(bad.wait(10s));
    EXPECT_EQ(*bad.status, 2);
}

// ---- a desktop scale factor of 2 -----------------------------------------------------------------

TEST_F(Game, ScaleFactorTwoDoublesEveryPixel) {
    // A display on which the doubled window fits with room to spare.
    start_server("1600x1000x24");
    // The title screen once the logo has grown and the first recipe page is up, at 1x ...
    Window w = start_and_find();
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(2000ms);
    const Shot one = snap(w, "scale1");
    game.stop();
    // ... and with the X server's Xft.dpi at 192, a desktop scale factor of 2.
    x->set_resource("Xft.dpi", "192");
    w = start_and_find();
    ASSERT_NE(w, 0u);
    int cw = 0, ch = 0;
    ASSERT_TRUE(x->size(w, cw, ch));
    EXPECT_EQ(cw, 2 * kClientW);
    EXPECT_EQ(ch, 2 * kClientH);
    // Centred on the screen, as the window is at 1x.
    int sw = 0, sh = 0, wx = 0, wy = 0;
    x->screen_size(sw, sh);
    ASSERT_TRUE(x->position(w, wx, wy));
    EXPECT_TRUE(wx >= 0 && wy >= 0 && wx + cw <= sw && wy + ch <= sh)
        << "the doubled window at (" << wx << ", " << wy << ") runs off the " << sw << " x " << sh << " screen";
    EXPECT_NEAR(wx + cw / 2, sw / 2, 1);
    EXPECT_NEAR(wy + ch / 2, sh / 2, 1);
    // Whatever its place, look at all of it.
    if (wx < 0 || wy < 0 || wx + cw > sw || wy + ch > sh) x->move(w, (sw - cw) / 2, (sh - ch) / 2);
    std::this_thread::sleep_for(2000ms);
    const Shot two = snap(w, "scale2");
    ASSERT_EQ(two.w, 2 * one.w);
    ASSERT_EQ(two.h, 2 * one.h);
    // Every pixel became a 2 x 2 block of the same colour: twice as large and crisp.
    int differences = 0;
    std::string first;
    for (int y = 0; y < one.h; ++y)
        for (int xx = 0; xx < one.w; ++xx)
            for (int j = 0; j < 4; ++j)
                if (two.at(2 * xx + j % 2, 2 * y + j / 2) != one.at(xx, y)) {
                    if (differences++ == 0)
                        first = "(" + std::to_string(xx) + ", " + std::to_string(y) + ") " + e2e::rgb_text(one.at(xx, y)) +
                                " became " + e2e::rgb_text(two.at(2 * xx + j % 2, 2 * y + j / 2));
                }
    EXPECT_EQ(differences, 0) << "first: " << first;
}

}  // namespace

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    ::testing::InitGoogleTest(&argc, argv);
    if (!listing && !e2e::xvfb_available()) {
        std::printf("Xvfb is not installed (Debian: xvfb); the end-to-end tests are skipped\n");
        return 77;
    }
    // The message boxes' texts are drawn with core fonts through a UTF-8 locale.
    std::setlocale(LC_ALL, "C.UTF-8");
    XSetLocaleModifiers("");
    return RUN_ALL_TESTS();
}
