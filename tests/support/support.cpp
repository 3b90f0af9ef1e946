/*
 * Runs the game the way the tests see it, and checks what it draws. Game wraps a headless game on
 * either the synthetic files or the shipped ones, always with the same seed. Expected keeps a form
 * of its own and draws the screen a test expects with the game's own drawing calls. It tracks the
 * union of the rectangles it drew, and shown_by compares an actual screen pixel by pixel within
 * that union. The shows_text helpers wrap Expected for one-line checks.
 */
#include "support/support.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>

#include "driver/compose.h"
#include "platform/native/native.h"
#include "screen/png.h"

namespace mg::test {

namespace {

char32_t hex(int v) { return char32_t(v < 10 ? U'0' + v : U'A' + (v - 10)); }

std::u32string two_digits(int v) { return std::u32string{char32_t(U'0' + v / 10), char32_t(U'0' + v % 10)}; }

// One seed for every Game and Expected, so draws match between them.
constexpr uint64_t kSeed = 20261213;

// Formats a colour as "(r,g,b)" for failure messages.
std::string colour_text(Color c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "(%d,%d,%d)", red_of(c), green_of(c), blue_of(c));
    return buf;
}

bool has_ink(std::u32string_view text) {
    for (char32_t c : text)
        if (c != U' ' && c != U'\u3000') return true;
    return false;
}

// The synthetic data set (see Game).
GameData test_data() {
    GameData d;
    for (int i = 0; i < kIngredients; ++i) {
        d.ingredient[size_t(i)].name = U"具材" + two_digits(i);
        d.ingredient[size_t(i)].icon = uint8_t(i);
    }
    for (int k = 0; k < kMenuItems; ++k) {
        MenuItem& m = d.menu[size_t(k)];
        m.name = U"料理" + two_digits(k);
        m.recipe = k < 16 ? std::u32string{hex(k), U'Z', U'Z', U'Z'}
                          : std::u32string{hex(k - 16), hex(k - 15), U'Z', U'Z'};
        m.parts = std::u32string{hex(k / 16), hex(k % 16)};
    }
    return d;
}

}  // namespace

// ---- the game as a test runs it ------------------------------------------------------------

const Platform& platform() {
    // Built once and shared by every Game and Expected.
    static const Platform sys = native_platform();
    return sys;
}

GameFiles synthetic_files() {
    GameFiles files;
    files.data = test_data();
    // The people sheet comes first and the ingredient sheet second, in the same order as the names
    // below.
    files.sheets = {test_sheet(192, 64), test_sheet(320, 256)};
    files.sheet_names = {"the test people sheet", "the test ingredient sheet"};
    return files;
}

Game::Game(Data data)
    : Headless(data == Synthetic ? synthetic_files() : read_game_files(data_dir(), platform().decode_sjis), platform(),
               kSeed) {}

// Space opens the shop from the title, so the title is prepared first.
void Game::open_shop() {
    f->title_prepare();
    key(kVkSpace);
}

Sheet test_sheet(int w, int h) {
    Sheet s;
    s.w = w;
    s.h = h;
    s.px.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.px[size_t(y) * size_t(w) + size_t(x)] = rgb(x % 256, y % 256, 1 + x / 256 + 2 * (y / 256));
    return s;
}

void script_rnd(Form1& form, std::vector<double> values) {
    auto queue = std::make_shared<std::deque<double>>(values.begin(), values.end());
    Form1* f = &form;
    form.rnd = [queue, f] {
        if (!queue->empty()) {
            const double v = queue->front();
            queue->pop_front();
            return v;
        }
        // Once the script is used up, draws continue from the form's own generator.
        return f->rng.uniform();
    };
}

std::string data_dir() { return std::string(MG_SOURCE_DIR) + "/data"; }

std::string out_path(const std::string& name) { return std::string(MG_BINARY_DIR) + "/" + name; }

// Removes and recreates the directory, so each use starts empty. For example, scratch("days", "x")
// gives <binary dir>/days/x.
std::filesystem::path scratch(const std::string& suite, const std::string& name) {
    const std::filesystem::path p = std::filesystem::path(out_path(suite)) / name;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Reads in binary mode, so bytes come back unchanged. A file that cannot be opened yields an
    // empty string.
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool write_client_png(const Form1& form, const std::string& path) {
    std::vector<Color> out;
    compose_client(form, out);
    return write_png(path, out.data(), kClientW, kClientH);
}

// Half-open notation: the x1 and y1 edges lie outside the rectangle.
std::string rect_text(Rect r) {
    return "[" + std::to_string(r.x0) + ", " + std::to_string(r.y0) + ") - [" + std::to_string(r.x1) + ", " +
           std::to_string(r.y1) + ")";
}

// An empty inner rectangle counts as contained anywhere. Otherwise, clipping inner to outer must
// leave it unchanged.
bool contains(Rect outer, Rect inner) { return inner.empty() || intersect(outer, inner) == inner; }

// ---- checks of screen regions ----------------------------------------------------------------

int region_diff(const Screen& a, const Screen& b, int x0, int y0, int x1, int y1) {
    // Both corners are included.
    int diff = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) diff += a.Point(x, y) != b.Point(x, y);
    return diff;
}

int count_color(const Screen& s, int x0, int y0, int x1, int y1, Color c) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += s.Point(x, y) == c;
    return n;
}

