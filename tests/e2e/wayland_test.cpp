// The game on Wayland itself, not through XWayland: weston, nested in the virtual X server
// with its x11 back-end, is the compositor, and its seat takes the X server's keyboard and
// pointer, so real key presses and clicks (XTest) reach the game through it. Weston draws
// its output into one X window; the game's window is found in screenshots of that window
// by its client area, the one box of the window face's grey exactly the client size wide.
// Its title bar and close box are drawn by libdecor's plugin, as on a desktop whose
// compositor leaves the decorations to the programs.
//
// The tests are skipped (status 77) where Xvfb or weston is not installed.
#include <gtest/gtest.h>
// After GoogleTest and the game's headers: Xlib defines macros (None, Bool, Status) that
// they also use as names.
#include "fixture.h"

#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e {
namespace {

using mg::test::Expected;
using mg::test::shows_cell;
using mg::test::shows_text;

// Weston's output in logical pixels. Weston places a new window at a pseudo-random spot
// that is the same in every run for the same output size: on this one the game's window
// lands with room above it for its title bar.
constexpr int kOutputW = 1400, kOutputH = 900;
constexpr Rgb kBackground = rgb(0x20, 0x40, 0x60);
const std::string kSocket = "moguriko-e2e";

bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// Part of a picture.
Shot crop(const Shot& s, int x0, int y0, int w, int h) {
    Shot out;
    out.w = w;
    out.h = h;
    out.px.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.px[size_t(y) * size_t(w) + size_t(x)] = s.at(x0 + x, y0 + y);
    return out;
}

// Every k-th pixel of every k-th row: the picture at 1x when each of its pixels is a k × k
// square.
Shot shrink(const Shot& s, int k) {
    Shot out;
    out.w = s.w / k;
    out.h = s.h / k;
    out.px.resize(size_t(out.w) * size_t(out.h));
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.px[size_t(y) * size_t(out.w) + size_t(x)] = s.at(k * x, k * y);
    return out;
}

// Where the game's client area, at k output pixels per pixel, lies in a picture of the
// output: the first row holding a run of the window face exactly as wide as the client
// area (its top rows are all window face), whose four corners are window face.
bool find_client(const Shot& s, int k, int& cx, int& cy) {
    const Rgb face = mg::kWindowFace;
    const int w = kClientW * k, h = kClientH * k;
    for (int y = 0; y + h <= s.h; ++y)
        for (int x = 0; x < s.w;) {
            if (s.at(x, y) != face) {
                ++x;
                continue;
            }
            int end = x;
            while (s.at(end, y) == face) ++end;
            if (end - x == w && s.at(x, y + h - 1) == face && s.at(end - 1, y + h - 1) == face &&
                s.at(x, y + h) != face) {
                cx = x;
                cy = y;
                return true;
            }
            x = end;
        }
    return false;
}

// The title bar: above the client area, as wide as it, a band of dark rows with the title
// in light letters in its middle and the close box's light cross at its right end (the
// light pixels of its right-most 40 pixels). libdecor draws the bar darker while the
// window is active; the band may show both shades while it repaints.
struct Bar {
    int height = 0;
    int title_pixels = 0;
    int close_x = 0, close_y = 0;  // the middle of the cross
};

int brightness(Rgb c) { return int((c >> 16) & 255u) + int((c >> 8) & 255u) + int(c & 255u); }

Bar title_bar(const Shot& s, int cx, int cy, int k) {
    Bar bar;
    const int w = kClientW * k;
    const auto dark_row = [&](int y) {
        int dark = 0;
        for (int x = cx; x < cx + w; ++x) dark += brightness(s.at(x, y)) < 200;
        return y >= 0 && dark * 10 >= w * 8;
    };
    while (dark_row(cy - bar.height - 1)) ++bar.height;
    const int top = cy - bar.height;
    for (int y = top; y < cy; ++y)
        for (int x = cx + w / 3; x < cx + 2 * w / 3; ++x) bar.title_pixels += brightness(s.at(x, y)) > 300;
    int x0 = cx + w, x1 = 0, y0 = cy, y1 = 0;
    for (int y = top; y < cy; ++y)
        for (int x = cx + w - 40 * k; x < cx + w; ++x)
            if (brightness(s.at(x, y)) > 300)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 >= x0) bar.close_x = (x0 + x1) / 2, bar.close_y = (y0 + y1) / 2;
    return bar;
}

// How many events of `what` (such as "wl_keyboard@" and ".enter(") the game's Wayland
// connection has received, from its protocol log (WAYLAND_DEBUG=client): event lines name
// the object and the event, requests start with "->".
int events(const std::string& log, const std::string& object, const std::string& event) {
    int n = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        n += line.find(" -> ") == std::string::npos && line.find(object) != std::string::npos &&
             line.find(event) != std::string::npos;
    return n;
}

class Wayland : public GameTest {
protected:
    // Room for weston's output at a scale of 2.
    void SetUp() override { start_server("2816x1800x24"); }

