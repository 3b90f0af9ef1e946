// What the end-to-end tests share: the game under test, started on an X server of its
// own, its window's screenshots and the waits for what they should show. A failing test
// leaves its last screenshots in build/tests/e2e/failures/ (MG_E2E_SHOTS=DIR keeps every
// test's) and prints the game's output.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Before Xlib, whose macros (None, Bool, Status) would spoil the game's own names.
#include "screen/sheet.h"
#include "screen/surface.h"
#include "support/support.h"
#include "xharness.h"

namespace e2e {

using namespace std::chrono_literals;

using Env = std::map<std::string, std::optional<std::string>>;

// The game under test: the build's, or another copy of it (MG_E2E_GAME, for example an
// installed /usr/bin/moguriko). Spoiled copies are always made from the build's.
const std::string& game_exe();
const std::string kWindowName = "モグリコ";

constexpr int kClientW = 656, kClientH = 416;
constexpr int kArea = 10;  // the drawing area starts at client (10, 10)

// The drawing area of a screenshot of the client area, as the game's surface.
mg::Screen area(const Shot& s);

// Places on the drawing area that the scenarios look at, and the cells of the people sheet
// that show the cook there.
struct Spot {
    int x, y;
};
constexpr Spot kAisleRow1{167, 165};  // the cook's place in the aisle, row 1, where a day starts
constexpr Spot kPanelRow1{135, 165};  // his place at the ingredient panel of row 1
constexpr Spot kFacingYou{32, 32};    // cells: the cook facing the player,
constexpr Spot kAtPanel{96, 0};       // standing at a panel,
constexpr Spot kWalkingBack{0, 0};    // walking back into the aisle
// The lamp of an ingredient panel.
constexpr Spot lamp(int panel) { return {6, 72 + 80 * panel}; }

// The title screen's menu and best net profit, from (248, 150) to (391, 200): white lines
// on black, the figure in light red before the first day and in white after one.
::testing::AssertionResult shows_title(const mg::Screen& a, const char32_t* best_sales, mg::Color colour);
// The title logo grown to its full size: red over most of the top of the screen.
bool logo_grown(const Shot& s);
// The results screen's heading.
::testing::AssertionResult shows_results(const Shot& s);

// The people sheet of the build, for finding the cook and the customers on the screen.
const mg::Sheet& people();

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void start_server(const std::string& screen);

    // Runs a command to its end; its status, or -1 when it did not end within a minute.
    int run(const std::vector<std::string>& argv, const std::string& log);

    // Starts the game from `exe` on the X server, with extra environment and arguments.
    void start_game(const std::string& exe = game_exe(), const Env& extra = {},
                    const std::vector<std::string>& args = {});
    // The same, and waits for its window; 0 when none shows within `within`.
    Window start_and_find(const std::string& exe = game_exe(), const Env& extra = {},
                          std::chrono::milliseconds within = 3s);

    // A screenshot, kept for the failure report.
    Shot snap(Window w, const std::string& label);
    // Polls screenshots until `pred` holds; the last one is kept in `last`.
    bool until(Window w, std::chrono::milliseconds timeout, const std::function<bool(const Shot&)>& pred,
               Shot& last, const std::string& label);
    // Waits until the window shows the cook standing in the cell of the people sheet at
    // (sx, sy), at (x, y) of the drawing area.
    ::testing::AssertionResult cook_at(Window w, int x, int y, int sx, int sy, std::chrono::milliseconds timeout = 4s);

    // Waits for the title screen: the best net profit of a first day, -99 in light red.
    ::testing::AssertionResult title_shown(Window w);
    // Waits for the title screen of a first day with its logo grown, and checks its menu;
    // `s` keeps the screenshot.
    ::testing::AssertionResult title_grown(Window w, Shot& s);
    // Space on the title, then waits for the first tick to show the hour 09 in black;
    // `s` keeps the screenshot that showed it.
    ::testing::AssertionResult open_shop(Window w, Shot& s);

    // What makes the game play its sound into a file (SDL's "disk" audio driver), for
    // beeps() to hear; give it to start_game().
    Env beeps_to_file() const;
    // How many beeps the game has played into that file so far: each begins with the
    // same samples, which lie in the file once per beep even when the next beep cuts the
    // tone short. The game lets the device go after a quiet second and opens it again for
    // the next beep, which starts the file anew: the beeps of the files before count too.
    int beeps() const;

    // The walk every build is played through, from the aisle where a day starts: Left to
    // the panel of row 1, whose lamp lights, and Space back into the aisle, the lamp off.
    void to_panel(Window w);
    void back_to_aisle(Window w);

    // The game ends at once when its window is closed, with status 0.
    void expect_closes(Window w);

    // A copy of the game with its data files in a private directory, for spoiling one.
    std::string private_copy();

    // Waits for the box of a failed start; 0 when none came up. `window_seen` notes whether
    // the game window showed meanwhile.
    Window failure_box(const std::string& caption, bool& window_seen, std::chrono::milliseconds within);
    // A start-up failure as the player meets it: the box with `caption` comes up and shows
    // each of `lines`; Return closes it and the game ends. Returns the box (0 when none came
    // up) and notes in `window_seen` whether the game window ever showed meanwhile.
    Window answer_failure_box(const std::string& caption, const std::vector<std::string>& lines, bool& window_seen);

    TempDir tmp;
    std::unique_ptr<XServer> x;
    Process game;
    std::vector<std::pair<std::string, Shot>> shots;

private:
    void keep(const std::string& label, const Shot& s);

    mutable std::string sound_seen_;  // the sound file as beeps() last read it
    mutable int beeps_before_ = 0;    // the beeps of the files the device wrote before it
};

}  // namespace e2e
