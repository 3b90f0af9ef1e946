// What the tests share: the game as a test runs it (a form as after start-up, the driver
// that fires its timers on a virtual clock, and what the game asked of the platform), the
// synthetic data set and sheets, checks of screen regions, and the screen a test expects,
// drawn with the game's own kit and fonts. The unit tests and the end-to-end tests both
// use it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "driver/headless.h"
#include "driver/script.h"
#include "screen/cells.h"
#include "shell/datafile.h"
#include "shell/form1.h"

namespace mg::test {

// ---- the game as a test runs it ------------------------------------------------------------

// The game with the driver it runs through, on a virtual clock (driver/headless.h), started
// with a fixed seed: `rec` is what the game asked of the platform.
//
// With Synthetic data it has started from the synthetic data set and test sheets of
// 192 x 64 (people) and 320 x 256 (ingredients). In the synthetic data set ingredient i is
// "具材" followed by two digits (icon i); menu item k is "料理" followed by two digits,
// with the recipe "kZZZ" (k as a hex digit) for k < 16 and "(k-16)(k-15)ZZ" for k >= 16
// ("01ZZ", "12ZZ", ... "ABZZ"), and the parts list holding the one part k as two hex digits.
//
// With Shipped data it has started from the repository's data file and sheets.
//
// Either way the title screen is up, as after every start-up.
struct Game : Headless {
    enum Data { Synthetic, Shipped };

    HostLog& rec = log;

    explicit Game(Data data = Synthetic);

    // The title screen, then Space: the shop opens as a player opens it.
    void open_shop();
};

// The synthetic data set and sheets (see Game), as start-up reads them.
GameFiles synthetic_files();

// The system's faces and Shift-JIS converter, looked up once.
const Platform& platform();

// A test with the game at hand: `f` its form, `s` the form's surface.
class GameTest : public ::testing::Test {
protected:
    Game g;
    std::unique_ptr<Form1>& f = g.f;
    Screen& s = f->PicScreen;
};

// A synthetic sheet of w x h whose every pixel is distinct and not black:
// rgb(x mod 256, y mod 256, 1 + x div 256 + 2 * (y div 256)).
Sheet test_sheet(int w, int h);

// Makes Rnd return these values in turn, then continue from the fixed-seed generator.
void script_rnd(Form1& form, std::vector<double> values);

// The repository's data directory (the shipped data file and sheets).
std::string data_dir();

// Where a test's own files go (pictures of its screens, scratch files), in the build tree.
std::string out_path(const std::string& name);

// A folder of a test's own under out_path(suite), empty at the start.
std::filesystem::path scratch(const std::string& suite, const std::string& name);

// A file's whole content; empty when it cannot be read.
std::string slurp(const std::filesystem::path& p);

// Writes the composed client area (with labels) as a PNG, for looking at a test's screen.
// Returns false on failure.
bool write_client_png(const Form1& form, const std::string& path);

// A rectangle as text, for messages: "[x0, y0) - [x1, y1)".
std::string rect_text(Rect r);

// Whether `outer` covers `inner` (an empty one always is).
bool contains(Rect outer, Rect inner);

// ---- checks of screen regions (boxes from (x0, y0) to (x1, y1), both corners included) ----

// Pixels that differ between two surfaces in the box.
int region_diff(const Screen& a, const Screen& b, int x0, int y0, int x1, int y1);

// Pixels of the box that are exactly `c`.
int count_color(const Screen& s, int x0, int y0, int x1, int y1, Color c);

// Whether every pixel of the box is `c`.
bool all_of_box(const Screen& s, int x0, int y0, int x1, int y1, Color c);

// Whether the w x h region of the screen at (dx, dy) equals the sheet's cell at (sx, sy).
bool shows_cell(const Screen& s, int dx, int dy, const Sheet& sheet, int sx, int sy, int w = kCell, int h = kCell);

// ---- the screen a test expects -------------------------------------------------------------

// What a part of the screen is expected to show: drawn with the game's own drawing kit and
// fonts onto a surface of its own (black, or a copy of a background), then compared pixel
// by pixel with what the game drew, over everything drawn here or over a given box. A text
// that should show something but draws no pixels fails the comparison, so that a missing
// font cannot pass.
class Expected {
public:
    Expected();
    explicit Expected(const Screen& background);
    ~Expected();
    Expected(const Expected&) = delete;
    Expected& operator=(const Expected&) = delete;

    // The form that draws: the game's own procedures (panelbox, book_page, ...) draw on its
    // PicScreen, which is the expected screen.
    Form1& kit() { return *kit_; }
    const Screen& screen() const;

    Expected& box(int x0, int y0, int x1, int y1, Color c);
    // A raised panel as panelbox draws it, from (x, y) to (x + w, y + h).
    Expected& panel(int x, int y, int w, int h);
    // Text with the top-left corner of its first cell at (x, y).
    Expected& text(int x, int y, std::u32string_view text, Color fore = kBlack, int16_t points = 9,
                   bool bold = false);

    // Whether `actual` equals the expected screen over everything drawn above.
    ::testing::AssertionResult shown_by(const Screen& actual) const;
    // The same over the box.
    ::testing::AssertionResult shown_by(const Screen& actual, int x0, int y0, int x1, int y1) const;

private:
    void drew(Rect r);

    std::unique_ptr<Form1> kit_;
    Rect drawn_{};
    std::string blank_;  // texts that drew no pixels
};

// Whether the box shows `text` in `fore` at its top-left corner on a ground of `ground`, and
// nothing else.
::testing::AssertionResult shows_text(const Screen& actual, Color ground, int x0, int y0, int x1, int y1,
                                      std::u32string_view text, Color fore = kBlack, int16_t points = 9);

// Whether `actual` shows exactly `text` at (x, y) in 9 points, drawn over what `background`
// holds there: every pixel of the text's cells must match.
::testing::AssertionResult shows_text(const Screen& actual, const Screen& background, int x, int y,
                                      std::u32string_view text, Color fore, bool bold = false);

}  // namespace mg::test