    void TearDown() override {
        GameTest::TearDown();
        weston.stop();
        if (HasFailure()) std::fprintf(stderr, "weston's output:\n%s\n", weston.log().c_str());
    }

    // Starts weston with its output at `scale` and waits until its shell has drawn the
    // background.
    void start_weston(int scale) {
        k = scale;
        const std::string config = tmp.path + "/weston.ini";
        std::ofstream(config) << "[core]\nidle-time=0\n"
                              << "[shell]\nbackground-color=0xff204060\npanel-position=none\nlocking=false\n"
                              << "[output]\nname=X1\nscale=" << scale << "\n";
        weston = spawn({"/usr/bin/env", "weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + kSocket,
                        "--width=" + std::to_string(kOutputW), "--height=" + std::to_string(kOutputH),
                        "--config=" + config},
                       {{"DISPLAY", x->display_name()}, {"XDG_RUNTIME_DIR", tmp.path}, {"WAYLAND_DISPLAY", std::nullopt}},
                       tmp.path + "/weston.log");
        eventually(20s, [&] {
            for (const auto& [w, name] : x->named_windows())
                if (name.rfind("Weston Compositor", 0) == 0) output = w;
            return output != 0;
        });
        ASSERT_NE(output, 0u) << "weston shows no output window:\n" << weston.log();
        // The pointer rests in the output's corner, away from where the game's window goes;
        // the output has the keyboard from the start, as weston's seat takes it from there.
        x->pointer_to(output, kOutputW * k - 8, kOutputH * k - 8);
        x->focus(output);
        Shot s;
        ASSERT_TRUE(eventually(20s, [&] {
            s = x->shot(output);
            return !s.empty() && s.count(0, 0, s.w - 1, 99, kBackground) > s.w * 90;
        })) << "weston's shell does not draw its background:\n"
            << weston.log();
    }

    // The game's environment on the Wayland display: SDL's Wayland back-end, and no X
    // display to fall back on, so that nothing of it can go through X.
    Env wayland_env() const {
        return {{"WAYLAND_DISPLAY", kSocket}, {"SDL_VIDEODRIVER", std::string("wayland")}, {"DISPLAY", std::nullopt}};
    }

    // Waits for the game's window in the output and for `pred` to hold for its client
    // area; `client` keeps the last picture of the client area at 1x.
    bool until_client(std::chrono::milliseconds timeout, const std::function<bool(const Shot&)>& pred, Shot& client,
                      const std::string& label) {
        const bool ok = eventually(timeout, [&] {
            last = x->shot(output);
            if (last.empty() || !find_client(last, k, cx, cy)) return false;
            client = shrink(crop(last, cx, cy, kClientW * k, kClientH * k), k);
            return pred(client);
        });
        shots.emplace_back(label, last);
        return ok;
    }

    ::testing::AssertionResult title_shown(Shot& client) {
        const auto best = [](const Shot& c) {
            return bool(Expected().text(344, 189, U"   -99円", mg::kLightRed).shown_by(area(c)));
        };
        if (until_client(10s, best, client, "title")) return ::testing::AssertionSuccess();
        if (client.empty())
            return ::testing::AssertionFailure() << "no window of the game in weston's output; game output:\n"
                                                 << game.log();
        return ::testing::AssertionFailure()
               << "no title screen: " << Expected().text(344, 189, U"   -99円", mg::kLightRed).shown_by(area(client)).message();
    }

    // Waits for the title bar above the game's window, at least `height` pixels high:
    // libdecor draws it on its own, and repaints it when the window becomes active.
    Bar bar_shown(int height) {
        Bar bar;
        eventually(5s, [&] {
            last = x->shot(output);
            bar = find_client(last, k, cx, cy) ? title_bar(last, cx, cy, k) : Bar{};
            return bar.height >= height && bar.close_x != 0;
        });
        shots.emplace_back("bar", last);
        return bar;
    }

    Process weston;
    Window output = 0;  // weston's output, an X window
    int k = 1;          // output pixels per logical pixel
    Shot last;          // the last picture of the output
    int cx = 0, cy = 0; // where the client area lies in it
};

