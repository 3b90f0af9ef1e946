// The shipped game, tried as a player would: started in a virtual X server, driven with
// real key presses and checked on real screenshots of its window. Only pixels that do
// not depend on chance are checked; what a screen should show is drawn with the game's
// own kit and fonts (tests/support), and the message boxes' texts with the X core fonts.
// Every wait is for something to show, with a time limit.
#include <gtest/gtest.h>
// After GoogleTest and the game's headers: Xlib defines macros (None, Bool, Status) that
// they also use as names.
#include "fixture.h"
#include "platform/native/native.h"
#include "shell/datafile.h"

#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace e2e {
namespace {

using mg::test::all_of_box;
using mg::test::count_color;
using mg::test::Expected;
using mg::test::shows_cell;
using mg::test::shows_text;

class Game : public GameTest {};

// A raised panel: white top-left corner, dark grey right-hand corners, light grey face.
::testing::AssertionResult is_panel(const mg::Screen& s, int x, int y, int w, int h) {
    const struct {
        int x, y;
        mg::Color c;
        const char* what;
    } checks[] = {
        {x, y, mg::kWhite, "top-left corner"},
        {x + w / 2, y, mg::kWhite, "top edge"},
        {x, y + h / 2, mg::kWhite, "left edge"},
        {x + w, y, mg::kDarkGrey, "top-right corner"},
        {x + w, y + h, mg::kDarkGrey, "bottom-right corner"},
        {x + w / 2, y + h, mg::kDarkGrey, "bottom edge"},
        {x + 1, y + 1, mg::kLightGrey, "face"},
        {x + w - 1, y + h - 1, mg::kLightGrey, "face"},
    };
    for (const auto& c : checks)
        if (s.Point(c.x, c.y) != c.c)
            return ::testing::AssertionFailure() << "panel at (" << x << ", " << y << "): " << c.what << " ("
                                                 << c.x << ", " << c.y << ") is " << rgb_text(s.Point(c.x, c.y))
                                                 << ", expected " << rgb_text(c.c);
    return ::testing::AssertionSuccess();
}

// ---- start-up and the title screen -------------------------------------------------------------

TEST_F(Game, StartsWithTheTitleScreen) {
    const auto started = Clock::now();
    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    std::printf("the window showed after %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count()));
    int cw = 0, ch = 0;
    ASSERT_TRUE(x->size(w, cw, ch));
    EXPECT_EQ(cw, kClientW);
    EXPECT_EQ(ch, kClientH);

    // The logo grows from 1 point to its full size in 1.2 s, centred near the top, over the
    // menu and the best net profit of the run: three blanks, -99 and the yen unit, in light red.
    auto logo_red = [](const Shot& s) { return count_color(area(s), 120, 8, 520, 140, mg::kLightRed); };
    const Shot early = snap(w, "early");
    Shot grown;
    ASSERT_TRUE(title_grown(w, grown));
    EXPECT_LT(logo_red(early), logo_red(grown) / 2) << "the logo did not start small";
    // Its centre stays at x = 320.
    const mg::Screen a = area(grown);
    int left = 10000, right = -1;
    for (int y = 8; y <= 140; ++y)
        for (int xx = 0; xx < 636; ++xx)
            if (a.Point(xx, y) == mg::kLightRed) left = std::min(left, xx), right = std::max(right, xx);
    EXPECT_NEAR((left + right) / 2.0, 320.0, 8.0);
    EXPECT_FALSE(game.ended()) << "the game ended on its own: " << game.log();
}

TEST_F(Game, EscOnTheTitleSaysGoodbyeAndEnds) {
    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(title_shown(w));
    x->key(w, XK_Escape);
    const Window box = x->wait_window("休暇", 3s);
    ASSERT_NE(box, 0u) << "no box \"休暇\"; game output:\n" << game.log();
    std::string why;
    Shot shown;
    EXPECT_TRUE(eventually(2s, [&] {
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

// ---- start-up failures: one of each kind; each failure itself is tested where it is decided ----

TEST_F(Game, DataFileOfTheWrongKindIsRefusedWithItsBox) {
    const std::string dir = private_copy();
    {
        // The right magic text, but in UTF-8 rather than Shift-JIS, then the real file.
        std::ifstream in(fs::path(MG_GAME_DIR) / mg::kDataFileName, std::ios::binary);
        std::string body((std::istreambuf_iterator<char>(in)), {});
        body = "-モグリコ-" + body.substr(body.find('\n'));
        std::ofstream(fs::path(dir) / mg::kDataFileName, std::ios::binary) << body;
    }
    start_game(dir + "/moguriko");
    bool window_seen = false;
    ASSERT_NE(answer_failure_box("エラー", {"「モグリコ」用のデータファイルでは、ありませでした。"}, window_seen), 0u);
    EXPECT_FALSE(window_seen) << "the game window was shown";
    EXPECT_NE(game.status.value_or(0), 0);
}

struct Spoiled {
    const char* name;
    const char* file;     // the file spoiled, nullptr for none
    const char* content;  // what it holds then; nullptr: the real file cut to `keep_lines`, or gone when -1
    int keep_lines;
    bool no_fonts;        // fontconfig is given a configuration without any font
    const char* problem;  // the box's first line, in Japanese; the English one follows beneath
    const char* says;     // part of the technical account, on the standard error and in the box
};

void PrintTo(const Spoiled& s, std::ostream* os) { *os << s.name; }

class StartupFailure : public GameTest, public ::testing::WithParamInterface<Spoiled> {};

// The box says the game cannot start and why; the game window never shows, and the program
// ends with status 1 when the box is closed.
TEST_P(StartupFailure, SaysWhyAndEndsWithoutAWindow) {
    const Spoiled& p = GetParam();
    const std::string dir = private_copy();
    if (p.file != nullptr) {
        const fs::path file = fs::path(dir) / p.file;
        if (p.content == nullptr && p.keep_lines < 0) {
            fs::remove(file);
        } else if (p.content == nullptr) {
            std::ifstream in(file, std::ios::binary);
            std::string body, line;
            for (int i = 0; i < p.keep_lines && std::getline(in, line); ++i) body += line + "\n";
            in.close();
            std::ofstream(file, std::ios::binary | std::ios::trunc) << body;
        } else {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << p.content;
        }
    }
    Env env;
    if (p.no_fonts) {
        fs::create_directories(tmp.path + "/fonts");
        std::ofstream(tmp.path + "/fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << tmp.path
                                                << "/fonts</dir><cachedir>" << tmp.path
                                                << "/fontcache</cachedir></fontconfig>\n";
        env["FONTCONFIG_FILE"] = tmp.path + "/fonts.conf";
    }
    start_game(dir + "/moguriko", env);
    bool window_seen = false;
    const std::string problem = p.problem;
    const std::vector<std::string> lines = {
        "ゲームを始められません。" + problem.substr(0, problem.find('\n')),
        "The game cannot start: " + problem.substr(problem.find('\n') + 1),
        p.file != nullptr ? (fs::path(dir) / p.file).string() : "sudo apt install fonts-ipafont-gothic fonts-ipafont-mincho"};
    ASSERT_NE(answer_failure_box("エラー / Error", lines, window_seen), 0u);
    EXPECT_FALSE(window_seen) << "the game window was shown";
    EXPECT_EQ(game.status.value_or(-1), 1);
    EXPECT_NE(game.log().find(p.says), std::string::npos) << "the message does not say \"" << p.says << "\":\n"
                                                         << game.log();
}

INSTANTIATE_TEST_SUITE_P(
    Game, StartupFailure,
    ::testing::Values(
        Spoiled{"DataFileMissing", mg::kDataFileName, nullptr, -1, false, "ファイルが見つかりません。\na file is missing.",
                "mg-im.dat: cannot open the file"},
        Spoiled{"DataFileOneRecordShort", mg::kDataFileName, nullptr, 40, false,
                "ファイルの中身が正しくありません。\na file does not hold what the game needs.",
                "mg-im.dat: the file ends after"},
        Spoiled{"IngredientSheetNotABitmap", mg::kIngredientSheetName, "not a picture\n", 0, false,
                "ファイルの中身が正しくありません。\na file does not hold what the game needs.",
                "mg-syokuzai.bmp: not a BMP picture"},
        Spoiled{"NoJapaneseFont", nullptr, nullptr, 0, true, "日本語のフォントが見つかりません。\nno Japanese font was found.",
                "no Japanese monospace font found"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the shop day ------------------------------------------------------------------------------

// The shop screen right after the first tick: everything here is the same every day.
void expect_opening_screen(const mg::Screen& s) {
    // Panels: clock box and face, sales box, tray slots, ingredient panels, seats,
    // trash can, waiting-line box.
    EXPECT_TRUE(is_panel(s, 0, 0, 85, 50));
    EXPECT_TRUE(is_panel(s, 501, 0, 134, 50));
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(is_panel(s, 200 + 43 * k, 0, 41, 57)) << "tray slot " << k;
        EXPECT_TRUE(all_of_box(s, 204 + 43 * k, 4, 237 + 43 * k, 37, mg::kBlack)) << "tray well " << k << " is not black";
    }
    for (int p = 0; p < 4; ++p) {
        EXPECT_TRUE(is_panel(s, 0, 66 + 80 * p, 130, 50)) << "ingredient panel " << p;
        EXPECT_EQ(s.Point(6, 72 + 80 * p), mg::kDarkRed) << "the lamp of panel " << p << " is not off";
    }
    for (int seat = 0; seat < 3; ++seat) {
        EXPECT_TRUE(is_panel(s, 369, 80 + 80 * seat, 60, 34)) << "seat " << seat;
        EXPECT_TRUE(is_panel(s, 371, 98 + 80 * seat, 32, 14)) << "price box " << seat;
        EXPECT_TRUE(is_panel(s, 413, 98 + 80 * seat, 14, 14)) << "patience box " << seat;
        // Every seat is taken: the customer box is not empty.
        EXPECT_FALSE(all_of_box(s, 273, 83 + 80 * seat, 304, 114 + 80 * seat, mg::kBlack)) << "nobody sits at seat " << seat;
        // 500 yen and the patience 長 for every first customer.
        EXPECT_TRUE(shows_text(s, mg::kLightGrey, 373, 100 + 80 * seat, 401, 110 + 80 * seat, U"500円"))
            << "price of seat " << seat;
        EXPECT_TRUE(shows_text(s, mg::kLightGrey, 415, 100 + 80 * seat, 425, 110 + 80 * seat, U"長"))
            << "patience of seat " << seat;
    }
    EXPECT_TRUE(is_panel(s, 571, 322, 63, 34));
    EXPECT_TRUE(all_of_box(s, 575, 326, 582, 333, mg::kBlack)) << "trash-can mark";
    EXPECT_TRUE(is_panel(s, 494, 141, 93, 69));

    // The counter: the green L, its lighter front and the light blue base.
    const struct {
        int x0, y0, x1, y1;
        mg::Color c;
        const char* what;
    } boxes[] = {
        {235, 66, 268, 299, mg::kCounterTop, "counter top, upright part"},
        {269, 284, 615, 299, mg::kCounterTop, "counter top, lower part"},
        {235, 300, 615, 307, mg::kCounterFront, "counter front"},
        {243, 308, 607, 315, mg::kLightBlue, "counter base"},
        {236, 316, 560, 320, mg::kBlack, "the strip below the counter"},
    };
    for (const auto& b : boxes) EXPECT_TRUE(all_of_box(s, b.x0, b.y0, b.x1, b.y1, b.c)) << b.what;
    EXPECT_EQ(s.Point(242, 308), mg::kBlack) << "the base is narrower than the front";
    EXPECT_EQ(s.Point(608, 315), mg::kBlack) << "the base is narrower than the front";

    // The reputation bar at 3: dark red, light red and yellow lit, the last two dark.
    const mg::Color rep[5] = {mg::kDarkRed, mg::kLightRed, mg::kYellow, mg::kBlack, mg::kBlack};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(all_of_box(s, 499 + 17 * i, 198, 514 + 17 * i, 205, rep[i])) << "reputation cell " << i;
    // Two calm customers in the waiting line, the rest of it black.
    for (int k = 0; k < 10; ++k) {
        const int x0 = 499 + 17 * (k % 5), y0 = 158 + 17 * (k / 5);
        EXPECT_TRUE(all_of_box(s, x0, y0, x0 + 15, y0 + 15, k < 2 ? mg::kLightBlue : mg::kBlack))
            << "waiting-line square " << k;
    }
    // Nothing thrown away yet.
    EXPECT_TRUE(shows_text(s, mg::kLightGrey, 596, 326, 631, 337, U"   0個"));
}

TEST_F(Game, SpaceOpensTheShop) {
    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    Shot s;
    // The first tick, 100 ms after opening, shows the hour 09 in black.
    ASSERT_TRUE(open_shop(w, s));
    const mg::Screen a = area(s);
    expect_opening_screen(a);
    // The title logo is gone: no red near the top centre.
    EXPECT_EQ(count_color(a, 120, 60, 180, 120, mg::kLightRed), 0);
}

TEST_F(Game, PlayedWithRealKeys) {
    const mg::Sheet food = mg::load_sheet(std::string(MG_GAME_DIR) + "/" + mg::kIngredientSheetName);
    const mg::GameData data = mg::read_data_file(std::string(MG_GAME_DIR) + "/" + mg::kDataFileName, mg::decode_sjis);
    // Whether tray slot k shows the icon of one of the sixteen ingredients.
    auto slot_icon = [&](const Shot& s, int k) {
        const mg::Screen a = area(s);
        for (const auto& ing : data.ingredient)
            if (shows_cell(a, 205 + 43 * k, 5, food, (ing.icon % 9) * 32, (ing.icon / 9) * 32)) return true;
        return false;
    };
    // The waste count, four cells right-aligned.
    auto waste = [](const Shot& s, const char32_t* count) {
        return shows_text(area(s), mg::kLightGrey, 596, 326, 618, 336, count);
    };

    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    Shot s;
    ASSERT_TRUE(open_shop(w, s));
    // Left: four 8-pixel steps to the panel of row 1, whose lamp lights.
    to_panel(w);

    // Two ingredients: their icons fill the first two tray slots, in picking order.
    x->key(w, XK_Up);
    EXPECT_TRUE(until(w, 2s, [&](const Shot& s) { return slot_icon(s, 0); }, s, "first pick"));
    EXPECT_TRUE(all_of_box(area(s), 248, 5, 279, 36, mg::kBlack)) << "the second slot is not empty";
    x->key(w, XK_Right);
    EXPECT_TRUE(until(w, 2s, [&](const Shot& s) { return slot_icon(s, 1); }, s, "second pick"));
    EXPECT_TRUE(slot_icon(s, 0));
    EXPECT_TRUE(all_of_box(area(s), 291, 5, 322, 36, mg::kBlack)) << "the third slot is not empty";
    // A pick never moves the cook.
    EXPECT_TRUE(shows_cell(area(s), kPanelRow1.x, kPanelRow1.y, people(), kAtPanel.x, kAtPanel.y));

    // Space: the lamp goes off and the cook walks back into the aisle.
    back_to_aisle(w);

    // Down twice, ten ticks each, to the bottom row.
    x->key(w, XK_Down);
    ASSERT_TRUE(cook_at(w, 167, 245, 32, 32));
    x->key(w, XK_Down);
    ASSERT_TRUE(cook_at(w, 167, 325, 32, 32));

    // Right: 46 ticks to the trash can, two ticks throwing, one settling the visit, and
    // 46 ticks back, on his own.
    x->key(w, XK_Right);
    ASSERT_TRUE(until(w, 9s, [&](const Shot& s) { return bool(waste(s, U"   2")); }, s, "thrown away"))
        << waste(s, U"   2").message();
    ASSERT_TRUE(cook_at(w, 167, 325, 96, 0, 9s)) << "the cook did not come back from the trash can";
    s = snap(w, "back");
    const mg::Screen a = area(s);
    EXPECT_TRUE(waste(s, U"   2"));
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(all_of_box(a, 205 + 43 * k, 5, 236 + 43 * k, 36, mg::kBlack)) << "tray slot " << k << " still shows an icon";
    // The visit cost a reputation level: cell 2 is dark now.
    EXPECT_TRUE(all_of_box(a, 499, 198, 514, 205, mg::kDarkRed));
    EXPECT_TRUE(all_of_box(a, 516, 198, 531, 205, mg::kLightRed));
    EXPECT_TRUE(all_of_box(a, 533, 198, 548, 205, mg::kBlack)) << "reputation cell 2 is still lit";
    // Nobody at the trash can any more.
    EXPECT_TRUE(all_of_box(a, 535, 325, 566, 356, mg::kBlack));
}

TEST_F(Game, ClosingTheWindowInTheMiddleOfADayEndsAtOnce) {
    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    Shot s;
    ASSERT_TRUE(open_shop(w, s));
    // A walk down takes ten ticks; close the window while it is under way.
    x->key(w, XK_Down);
    ASSERT_TRUE(until(w, 2s, [](const Shot& s) {
        const mg::Screen a = area(s);
        return !shows_cell(a, 167, 165, people(), 32, 32) && !shows_cell(a, 167, 245, people(), 32, 32);
    }, s, "walking")) << "the cook did not start walking";
    expect_closes(w);
}

// ---- a desktop scale factor of 2 -----------------------------------------------------------------

// Every other pixel of a picture at twice the size: the picture at 1x, if it is a true double.
Shot halved(const Shot& s) {
    Shot h;
    h.w = s.w / 2;
    h.h = s.h / 2;
    h.px.resize(size_t(h.w) * size_t(h.h));
    for (int y = 0; y < h.h; ++y)
        for (int x = 0; x < h.w; ++x) h.px[size_t(y) * size_t(h.w) + size_t(x)] = s.at(2 * x, 2 * y);
    return h;
}

// The title screen once the logo has grown and the book shows its first page: the same
// for five seconds.
bool first_page(const Shot& s) {
    return bool(Expected().panel(192, 250, 255, 83).text(400, 252, U"No.00/26").shown_by(area(s), 192, 250, 447, 263));
}

TEST_F(Game, ScaleFactorTwoDoublesEveryPixel) {
    // A display on which the doubled window fits with room to spare.
    start_server("1600x1000x24");
    // The title screen with its first page, at 1x ...
    Window w = start_and_find();
    ASSERT_NE(w, 0u);
    Shot one;
    ASSERT_TRUE(until(w, 5s, first_page, one, "scale1")) << "no first page of the book at 1x";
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
    Shot two;
    ASSERT_TRUE(until(w, 5s, [](const Shot& s) { return first_page(halved(s)); }, two, "scale2"))
        << "no first page of the book at 2x";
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
                        first = "(" + std::to_string(xx) + ", " + std::to_string(y) + ") " + rgb_text(one.at(xx, y)) +
                                " became " + rgb_text(two.at(2 * xx + j % 2, 2 * y + j / 2));
                }
    EXPECT_EQ(differences, 0) << "first: " << first;
}

}  // namespace
}  // namespace e2e