bool all_of_box(const Screen& s, int x0, int y0, int x1, int y1, Color c) {
    // Both corners are included, so for example the box from (0, 0) to (3, 1) needs all 8 pixels
    // in c.
    return count_color(s, x0, y0, x1, y1, c) == (x1 - x0 + 1) * (y1 - y0 + 1);
}

bool shows_cell(const Screen& s, int dx, int dy, const Sheet& sheet, int sx, int sy, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (s.Point(dx + x, dy + y) != sheet.at(sx + x, sy + y)) return false;
    return true;
}

// ---- the screen a test expects -------------------------------------------------------------

Expected::Expected() : kit_(std::make_unique<Form1>()) {
    // Starting with the synthetic files and the shared seed gives the expected screen the same
    // fonts and drawing code as the game.
    kit_->start(synthetic_files(), platform(), kSeed);
    // A black surface to draw the expected screen on, as every screen begins.
    kit_->PicScreen.Cls();
    // Taking the damage here means the kit's clear does not count as something the expected screen
    // drew.
    kit_->PicScreen.take_damage();
}

Expected::Expected(const Screen& background) : Expected() {
    // Only the pixels are copied, so nothing counts as drawn yet.
    kit_->PicScreen.px = background.px;
}

Expected::~Expected() = default;

const Screen& Expected::screen() const { return kit_->PicScreen; }

// Clipping to the surface keeps the compared area on screen.
void Expected::drew(Rect r) { drawn_ = unite(drawn_, intersect(r, {0, 0, Screen::W, Screen::H})); }

Expected& Expected::box(int x0, int y0, int x1, int y1, Color c) {
    kit_->PicScreen.Box(x0, y0, x1, y1, c);
    // The corners may come in either order. Normalising them and adding one turns the inclusive
    // corners into a half-open rectangle.
    drew({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1});
    return *this;
}

Expected& Expected::panel(int x, int y, int w, int h) {
    kit_->panelbox(int16_t(x), int16_t(y), int16_t(w), int16_t(h));
    // The panel covers x to x + w and y to y + h inclusive.
    drew({x, y, x + w + 1, y + h + 1});
    return *this;
}

Expected& Expected::text(int x, int y, std::u32string_view text, Color fore, int16_t points, bool bold) {
    Screen& s = kit_->PicScreen;
    // The cell area is the text's pixel width at this size by one line height.
    const Rect cells{x, y, x + Fonts::text_width(text, points_to_px(points)), y + points_to_px(points)};
    // This snapshot lets the call detect visible text that changed no pixel.
    const Screen before = s;
    s.ForeColor = fore;
    s.FontSize = points;
    s.FontBold = bold;
    kit_->lprint(int16_t(x), int16_t(y), text);
    // Restores black, 9 points and not bold, so the next call starts from the same defaults.
    s.ForeColor = kBlack;
    s.FontSize = 9;
    s.FontBold = false;
    // Blank text is recorded, so shown_by fails instead of passing on an unchanged area.
    if (has_ink(text) && region_diff(before, s, cells.x0, cells.y0, cells.x1 - 1, cells.y1 - 1) == 0)
        blank_ += " \"" + utf8(text) + "\"";
    drew(cells);
    return *this;
}

::testing::AssertionResult Expected::shown_by(const Screen& actual) const {
    // With nothing drawn there is nothing to compare, so this reports failure rather than an empty
    // success.
    if (drawn_.empty()) return ::testing::AssertionFailure() << "nothing is expected";
    // drawn_ is half-open, and the comparison takes inclusive corners.
    return shown_by(actual, drawn_.x0, drawn_.y0, drawn_.x1 - 1, drawn_.y1 - 1);
}

::testing::AssertionResult Expected::shown_by(const Screen& actual, int x0, int y0, int x1, int y1) const {
    // Any recorded blank text fails the check before pixels are compared.
    if (!blank_.empty()) return ::testing::AssertionFailure() << "the expected text" << blank_ << " draws no pixels";
    const Screen& want = kit_->PicScreen;
    int diff = 0, fx = 0, fy = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (actual.Point(x, y) != want.Point(x, y) && diff++ == 0) fx = x, fy = y;
    if (diff == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff << " pixels differ from (" << x0 << ", " << y0 << ") to (" << x1
                                         << ", " << y1 << "); the first at (" << fx << ", " << fy << ") shows "
                                         << colour_text(actual.Point(fx, fy)) << ", expected "
                                         << colour_text(want.Point(fx, fy));
}

::testing::AssertionResult shows_text(const Screen& actual, Color ground, int x0, int y0, int x1, int y1,
                                      std::u32string_view text, Color fore, int16_t points) {
    Expected e;
    // Ground and text are drawn, and only the given box is compared.
    e.box(x0, y0, x1, y1, ground).text(x0, y0, text, fore, points);
    return e.shown_by(actual, x0, y0, x1, y1);
}

::testing::AssertionResult shows_text(const Screen& actual, const Screen& background, int x, int y,
                                      std::u32string_view text, Color fore, bool bold) {
    // The text is drawn at 9 points over the copied background, and the comparison covers only its
    // cells.
    Expected e(background);
    e.text(x, y, text, fore, 9, bold);
    return e.shown_by(actual);
}

}  // namespace mg::test