TEST_F(Wayland, TheTitleScreenWithItsTitleBarTakesKeysAndClosesByItsCloseBox) {
    ASSERT_NO_FATAL_FAILURE(start_weston(1));
    // The protocol messages of the game's side, for the title it gives its window.
    Env env = wayland_env();
    env["WAYLAND_DEBUG"] = "client";
    start_game(game_exe(), env);
    Shot client;
    ASSERT_TRUE(title_shown(client));
    EXPECT_FALSE(game.ended()) << game.log();

    const Bar bar = bar_shown(16);
    EXPECT_GE(bar.height, 16) << "no title bar above the window (libdecor-0-plugin-1-cairo draws it)";
    EXPECT_GT(bar.title_pixels, 40) << "the title bar shows no title";
    EXPECT_NE(bar.close_x, 0) << "the title bar shows no close box";
    EXPECT_NE(game.log().find("set_title(\"" + kWindowName + "\")"), std::string::npos)
        << "the window's title is not " << kWindowName;

    // Keys through weston's seat, once the game's window has the keyboard: Space opens the
    // shop, Left walks the cook to the panel.
    ASSERT_TRUE(eventually(5s, [&] { return events(game.log(), "wl_keyboard@", ".enter(") > 0; }))
        << "the game's window never gets the keyboard";
    x->key(output, XK_space);
    ASSERT_TRUE(until_client(3s, [](const Shot& c) {
        return bool(shows_text(area(c), mg::kLightGrey, 4, 16, 35, 47, U"09", mg::kBlack, 24));
    }, client, "opened")) << "Space did not open the shop";
    EXPECT_TRUE(shows_cell(area(client), 167, 165, people(), 32, 32)) << "the cook does not stand in the aisle";
    x->key(output, XK_Left);
    EXPECT_TRUE(until_client(3s, [](const Shot& c) { return shows_cell(area(c), 135, 165, people(), 96, 0); }, client,
                             "walked"))
        << "Left did not walk the cook to the panel";

    // A click on the close box ends the game at once, with status 0. The pointer goes there
    // first, and the click follows once the game's window has seen it come in. Now and then
    // weston's x11 back-end takes none of the pointer's motions within its output window (its
    // cursor stays in the top left corner, however often the pointer moves), but it does take
    // the place where the pointer comes into that window: so the pointer leaves the output
    // and comes back into it at the close box, until the game's window hears of it.
    ASSERT_NE(bar.close_x, 0);
    const int entered = events(game.log(), "wl_pointer@", ".enter(");
    ASSERT_TRUE(eventually(10s, [&] {
        x->pointer_to(output, kOutputW * k + 20, 20);
        x->pointer_to(output, bar.close_x, bar.close_y);
        return events(game.log(), "wl_pointer@", ".enter(") > entered;
    }, 200ms)) << "the pointer never comes into the close box";
    x->pointer_to(output, bar.close_x, bar.close_y, 1);
    ASSERT_TRUE(game.wait(5s)) << "the game is still running after its close box was clicked";
    EXPECT_EQ(*game.status, 0) << game.log();
}

// Started as on a Wayland desktop, where both WAYLAND_DISPLAY and an X display are set and
// SDL alone would take X, with an output at a scale of 2: the game goes to the compositor,
// and every one of its pixels is a sharp 2 × 2 square, as is its title bar.
TEST_F(Wayland, OnADesktopAtAScaleOfTwoTheGameTakesWaylandAndEveryPixelIsASharpSquare) {
    ASSERT_NO_FATAL_FAILURE(start_weston(2));
    start_game(game_exe(), {{"WAYLAND_DISPLAY", kSocket}, {"SDL_VIDEODRIVER", std::nullopt}});
    Shot client;
    ASSERT_TRUE(title_shown(client));
    EXPECT_TRUE(x->find_all(kWindowName).empty()) << "the game opened its window on the X display";

    const Shot whole = crop(last, cx, cy, 2 * kClientW, 2 * kClientH);
    int blurred = 0;
    for (int y = 0; y < kClientH; ++y)
        for (int xx = 0; xx < kClientW; ++xx) {
            const Rgb c = whole.at(2 * xx, 2 * y);
            blurred += whole.at(2 * xx + 1, 2 * y) != c || whole.at(2 * xx, 2 * y + 1) != c ||
                       whole.at(2 * xx + 1, 2 * y + 1) != c;
        }
    EXPECT_EQ(blurred, 0) << "pixels of the client area that are not a square of one colour";
    EXPECT_TRUE(Expected().text(248, 150, U"開店・・・[スペース]キー", mg::kWhite).shown_by(area(client)));
    EXPECT_GE(bar_shown(32).height, 32) << "no title bar at the output's scale";
    EXPECT_FALSE(game.ended()) << game.log();
}

// Where Wayland would bring no sharper picture, only the cost of drawing through OpenGL,
// or is not there at all, the game takes the X display: a compositor whose output is not
// scaled, and a WAYLAND_DISPLAY left over from another session, naming no compositor.
TEST_F(Wayland, WithNoScaledOutputOrNoCompositorTheGameTakesX) {
    const struct {
        const char* what;
        bool weston;
        std::string socket;
    } cases[] = {
        {"an output at a scale of 1", true, kSocket},
        {"no compositor", false, "no-compositor-here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.weston) {
            ASSERT_NO_FATAL_FAILURE(start_weston(1));
        }
        const Window w = start_and_find(game_exe(), {{"WAYLAND_DISPLAY", c.socket}, {"SDL_VIDEODRIVER", std::nullopt}}, 5s);
        ASSERT_NE(w, 0u);
        EXPECT_TRUE(GameTest::title_shown(w));
        expect_closes(w);
        weston.stop();
    }
}

}  // namespace
}  // namespace e2e

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    ::testing::InitGoogleTest(&argc, argv);
    if (!listing && (!e2e::xvfb_available() || !e2e::on_path("weston"))) {
        std::printf("Xvfb or weston is not installed (Debian: xvfb weston); the Wayland tests are skipped\n");
        return 77;
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    return RUN_ALL_TESTS();
}
